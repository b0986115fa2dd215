// Texts longer than a sale line keeps, on both database kinds: the bill's
// code and description fields take no more than the line's columns hold,
// whatever the cashier types; a sale whose line carries a longer code or
// description (a routine that fills the lines itself) is refused before the
// transaction, with the field, its line and its limit, and nothing is
// written nor sent to the register.

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_lunghezzeRigaVendita");

QString scritto()
{
    return QStringLiteral("%1 %2 %3")
        .arg(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")))
        .arg(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")))
        .arg(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")));
}

} // namespace

class tst_lunghezzeRigaVendita : public QObject
{
    Q_OBJECT
public:
    explicit tst_lunghezzeRigaVendita(TipoDb k) : m_tipo(k) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    NegozioBanco n;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(kSrc), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        // A bill that stays open: closing the last one ends the program.
        gConti[3] = new cContoFinto;
        m_env->msg().clear();
    }
    void cleanup() { rilasciaAvvioClient(); }

    void digitatoNelConto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("digitati");
        QTest::addColumn<int>("tenuti");
        QTest::newRow("codice") << "txtCodProdotto" << 60 << 50;
        QTest::newRow("descrizione") << "txtDescProdotto" << 300 << 255;
    }
    void digitatoNelConto()
    {
        QFETCH(QString, campo);
        QFETCH(int, digitati);
        QFETCH(int, tenuti);
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[1] = f;
        f->startMe(1);
        f->resize(1024, 768);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        auto* box = f->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        box->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        box->selectAll();
        const QString lungo = QString(digitati, u'Z');
        QTest::keyClicks(box, lungo);
        QCOMPARE(box->text(), lungo.left(tenuti));
        f->close();
    }

    // The line's code and description at their columns' length are saved
    // whole; one character more refuses the sale with one message.
    void salvaConRigaLunga_data()
    {
        QTest::addColumn<int>("codice");
        QTest::addColumn<int>("descrizione");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("descrizione 300")
            << 4 << 300
            << testiLunghi::rifiuto(
                   QStringLiteral("il campo «Descrizione» della riga 2 accetta al massimo 255 caratteri, il testo ne ha 300"));
        QTest::newRow("codice 51")
            << 51 << 10
            << testiLunghi::rifiuto(
                   QStringLiteral("il campo «Codice» della riga 2 accetta al massimo 50 caratteri, il testo ne ha 51"));
        QTest::newRow("al limite") << 50 << 255 << QString();
    }
    void salvaConRigaLunga()
    {
        QFETCH(int, codice);
        QFETCH(int, descrizione);
        QFETCH(QString, messaggio);
        cVendita v;
        v.resetTestata(QDate::currentDate());
        v.setInfoDocumento(n.tipoVB);
        v.testata().lIDCliente = n.banco;
        v.testata().lIDPagamento = n.incassoContanti;
        v.testata().bPagato = true;
        v.aggiungiRiga(rigaPrezzata(n.p1, QStringLiteral("A100"), QStringLiteral("Articolo"), n.iva, "1", "10.00"));
        v.aggiungiRiga(rigaPrezzata(n.p2, QString(codice, u'B'), QString(descrizione, u'd'), n.iva, "1", "5.00"));
        v.stato().bVenditaModificata = true;
        const QString prima = scritto();
        const cEsitoRegola e = salvaVendita(v);
        if (messaggio.isEmpty()) {
            QVERIFY2(e.ok(), qPrintable(m_env->msg().texts().join(u'\n')));
            QCOMPARE(valore(QStringLiteral("SELECT DescProdotto FROM DettagliMovimento WHERE FK_Prodotto = ?"), {n.p2})
                         .toString(),
                     QString(descrizione, u'd'));
            return;
        }
        QVERIFY(!e.ok());
        QCOMPARE(scritto(), prima);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_lunghezzeRigaVendita>(argc, argv);
}

#include "tst_lunghezzeRigaVendita.moc"
