// Texts longer than the columns of a customer in the till's card, on both
// database kinds: what the cashier types past a field's limit is not taken
// and the customer is saved with what the field kept; the card's save
// called with a name too long names the field and its limit and writes
// nothing, instead of the database's refusal.

#include "client/windows/bAnagraficaVB.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "common/cAdoSqlServer.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace client;

using namespace testiLunghi;

class tst_lunghezzeAnagraficaVB : public QObject
{
    Q_OBJECT
public:
    explicit tst_lunghezzeAnagraficaVB(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { m_env->msg().clear(); }

    // The card code keeps the card's own 10 characters, fewer than its
    // column's 150.
    void digitatoNellaScheda_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<int>("digitati");
        QTest::addColumn<int>("tenuti");
        QTest::newRow("nominativo") << "txtDenominazione" << "DENOMINAZIONE" << 300 << 255;
        QTest::newRow("indirizzo") << "txtIndirizzo" << "INDIRIZZO" << 300 << 255;
        QTest::newRow("telefono") << "txtTelefono" << "TELUFFICIO" << 60 << 50;
        QTest::newRow("codice scheda") << "txtCodiceScheda" << "CODICEEXTRA" << 20 << 10;
    }
    void digitatoNellaScheda()
    {
        QFETCH(QString, campo);
        QFETCH(QString, colonna);
        QFETCH(int, digitati);
        QFETCH(int, tenuti);
        auto f = std::make_unique<frmAnagrafica>();
        f->startMe(-1, true);
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        digitaESalva(f.get(), {{f->txtDenominazione, QStringLiteral("Cliente ") + campo}},
                     f->findChild<QLineEdit*>(campo), QStringLiteral("Anagrafiche"), colonna, digitati, tenuti, *m_env);
    }

    void salvaConNomeLungo()
    {
        cAnagrafica a = nuovoClienteVB();
        a.sDenominazione = testo(QStringLiteral("NOME"), 300);
        const int prima = righe(QStringLiteral("Anagrafiche"));
        const cEsitoClienteVB e = salvaClienteVB(a, QStringLiteral("tst"));
        QCOMPARE(int(e.esito), int(cEsitoClienteVB::Esito::Errore));
        QCOMPARE(righe(QStringLiteral("Anagrafiche")), prima);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{rifiuto(
                     QStringLiteral("il campo «Denominazione» accetta al massimo 255 caratteri, il testo ne ha 300"))});
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_lunghezzeAnagraficaVB>(argc, argv);
}

#include "tst_lunghezzeAnagraficaVB.moc"
