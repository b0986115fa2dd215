#pragma once
// The small world of the product history's tests: three warehouses (their
// descriptions out of key order, so that the columns follow the
// descriptions), the causals of a purchase, a sale, a transfer, a stock
// adjustment without counterpart kind, a customer order that moves no
// stock, and a document type without causal; a supplier and a customer.
// Documents of one line each are written straight into the tables; the
// readers give a product's lots as one line of text and its sums per
// warehouse. Built through the test-data builder on the open database
// (SQLite or MariaDB).

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/Currency.h"
#include "rules/bRicalcolo.h"
#include "support/cDatiTest.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>

struct cStoricoTest {
    static inline const QString kSrc = QStringLiteral("tst_storico");

    qint32 centrale = 0, negozio = 0, deposito = 0; // columns: Centrale, Deposito, Negozio
    qint32 acquisto = 0, vendita = 0, trasferimento = 0, rettifica = 0, ordine = 0, senzaCausale = 0;
    qint32 fornitore = 0, cliente = 0;
    int progressivo = 0;

    // Empties the tables the tests write (the MariaDB database is shared
    // by the tests of a kind).
    static bool svuota()
    {
        for (const char* sql : {"DELETE FROM DettagliProdotto", "DELETE FROM DettagliMovimento", "DELETE FROM Movimenti",
                                "DELETE FROM Anagrafiche WHERE NUMERO IN (7, 12)", "DELETE FROM TipoDocumenti", "DELETE FROM Causali",
                                "DELETE FROM Prodotti WHERE CODICE <> '/D'", "DELETE FROM Magazzini"})
            if (!ado().executeSQL(QString::fromUtf8(sql), kSrc))
                return false;
        ado().disconnect();
        return true;
    }

    bool crea(QString* errore)
    {
        if (!svuota()) {
            *errore = QStringLiteral("svuota");
            return false;
        }
        cDatiTest d(kSrc);
        using C = cDatiTest;
        centrale = d.magazzino(QStringLiteral("M1"), QStringLiteral("Centrale"));
        negozio = d.magazzino(QStringLiteral("M2"), QStringLiteral("Negozio"));
        deposito = d.magazzino(QStringLiteral("M3"), QStringLiteral("Deposito"));
        const auto tipo = [&](const char* codice, const char* descrizione, C::Lato o, C::Lato de, bool op, bool conCausale = true) {
            C::Causale c;
            c.codice = QString::fromLatin1(codice);
            c.origine = o;
            c.destinazione = de;
            c.operazione = op;
            const qint32 causale = conCausale ? d.causale(c) : 0;
            C::TipoDocumento t;
            t.codice = QString::fromLatin1(codice);
            t.descrizione = QString::fromLatin1(descrizione);
            t.causale = causale;
            return d.tipoDocumento(t);
        };
        acquisto = tipo("ACQ", "Fattura acquisto", C::Fornitore, C::Magazzino, true);
        vendita = tipo("VEN", "Fattura vendita", C::Magazzino, C::Cliente, true);
        trasferimento = tipo("TRA", "Trasferimento", C::Magazzino, C::Magazzino, true);
        rettifica = tipo("RET", "Rettifica", C::Nessuno, C::Magazzino, true);
        ordine = tipo("ORD", "Ordine cliente", C::Magazzino, C::Cliente, false);
        senzaCausale = tipo("PRE", "Preventivo", C::Nessuno, C::Nessuno, false, false);
        C::Parte f;
        f.denominazione = QStringLiteral("Fornitore Uno");
        f.numero = 7;
        fornitore = d.fornitore(f);
        C::Parte c;
        c.denominazione = QStringLiteral("Cliente Due");
        c.numero = 12;
        cliente = d.cliente(c);
        ado().disconnect();
        *errore = d.errori();
        return d.ok();
    }

    qint32 prodotto(const QString& codice, double prezzoAcquisto = 0)
    {
        cDatiTest d(kSrc);
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = QStringLiteral("Prodotto ") + codice;
        p.prezzoAcquisto = prezzoAcquisto;
        const qint32 k = d.prodotto(p);
        esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = 0 WHERE RID = ?"), {k});
        return k;
    }

    static QVariant rif(qint32 k) { return k > 0 ? QVariant(k) : QVariant(QMetaType::fromType<int>()); }

