// The test-data builder and the consecutive-numbers check of the concurrency
// tests: the check must fail on every kind of gap, and the builder's rows
// must be what its defaults promise, on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

// Builds rows with cDatiTest, then reads them back through plain SQL and compares a whole row at
// once, as one text with its values joined by bars. The class for the builder receives a database
// type in its constructor and opens that database once, so its slots share the same tables. The
// class for consecutive numbers opens no database and runs a table of cases. The macro at the end
// starts both.
QString riga(const QString& sql, const QVariantList& p = {})
{
    RecordsetPtr rs = ado().getNewRecordset(sql, p, QStringLiteral("test"));
    QStringList out;
    // Only the first row is read. A failed query and an empty result both give an empty text, so a
    // comparison with expected values fails in either case. NULL becomes "-", which keeps it apart
    // from an empty column.
    if (rs && !rs->isEOF())
        for (int i = 0; i < rs->fieldCount(); ++i)
            out << (rs->value(i).isNull() ? QStringLiteral("-") : rs->value(i).toString());
    chiudiRecordset(rs);
    ado().disconnect();
    return out.join(u'|');
}

} // namespace

// An empty answer means that the list holds exactly 1 to n in whatever order; otherwise the text
// names one number and what is wrong with it.
class tst_numeriConsecutivi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void casi_data()
    {
        QTest::addColumn<QList<int>>("numeri");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("in ordine") << QList<int>{1, 2, 3} << 3 << QString();
        QTest::newRow("disordinati") << QList<int>{3, 1, 2} << 3 << QString();
        QTest::newRow("nessuno") << QList<int>{} << 0 << QString();
        // Three numbers for n = 3, so a check of the count alone would pass. Both the missing 2
        // and the 4 beyond the end are wrong, and the lower one is reported.
        QTest::newRow("buco") << QList<int>{1, 3, 4} << 3 << QStringLiteral("2 mancante");
        QTest::newRow("ripetuto") << QList<int>{1, 2, 2} << 3 << QStringLiteral("2 ripetuto");
        QTest::newRow("ultimo mancante") << QList<int>{2, 1} << 3 << QStringLiteral("3 mancante");
        QTest::newRow("uno di troppo") << QList<int>{1, 2, 3, 4} << 3 << QStringLiteral("4 oltre 3");
        // A number below 1 gets the wording of a repeat, even though 0 occurs once here.
        QTest::newRow("da zero") << QList<int>{0, 1, 2} << 3 << QStringLiteral("0 ripetuto");
        QTest::newRow("vuoto atteso uno") << QList<int>{} << 1 << QStringLiteral("1 mancante");
    }
    void casi()
    {
        QFETCH(QList<int>, numeri);
        QFETCH(int, n);
        QFETCH(QString, atteso);
        QCOMPARE(numeriConsecutivi(numeri, n), atteso);
    }
};

// The slots share one database, so each uses codes of its own: MAG1 and NEG, then DOPPIO, then
// X'1.
class tst_datiTest : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    // Null until initTestCase and again after cleanupTestCase; the test slots run between the two.
    std::unique_ptr<cTestEnv> m_env;

