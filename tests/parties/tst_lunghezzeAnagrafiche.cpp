// Texts longer than the columns of a customer, on both database kinds:
// typed into the back office's card, a field stops at what its column
// holds (the name at 255 characters, the province at 2) and the party is
// saved with what the field kept; handed to the party's save directly, a
// text too long is named with its field and its limit before anything is
// written, never left to the database's refusal (which names neither).

#include "common/cAdoSqlServer.h"
#include "parties/bAnagrafiche.h"
#include "parties/ui/frmAnagrafica.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace testiLunghi;

class tst_lunghezzeAnagrafiche : public QObject
{
    Q_OBJECT
public:
    explicit tst_lunghezzeAnagrafiche(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { m_env->msg().clear(); }

    void digitatoNellaScheda_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<int>("digitati");
        QTest::addColumn<int>("tenuti");
        QTest::newRow("denominazione") << "txtDenominazione" << "DENOMINAZIONE" << 300 << 255;
        QTest::newRow("indirizzo") << "txtIndirizzo" << "INDIRIZZO" << 300 << 255;
        QTest::newRow("provincia") << "txtProvincia" << "PROVINCIA" << 5 << 2;
        QTest::newRow("e-mail") << "txtEmail" << "EMAIL" << 200 << 150;
        QTest::newRow("codice scheda") << "txtCodiceExtra" << "CODICEEXTRA" << 200 << 150;
    }
    void digitatoNellaScheda()
    {
        QFETCH(QString, campo);
        QFETCH(QString, colonna);
        QFETCH(int, digitati);
        QFETCH(int, tenuti);
        frmAnagrafica f;
        f.startMe(-1, true);
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.cmbTipo->setCurrentIndex(0);
        digitaESalva(&f, {{f.txtDenominazione, QStringLiteral("Cliente ") + campo}}, f.findChild<QLineEdit*>(campo),
                     QStringLiteral("Anagrafiche"), colonna, digitati, tenuti, *m_env);
    }

    // A reference's field shows the code of the row it names: it takes what
    // that code takes (payment terms 10 characters, the bank 20), not the
    // card's own 20.
    void campoDiRiferimento_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tenuti");
        QTest::newRow("pagamento") << "txtPagamento" << 10;
        QTest::newRow("banca") << "txtBanca" << 20;
    }
    void campoDiRiferimento()
    {
        QFETCH(QString, campo);
        QFETCH(int, tenuti);
        frmAnagrafica f;
        f.startMe(-1, true);
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* box = f.findChild<QLineEdit*>(campo);
        QVERIFY(box);
        digita(box, QString(30, u'P'));
        QCOMPARE(box->text(), QString(tenuti, u'P'));
    }

    // The party's save called with a text longer than its column (the till's
    // card saves through it too): one message with the field and its limit,
    // nothing written. A name of exactly 255 characters is stored whole.
    void salvaConTestoLungo_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<int>("caratteri");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("denominazione 300")
            << "DENOMINAZIONE" << 300
            << rifiuto(
                   QStringLiteral("il campo «Denominazione» accetta al massimo 255 caratteri, il testo ne ha 300"));
        QTest::newRow("e-mail 151")
            << "EMAIL" << 151
            << rifiuto(
                   QStringLiteral("il campo «E-mail» accetta al massimo 150 caratteri, il testo ne ha 151"));
        QTest::newRow("provincia 3")
            << "PROVINCIA" << 3
            << rifiuto(
                   QStringLiteral("il campo «Provincia» accetta al massimo 2 caratteri, il testo ne ha 3"));
        QTest::newRow("denominazione 255") << "DENOMINAZIONE" << 255 << QString();
    }
    void salvaConTestoLungo()
    {
        QFETCH(QString, membro);
        QFETCH(int, caratteri);
        QFETCH(QString, messaggio);
        cAnagrafica a;
        a.sTipo = QStringLiteral("C");
        a.sDenominazione = QStringLiteral("Cliente");
        const QString lungo = testo(membro, caratteri);
        if (membro == QLatin1String("DENOMINAZIONE"))
            a.sDenominazione = lungo;
        else if (membro == QLatin1String("EMAIL"))
            a.sEmail = lungo;
        else
            a.sProvincia = lungo;
        const int prima = righe(QStringLiteral("Anagrafiche"));
        const cEsitoAnagrafica e = Anagrafiche::salva(a, QStringLiteral("test"));
        if (messaggio.isEmpty()) {
            QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Scritto));
            QCOMPARE(valore(QStringLiteral("SELECT ") + membro + QStringLiteral(" FROM Anagrafiche WHERE RID = ?"),
                            {e.lRid})
                         .toString(),
                     lungo);
            return;
        }
        QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Errore));
        QCOMPARE(righe(QStringLiteral("Anagrafiche")), prima);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_lunghezzeAnagrafiche>(argc, argv);
}

#include "tst_lunghezzeAnagrafiche.moc"
