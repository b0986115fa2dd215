#pragma once
// What the till-sale tests read and write around their shops: amounts and
// quantities from text, single values and rows of a query, a product's
// stock and layers, an entry's debits and credits, payment terms, the
// emptying of every table a shop fills.

#include "client/sale/cVendita.h"
#include "client/startup/bRegCassa.h"
#include "client/startup/cRegCassa.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "rules/bImportiRiga.h"
#include "support/cDatiTest.h"
#include "support/cRegistratoreSimulato.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPair>
#include <QStringList>
#include <QtTest>

namespace negozio {

inline const QString kSrcDati = QStringLiteral("test");

inline Currency soldi(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

inline Decimale dec(const char* s)
{
    return client::decimaleDi(QString::fromLatin1(s));
}

inline QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = p.isEmpty() ? ado().getValueBySQL(sql, kSrcDati) : ado().getValueBySQL(sql, p, kSrcDati);
    ado().disconnect();
    return v;
}

inline int intero(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

inline Currency denaro(const QString& sql, const QVariantList& p = {})
{
    return getValoreCurrency(valore(sql, p));
}

// The rows of a query, each as its columns joined by "|".
inline QStringList righe(const QString& sql, const QVariantList& p = {})
{
    QStringList out;
    RecordsetPtr rs = ado().getNewRecordset(sql, p, kSrcDati);
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        QStringList c;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            c << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out << c.join(u'|');
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return out;
}

inline double giacenza(qint32 prodotto)
{
    return valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {prodotto}).toDouble();
}

inline double strati(qint32 prodotto)
{
    return valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {prodotto})
        .toDouble();
}

// The debits and credits of an entry.
inline QPair<Currency, Currency> dareAvere(qint32 pn)
{
    return {denaro(QStringLiteral("SELECT SUM(Dare) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {pn}),
            denaro(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {pn})};
}

// Terms of one instalment at giorni days.
inline qint32 pagamento(const QString& codice, int giorni)
{
    const qint32 k = ado().getIDByInsert(
        QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE, ACCONTO, FINEMESE, RIMESSADIRETTA, NRATE) "
                       "VALUES (?, ?, 0, 0, 0, 1)"),
        {codice, codice}, kSrcDati, QStringLiteral("RID"), QStringLiteral("Pagamenti"));
    ado().disconnect();
    if (k > 0 && !esegui(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (?, ?, 100)"),
                         {k, giorni}))
        return 0;
    return k;
}

// A line of the product at 22 % VAT, at the list price less a discount
// (none when sconto is null), priced by the one line rule.
inline client::cRigaVendita rigaPrezzata(qint32 prodotto, const QString& codice, const QString& descrizione,
                                         qint32 iva, const char* q, const char* listino, const char* sconto = nullptr)
{
    client::cRigaVendita r;
    r.lIDProdotto = prodotto;
    r.sCodice = codice;
    r.sDescrizione = descrizione;
    r.dQuantita = dec(q);
    r.lIDIva = iva;
    r.dValoreIva = dec("22");
    r.cPrezzoListino = soldi(listino);
    if (sconto)
        r.dSconto1 = dec(sconto);
    const cImportiVendita a =
        calcolaImportiVendita(r.cPrezzoListino, r.dSconto1, Decimale(), Decimale(), r.dValoreIva, r.dQuantita);
    r.cScNetto = a.scontoUnitario;
    r.cPrezzoNetto = a.prezzoNetto;
    r.cTotPrezzoNetto = a.totaleNetto;
    r.cIvaProd = a.ivaUnitaria;
    r.cTotIvaProd = a.ivaRiga;
    r.cImporto = a.totaleRiga;
    return r;
}

// Empties every table a shop fills, children first (the built-in
// description product stays). The statement that failed goes to *fallita.
inline bool svuotaNegozio(QString* fallita = nullptr)
{
    for (const char* sql :
         {"DELETE FROM Scadenze", "DELETE FROM PrimaNotaDettagli",
          "UPDATE Movimenti SET FK_PRIMANOTA = NULL, FK_PNPAGAMENTO = NULL", "DELETE FROM PrimaNota",
          "DELETE FROM DettagliMovimento", "DELETE FROM Movimenti", "DELETE FROM DettagliProdotto",
          "DELETE FROM Prodotti WHERE CODICE <> '\u00A4/D\u00A4'", "DELETE FROM Anagrafiche",
          "DELETE FROM TipoDocumenti", "DELETE FROM Contatori", "DELETE FROM Numeratori", "DELETE FROM Causali",
          "DELETE FROM DettagliPagamenti", "DELETE FROM Pagamenti", "DELETE FROM PianoConti", "DELETE FROM Iva",
          "DELETE FROM Magazzini"})
        if (!esegui(QString::fromUtf8(sql))) {
            if (fallita)
                *fallita = QString::fromUtf8(sql);
            return false;
        }
    return true;
}

