/*
 * Builds a small, fixed set of stock documents in the open database, with values chosen so that a
 * test can check them by hand. One call to crea does the work: it makes warehouses, causals,
 * document types, parties and products through cDatiTest, then writes documents and their lines
 * with direct SQL. The order matters, because each step uses keys stored by earlier ones. Each
 * inserted row is found again by a query and its key kept, so tests can refer to documents and
 * lines by short names.
 */
#pragma once
// The small set of documents of the stock-movement summary's tests, built
// through the test-data builder on the open database (SQLite or MariaDB).
// May 2024, each line described "L1".."L8":
//
//   D1 03/05 sale, warehouse 5 -> customer 57, paid (FK_PNPAGAMENTO)
//        L1 P1 (brand Acme) 2 x 10,50, total 25,62, cost 6      profit  +9
//        L2 P2              1 x  5,00, total  6,10, cost 7,
//                           discounts 10/5/Null                 profit  -2
//   D2 10/05 return, customer 57 -> warehouse 5
//        L3 P1              1 x 10,00, total 12,20, cost 6      profit   4 (counts -4)
//   D4 15/05 type without causal, no sides
//        L5 free line       1 x 10,005, total -1,005
//        L6 P2              1 x 10,015, total 12,2183
//   D6 20/05 purchase, supplier -> warehouse 6
//        L8 P2             -2 x  4,00, total -9,76, cost 3
//   D3 31/05 15:30 transfer, warehouse 5 -> warehouse 6
//        L4 P1              3 x  0
//   D5 01/06 sale (outside May)
//        L7 P1              1 x  1
//
// Stock: P1 three lots in warehouse 5 (1 + 2 + 3) and two in 6 (4 + 5); P2
// none in 5 and one in 6 (0,5).

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// Apart from the two warehouse keys, the numbers stay 0 and the maps empty until crea runs.
struct cMovimentiTest {
    // These two are inputs: crea asks for warehouses with these keys and then uses them as foreign
    // keys without reading them back.
    qint32 mag5 = 5, mag6 = 6;
    qint32 vendita = 0, reso = 0, trasferimento = 0, acquisto = 0, senzaCausale = 0, causaleNulla = 0; // types
    qint32 cliente = 0, fornitore = 0;
    qint32 p1 = 0, p2 = 0;
    qint32 acme = 0, venditore = 0;
    QHash<QString, qint32> documenti; // "D1" -> key
    QHash<QString, qint32> righe;     // "L1" -> key

