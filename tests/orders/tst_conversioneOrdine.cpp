// Converting a customer order into a product, on SQLite and on MariaDB: the
// product, the production document and its line with their values, the
// effects the causal asks for, the amounts, at most one product per order,
// and nothing left behind when any step fails.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "orders/cConversioneOrdine.h"
#include "products/bCodiciProdotto.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

// Drives convertiOrdineInProdotto and controllaConversione against a real database and reads the
// tables back with plain SQL. initTestCase opens the database, fixes the clock and inserts the
// master rows once; init then empties the tables a conversion writes before every test and data
// row. A typical test builds a document type with tipoDocumento, passes the results of ordine and
// dati to the conversion, and checks the rows by the keys it returns. Tests of refusals and
// failures instead take istantanea before and after and require the two to be equal. The master
// keys live in members, so no test can run before initTestCase has filled them.
const QString kSrc = QStringLiteral("tst_conversioneOrdine");
// The year differs from that of the order used in the tests (2013), so an expected value shows
// whether a column follows the clock or the order's date.
const QDateTime kAdesso(QDate(2014, 6, 7), QTime(8, 9, 10));

// Runs a query for a single value and releases the connection before returning, so a test never
// holds it open between the conversion and its checks.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, kSrc);
    ado().disconnect();
    return v;
}

// A null or missing value becomes 0 through toInt, so a caller that has to tell null from zero
// uses valore and isNull instead.
int intero(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

// Builds a parameterised INSERT with one placeholder per column name, so valori must hold as many
// values as colonne and in the same order. Table and column names go into the text as they are.
// The result is the new row's RID; callers treat anything not above 0 as a failed insert.
qint32 inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segni;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segni << QStringLiteral("?");
    const qint32 k = ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella + u'(' + colonne.join(u',')
                                             + QStringLiteral(") VALUES (") + segni.join(u',') + u')',
                                         valori, kSrc, QStringLiteral("RID"), tabella);
    ado().disconnect();
    return k;
}

// Amounts read from the database pass through Currency, so both sides of a comparison have the
// same type and no amount is compared as a double.
Currency soldi(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// A null that still carries the type int, for binding NULL to a key column. Passing 0 instead
// would store a key of 0.
QVariant nullo()
{
    return QVariant(QMetaType::fromType<int>());
}

// These are the tables istantanea compares. A table that the conversion starts to write must be
// added here and to svuota, or the tests of refusals and failures will not notice rows left in it.
const char* kTabelle[] = {"Contatori", "Movimenti", "DettagliMovimento", "DettagliProdotto", "Prodotti",
                          "PrimaNota", "PrimaNotaDettagli", "Scadenze"};

// Turns each row into one string with its fields joined by a bar. The ORDER BY makes two readings
// of unchanged data equal, whatever order the database would otherwise return. A recordset that
// does not open gives an empty list.
QStringList righeTabella(const QString& tabella, const QString& sWhere = QString())
{
    QStringList out;
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM ") + tabella + sWhere
                                                + QStringLiteral(" ORDER BY RID"),
                                            kSrc);
    if (rs)
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v << rs->value(i).toString();
            out << v.join(u'|');
        }
    chiudiRecordset(rs);
    ado().disconnect();
    return out;
}

// Maps each table name to its rows, so one QCOMPARE of two snapshots covers every column of every
// table in kTabelle. Causes and document types are not among them, which lets a test create a type
// after taking its first snapshot.
QHash<QString, QStringList> istantanea()
{
    QHash<QString, QStringList> h;
    for (const char* t : kTabelle)
        // A year's counter row made on MariaDB's own connection stays at 0:
        // no number was used up.
        h.insert(QLatin1String(t), righeTabella(QLatin1String(t), qstrcmp(t, "Contatori") == 0
                                                                      ? QStringLiteral(" WHERE NUMERO <> 0")
                                                                      : QString()));
    return h;
}

} // namespace