// A failure planted in the database: a trigger that refuses a statement.
inline bool guasto(const QString& tabella, const QString& evento, const QString& condizione)
{
    esegui(QStringLiteral("DROP TRIGGER IF EXISTS tst_guasto"));
    if (ado().TipoServer() == cAdoSqlServer::MySql)
        return esegui(QStringLiteral("CREATE TRIGGER tst_guasto BEFORE %1 ON %2 FOR EACH ROW BEGIN IF %3 THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'guasto'; END IF; END")
                          .arg(evento, tabella, condizione));
    return esegui(QStringLiteral("CREATE TRIGGER tst_guasto BEFORE %1 ON %2 FOR EACH ROW WHEN %3 BEGIN "
                                 "SELECT RAISE(ABORT, 'guasto'); END")
                      .arg(evento, tabella, condizione));
}

inline bool riparato()
{
    return esegui(QStringLiteral("DROP TRIGGER IF EXISTS tst_guasto"));
}

// A link connected to the simulated register; bControllaTotale: the
// register refuses a receipt whose total disagrees with its lines.
struct Registro {
    cRegistratoreSimulato reg;
    client::cRegCassa link;
    bool avvia(bool bControllaTotale = false)
    {
        if (!reg.avvia())
            return false;
        if (bControllaTotale)
            reg.setControllaTotale(true);
        client::cImpostazioniRegCassa imp;
        imp.sModello = QStringLiteral("TEST");
        imp.iPorta = reg.porta();
        link.setImpostazioni(imp);
        link.connetti();
        client::gRegCassa = QStringLiteral("TEST");
        return QTest::qWaitFor([&] { return link.statoConnessione() && reg.connesso(); }, 5000);
    }
    bool fermo()
    {
        return QTest::qWaitFor([&] { return link.bufferBytes().isEmpty() && link.frameInAttesa().isEmpty(); }, 5000);
    }
};

// How a printed receipt differs from the stored sale (empty when it
// agrees): one "REP" per line that carries an amount, in order, with the
// stored code, quantity and unit price with VAT, and the register's own
// total equal to the sale's stored line totals.
inline QString differenzeScontrino(const cRegistratoreSimulato::Scontrino& s, qint32 lMovimento, qint32 lSottoNumero)
{
    QStringList attese;
    Currency totale;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT CodProdotto, Quantita, PrezzoNetto, Iva, TotaleRiga FROM DettagliMovimento "
                       "WHERE FK_MOVIMENTO = ? AND EXTRAPROG = ? ORDER BY Pos"),
        {lMovimento, lSottoNumero}, kSrcDati);
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const QString codice = rs->value(0).toString();
        if (codice.startsWith(gDistintaBase))
            continue;
        const Currency prezzo = (getValoreCurrency(rs->value(2)) + getValoreCurrency(rs->value(3))).rounded(2);
        attese << codice + QChar(client::kSepCampo) + client::letteraleDecimale(getValoreCurrency(rs->value(1)))
                + QChar(client::kSepCampo) + client::letteraleDecimale(prezzo);
        totale += getValoreCurrency(rs->value(4));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    QStringList stampate;
    for (const QString& r : s.righe) {
        const QStringList c = r.mid(3).split(QChar(client::kSepCampo));
        stampate << c.value(0) + QChar(client::kSepCampo) + c.value(2) + QChar(client::kSepCampo) + c.value(3);
    }
    QString d;
    if (stampate != attese)
        d += QStringLiteral("righe %1 invece di %2; ").arg(stampate.join(u'|'), attese.join(u'|'));
    if (s.cTotaleRegistratore != totale || s.sTot != client::letteraleDecimale(totale))
        d += QStringLiteral("totale %1 (%2) invece di %3").arg(s.sTot, s.cTotaleRegistratore.toString(), totale.toString());
    return d;
}

// The till's own link (the register window's, the one a bill's save sends
// to) connected to the simulated register, which checks every receipt's
// total against its lines.
inline bool collegaRegistratore(cRegistratoreSimulato& reg)
{
    if (!reg.avvia())
        return false;
    reg.setControllaTotale(true);
    client::cImpostazioniRegCassa imp;
    imp.sModello = QStringLiteral("TEST");
    imp.iPorta = reg.porta();
    client::cRegCassa& link = client::regCassa()->link();
    link.setImpostazioni(imp);
    link.connetti();
    client::gRegCassa = QStringLiteral("TEST");
    return QTest::qWaitFor([&] { return link.statoConnessione() && reg.connesso(); }, 5000);
}

