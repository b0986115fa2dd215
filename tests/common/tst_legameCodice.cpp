// The code field's leaving rule, driven like a user: a code typed into the
// box of a window shown offscreen, the focus moved on with Tab, then the
// box, its label, the key in its Tag, the messages and the focus read back.
// Once per database kind: the look-ups read a master table of each.

#include "common/bOpzioni.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cTextBox.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with the code field, its label and a second box to move to.
struct Finestra {
    QWidget w;
    QLineEdit* txt;
    QLabel* lbl;
    QLineEdit* altro;
    cTextBox* wrapper;
    cLegameCodice* legame;

    Finestra()
    {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(txt = new QLineEdit);
        l->addWidget(lbl = new QLabel);
        l->addWidget(altro = new QLineEdit);
        txt->setObjectName(QStringLiteral("txtMarca"));
        legame = new cLegameCodice(txt, lbl, validaMarca, &w);
        legame->installaUscita();
        // The box's wrapper after the binding, as the windows bind them.
        wrapper = new cTextBox(&w);
        wrapper->setTextBoxRef(txt);
        wrapper->setCaseState(1);
    }
};

} // namespace

class tst_legameCodice : public QObject
{
    Q_OBJECT
public:
    explicit tst_legameCodice(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    cTestEnv* m_env = nullptr;
    qint32 m_marca = 0;

    // Types the text into the emptied box and leaves it with Tab.
    static void lascia(Finestra& f, const QString& testo)
    {
        f.txt->setFocus(Qt::OtherFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.txt; }));
        f.txt->clear();
        QTest::keyClicks(f.txt, testo);
        QTest::keyClick(f.txt, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = new cTestEnv;
        QUARNELO_APRI_DB(*m_env, m_tipo);
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M1', 'Marca uno')")));
        m_marca = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = 'M1'"), {},
                                      QStringLiteral("tst_legameCodice")).toInt();
        QVERIFY(m_marca > 0);
        ado().disconnect();
    }
    void cleanupTestCase()
    {
        delete m_env;
        m_env = nullptr;
    }
    void init()
    {
        m_env->msg().clear();
        gLaserChar = QStringLiteral("$");
    }

    void esci_data()
    {
        QTest::addColumn<bool>("lettore");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("testo");     // the box afterwards
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<int>("chiave");        // -2: the record's key
        QTest::addColumn<QString>("messaggio"); // empty: none
        QTest::addColumn<bool>("fuocoIndietro");

        const QString marca = QStringLiteral("Marca uno");
        QTest::newRow("codice esistente") << false << "M1" << "M1" << marca << -2 << "" << false;
        QTest::newRow("minuscole e spazi") << false << "  m1 " << "M1" << marca << -2 << "" << false;
        QTest::newRow("codice inesistente")
            << false << "XX" << "" << "" << 0 << "Codice: XX inesistente!" << true;
        QTest::newRow("campo svuotato") << false << "" << "" << "" << -1 << "" << false;
        QTest::newRow("carattere del lettore") << true << "$M1" << "M1" << marca << -2 << "" << false;
        // Without the reader the character is part of the code.
        QTest::newRow("carattere senza lettore")
            << false << "$M1" << "" << "" << 0 << "Codice: $M1 inesistente!" << true;
    }
    void esci()
    {
        QFETCH(bool, lettore);
        QFETCH(QString, digitato);
        QFETCH(QString, testo);
        QFETCH(QString, etichetta);
        QFETCH(int, chiave);
        QFETCH(QString, messaggio);
        QFETCH(bool, fuocoIndietro);
        if (chiave == -2)
            chiave = m_marca;

        Finestra f;
        f.legame->setLettoreCodici(lettore ? &gLaserChar : nullptr);
        f.w.show();
        QApplication::setActiveWindow(&f.w);
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        // A record shown before: the rule must replace all of it.
        QVERIFY(f.legame->mostraChiave(m_marca));
        f.lbl->setText(QStringLiteral("vecchia"));
        setTag(f.txt, QStringLiteral("99"));

        lascia(f, digitato);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.txt->text(), testo);
        QCOMPARE(f.lbl->text(), etichetta);
        QCOMPARE(tag(f.txt), QString::number(chiave));
        QCOMPARE(f.legame->chiave(), chiave);
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        QCOMPARE(QApplication::focusWidget(), fuocoIndietro ? f.txt : f.altro);
    }

    // A pasted code keeps the reader's character; the rule drops it.
    void esciCodiceIncollato()
    {
        Finestra f;
        f.legame->setLettoreCodici();
        f.txt->setText(QStringLiteral("$m1"));
        QCOMPARE(f.legame->esci(), m_marca);
        QCOMPARE(f.txt->text(), QStringLiteral("M1"));
    }

    // A key chosen in a search: shown whole; a key of no record leaves the
    // field as it was and says nothing.
    void mostraChiave()
    {
        Finestra f;
        f.legame->setFormatoCodice([](const QString& s) -> QString { return QLatin1Char('[') + s + QLatin1Char(']'); });
        QVERIFY(f.legame->mostraChiave(m_marca));
        QCOMPARE(f.txt->text(), QStringLiteral("[M1]"));
        QCOMPARE(f.lbl->text(), QStringLiteral("Marca uno"));
        QCOMPARE(f.legame->chiave(), m_marca);
        QVERIFY(!f.legame->mostraChiave(m_marca + 1000));
        QCOMPARE(f.txt->text(), QStringLiteral("[M1]"));
        QCOMPARE(f.legame->chiave(), m_marca);
        QVERIFY(m_env->msg().texts().isEmpty());
        f.legame->svuota();
        QCOMPARE(f.txt->text(), QString());
        QCOMPARE(f.lbl->text(), QString());
        QCOMPARE(f.legame->chiave(), -1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_legameCodice>(argc, argv);
}
#include "tst_legameCodice.moc"