public:
    explicit tst_datiTest(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }

    // A small world from the defaults: the keys the database chose, the
    // readable codes, the switches in the forms the tables store them, the
    // stock total following the layers.
    void mondoDaiPredefiniti()
    {
        // Each call returns the key of its new row and later calls take those keys, so the order
        // follows the references: stores and rates before products, causale and numeratore before
        // the document type.
        cDatiTest d;
        const qint32 sede = d.magazzino();
        const qint32 negozio = d.magazzino(QStringLiteral("NEG"), QStringLiteral("Negozio"));
        const qint32 iva10 = d.iva(10);
        // This key is chosen by the caller and must come back unchanged, because the query on
        // Contatori below looks for 7.
        const qint32 num = d.numeratore(QStringLiteral("Vendite"), 7);
        QCOMPARE(num, 7);
        QVERIFY(d.contatore(num, 2026, 4) > 0);
        cDatiTest::Causale c;
        c.origine = cDatiTest::Magazzino;
        c.destinazione = cDatiTest::Cliente;
        c.magazzinoOrigine = sede;
        c.operazione = true;
        c.mostraVB = true;
        const qint32 ven = d.causale(c);
        cDatiTest::TipoDocumento t;
        t.codice = QStringLiteral("FT");
        t.causale = ven;
        t.numeratore = num;
        t.hideRicerca = true;
        const qint32 ft = d.tipoDocumento(t);
        // Nothing is set here. As the second type built it gets the code T2, and its missing
        // causale and counter must be stored as NULL, not 0.
        const qint32 senza = d.tipoDocumento(cDatiTest::TipoDocumento());
        const qint32 rossi = d.cliente();
        cDatiTest::Parte pf;
        pf.denominazione = QStringLiteral("Bianchi");
        const qint32 bianchi = d.fornitore(pf);
        cDatiTest::Prodotto pv;
        pv.iva = iva10;
        pv.listino1 = 2.5;
        const qint32 vite = d.prodotto(pv);
        // The quantity is the last argument: 10 in one store and 2.5 in the other must give a
        // stock of 12.5. These values are exact in binary, so comparing them as text is reliable.
        QVERIFY(d.strato(vite, sede, 4, 10) > 0);
        QVERIFY(d.strato(vite, negozio, 4.5, 2.5) > 0);
        cDatiTest::Distinta kit;
        kit.codice = QStringLiteral("#KIT");
        kit.righe << cDatiTest::Componente{vite, QStringLiteral("P1"), QString(), 2, 0, iva10, 10, 0};
        // distinta returns the key of the bill and writes the key of the kit's own product through
        // the pointer. They are rows of two tables, read back separately below.
        qint32 kitProdotto = 0;
        const qint32 db = d.distinta(kit, &kitProdotto);
        // Asked before the keys are examined, so that a failed insert shows its error text and not
        // just a key of 0.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        for (qint32 k : {sede, negozio, iva10, ven, ft, senza, rossi, bianchi, vite, db, kitProdotto})
            QVERIFY(k > 0);

        QCOMPARE(riga(QStringLiteral("SELECT CODICE, DESCRIZIONE FROM Magazzini WHERE RID = ?"), {sede}),
                 QStringLiteral("MAG1|Magazzino 1"));
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, VALORE FROM Iva WHERE RID = ?"), {iva10}), QStringLiteral("10|10"));
        QCOMPARE(riga(QStringLiteral("SELECT ANNO, NUMERO FROM Contatori WHERE FK_NUMERATORE = 7")),
                 QStringLiteral("2026|4"));
        // The two switches set to true are stored differently, operazione as -1 and mostraVB as 1,
        // while TAGLIO, left alone, is 0.
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, FK_MagazzinoDest, "
                                     "OPERAZIONE, TAGLIO, MOSTRAVB FROM Causali WHERE RID = ?"),
                      {ven}),
                 QStringLiteral("C1|3|1|%1|-|-1|0|1").arg(sede));
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, HIDERICERCA, DESCSTAMPA "
                                     "FROM TipoDocumenti WHERE RID = ?"),
                      {ft}),
                 QStringLiteral("FT|FT|%1|7|1|-").arg(ven));
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, FK_CAUSALE, NCONTATORE, HIDERICERCA FROM TipoDocumenti "
                                     "WHERE RID = ?"),
                      {senza}),
                 QStringLiteral("T2|-|-|0"));
        // One sequence of numbers for customers and suppliers.
        const int nRossi = riga(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {rossi}).toInt();
        // The default name contains the number, so the expected text is built from the number just
        // read and holds wherever the sequence starts.
        QCOMPARE(riga(QStringLiteral("SELECT TIPO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {rossi}),
                 QStringLiteral("C|Cliente %1").arg(nRossi));
        QCOMPARE(riga(QStringLiteral("SELECT TIPO, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {bianchi}),
                 QStringLiteral("F|%1|Bianchi").arg(nRossi + 1));
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, FK_IVA, SETGIACENZA, DISTINTABASE, GIACENZA FROM Prodotti "
                                     "WHERE RID = ?"),
                      {vite}),
                 QStringLiteral("P1|%1|1|0|12.5").arg(iva10));
        // The same 12.5 seen from the layers: two rows whose sum must agree with the total kept on
        // the product.
        QCOMPARE(riga(QStringLiteral("SELECT COUNT(*), SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"),
                      {vite}),
                 QStringLiteral("2|12.5"));
        QCOMPARE(riga(QStringLiteral("SELECT CODICE, DISTINTABASE FROM Prodotti WHERE RID = ?"), {kitProdotto}),
                 QStringLiteral("#KIT|1"));
        QCOMPARE(riga(QStringLiteral("SELECT D.CODICE, R.FK_Prodotto, R.CodProdotto, R.DescProdotto, R.Quantita, "
                                     "R.Pos FROM DistintaBase D INNER JOIN DistintaBaseDettagli R ON "
                                     "R.FK_DistintaBase = D.RID WHERE D.RID = ?"),
                      {db}),
                 QStringLiteral("#KIT|%1|P1|P1|2|1").arg(vite));
    }

    // A failed insert (a code already taken) is kept, not hidden.
    void erroreRiportato()
    {
        cDatiTest d;
        QVERIFY(d.magazzino(QStringLiteral("DOPPIO")) > 0);
        // A failure returns 0, which is no valid key, and the object keeps the error so that ok()
        // can be asked once after many calls.
        QCOMPARE(d.magazzino(QStringLiteral("DOPPIO")), 0);
        QVERIFY(!d.ok());
        QVERIFY(d.errori().contains(QStringLiteral("Magazzini")));
    }

    // esegui binds its parameters and says when a statement fails.
    void eseguiUnaIstruzione()
    {
        // The apostrophe in the code would end the SQL literal early if the value were pasted into
        // the statement.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Magazzini (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                       {QStringLiteral("X'1"), QStringLiteral("Con apice")}));
        QCOMPARE(riga(QStringLiteral("SELECT DESCRIZIONE FROM Magazzini WHERE CODICE = ?"), {QStringLiteral("X'1")}),
                 QStringLiteral("Con apice"));
        QVERIFY(!esegui(QStringLiteral("UPDATE TabellaCheNonEsiste SET A = 1")));
        m_env->msg().clear();
    }
};

// tst_datiTest cannot be built without a database type, so QTEST_MAIN, which creates its object
// without arguments, would not do.
QUARNELO_TEST_MAIN_PER_TIPO(tst_datiTest, tst_numeriConsecutivi)

#include "tst_datiTest.moc"
