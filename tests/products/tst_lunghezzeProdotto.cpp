// Texts longer than the product's columns, on both database kinds: typed
// into the card, a field stops at what its column takes (the card's codes
// at 20 characters, fewer than the column's 50), and the product is saved
// with what the field kept; handed to the save routine directly, a text
// too long is named with its field and its limit before anything is
// written, never left to the database's refusal (which names neither).

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "products/cProdotto.h"
#include "products/ui/frmProdotto.h"
#include "support/cDatiTest.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace testiLunghi;

class tst_lunghezzeProdotto : public QObject
{
    Q_OBJECT
public:
    explicit tst_lunghezzeProdotto(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        cDatiTest d;
        gRidUMProdotti = d.unitaMisura();
        QVERIFY2(d.ok(), qPrintable(d.errori()));
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { m_env->msg().clear(); }

    // What the user types past a field's limit is not taken: the field
    // keeps its first characters and the save stores exactly those.
    void digitatoNellaScheda_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<int>("digitati");
        QTest::addColumn<int>("tenuti");
        QTest::newRow("codice") << "txtCodice1" << "CODICE" << 60 << 20;
        QTest::newRow("codice a barre") << "txtCodice2" << "BARCODE" << 60 << 20;
        QTest::newRow("codice extra") << "txtCodice3" << "EXTRACODICE" << 60 << 20;
        QTest::newRow("descrizione") << "txtDescrizione" << "DESCRIZIONE" << 300 << 255;
        QTest::newRow("ubicazione") << "txtUbicazione" << "UBICAZIONE" << 30 << 20;
        QTest::newRow("numero di registrazione") << "txtNumRegistrazione" << "NUMREGISTRAZIONE" << 30 << 10;
    }
    void digitatoNellaScheda()
    {
        QFETCH(QString, campo);
        QFETCH(QString, colonna);
        QFETCH(int, digitati);
        QFETCH(int, tenuti);
        auto f = std::make_unique<frmProdotto>();
        f->resize(1366, 700);
        f->startMe(-1, true, -1, false);
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        digitaESalva(f.get(),
                     {{f->txtCodice1, QStringLiteral("L") + campo.toUpper()},
                      {f->txtDescrizione, QStringLiteral("PRODOTTO ") + campo}},
                     f->findChild<QLineEdit*>(campo), QStringLiteral("Prodotti"), colonna, digitati, tenuti, *m_env);
    }

    // The save routine called with a text longer than its column: one
    // message names the field and its limit, nothing is written. A text of
    // exactly the column's length is stored whole on both kinds.
    void salvaConTestoLungo_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<int>("caratteri");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("codice 60")
            << "codice" << 60
            << rifiuto(
                   QStringLiteral("il campo «Codice» accetta al massimo 50 caratteri, il testo ne ha 60"));
        QTest::newRow("descrizione 300")
            << "descrizione" << 300
            << rifiuto(
                   QStringLiteral("il campo «Descrizione» accetta al massimo 255 caratteri, il testo ne ha 300"));
        QTest::newRow("codice a barre 51")
            << "barcode" << 51
            << rifiuto(
                   QStringLiteral("il campo «Codice a Barre» accetta al massimo 50 caratteri, il testo ne ha 51"));
        QTest::newRow("ubicazione 21")
            << "ubicazione" << 21
            << rifiuto(
                   QStringLiteral("il campo «Ubicazione» accetta al massimo 20 caratteri, il testo ne ha 21"));
        QTest::newRow("codice 50") << "codice" << 50 << QString();
        QTest::newRow("descrizione 255") << "descrizione" << 255 << QString();
    }
    void salvaConTestoLungo()
    {
        QFETCH(QString, membro);
        QFETCH(int, caratteri);
        QFETCH(QString, messaggio);
        cProdotto p;
        p.codice = QStringLiteral("R") + QString::fromLatin1(QTest::currentDataTag()).remove(u' ');
        p.descrizione = QStringLiteral("PRODOTTO");
        p.unitaMisura.rid = gRidUMProdotti;
        const QString lungo = testo(membro.toUpper(), caratteri);
        QString* campi[] = {&p.codice, &p.descrizione, &p.barcode, &p.ubicazione};
        const QStringList nomi = {"codice", "descrizione", "barcode", "ubicazione"};
        *campi[nomi.indexOf(membro)] = lungo;
        const int prima = righe(QStringLiteral("Prodotti"));
        const bool scritto = prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test"));
        if (messaggio.isEmpty()) {
            QVERIFY2(scritto, qPrintable(m_env->msg().texts().join(u'\n')));
            QCOMPARE(righe(QStringLiteral("Prodotti")), prima + 1);
            QCOMPARE(valore(QStringLiteral("SELECT ") + membro.toUpper() + QStringLiteral(" FROM Prodotti WHERE RID = ?"),
                            {p.rid})
                         .toString(),
                     lungo);
            return;
        }
        QVERIFY(!scritto);
        QCOMPARE(p.rid, -1);
        QCOMPARE(righe(QStringLiteral("Prodotti")), prima);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_lunghezzeProdotto>(argc, argv);
}

#include "tst_lunghezzeProdotto.moc"