    // A document of one line of the product; the line's key.
    qint32 movimento(qint32 tipo, const QDate& data, qint32 origine, qint32 destinazione, qint32 parte,
                     qint32 prodotto, double quantita, double prezzo = 1, const QDateTime& ora = {})
    {
        const int mov = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                           "FK_DESTINAZIONE, FK_CONTROPARTITA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {++progressivo, data.year(), data, tipo, rif(origine), rif(destinazione), rif(parte)}, kSrc,
            QStringLiteral("RID"), QStringLiteral("Movimenti"));
        if (mov <= 0)
            return 0;
        const Currency p = Currency::fromDouble(prezzo);
        const QDateTime o = ora.isValid() ? ora : QDateTime(data, QTime(9, 0, 0));
        const int r = ado().getIDByInsert(
            QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, Quantita, Prezzo, PrezzoNetto, "
                           "ValoreIva, TotaleRiga, Taglio, Ora) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {mov, prodotto, quantita, QVariant::fromValue(p), QVariant::fromValue(p), 22.0,
             QVariant::fromValue(Currency::fromDouble(prezzo * quantita)), QVariant::fromValue(p), o},
            kSrc, QStringLiteral("RID"), QStringLiteral("DettagliMovimento"));
        ado().disconnect();
        return r;
    }

    // The document of a line.
    static qint32 documentoDi(qint32 riga)
    {
        const qint32 k = ado().getValueBySQL(QStringLiteral("SELECT FK_Movimento FROM DettagliMovimento WHERE RID = ?"),
                                             {riga}, kSrc)
                             .toInt();
        ado().disconnect();
        return k;
    }

    static qint32 lotto(qint32 prodotto, qint32 magazzino, double taglio, double quantita)
    {
        const int k = ado().getIDByInsert(
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (?, ?, ?, ?)"),
            {prodotto, magazzino, QVariant::fromValue(Currency::fromDouble(taglio)), quantita}, kSrc,
            QStringLiteral("RID"), QStringLiteral("DettagliProdotto"));
        ado().disconnect();
        return k;
    }

    static bool impostaGiacenza(qint32 prodotto, double g)
    {
        return esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = ? WHERE RID = ?"), {g, prodotto});
    }

    static QString numero(double d) { return QString::number(d, 'g', 15); }

    // The product's lots in key order: "Centrale@2=10 Negozio@2.5=-3".
    static QString lotti(qint32 prodotto)
    {
        QStringList r;
        ado().leggiRighe(QStringLiteral("SELECT G.DESCRIZIONE, S.TAGLIO, S.QUANTITA FROM DettagliProdotto S "
                                        "INNER JOIN Magazzini G ON S.FK_MAGAZZINO = G.RID WHERE S.FK_PRODOTTO = ? "
                                        "ORDER BY S.RID"),
                         {prodotto},
                         [&](const cCursore& c) {
                             r << c.testo(0) + u'@' + c.denaro(1).toString() + u'=' + numero(c.numero(2));
                             return true;
                         },
                         kSrc);
        ado().disconnect();
        return r.join(u' ');
    }

    static double giacenza(qint32 prodotto)
    {
        const double g =
            ado().getValueBySQL(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {prodotto}, kSrc).toDouble();
        ado().disconnect();
        return g;
    }

    // The sums of the product's lots per warehouse, with GIACENZA under key 0.
    static QMap<qint32, double> somme(qint32 prodotto)
    {
        QMap<qint32, double> s;
        ado().leggiRighe(QStringLiteral("SELECT FK_MAGAZZINO, QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? "
                                        "ORDER BY RID"),
                         {prodotto},
                         [&](const cCursore& c) {
                             s[qint32(c.intero(0))] += c.numero(1);
                             return true;
                         },
                         kSrc);
        s[0] = giacenza(prodotto);
        ado().disconnect();
        // Sums compared at the stored decimals.
        for (auto it = s.begin(); it != s.end(); ++it)
            it.value() = daUnita(std::llround(it.value() * 1e9));
        return s;
    }

    // What the stock rebuild makes of the product, in a transaction rolled
    // back: its sums per warehouse and GIACENZA (key 0), warehouses at 0
    // left out.
    static QMap<qint32, double> ricalcolate(qint32 prodotto)
    {
        QMap<qint32, double> s;
        {
            cTransazione t(ado(), kSrc);
            if (t.ok() && resetDettagliProdotti(prodotto) && ricalcolaProdotto(prodotto))
                s = somme(prodotto);
            t.rollback();
        }
        ado().disconnect();
        return senzaZeri(s);
    }

    static QMap<qint32, double> senzaZeri(QMap<qint32, double> s)
    {
        for (auto it = s.begin(); it != s.end();)
            it = it.key() != 0 && it.value() == 0 ? s.erase(it) : std::next(it);
        return s;
    }
};
