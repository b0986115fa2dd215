// The main window as far as the error path and the end of the program go.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "mainwindow/ui/frmMain.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

class TestFrmMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusBarShowsServer()
    {
        cTestEnv env;
        gDescrizioneServer = QStringLiteral("SQLite: /dati/Quarnelo.db");
        frmMain w;
        auto* pnl = w.findChild<QLabel*>(QStringLiteral("pnlServer"));
        QVERIFY(pnl);
        QCOMPARE(pnl->text(), gDescrizioneServer);
    }

    void errorsGoThroughTheWindow()
    {
        cTestEnv env;
        auto* w = new frmMain;
        QVERIFY(gUsaEvtErrore);
        segnalaErrore(3, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("frmIva"), QStringLiteral("saveRecord"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmIva"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    void closeAsksAndReleases()
    {
        cTestEnv env;
        frmMain w;
        w.show();
        ado();
        env.msg().answer(MsgResult::No);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(env.msg().calls().last().text, QStringLiteral("Terminare l'esecuzione del programma?"));
        QCOMPARE(env.msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(env.msg().calls().last().icon, MsgIcon::Question);
        QVERIFY(gAdoSqlServer);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(w.close());
        QVERIFY(!gAdoSqlServer);
        QVERIFY(!gCError);
    }

    void noQuestionWhileErrorWindowIsUp()
    {
        cTestEnv env;
        frmMain w;
        w.show();
        gErroreInCorso = true;
        QVERIFY(w.close());
        QCOMPARE(env.msg().calls().size(), 0);
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
