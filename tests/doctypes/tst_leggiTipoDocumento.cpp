// The reader of a document type with its causal's settings, and the list
// of the types offered in searches, on SQLite and on MariaDB: a type with a
// causal, a type without one, a key naming no type, hidden types.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "doctypes/bTipoDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

// The database is filled once in initTestCase, and the test slots after it only read, so they
// share the stored rows and the keys kept in the members and do not depend on each other's order.
// Each slot calls a reader with an error flag that starts as true, so a reader that never writes
// the flag fails the test. Results are compared field by field with the values stored at the
// start.
class tst_leggiTipoDocumento : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_vendita = 0, m_senzaCausale = 0, m_nascosto = 0, m_causale = 0, m_sede = 0, m_numeratore = 0;

public:
    explicit tst_leggiTipoDocumento(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // tipiVisibili compares the whole list, so a single row left in this table from the
        // database setup would make it fail.
        QVERIFY(esegui(QStringLiteral("DELETE FROM TipoDocumenti")));
        cDatiTest d;
        m_sede = d.magazzino();
        m_numeratore = d.numeratore(QStringLiteral("Fatture"));
        cDatiTest::Causale c;
        c.origine = cDatiTest::Magazzino;
        c.destinazione = cDatiTest::Cliente;
        // Only the origin gets a warehouse. The destination is a customer, and tipoConCausale
        // expects its warehouse key to read as 0.
        c.magazzinoOrigine = m_sede;
        c.operazione = c.taglio = c.generaPN = c.generaScadenze = c.scadenzeNegative = true;
        m_causale = d.causale(c);
        cDatiTest::TipoDocumento t;
        t.codice = QStringLiteral("FT");
        t.descrizione = QStringLiteral("Fattura");
        t.descStampa = QStringLiteral("FATTURA");
        t.report = QStringLiteral("Documento.rpt");
        t.causale = m_causale;
        t.numeratore = m_numeratore;
        // Four switches are set and the rest stay at their defaults. tipoConCausale checks both
        // groups, so a reader that swaps a set column with a clear one is caught.
        t.accompagnatorio = t.flexCounter = t.stampaElencoSpeciale = t.usaPrezziIva = true;
        m_vendita = d.tipoDocumento(t);
        cDatiTest::TipoDocumento s;
        // No causal and no counter are given, so the reader must still return this row and fill
        // those fields with 0 or Nessuna.
        s.codice = QStringLiteral("NOTA");
        s.descrizione = QStringLiteral("Appunto");
        m_senzaCausale = d.tipoDocumento(s);
        cDatiTest::TipoDocumento h;
        h.codice = QStringLiteral("INT");
        h.descrizione = QStringLiteral("Interno");
        h.hideRicerca = true;
        m_nascosto = d.tipoDocumento(h);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // USARDA is stored as 1 while the causal's switches are stored as -1, so the reader has to
        // accept both as true.
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET USARDA = 1, RDA1 = 20, RDA2 = 50 WHERE RID = ?"),
                       {m_vendita}));
        // A type written before the switch existed: Null counts as shown.
        QVERIFY(esegui(QStringLiteral("INSERT INTO TipoDocumenti (CODICE, DESCRIZIONE, HIDERICERCA) "
                                      "VALUES ('VEC', 'Bolla vecchia', NULL)")));
    }
    void cleanupTestCase() { m_env.reset(); }

    void tipoConCausale()
    {
        bool errore = true;
        const std::optional<cInfoTipoDocumento> t = leggiTipoDocumento(m_vendita, &errore);
        QVERIFY(!errore);
        QVERIFY(t.has_value());
        QCOMPARE(t->lRid, m_vendita);
        QCOMPARE(t->sCodice, QStringLiteral("FT"));
        QCOMPARE(t->sDescrizione, QStringLiteral("Fattura"));
        QCOMPARE(t->sDescStampa, QStringLiteral("FATTURA"));
        QCOMPARE(t->sReport, QStringLiteral("Documento.rpt"));
        QCOMPARE(t->lNContatore, m_numeratore);
        QVERIFY(t->bAccompagnatorio && t->bFlexCounter && t->bStampaElencoSpeciale && t->bUsaPrezziIva && t->bUsaRda);
        QVERIFY(!t->bMostraVB && !t->bNonStampareVB && !t->bModificaPrezzoAcquisto && !t->bHideMenu
                && !t->bHideRicerca);
        QCOMPARE(t->dRda1, 20.0);
        QCOMPARE(t->dRda2, 50.0);
        QCOMPARE(t->lCausale, m_causale);
        QCOMPARE(t->origine, cLatoCausale::Magazzino);
        QCOMPARE(t->destinazione, cLatoCausale::Cliente);
        QCOMPARE(t->lMagazzinoOrig, m_sede);
        QCOMPARE(t->lMagazzinoDest, 0);
        // The causal's switches are stored -1: read as set.
        QVERIFY(t->bOperazione && t->bTaglio && t->bGeneraPN && t->bGeneraScad && t->bScadenzeNegative);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void tipoSenzaCausale()
    {
        bool errore = true;
        const std::optional<cInfoTipoDocumento> t = leggiTipoDocumento(m_senzaCausale, &errore);
        QVERIFY(!errore);
        QVERIFY(t.has_value());
        QCOMPARE(t->sCodice, QStringLiteral("NOTA"));
        QCOMPARE(t->lCausale, 0);
        QCOMPARE(t->lNContatore, 0);
        QCOMPARE(t->origine, cLatoCausale::Nessuna);
        QCOMPARE(t->destinazione, cLatoCausale::Nessuna);
        QCOMPARE(t->lMagazzinoOrig, 0);
        QCOMPARE(t->lMagazzinoDest, 0);
        // These are the same five switches that are set on the causal in initTestCase. Without a
        // causal they must read as false, not as a missing result.
        QVERIFY(!t->bOperazione && !t->bTaglio && !t->bGeneraPN && !t->bGeneraScad && !t->bScadenzeNegative);
        QVERIFY(t->sDescStampa.isEmpty() && t->sReport.isEmpty());
    }

    void chiaveSenzaTipo_data()
    {
        // Three keys that match no row: one beyond the few stored here, zero and a negative one.
        // The expected outcome is the same for each.
        QTest::addColumn<qint32>("chiave");
        QTest::newRow("inesistente") << qint32(987654);
        QTest::newRow("zero") << qint32(0);
        QTest::newRow("negativa") << qint32(-1);
    }
    void chiaveSenzaTipo()
    {
        QFETCH(qint32, chiave);
        bool errore = true;
        QVERIFY(!leggiTipoDocumento(chiave, &errore).has_value());
        // Not found is not a failure: nothing reported.
        QVERIFY(!errore);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Hidden types stay out; Null counts as shown; by description.
    void tipiVisibili()
    {
        bool errore = true;
        const QList<cVoceTipoDocumento> l = leggiTipiDocumentoVisibili(&errore);
        QVERIFY(!errore);
        QStringList codici;
        for (const cVoceTipoDocumento& v : l)
            codici << v.sCodice;
        // The order follows the descriptions Appunto, Bolla vecchia, Fattura. Sorting by code
        // would give FT, NOTA, VEC instead, so the comparison tells the two orders apart.
        QCOMPARE(codici, (QStringList{QStringLiteral("NOTA"), QStringLiteral("VEC"), QStringLiteral("FT")}));
        // Position 2 is the last of the three entries. value() returns a default entry when the
        // list is shorter, so a short list fails the comparison instead of stopping the program.
        QCOMPARE(l.value(2).lRid, m_vendita);
        QCOMPARE(l.value(2).sDescrizione, QStringLiteral("Fattura"));
        QVERIFY(!codici.contains(QStringLiteral("INT")));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_leggiTipoDocumento)

#include "tst_leggiTipoDocumento.moc"