    // The table name goes into the SQL text because a placeholder can bind only values. The key is
    // read back by CODICE, so the code must be unique in its table.
    static qint32 tabella(const QString& tabella, const QString& codice, const QString& descrizione)
    {
        esegui(QStringLiteral("INSERT INTO %1 (CODICE, DESCRIZIONE) VALUES (?, ?)").arg(tabella), {codice, descrizione});
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT RID FROM %1 WHERE CODICE = ?").arg(tabella),
                                               {codice}, QStringLiteral("test"));
        ado().disconnect();
        return v.toInt();
    }

    // Runs a query expected to give one key. The value is copied before the connection is
    // released, and a Null result becomes 0.
    static qint32 chiave(const QString& sql, const QVariantList& p)
    {
        const QVariant v = ado().getValueBySQL(sql, p, QStringLiteral("test"));
        ado().disconnect();
        return v.toInt();
    }

    // A default QVariant stores Null, which is how a missing side, counterpart or payment is
    // written. Type and number together must identify one document, since the key is read back by
    // them: D1 and D5 share the sale type but have numbers 1 and 5. A failed insert leaves the
    // name out of documenti.
    qint32 documento(const QString& nome, qint32 tipo, int numero, const QString& data, QVariant origine,
                     QVariant destinazione, QVariant contropartita, QVariant pagamento = {})
    {
        if (!esegui(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                                   "FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PNPAGAMENTO) VALUES (?, 2024, ?, ?, ?, ?, ?, ?)"),
                    {numero, QDateTime::fromString(data.size() == 10 ? data + QStringLiteral(" 00:00:00") : data, QStringLiteral("yyyy-MM-dd HH:mm:ss")), tipo, origine, destinazione, contropartita, pagamento}))
            return 0;
        const qint32 k = chiave(QStringLiteral("SELECT RID FROM Movimenti WHERE FK_TIPODOCUMENTO = ? AND PROGRESSIVO = ?"),
                                {tipo, numero});
        documenti.insert(nome, k);
        return k;
    }

    // The name is stored as DescProdotto and is the only key for the lookup, so it must be unique
    // among all lines. The total is stored as given, not computed: L1 has 2 x 10.5 = 21, plus 22%
    // = 25.62, while L5 has an unrelated total. Omitted discounts are 0, not Null. The seller must
    // already be set, as every line refers to it.
    qint32 riga(const QString& nome, qint32 doc, QVariant prodotto, const QString& ora, double q, double netto,
                double totale, double taglio, QVariant s1 = 0, QVariant s2 = 0, QVariant s3 = 0)
    {
        if (!esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, DescProdotto, Quantita, "
                                   "Prezzo, PrezzoNetto, TotaleRiga, Taglio, Sconto, Sconto2, Sconto3, ValoreIva, Ora, "
                                   "FK_VENDITORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 22, ?, ?)"),
                    {doc, prodotto, nome, q, netto, netto, totale, taglio, s1, s2, s3,
                     QDateTime::fromString(ora, QStringLiteral("yyyy-MM-dd HH:mm:ss")), venditore}))
            return 0;
        const qint32 k = chiave(QStringLiteral("SELECT RID FROM DettagliMovimento WHERE DescProdotto = ?"), {nome});
        righe.insert(nome, k);
        return k;
    }

    // Needs a valid errore pointer, which is written only when false is returned.
    bool crea(QString* errore)
    {
        cDatiTest d;
        d.magazzino(QStringLiteral("M5"), QStringLiteral("Negozio"), mag5);
        d.magazzino(QStringLiteral("M6"), QStringLiteral("Deposito"), mag6);
        using L = cDatiTest::Lato;
        const auto causale = [&d](const char* codice, L o, L de) {
            cDatiTest::Causale c;
            c.codice = QString::fromLatin1(codice);
            c.origine = o;
            c.destinazione = de;
            return d.causale(c);
        };
        // Inside this lambda causale is the key passed in, hiding the lambda of that name. The
        // causal is created first, as the argument of the call.
        const auto tipo = [&d](const char* codice, const char* descrizione, qint32 causale) {
            cDatiTest::TipoDocumento t;
            t.codice = QString::fromLatin1(codice);
            t.descrizione = QString::fromUtf8(descrizione);
            t.causale = causale;
            return d.tipoDocumento(t);
        };
        vendita = tipo("TV", "Vendita", causale("CV", L::Magazzino, L::Cliente));
        reso = tipo("TR", "Reso", causale("CR", L::Cliente, L::Magazzino));
        trasferimento = tipo("TT", "Trasferimento", causale("CT", L::Magazzino, L::Magazzino));
        acquisto = tipo("TA", "Acquisto", causale("CA", L::Fornitore, L::Magazzino));
        senzaCausale = tipo("TN", "Nota", 0);
        // A causal whose kinds are Null.
        const qint32 cNulla = causale("CN", L::Nessuno, L::Nessuno);
        // The kinds are first written as Nessuno, then replaced, so the columns really hold Null.
        // No document below uses this type.
        esegui(QStringLiteral("UPDATE Causali SET ORIGINE = NULL, DESTINAZIONE = NULL WHERE RID = ?"), {cNulla});
        causaleNulla = tipo("TX", "Tipo nullo", cNulla);
        cDatiTest::Parte c;
        c.denominazione = QStringLiteral("Rossi l'ottico");
        c.numero = 57;
        cliente = d.cliente(c);
        cDatiTest::Parte f;
        f.denominazione = QStringLiteral("Fornitore Uno");
        f.numero = 8;
        fornitore = d.fornitore(f);
        acme = tabella(QStringLiteral("Marche"), QStringLiteral("AC"), QStringLiteral("Acme"));
        venditore = tabella(QStringLiteral("Venditori"), QStringLiteral("V2"), QStringLiteral("Mario"));
        cDatiTest::Prodotto pr;
        pr.codice = QStringLiteral("P1");
        pr.descrizione = QStringLiteral("Vite");
        p1 = d.prodotto(pr);
        pr.codice = QStringLiteral("P2");
        pr.descrizione = QStringLiteral("Dado");
        p2 = d.prodotto(pr);
        esegui(QStringLiteral("UPDATE Prodotti SET FK_MARCA = ? WHERE RID = ?"), {acme, p1});
        // Cost and quantity are the same number, so the lots differ in both: P1 has 6 pieces in
        // warehouse 5 and 9 in warehouse 6.
        for (double q : {1.0, 2.0, 3.0})
            d.strato(p1, mag5, q, q);
        for (double q : {4.0, 5.0})
            d.strato(p1, mag6, q, q);
        d.strato(p2, mag6, 1, 0.5);
        // A payment entry for the paid sale.
        esegui(QStringLiteral("INSERT INTO PrimaNota (DESCRIZIONE) VALUES ('Incasso')"));
        // The highest key is that of the entry just inserted, so this must run before another
        // entry is added.
        const qint32 pn = chiave(QStringLiteral("SELECT MAX(RID) FROM PrimaNota"), {});

        const qint32 d1 = documento(QStringLiteral("D1"), vendita, 1, QStringLiteral("2024-05-03"), mag5, {}, cliente, pn);
        riga(QStringLiteral("L1"), d1, p1, QStringLiteral("2024-05-03 10:00:00"), 2, 10.5, 25.62, 6);
        // With cost 7 above the net price 5 the profit is negative: (5 - 7) x 1 = -2. The last {}
        // makes the third discount Null, unlike the zeros of other lines.
        riga(QStringLiteral("L2"), d1, p2, QStringLiteral("2024-05-03 10:01:00"), 1, 5, 6.10, 7, 10, 5, {});
        const qint32 d2 = documento(QStringLiteral("D2"), reso, 42, QStringLiteral("2024-05-10"), {}, mag5, cliente);
        riga(QStringLiteral("L3"), d2, p1, QStringLiteral("2024-05-10 09:00:00"), 1, 10, 12.20, 6);
        const qint32 d4 = documento(QStringLiteral("D4"), senzaCausale, 4, QStringLiteral("2024-05-15"), {}, {}, {});
        // No product key: the line stands on its description alone. Its amounts have three
        // decimals, so they fall halfway between two cents.
        riga(QStringLiteral("L5"), d4, {}, QStringLiteral("2024-05-15 08:00:00"), 1, 10.005, -1.005, 0);
        riga(QStringLiteral("L6"), d4, p2, QStringLiteral("2024-05-15 08:01:00"), 1, 10.015, 12.2183, 0);
        const qint32 d6 = documento(QStringLiteral("D6"), acquisto, 6, QStringLiteral("2024-05-20"), {}, mag6, fornitore);
        riga(QStringLiteral("L8"), d6, p2, QStringLiteral("2024-05-20 11:00:00"), -2, 4, -9.76, 3);
        // The afternoon time on the last day of May matters: a period ending at midnight of 31 May
        // would leave this document out.
        const qint32 d3 = documento(QStringLiteral("D3"), trasferimento, 3, QStringLiteral("2024-05-31 15:30:00"), mag5,
                                    mag6, {});
        riga(QStringLiteral("L4"), d3, p1, QStringLiteral("2024-05-31 15:30:00"), 3, 0, 0, 0);
        // Midnight of 1 June is the first moment after May, so a May period must exclude it.
        const qint32 d5 = documento(QStringLiteral("D5"), vendita, 5, QStringLiteral("2024-06-01"), mag5, {}, cliente);
        riga(QStringLiteral("L7"), d5, p1, QStringLiteral("2024-06-01 10:00:00"), 1, 1, 1, 0);
        if (!d.ok()) {
            *errore = d.errori();
            return false;
        }
        // The builder's state does not cover the direct inserts. A failed one adds no entry to its
        // map, so the counts reveal it.
        if (righe.size() != 8 || documenti.size() != 6) {
            *errore = QStringLiteral("documenti o righe non inseriti");
            return false;
        }
        // A line can be inserted and still have key 0 when the lookup finds nothing; the count
        // alone would not show that.
        for (auto it = righe.cbegin(); it != righe.cend(); ++it)
            if (it.value() <= 0) {
                *errore = QStringLiteral("riga non inserita: ") + it.key();
                return false;
            }
        return true;
    }
};
