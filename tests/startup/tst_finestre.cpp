// The small windows of the start-up: the information box and the key it
// stores, the about box's version, the splash, and the menu's update check.

#include "cModali.h"
#include "platform/cSettings.h"
#include "startup/bAggiornamenti.h"
#include "startup/bImpostazioniServer.h"
#include "startup/ui/bAggiornamentiUi.h"
#include "startup/ui/frmInformazioni.h"
#include "startup/ui/frmMessageAdv.h"
#include "startup/ui/frmSplash.h"
#include "support/cTestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Drives the small start-up windows through their own widgets, found by object name, and checks
// their labels, what they store and how they close. Where the code under test opens a modal
// window, the action that closes it is queued in cModali first, because the opening call returns
// only once the window is closed; the other windows are shown directly and need no queue. Messages
// and settings are read back through cTestEnv and cSettings. The application version and
// gUltimaVersione are shared by the whole process, so each test that depends on them sets its own
// values before it builds or calls anything.
class TestFinestre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However the box closes, the check box's state goes under the key,
    // in the back office's settings, section Options.
    void boxMemorizzaLaScelta_data()
    {
        QTest::addColumn<bool>("spuntata");
        QTest::addColumn<bool>("conOk");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("ok, non spuntata") << false << true << "0";
        QTest::newRow("ok, spuntata") << true << true << "1";
        QTest::newRow("esc, spuntata") << true << false << "1";
        QTest::newRow("esc, non spuntata") << false << false << "0";
    }
    void boxMemorizzaLaScelta()
    {
        QFETCH(bool, spuntata);
        QFETCH(bool, conOk);
        QFETCH(QString, atteso);
        cTestEnv env;
        // The key starts as "x", which no row expects, so the "0" or "1" read at the end can only
        // have been written by the box.
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Options"), QStringLiteral("ChiaveProva"), QStringLiteral("x"));
        cModali modali;
        modali.poi([spuntata, conOk](QWidget* w) {
            QCOMPARE_EQ(w->windowTitle(), QStringLiteral("Informazione"));
            // The box opens unticked, so in the rows with spuntata false setChecked changes
            // nothing and "0" has to be stored without a toggle.
            QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("chkDontShow"))->isChecked());
            w->findChild<QCheckBox*>(QStringLiteral("chkDontShow"))->setChecked(spuntata);
            // OK and Escape leave the dialog by different routes, and both must store the choice.
            if (conOk)
                w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        frmMessageAdv f;
        f.startMe(QStringLiteral("ChiaveProva"), QStringLiteral("Testo"), false);
        // A failed check inside the action returns only from the lambda, so the test function has
        // to stop itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmMessageAdv")});
        // The application name is spelled out instead of using kAppBackOffice, so a change to that
        // constant's value would make this read miss the key.
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QStringLiteral("ChiaveProva")),
                 atteso);
    }

    void linkSoloSeRichiesto()
    {
        cTestEnv env;
        for (bool url : {false, true}) {
            frmMessageAdv f;
            f.prepara(QStringLiteral("K"), QStringLiteral("Messaggio"), url);
            // prepara fills the box without waiting for the user. The box must be shown before the
            // next check, because isVisible() is false for a child of a hidden window.
            f.show();
            QCOMPARE(f.findChild<QWidget*>(QStringLiteral("pctUrl"))->isVisible(), url);
            QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("Messaggio"));
            // The link's caption is set in both rounds, even when pctUrl stays hidden.
            QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lblUrl"))->text(),
                     QStringLiteral("Vai alla pagina web di Tolvexa - Quarnelo"));
            f.close();
        }
    }

    void informazioniVersione_data()
    {
        QTest::addColumn<QString>("versione");
        QTest::addColumn<QString>("mostrata");
        // Each part is shown as a number: 09 becomes 9 and 0049 becomes 49.
        QTest::newRow("zeri iniziali") << "1.09.0049" << "v1.9.49";
        QTest::newRow("semplice") << "2.0.1" << "v2.0.1";
    }
    void informazioniVersione()
    {
        QFETCH(QString, versione);
        QFETCH(QString, mostrata);
        const QString prima = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(versione);
        // The box is built while the test version is set and read after the old one is back, so
        // lblVer must be filled during construction. Restoring before the first check also keeps a
        // failure from leaving the version changed.
        frmInformazioni f;
        QCoreApplication::setApplicationVersion(prima);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lblVer"))->text(), mostrata);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
                 QStringLiteral("Software gestionale per imprese di commercio e distribuzione"));
        QCOMPARE(f.windowTitle(), QString());
        f.show();
        // Qt matches a mnemonic such as Alt+O only in the active window, so the key is sent after
        // activation is confirmed.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_O, Qt::AltModifier);
        // The mnemonic animates the click before it closes.
        QTRY_VERIFY(!f.isVisible());
    }

    void splash()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("3.01.0002"));
        // The splash deletes itself after closeIt, hence the heap object; the QPointer turns null
        // when that happens.
        QPointer<frmSplash> s = new frmSplash;
        QVERIFY(s->windowFlags() & Qt::WindowStaysOnTopHint);
        s->show();
        s->addInfo(QStringLiteral("Lettura informazioni..."));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("lblVersione"))->text(), QStringLiteral("v.3.1.2"));
        QCOMPARE(s->info(), QStringLiteral("Lettura informazioni..."));
        s->closeIt();
        // The splash must still exist after half a second, which shows that closeIt delays the
        // end, and must be gone within the three seconds that follow. Both waits run the event
        // loop, so its timers can fire.
        QTest::qWait(500);
        QVERIFY(s);
        QTRY_VERIFY_WITH_TIMEOUT(!s, 3000);
    }

    // The menu command: nothing without release information, the notice
    // for a newer version (even when silenced at start-up), otherwise
    // "Nessun aggiornamento trovato".
    void verificaAggiornamenti_data()
    {
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("checkUpgrade");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QStringList>("messaggi");
        QTest::newRow("nessuna") << "" << "" << false << QStringList();
        // A malformed version counts as no release information: neither box nor message, although
        // it begins with a higher number.
        QTest::newRow("malformata") << "2.x" << "" << false << QStringList();
        QTest::newRow("uguale") << "1.9.49" << "" << false << QStringList{"Nessun aggiornamento trovato"};
        QTest::newRow("vecchia") << "1.9.3" << "" << false << QStringList{"Nessun aggiornamento trovato"};
        // Parts are compared as numbers: against 1.09.0049, 10 is greater than 9, so 1.10.0 is
        // newer although it sorts earlier than 1.9.49 as text.
        QTest::newRow("nuova") << "1.10.0" << "" << true << QStringList();
        QTest::newRow("nuova, silenziata") << "1.10.0" << "1" << true << QStringList();
    }
    void verificaAggiornamenti()
    {
        QFETCH(QString, ultima);
        QFETCH(QString, checkUpgrade);
        QFETCH(bool, box);
        QFETCH(QStringList, messaggi);
        cTestEnv env;
        QCoreApplication::setApplicationVersion(QStringLiteral("1.09.0049"));
        gUltimaVersione = ultima;
        if (!checkUpgrade.isEmpty())
            cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Options"), kChiaveCheckUpgrade, checkUpgrade);
        cModali modali;
        // Rows without a box queue no action: a box that appeared anyway would be rejected by
        // cModali and still be listed in visti, failing the count below instead of hanging.
        if (box) {
            modali.poi([](QWidget* w) {
                QCOMPARE_EQ(w->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
                            QStringLiteral("E' stata rilevata una nuova versione di Quarnelo: 1.10.0\n\n"
                                           "Per eseguire l'avanzamento è necessario scaricare dal sito web il file "
                                           "di aggiornamento. Attenzione! Chiudere Quarnelo prima di eseguire "
                                           "l'avanzamento."));
                QVERIFY(w->findChild<QWidget*>(QStringLiteral("pctUrl"))->isVisible());
                w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            });
        }
        ::verificaAggiornamenti();
        // Cleared before the first check that can leave the function, so a failing row does not
        // pass its release on to later tests.
        gUltimaVersione.clear();
        QCOMPARE(modali.visti.size(), box ? 1 : 0);
        QCOMPARE(env.msg().texts(), messaggi);
        // The box stores the (unticked) check box: the start-up notice
        // comes back.
        if (box)
            QCOMPARE(cSettings::GetSetting(kAppBackOffice, QStringLiteral("Options"), kChiaveCheckUpgrade),
                     QStringLiteral("0"));
    }
};

QTEST_MAIN(TestFinestre)
#include "tst_finestre.moc"