// One object works on one kind of database. The master rows stay for the object's whole life,
// while the product, movement, journal, due date and counter rows last for a single test or data
// row.
class tst_conversioneOrdine : public QObject
{
    Q_OBJECT
public:
    explicit tst_conversioneOrdine(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Owns the test environment with its message recorder; it is created in initTestCase and
    // released in cleanupTestCase.
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_mag = 0, m_iva22 = 0, m_iva0 = 0, m_gruppo = 0, m_um = 0, m_marca = 0, m_catSconti = 0;
    qint32 m_numeratore = 0, m_pagamento = 0, m_fornitore = 0, m_fornitoreSenzaPag = 0, m_cliente = 0;
    qint32 m_dare1 = 0, m_dare2 = 0, m_avere1 = 0;
    // Key of the one order row that all tests convert. It is never deleted; emptying Prodotti is
    // what makes the order convertible again.
    qint32 m_ordine = 0;
    // Counts the types created so far to give each a new code (C1 with PR1, C2 with PR2). The
    // count must not restart between tests, because svuota leaves Causali and TipoDocumenti
    // filled.
    int m_tipi = 0;

    // A production type with its causal: operazione, origin and
    // destination kinds, journal entry, due dates.
    qint32 tipoDocumento(bool bOperazione, int iOrigine, int iDestinazione, bool bPN, bool bScad,
                         qint32 lNumeratore = -1)
    {
        // Inserts the causal first, because the document type stores its key. Flags are written as
        // -1 for true and 0 for false.
        ++m_tipi;
        const qint32 c = inserisci(
            QStringLiteral("Causali"),
            {QStringLiteral("CODICE"), QStringLiteral("Operazione"), QStringLiteral("Origine"),
             QStringLiteral("Destinazione"), QStringLiteral("GeneraPN"), QStringLiteral("GeneraScad"),
             QStringLiteral("FK_ContoDare1"), QStringLiteral("FK_ContoDare2"), QStringLiteral("FK_ContoAvere1")},
            {QStringLiteral("C%1").arg(m_tipi), bOperazione ? -1 : 0, iOrigine, iDestinazione, bPN ? -1 : 0,
             bScad ? -1 : 0, m_dare1, m_dare2, m_avere1});
        // lNumeratore has three meanings: a negative value takes the shared counter m_numeratore,
        // 0 stores NULL so that the type has no counter, and a positive value is used as the key
        // itself.
        return inserisci(QStringLiteral("TipoDocumenti"),
                         {QStringLiteral("CODICE"), QStringLiteral("FK_CAUSALE"), QStringLiteral("NCONTATORE")},
                         {QStringLiteral("PR%1").arg(m_tipi), c,
                          lNumeratore == 0 ? nullo() : QVariant(lNumeratore < 0 ? m_numeratore : lNumeratore)});
    }

    // The fields repeat the row inserted in Ordini by initTestCase (number 12, 5 March 2013,
    // quantity 10), and the two must be changed together. bCL selects work on the customer's
    // account, which changes the product code from P0012/2013 to PCL0012/2013.
    cOrdineDaConvertire ordine(bool bCL = false) const
    {
        cOrdineDaConvertire o;
        o.lRid = m_ordine;
        o.lNumero = 12;
        o.data = QDate(2013, 3, 5);
        o.sDescrizione = QStringLiteral("Buste commerciali");
        o.quantita = Currency::fromString(QStringLiteral("10"));
        o.bContoLavorazione = bCL;
        return o;
    }

    // Stands for a confirmed dialog. With the order's 10 pieces, the purchase price of 2 gives the
    // figures expected throughout: 20 taxable, 4.4 VAT at 22 and 24.4 in total. A supplier of -1
    // means none, and the document's counterparty is then null.
    cDatiProduzione dati(qint32 lTipo, qint32 lFornitore = -1) const
    {
        cDatiProduzione d;
        d.curPAcquisto = Currency::fromString(QStringLiteral("2"));
        d.curPVendita = Currency::fromString(QStringLiteral("3.5"));
        d.lIDMagPredefinito = m_mag;
        d.lIDGrpPredefinito = m_gruppo;
        d.lIDIvaPredefinita = m_iva22;
        d.lIDMarcaPredefinita = m_marca;
        d.lIDFornitorePredefinito = lFornitore;
        d.lIDTipoDocPredefinito = lTipo;
        d.lIDCatScoVen = m_catSconti;
        d.lIDUniMis = m_um;
        d.bCancel = false;
        return d;
    }

    void svuota()
    {
        // Detail tables come before the headers they point to. QVERIFY returns only from this
        // function when a delete fails, so a test that calls svuota itself has to look at
        // currentTestFailed before going on.
        for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "DettagliMovimento", "Movimenti",
                              "DettagliProdotto", "Prodotti", "Contatori"})
            QVERIFY(esegui(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        // Old messages are dropped as well, because some tests require that a successful
        // conversion shows none.
        m_env->msg().clear();
    }

    // A trigger that refuses the statement it names.
    QString trigger(const QString& sQuando) const
    {
        // sQuando is the timing, event and table, such as BEFORE INSERT ON Prodotti. RAISE(ABORT)
        // undoes the refused statement but leaves SQLite's transaction open, so rolling back the
        // earlier steps is left to the conversion. The name is the same for every trigger, so only
        // one can exist at a time and the caller drops it as T_G.
        return m_tipo == TipoDb::Sqlite
            ? QStringLiteral("CREATE TRIGGER T_G ") + sQuando + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'guasto'); END")
            : QStringLiteral("CREATE TRIGGER T_G ") + sQuando
                + QStringLiteral(" FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'guasto'");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment has to exist before the database is opened, because the next step opens
        // it through this object.
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // With the clock fixed, the barcode and the modification, load and document dates can be
        // compared with exact values.
        prodotti::setOrologio([] { return kAdesso; });
        m_mag = inserisci(QStringLiteral("Magazzini"), {QStringLiteral("CODICE")}, {QStringLiteral("M1")});
        m_iva22 = inserisci(QStringLiteral("Iva"), {QStringLiteral("CODICE"), QStringLiteral("VALORE")},
                            {QStringLiteral("T22"), 22});
        m_iva0 = inserisci(QStringLiteral("Iva"), {QStringLiteral("CODICE"), QStringLiteral("VALORE")},
                           {QStringLiteral("T0"), 0});
        m_gruppo = inserisci(QStringLiteral("Gruppi"), {QStringLiteral("CODICE")}, {QStringLiteral("G1")});
        m_um = inserisci(QStringLiteral("UnitaMisura"), {QStringLiteral("CODICE")}, {QStringLiteral("PZ")});
        m_marca = inserisci(QStringLiteral("Marche"), {QStringLiteral("CODICE")}, {QStringLiteral("MA")});
        m_catSconti = inserisci(QStringLiteral("CategorieSconti"), {QStringLiteral("CODICE")}, {QStringLiteral("CS")});
        m_numeratore = inserisci(QStringLiteral("Numeratori"), {QStringLiteral("DESCRIZIONE")}, {QStringLiteral("Produzione")});
        m_dare1 = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("0101001")});
        m_dare2 = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("0101002")});
        m_avere1 = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("0202001")});
        // One instalment with a single detail line of 30 days and 100 per cent: the whole 24.4
        // falls due at once, 30 days after the date of the journal entry.
        m_pagamento = inserisci(QStringLiteral("Pagamenti"), {QStringLiteral("CODICE"), QStringLiteral("NRATE")},
                                {QStringLiteral("30DF"), 1});
        QVERIFY(inserisci(QStringLiteral("DettagliPagamenti"),
                          {QStringLiteral("FK_PAGAMENTO"), QStringLiteral("NGIORNI"), QStringLiteral("PERCENTUALE")},
                          {m_pagamento, 30, 100})
                > 0);
        const QStringList colAna{QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE"),
                                 QStringLiteral("FK_PAGAMENTO")};
        m_cliente = inserisci(QStringLiteral("Anagrafiche"), colAna, {1, QStringLiteral("C"), QStringLiteral("Cliente"), m_pagamento});
        m_fornitore = inserisci(QStringLiteral("Anagrafiche"), colAna, {2, QStringLiteral("F"), QStringLiteral("Cartiera"), m_pagamento});
        // The supplier without payment terms needs a real NULL in FK_PAGAMENTO, to test a journal
        // entry that produces no due dates.
        m_fornitoreSenzaPag =
            inserisci(QStringLiteral("Anagrafiche"), colAna, {3, QStringLiteral("F"), QStringLiteral("Tipografia"), nullo()});
        m_ordine = inserisci(QStringLiteral("Ordini"),
                             {QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("FK_DITTA"),
                              QStringLiteral("QUANTITA"), QStringLiteral("DESCRIZIONE")},
                             {12, QDate(2013, 3, 5), m_cliente, 10, QStringLiteral("Buste commerciali")});
        // A key left at 0 or below means an insert failed. Checking them together here stops the
        // run at the cause, with the recorded messages, because QtTest skips the test functions
        // when initTestCase fails.
        for (qint32 k : {m_mag, m_iva22, m_iva0, m_gruppo, m_um, m_marca, m_catSconti, m_numeratore, m_dare1,
                         m_dare2, m_avere1, m_pagamento, m_cliente, m_fornitore, m_fornitoreSenzaPag, m_ordine})
            QVERIFY2(k > 0, qPrintable(m_env->msg().texts().join(u'\n')));
    }
    void cleanupTestCase()
    {
        // The clock is set in the prodotti namespace and not in this object, so it would otherwise
        // stay fixed after the tests end.
        prodotti::setOrologio({});
        m_env.reset();
    }
    // QtTest calls this before each test function and again before each data row, so every row of
    // effetti and guasti starts with no products and no used counter.
    void init() { svuota(); }

    void codiciETesti()
    {
        // Numbers are padded to four digits and not cut: 12 becomes 0012, while 12345 keeps its
        // five digits. The year in the codes is that of the order's date.
        const QDate d(2013, 3, 5);
        QCOMPARE(codiceProdottoOrdine(12, d, false), QStringLiteral("P0012/2013"));
        QCOMPARE(codiceProdottoOrdine(12, d, true), QStringLiteral("PCL0012/2013"));
        QCOMPARE(codiceProdottoOrdine(12345, d, false), QStringLiteral("P12345/2013"));
        QCOMPARE(codicePartitaOrdine(12, d), QStringLiteral("OC0012/2013"));
        QCOMPARE(riferimentoOrdine(QStringLiteral("Ordini Cliente"), QStringLiteral(" n."), 12, d),
                 QStringLiteral("Ordini Cliente n.0012 del 05/03/2013"));
        // The two labels are not interchangeable: the document's reference is written with n. and
        // the journal description with Nr., as colonne checks.
        QCOMPARE(riferimentoOrdine(QStringLiteral("Ordini Cliente"), QStringLiteral(" Nr."), 12, d),
                 QStringLiteral("Ordini Cliente Nr.0012 del 05/03/2013"));
    }

    void importi_data()
    {
        // Amounts are given as text and parsed by Currency, so values such as 0.333 never pass
        // through a double.
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("ivaUnitaria");
        QTest::addColumn<QString>("netto");
        // The unit VAT is not rounded to the cent like the totals. In the next row 0.333 at 22 per
        // cent is 0.07326, kept as 0.0733.
        QTest::newRow("10 x 2 al 22") << "10" << "2" << "22" << "4.4" << "24.4" << "20" << "0.44" << "20";
        // The taxable amount to the cent (0.999 -> 1.00), the VAT on it to
        // the cent: no amount with more than two decimals.
        QTest::newRow("3 x 0,333 al 22") << "3" << "0.333" << "22" << "0.22" << "1.22" << "1" << "0.0733"
                                         << "1";
        // 0.25 at 22 per cent is exactly 0.055, which rounds up to 0.06; the total adds the
        // rounded parts, 0.25 + 0.06 = 0.31.
        QTest::newRow("mezzo centesimo all'insù") << "1" << "0.25" << "22" << "0.06" << "0.31" << "0.25" << "0.055"
                                                  << "0.25";
        QTest::newRow("aliquota 0") << "10" << "2" << "0" << "0" << "20" << "20" << "0" << "20";
    }
    void importi()
    {
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(QString, aliquota);
        const cImportiConversione i = importiConversione(Currency::fromString(quantita), Currency::fromString(prezzo),
                                                         Currency::fromString(aliquota));
        QFETCH(QString, iva);
        QFETCH(QString, totale);
        QFETCH(QString, imponibile);
        QFETCH(QString, ivaUnitaria);
        QFETCH(QString, netto);
        QCOMPARE(i.iva, Currency::fromString(iva));
        QCOMPARE(i.totale, Currency::fromString(totale));
        QCOMPARE(i.imponibile, Currency::fromString(imponibile));
        QCOMPARE(i.ivaUnitaria, Currency::fromString(ivaUnitaria));
        QCOMPARE(i.totPrezzoNetto, Currency::fromString(netto));
    }

    // Order 12 of 5 March 2013 converted on 7 June 2014: every column.
    void colonne()
    {
        // Operation, journal entry and due dates are all on, and the supplier has terms, so a
        // single conversion fills every table checked below.
        const qint32 tipo = tipoDocumento(true, 0, 3, true, true);
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(), dati(tipo, m_fornitore));
        QVERIFY2(e.ok(), qPrintable(e.sMessaggio));
        QCOMPARE(m_env->msg().calls().size(), 0);
        // The first twelve digits are the fixed clock as year, month, day, hour, minute and
        // second, two digits each; the EAN-13 check digit makes the thirteenth. For these digits
        // the weighted sum is 2 + 3 x 34 = 104, so the digit is 6.
        const QString sBarcode = QStringLiteral("140607080910") + QString::number(getEAN13ChekDigit(QStringLiteral("140607080910")));

        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Prodotti WHERE RID = ?"), {e.lProdotto}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        // The lambda holds rs by reference, so after each later assignment the same v reads from
        // the new recordset.
        auto v = [&](const char* c) { return rs->value(QLatin1String(c)); };
        QCOMPARE(v("CODICE").toString(), QStringLiteral("P0012/2013"));
        QCOMPARE(v("BARCODE").toString(), sBarcode);
        QCOMPARE(v("EAN13CODE").toString(), EncodeEAN13(sBarcode));
        // Read as text, so a null and an empty column both pass.
        QCOMPARE(v("EXTRACODICE").toString(), QString());
        QCOMPARE(v("DESCRIZIONE").toString(), QStringLiteral("Buste commerciali"));
        QVERIFY(v("FK_CATEGORIA").isNull());
        QCOMPARE(v("FK_MARCA").toInt(), m_marca);
        QCOMPARE(v("FK_GRUPPO").toInt(), m_gruppo);
        QVERIFY(v("FK_CATSCOACQ").isNull());
        QCOMPARE(v("FK_CATSCOVEN").toInt(), m_catSconti);
        QCOMPARE(v("FK_IVA").toInt(), m_iva22);
        QCOMPARE(v("FK_UNITAMISURA").toInt(), m_um);
        QVERIFY(v("FK_SOSTITUITO").isNull());
        QCOMPARE(soldi(v("PREZZOACQUISTO")), Currency::fromString(QStringLiteral("2")));
        // The one sale price of the dialog fills the general list price and all four numbered
        // lists.
        for (const char* c : {"PLISTINO", "LISTINO1", "LISTINO2", "LISTINO3", "LISTINO4"})
            QCOMPARE(soldi(v(c)), Currency::fromString(QStringLiteral("3.5")));
        QCOMPARE(v("GIACENZA").toDouble(), 10.0);
        for (const char* c : {"DISTINTABASE", "COLLI", "DISABILITATO"})
            QCOMPARE(v(c).toInt(), 0);
        QCOMPARE(v("PESO").toDouble(), 0.0);
        QCOMPARE(v("SETGIACENZA").toInt(), 1);
        QCOMPARE(v("DATAULTIMAMODIFICA").toDateTime(), kAdesso);
        QCOMPARE(v("DATAULTIMOCARICO").toDate(), kAdesso.date());
        QCOMPARE(soldi(v("PREZZOULTIMOCARICO")), Currency::fromString(QStringLiteral("2")));
        QCOMPARE(v("FK_ORDINE").toInt(), m_ordine);
        chiudiRecordset(rs);

        rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Movimenti WHERE RID = ?"), {e.lDocumento}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(v("PROGRESSIVO").toInt(), 1);
        // The document takes its counter year from the order, 2013, while its date is the day of
        // the conversion in 2014.
        QCOMPARE(v("ANNO").toInt(), 2013);
        QCOMPARE(v("DATA").toDate(), QDate(2014, 6, 7));
        QCOMPARE(v("FK_TIPODOCUMENTO").toInt(), tipo);
        QVERIFY(v("FK_ORIGINE").isNull());
        QCOMPARE(v("FK_DESTINAZIONE").toInt(), m_mag);
        QCOMPARE(v("FK_CONTROPARTITA").toInt(), m_fornitore);
        // The dialog data carry no payment; the terms come from the supplier's own record.
        QCOMPARE(v("FK_PAGAMENTO").toInt(), m_pagamento);
        QCOMPARE(v("CODPARTITA").toString(), QStringLiteral("OC0012/2013"));
        QCOMPARE(v("RIFERIMENTI").toString(), QStringLiteral("Ordini Cliente n.0012 del 05/03/2013"));
        QCOMPARE(soldi(v("TOTIMPONIBILE")), Currency::fromString(QStringLiteral("20")));
        QCOMPARE(soldi(v("TOTIMPOSTA")), Currency::fromString(QStringLiteral("4.4")));
        QCOMPARE(soldi(v("TOTDOCUMENTO")), Currency::fromString(QStringLiteral("24.4")));
        QCOMPARE(v("FK_PRIMANOTA").toInt(), e.lPrimaNota);
        chiudiRecordset(rs);

        rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {e.lDocumento}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(v("FK_PRODOTTO").toInt(), e.lProdotto);
        QCOMPARE(v("CODPRODOTTO").toString(), QStringLiteral("P0012/2013"));
        QCOMPARE(v("DESCPRODOTTO").toString(), QStringLiteral("Buste commerciali"));
        QCOMPARE(v("QUANTITA").toDouble(), 10.0);
        QCOMPARE(soldi(v("PREZZO")), Currency::fromString(QStringLiteral("2")));
        QCOMPARE(soldi(v("SCONTONETTO")), Currency());
        QCOMPARE(soldi(v("PREZZONETTO")), Currency::fromString(QStringLiteral("2")));
        QCOMPARE(soldi(v("TOTPREZZONETTO")), Currency::fromString(QStringLiteral("20")));
        // VAT for one piece, 2 x 0.22 = 0.44; the line's VAT is 4.4 for the 10 pieces.
        QCOMPARE(soldi(v("IVA")), Currency::fromString(QStringLiteral("0.44")));
        QCOMPARE(soldi(v("TOTALEIVA")), Currency::fromString(QStringLiteral("4.4")));
        QCOMPARE(soldi(v("TOTALERIGA")), Currency::fromString(QStringLiteral("24.4")));
        QCOMPARE(v("FK_UM").toInt(), m_um);
        QCOMPARE(v("FK_IVA").toInt(), m_iva22);
        QCOMPARE(v("VALOREIVA").toDouble(), 22.0);
        QCOMPARE(v("POS").toInt(), 1);
        QCOMPARE(soldi(v("TAGLIO")), Currency::fromString(QStringLiteral("2")));
        // Moving past the first row must reach the end: the document has exactly one line.
        rs->MoveNext();
        QVERIFY(rs->isEOF());
        chiudiRecordset(rs);
        ado().disconnect();

        // The 2013 counter advanced, not the 2014 one.
        QCOMPARE(intero(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = '2013'"),
                        {m_numeratore}),
                 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE ANNO = '2014' AND NUMERO <> 0")), 0);
        // The journal entry: supplier, description, match code, dates, balanced.
        rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM PrimaNota WHERE RID = ?"), {e.lPrimaNota}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(v("FK_Anagrafe").toInt(), m_fornitore);
        QCOMPARE(v("Descrizione").toString(), QStringLiteral("Ordini Cliente Nr.0012 del 05/03/2013"));
        // The journal entry is matched by the product code, unlike the document, whose CODPARTITA
        // is built from the order as OC0012/2013.
        QCOMPARE(v("CodicePartita").toString(), QStringLiteral("P0012/2013"));
        // The entry carries the order's date and not the clock's, and the due date below counts
        // from it: 5 March plus 30 days is 4 April 2013.
        QCOMPARE(v("Data").toDate(), QDate(2013, 3, 5));
        QCOMPARE(soldi(v("Importo")), Currency::fromString(QStringLiteral("24.4")));
        chiudiRecordset(rs);
        ado().disconnect();
        QCOMPARE(soldi(valore(QStringLiteral("SELECT SUM(DARE) FROM PrimaNotaDettagli WHERE FK_PRIMANOTA = ?"), {e.lPrimaNota})),
                 soldi(valore(QStringLiteral("SELECT SUM(AVERE) FROM PrimaNotaDettagli WHERE FK_PRIMANOTA = ?"), {e.lPrimaNota})));
        QCOMPARE(soldi(valore(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PRIMANOTA = ?"), {e.lPrimaNota})),
                 Currency::fromString(QStringLiteral("24.4")));
        QCOMPARE(valore(QStringLiteral("SELECT DATA FROM Scadenze WHERE FK_PRIMANOTA = ?"), {e.lPrimaNota}).toDate(),
                 QDate(2013, 4, 4));

        // On the customer's account the code is PCL...; the order is refused
        // all the same, having become a product already.
        const cEsitoConversione cl = convertiOrdineInProdotto(ordine(true), dati(tipo, m_fornitore));
        QCOMPARE(cl.stato, cEsitoConversione::Stato::Rifiutato);
        QCOMPARE(cl.sMessaggio, QString::fromUtf8(kMsgGiaConvertito));
        QCOMPARE(cl.sCodice, QStringLiteral("PCL0012/2013"));
    }

    void contoLavorazione()
    {
        // Without operation, journal entry or due dates the causal asks for no effect, which
        // leaves the code to be checked in the two places that store it, the product and the
        // document line.
        const qint32 tipo = tipoDocumento(false, 0, 0, false, false);
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(true), dati(tipo));
        QVERIFY(e.ok());
        QCOMPARE(valore(QStringLiteral("SELECT CODICE FROM Prodotti WHERE RID = ?"), {e.lProdotto}).toString(),
                 QStringLiteral("PCL0012/2013"));
        QCOMPARE(valore(QStringLiteral("SELECT CODPRODOTTO FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {e.lDocumento}).toString(),
                 QStringLiteral("PCL0012/2013"));
    }

    // The effects by the causal and the dialog.
    void effetti_data()
    {
        // Kind 3 is the side that takes the chosen warehouse. As destination it adds the 10
        // pieces, as origin it removes them, and on neither side both warehouse keys stay null.
        // Stock moves only when the operation flag is set as well.
        QTest::addColumn<bool>("operazione");
        QTest::addColumn<int>("origine");
        QTest::addColumn<int>("destinazione");
        QTest::addColumn<bool>("generaPN");
        QTest::addColumn<bool>("generaScad");
        QTest::addColumn<int>("fornitore"); // 0 none, 1 with terms, 2 without terms, 3 a customer
        QTest::addColumn<double>("giacenza");
        QTest::addColumn<bool>("conOrigine");
        QTest::addColumn<bool>("conDestinazione");
        QTest::addColumn<int>("primeNote");
        QTest::addColumn<int>("scadenze");
        QTest::addColumn<bool>("conPagamento");
        QTest::newRow("carico con prima nota e scadenze") << true << 2 << 3 << true << true << 1 << 10.0 << false << true << 1 << 1 << true;
        QTest::newRow("senza giacenze") << false << 2 << 3 << false << false << 1 << 0.0 << false << true << 0 << 0 << true;
        // The new product starts from zero stock, so unloading 10 leaves -10; a negative quantity
        // does not stop the conversion.
        QTest::newRow("scarico") << true << 3 << 1 << false << false << 0 << -10.0 << true << false << 0 << 0 << false;
        QTest::newRow("nessun lato magazzino") << false << 1 << 2 << false << false << 0 << 0.0 << false << false << 0 << 0 << false;
        // Without a supplier there is no one to post to: the conversion still succeeds, but the
        // journal entry is left out and its due dates with it.
        QTest::newRow("prima nota senza fornitore") << true << 2 << 3 << true << true << 0 << 10.0 << false << true << 0 << 0 << false;
        // Due dates hang on the journal entry, so the due date flag alone writes none, even though
        // the supplier has terms.
        QTest::newRow("scadenze senza prima nota") << false << 0 << 3 << false << true << 1 << 0.0 << false << true << 0 << 0 << true;
        QTest::newRow("fornitore senza pagamento") << false << 0 << 3 << true << true << 2 << 0.0 << false << true << 1 << 0 << false;
        // A customer's key is accepted in the supplier's place and its payment terms are copied to
        // the document in the same way.
        QTest::newRow("un cliente come fornitore") << false << 0 << 3 << true << false << 3 << 0.0 << false << true << 1 << 0 << true;
    }
    void effetti()
    {
        QFETCH(bool, operazione);
        QFETCH(int, origine);
        QFETCH(int, destinazione);
        QFETCH(bool, generaPN);
        QFETCH(bool, generaScad);
        QFETCH(int, fornitore);
        const qint32 tipo = tipoDocumento(operazione, origine, destinazione, generaPN, generaScad);
        // The data column is an index into this list, so its values must stay between 0 and 3 and
        // in this order.
        const qint32 lFornitore = QList<qint32>{-1, m_fornitore, m_fornitoreSenzaPag, m_cliente}.at(fornitore);
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(), dati(tipo, lFornitore));
        QVERIFY2(e.ok(), qPrintable(e.sMessaggio));
        QCOMPARE(m_env->msg().calls().size(), 0);
        // QTEST compares with the data column of the given name, so no QFETCH is needed for it.
        QTEST(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {e.lProdotto}).toDouble(), "giacenza");
        QFETCH(double, giacenza);
        // The layers add up to the total, in the chosen warehouse.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {e.lProdotto}),
                 operazione ? 1 : 0);
        if (operazione) {
            // The warehouse is part of the condition, so a layer written to another one would read
            // as 0 and fail against 10 or -10.
            QCOMPARE(valore(QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ?"),
                            {e.lProdotto, m_mag}).toDouble(),
                     giacenza);
            QCOMPARE(soldi(valore(QStringLiteral("SELECT TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {e.lProdotto})),
                     Currency::fromString(QStringLiteral("2")));
        }
        QTEST(!valore(QStringLiteral("SELECT FK_ORIGINE FROM Movimenti WHERE RID = ?"), {e.lDocumento}).isNull(), "conOrigine");
        QTEST(!valore(QStringLiteral("SELECT FK_DESTINAZIONE FROM Movimenti WHERE RID = ?"), {e.lDocumento}).isNull(),
              "conDestinazione");
        // Counting the whole table is enough, because init emptied it and this test converts once.
        QTEST(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), "primeNote");
        QTEST(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), "scadenze");
        QTEST(!valore(QStringLiteral("SELECT FK_PAGAMENTO FROM Movimenti WHERE RID = ?"), {e.lDocumento}).isNull(),
              "conPagamento");
        const QVariant controparte = valore(QStringLiteral("SELECT FK_CONTROPARTITA FROM Movimenti WHERE RID = ?"), {e.lDocumento});
        QCOMPARE(controparte.isNull(), fornitore == 0);
        const QVariant pn = valore(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {e.lDocumento});
        QFETCH(int, primeNote);
        if (primeNote) {
            // The document must point to the one entry that exists, and that entry must balance to
            // zero.
            QCOMPARE(pn.toInt(), intero(QStringLiteral("SELECT RID FROM PrimaNota")));
            QCOMPARE(soldi(valore(QStringLiteral("SELECT SUM(DARE) - SUM(AVERE) FROM PrimaNotaDettagli"))), Currency());
        } else {
            QVERIFY(pn.isNull());
        }
    }

    // The line's quantity (and the stock it moves) has two decimals; the
    // amounts come from the quantity as read.
    void quantitaDecimale()
    {
        cOrdineDaConvertire o = ordine();
        // 2.345 separates the two roundings: the line and the stock take 2.35, while the amount is
        // 2.345 x 2 = 4.69. Had it been worked out from the rounded quantity, it would be 4.70.
        o.quantita = Currency::fromString(QStringLiteral("2.345"));
        const cEsitoConversione e = convertiOrdineInProdotto(o, dati(tipoDocumento(true, 0, 3, false, false)));
        QVERIFY(e.ok());
        QCOMPARE(valore(QStringLiteral("SELECT QUANTITA FROM DettagliMovimento")).toDouble(), 2.35);
        QCOMPARE(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti")).toDouble(), 2.35);
        QCOMPARE(soldi(valore(QStringLiteral("SELECT TOTPREZZONETTO FROM DettagliMovimento"))),
                 Currency::fromString(QStringLiteral("4.69")));
    }

    // A rate of 0 converts with VAT 0; a VAT key without a row stops with
    // its message and writes nothing.
    void aliquote()
    {
        const qint32 tipo = tipoDocumento(false, 0, 3, false, false);
        cDatiProduzione d = dati(tipo);
        d.lIDIvaPredefinita = m_iva0;
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(), d);
        QVERIFY(e.ok());
        QCOMPARE(soldi(valore(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti"))), Currency());
        QCOMPARE(soldi(valore(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti"))), Currency::fromString(QStringLiteral("20")));

        // The order has just become a product. Without emptying the tables, the next conversion
        // would be refused for that and never reach the VAT check.
        svuota();
        if (QTest::currentTestFailed())
            return;
        const auto prima = istantanea();
        d.lIDIvaPredefinita = 999999;
        const cEsitoConversione r = convertiOrdineInProdotto(ordine(), d);
        QCOMPARE(r.stato, cEsitoConversione::Stato::Rifiutato);
        QCOMPARE(r.sMessaggio, QStringLiteral("Aliquota IVA inesistente: impossibile convertire in prodotto."));
        QCOMPARE(istantanea(), prima);
    }

    // A type that is missing, or has no counter, stops with a message.
    void tipoSenzaContatore()
    {
        const auto prima = istantanea();
        // The first key has no row in TipoDocumenti; the second belongs to a type created with a
        // NULL counter. Creating it here leaves the snapshot valid, since its tables are not
        // compared.
        for (qint32 tipo : {qint32(999999), tipoDocumento(false, 0, 3, false, false, 0)}) {
            const cEsitoConversione r = convertiOrdineInProdotto(ordine(), dati(tipo));
            QCOMPARE(r.stato, cEsitoConversione::Stato::Rifiutato);
            QVERIFY(!r.sMessaggio.isEmpty());
            QCOMPARE(istantanea(), prima);
        }
    }

    // A cancelled dialog writes nothing.
    void annullato()
    {
        const auto prima = istantanea();
        cDatiProduzione d = dati(tipoDocumento(true, 0, 3, false, false));
        // The other data are complete, so the cancel flag is the only thing that can stop this
        // conversion.
        d.bCancel = true;
        QVERIFY(!convertiOrdineInProdotto(ordine(), d).ok());
        QCOMPARE(istantanea(), prima);
    }

    // At most once: by code, and by the order's key whatever the code.
    void unaVolta()
    {
        const qint32 tipo = tipoDocumento(true, 0, 3, false, false);
        QVERIFY(controllaConversione(ordine()).ok());
        QVERIFY(convertiOrdineInProdotto(ordine(), dati(tipo)).ok());
        const auto prima = istantanea();
        // With false the code P0012/2013 is already taken. With true the code is different and
        // free, so the refusal can only come from the order's key on the product. Both the check
        // and the conversion must refuse, since a caller may reach the second without the first.
        for (bool bCL : {false, true}) {
            const cEsitoConversione c = controllaConversione(ordine(bCL));
            QCOMPARE(c.stato, cEsitoConversione::Stato::Rifiutato);
            QCOMPARE(c.sMessaggio, QString::fromUtf8(kMsgGiaConvertito));
            const cEsitoConversione r = convertiOrdineInProdotto(ordine(bCL), dati(tipo));
            QCOMPARE(r.stato, cEsitoConversione::Stato::Rifiutato);
            QCOMPARE(r.sMessaggio, QString::fromUtf8(kMsgGiaConvertito));
        }
        QCOMPARE(istantanea(), prima);
        // A product of another origin holding the code refuses it too.
        svuota();
        if (QTest::currentTestFailed())
            return;
        // This product has the code but no order key. The plain conversion is refused by the code
        // alone, while the customer's account version, with its PCL code, remains possible.
        QVERIFY(inserisci(QStringLiteral("Prodotti"), {QStringLiteral("CODICE")}, {QStringLiteral("P0012/2013")}) > 0);
        QCOMPARE(controllaConversione(ordine()).stato, cEsitoConversione::Stato::Rifiutato);
        QVERIFY(controllaConversione(ordine(true)).ok());
    }

    // A product holding the clock's barcode: the next second's code.
    void barcodeOccupato()
    {
        const QString occupato = prodotti::barcodeDaData(kAdesso);
        QVERIFY(inserisci(QStringLiteral("Prodotti"), {QStringLiteral("CODICE"), QStringLiteral("BARCODE")},
                          {QStringLiteral("ALTRO"), occupato})
                > 0);
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(), dati(tipoDocumento(false, 0, 3, false, false)));
        QVERIFY(e.ok());
        // The clock does not move during the test, so the conversion has to step forward by
        // itself, from 08:09:10 to 08:09:11. The product code ALTRO differs from the order's code,
        // so only the barcode collides.
        QCOMPARE(e.sBarcode, prodotti::barcodeDaData(kAdesso.addSecs(1)));
        QCOMPARE(valore(QStringLiteral("SELECT BARCODE FROM Prodotti WHERE RID = ?"), {e.lProdotto}).toString(), e.sBarcode);
        QCOMPARE(valore(QStringLiteral("SELECT EAN13CODE FROM Prodotti WHERE RID = ?"), {e.lProdotto}).toString(),
                 EncodeEAN13(e.sBarcode));
    }

    // A stock refusal with a text: the text comes back, nothing stays.
    void rifiutoGiacenze()
    {
        const qint32 tipo = tipoDocumento(true, 0, 3, true, true);
        cDatiProduzione d = dati(tipo, m_fornitore);
        // A purchase price of -1 is what gets the refusal here; the message must name the product
        // so that the user can tell which one it concerns.
        d.curPAcquisto = Currency::fromString(QStringLiteral("-1"));
        const auto prima = istantanea();
        const cEsitoConversione r = convertiOrdineInProdotto(ordine(), d);
        QCOMPARE(r.stato, cEsitoConversione::Stato::Rifiutato);
        QVERIFY2(r.sMessaggio.contains(QStringLiteral("P0012/2013")), qPrintable(r.sMessaggio));
        QCOMPARE(istantanea(), prima);
        // A transaction left open would take in the statements of the tests that follow, so a
        // refusal has to close it too.
        QVERIFY(!ado().inTransaction());
    }

    // A failure at any step leaves every table as it was, the counter
    // included; a later conversion takes number 1.
    void guasti_data()
    {
        // Each row blocks one table with the trigger of that event. Only the row collegamento
        // refuses an update, which strikes after the document header has been inserted.
        QTest::addColumn<QString>("quando");
        QTest::newRow("prodotto") << "BEFORE INSERT ON Prodotti";
        QTest::newRow("numero") << "BEFORE INSERT ON Contatori";
        QTest::newRow("testata") << "BEFORE INSERT ON Movimenti";
        QTest::newRow("riga") << "BEFORE INSERT ON DettagliMovimento";
        QTest::newRow("giacenza") << "BEFORE INSERT ON DettagliProdotto";
        QTest::newRow("prima nota") << "BEFORE INSERT ON PrimaNotaDettagli";
        QTest::newRow("collegamento") << "BEFORE UPDATE ON Movimenti";
        QTest::newRow("scadenze") << "BEFORE INSERT ON Scadenze";
    }
    void guasti()
    {
        QFETCH(QString, quando);
        // Every effect is asked for, so each statement named in the data is reached; with a
        // plainer causal some triggers would never fire.
        const qint32 tipo = tipoDocumento(true, 0, 3, true, true);
        QVERIFY(esegui(trigger(quando)));
        const auto prima = istantanea();
        const cEsitoConversione r = convertiOrdineInProdotto(ordine(), dati(tipo, m_fornitore));
        // Dropped before any check that could return early. Left behind, it would refuse inserts
        // in later tests and make the next CREATE TRIGGER fail on the same name.
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(!r.ok());
        QCOMPARE(r.lProdotto, 0);
        QCOMPARE(istantanea(), prima);
        QVERIFY(!ado().inTransaction());
        // The same order converts once the obstacle is gone, which shows that the failure neither
        // marked it as converted nor used up a number.
        const cEsitoConversione e = convertiOrdineInProdotto(ordine(), dati(tipo, m_fornitore));
        QVERIFY(e.ok());
        QCOMPARE(e.lNumero, 1);
    }

    // The commit failing (a deferred foreign key): nothing. MariaDB checks
    // every key at once, so only the SQLite file can fail the commit alone.
    void commitFallito()
    {
        if (m_tipo != TipoDb::Sqlite) {
            qInfo("commit fallito: provato sul file SQLite");
            return;
        }
        // SQLite checks a deferred key only at COMMIT, so the row with -999 is accepted when
        // inserted and the commit itself fails, after all the conversion's own statements have
        // succeeded.
        QVERIFY(esegui(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                      "Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G AFTER INSERT ON Scadenze BEGIN INSERT INTO T_Guasto (FK) "
                                      "VALUES (-999); END")));
        const auto prima = istantanea();
        // The supplier with terms and both journal flags are needed here: the trigger fires on
        // Scadenze, so without due dates nothing would break the commit.
        const cEsitoConversione r = convertiOrdineInProdotto(ordine(), dati(tipoDocumento(true, 0, 3, true, true), m_fornitore));
        // The trigger goes before the table it writes to, and both before the checks, so that an
        // early return leaves neither behind.
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(esegui(QStringLiteral("DROP TABLE T_Guasto")));
        QVERIFY(!r.ok());
        QCOMPARE(r.lProdotto, 0);
        QCOMPARE(istantanea(), prima);
    }
};

// The constructor needs a TipoDb, so the standard QTEST_MAIN, which creates the test object
// without arguments, would not compile with this class.
QUARNELO_TEST_MAIN_PER_TIPO(tst_conversioneOrdine)

#include "tst_conversioneOrdine.moc"