// What the shops of the save, deletion and conversion tests have in
// common: warehouse "M1", VAT 22 %, the accounts, the sale causal "VEN"
// (stock, entry and due dates), the cash and card collections "INC" and
// "CAR", the terms "RD" and "30GG", the counter-sale customer and "Rossi"
// at 30 days, products A100 and B200 with 4 and 2 in the first warehouse.
struct NegozioBase {
    qint32 mag = 0, iva = 0;
    qint32 clienti = 0, ricavi = 0, contoIva = 0, cassa = 0, banca = 0;
    qint32 causaleVendita = 0, incassoContanti = 0, incassoCarta = 0;
    qint32 pagVB = 0, pag30 = 0;
    qint32 banco = 0, rossi = 0;
    qint32 p1 = 0, p2 = 0;
    // The sale causal as made, for the variants a shop adds.
    cDatiTest::Causale vendita;

    // The warehouse, the VAT rate, the accounts and the causals.
    void creaContabilita(cDatiTest& t)
    {
        mag = t.magazzino(QStringLiteral("M1"));
        iva = t.iva(22);
        clienti = t.conto(QStringLiteral("CLI"));
        ricavi = t.conto(QStringLiteral("RIC"));
        contoIva = t.conto(QStringLiteral("IVA"));
        cassa = t.conto(QStringLiteral("CAS"));
        banca = t.conto(QStringLiteral("BAN"));
        vendita = cDatiTest::Causale();
        vendita.codice = QStringLiteral("VEN");
        vendita.origine = cDatiTest::Magazzino;
        vendita.destinazione = cDatiTest::Cliente;
        vendita.magazzinoOrigine = mag;
        vendita.operazione = vendita.generaPN = vendita.generaScadenze = true;
        vendita.contoDare1 = clienti;
        vendita.contoAvere1 = ricavi;
        vendita.contoAvere2 = contoIva;
        causaleVendita = t.causale(vendita);
        cDatiTest::Causale c;
        c.codice = QStringLiteral("INC");
        c.contoDare1 = cassa;
        c.contoAvere1 = clienti;
        incassoContanti = t.causale(c);
        c.codice = QStringLiteral("CAR");
        c.contoDare1 = banca;
        incassoCarta = t.causale(c);
    }

    // The terms, the customers and the two products with their stock.
    void creaAnagrafiche(cDatiTest& t)
    {
        pagVB = pagamento(QStringLiteral("RD"), 0);
        pag30 = pagamento(QStringLiteral("30GG"), 30);
        cDatiTest::Parte b;
        b.denominazione = QStringLiteral("Cliente banco");
        banco = t.cliente(b);
        cDatiTest::Parte r;
        r.denominazione = QStringLiteral("Rossi");
        r.pagamento = pag30;
        rossi = t.cliente(r);
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("A100");
        p.descrizione = QStringLiteral("PENNA BLU");
        p.iva = iva;
        p.listino1 = 10;
        p1 = t.prodotto(p);
        p.codice = QStringLiteral("B200");
        p.descrizione = QStringLiteral("QUADERNO");
        p2 = t.prodotto(p);
        t.strato(p1, mag, 4, 100);
        t.strato(p2, mag, 2, 100);
    }

    // The till's settings pointing at the shop, with its counter-sale type.
    void impostaCassa(qint32 tipoVB) const
    {
        gClientePredefinito = banco;
        gTipoDocVb = tipoVB;
        gPagamentoVB = pagVB;
        gCausalePagVb = incassoContanti;
        gContoClienti = clienti;
        client::gIDCassa = 3;
        gDistintaBase = QStringLiteral("#");
        gRigaLibera = QStringLiteral("*");
        gPrezzoMedio = 0;
        client::gRegCassa.clear();
    }

    bool creata(const cDatiTest& t) const { return t.ok() && pagVB > 0 && pag30 > 0; }
};

// The shop of NegozioBase with the counter-sale type "VB" at prices
// without VAT (bill 1 joins the day's document only then).
struct NegozioBanco : NegozioBase {
    qint32 tipoVB = 0;
    QString errori;

    bool crea(const QString& src)
    {
        if (!svuotaNegozio(&errori))
            return false;
        cDatiTest t(src);
        creaContabilita(t);
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("VB");
        d.descrizione = QStringLiteral("Vendita al banco");
        d.causale = causaleVendita;
        d.numeratore = t.numeratore(QStringLiteral("VB"));
        tipoVB = t.tipoDocumento(d);
        creaAnagrafiche(t);
        errori = t.errori();
        impostaCassa(tipoVB);
        return creata(t);
    }
};

// The keys of a code read by the scanner (printable characters, "\r" for
// its Enter), each pressed and released, queued for w behind the key being
// handled: what a scanner still sending meets when the program reads on.
inline void accodaScanner(QWidget* w, const QString& testo)
{
    for (QChar c : testo) {
        const int k = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(t, k, Qt::NoModifier, QString(c)));
    }
}

} // namespace negozio
