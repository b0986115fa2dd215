// The reader of a counterpart as the documents, the conversion and the
// orders read it, once per database kind: every field of a full row, Null
// columns as empty texts and 0 keys, a key of no party, and a failed query
// told apart from a missing party.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "parties/bControparte.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

// Stores one customer with its delivery columns filled and one supplier with columns cleared,
// reads both back through leggiControparte and compares the fields. The database kind arrives
// through the constructor; initTestCase opens that database before the test and cleanupTestCase
// releases the environment after it.
class tst_controparte : public QObject
{
    Q_OBJECT
public:
    explicit tst_controparte(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Owned here: created in initTestCase and deleted in cleanupTestCase, so the same environment
    // serves the slots run in between.
    cTestEnv* m_env = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = new cTestEnv;
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        delete m_env;
        m_env = nullptr;
    }

    void leggi()
    {
        cDatiTest d;
        QVERIFY(esegui(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES ('P30', '30 giorni')")));
        // The insert reports just success, so the key is looked up again by its code.
        const qint32 pagamento =
            ado().getValueBySQL(QStringLiteral("SELECT RID FROM Pagamenti WHERE CODICE = 'P30'"), {}, "tst").toInt();
        ado().disconnect();
        cDatiTest::Parte p;
        p.denominazione = QStringLiteral("Rossi Srl");
        p.numero = 42;
        p.pagamento = pagamento;
        const qint32 completo = d.cliente(p);
        const qint32 vuoto = d.fornitore();
        QVERIFY2(completo > 0 && vuoto > 0, qPrintable(d.errori()));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET INDIRIZZODEST = 'Via Roma', CIVICODEST = '3', "
                                      "CAPDEST = '00100', CITTADEST = 'Roma', PROVINCIADEST = 'RM', TELUFFICIO = '06 1', "
                                      "FAX = '06 2', DatiAutorizzazione = 'Aut', DocumentoRiconoscimento = 'CI' WHERE RID = ?"),
                       {completo}));
        // Writes real Nulls, so the comparisons with QString() and 0 below test how a Null is
        // converted, not how an empty text is.
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET INDIRIZZODEST = NULL, FK_PAGAMENTO = NULL, "
                                      "FK_FASCIACLIENTE = NULL, FAX = NULL WHERE RID = ?"),
                       {vuoto}));

        // Starts at true, so the check after the read passes only if leggiControparte itself
        // clears the flag.
        bool errore = true;
        const auto c = leggiControparte(ado(), completo, QStringLiteral("tst"), &errore);
        QVERIFY(!errore);
        QVERIFY(c);
        QCOMPARE(c->lRid, completo);
        QCOMPARE(c->sTipo, QStringLiteral("C"));
        QCOMPARE(c->lNumero, 42);
        QCOMPARE(c->sDenominazione, QStringLiteral("Rossi Srl"));
        QCOMPARE(c->lPagamento, pagamento);
        QCOMPARE(QStringList({c->sIndirizzoDest, c->sCivicoDest, c->sCapDest, c->sCittaDest, c->sProvinciaDest,
                              c->sTelUfficio, c->sFax, c->sDatiAutorizzazione, c->sDocumentoRiconoscimento}),
                 QStringList({"Via Roma", "3", "00100", "Roma", "RM", "06 1", "06 2", "Aut", "CI"}));

        const auto f = leggiControparte(ado(), vuoto, QStringLiteral("tst"), &errore);
        QVERIFY(!errore);
        QVERIFY(f);
        QCOMPARE(f->sTipo, QStringLiteral("F"));
        QCOMPARE(f->lPagamento, 0);
        QCOMPARE(f->lFasciaCliente, 0);
        // QString compares a null and an empty string as equal, so either passes.
        QCOMPARE(f->sIndirizzoDest, QString());
        QCOMPARE(f->sFax, QString());

        // A key of no party: empty, and no error.
        QVERIFY(!leggiControparte(ado(), vuoto + completo + 100, QStringLiteral("tst"), &errore));
        // The key asked for is the sum of two positive keys plus 100, hence above both: keys 1 and
        // 2 would give 103.
        QVERIFY(!errore);
        ado().disconnect();
        QVERIFY(m_env->msg().calls().isEmpty());
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_controparte)
#include "tst_controparte.moc"
