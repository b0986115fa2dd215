// The back office's start-up, driven like a user: the settings dialog
// after a failed connection and the end with its message, the login loop
// (refusals, cancel, the options button that changes the database), the
// update notice, the version written at every start, a second start that
// hands over, and the connection password masked in every message and in
// the error log.

#include "cModali.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/cConnectionString.h"
#include "platform/cSettings.h"
#include "platform/ui/cIstanzaSingola.h"
#include "startup/bAggiornamenti.h"
#include "startup/bImpostazioniServer.h"
#include "startup/bPassword.h"
#include "startup/ui/bQuarnelo.h"
#include "startup/ui/frmSplash.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
const QString kRifiuto = QStringLiteral("Password non corretta.\nAccesso negato!");
const QString kNoDb = QStringLiteral("Impossibile connettere il DataBase!");

// Types the password into the login dialog and presses OK.
cModali::Azione accedi(const QString& password)
{
    return [password](QWidget* w) {
        QCOMPARE_EQ(w->objectName(), QStringLiteral("frmPw"));
        w->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    };
}
cModali::Azione annulla()
{
    return [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click(); };
}
}

class TestAvvio : public QObject
{
    Q_OBJECT

    cAvvio avvio(const cTestEnv& env)
    {
        cAvvio a;
        a.nomeIstanza = env.dir() + QStringLiteral("/istanza");
        a.attesaMs = 0;
        a.creaFinestraPrincipale = [] { return new frmMain; };
        return a;
    }
    // What the start-up leaves running after a successful start.
    void chiudi()
    {
        delete gFrmMain;
        rilasciaAvvio();
    }

private Q_SLOTS:
    void cleanup()
    {
        chiudi();
    }

    // A fresh user on the embedded database: no password stored, the empty
    // entry opens, the options are loaded, the main window is shown.
    void avvioNormale()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("AnnoCorrente"), QStringLiteral("2031")));
        resetGlobali();
        cModali modali;
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmPw")});
        QCOMPARE(modali.nonPreviste, 0);
        QCOMPARE(env.msg().calls().size(), 0);
        QVERIFY(gFrmMain);
        QVERIFY(gFrmMain->isVisible());
        QCOMPARE(gNomeModulo, QStringLiteral("bQuarnelo"));
        QCOMPARE(gAnnoCorrente, QStringLiteral("2031"));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QString(), QStringLiteral("ver")), getVersion());
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QString(), QStringLiteral("path")), env.programFolder());
        // The splash says it is done and closes itself a second later.
        QPointer<frmSplash> splash = splashAvvio();
        QVERIFY(splash);
        QCOMPARE(splash->info(), QStringLiteral("Connessione avvenuta."));
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 3000);
    }

    // A missing embedded file: the settings dialog opens without any
    // message; closed unchanged, the second try reports the error and the
    // program ends with its message.
    void fileMancanteFinisce()
    {
        cTestEnv env;
        cModali modali;
        modali.poi([&env](QWidget* w) {
            // Nothing has been said to the user before the dialog.
            QCOMPARE_EQ(env.msg().calls().size(), 0);
            QCOMPARE_EQ(w->objectName(), QStringLiteral("frmOptionServer"));
            QVERIFY(!splashAvvio() || !splashAvvio()->isVisible());
            // The dialog says why, above its fields.
            auto* motivo = w->findChild<QLabel*>(QStringLiteral("lblErrore"));
            QVERIFY(motivo && motivo->isVisible());
            QVERIFY2(motivo->text().contains(QStringLiteral("File del database inesistente")), qPrintable(motivo->text()));
            static_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(Main(avvio(env)), EsitoAvvio::ConnessioneFallita);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmOptionServer")});
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        const cScriptedCall& err = env.msg().calls().first();
        QCOMPARE(err.error.routine, QStringLiteral("Connect -> N/D"));
        const cScriptedCall& fine = env.msg().calls().last();
        QCOMPARE(fine.text, kNoDb);
        QCOMPARE(fine.icon, MsgIcon::Critical);
        QVERIFY(!gFrmMain);
        // "ver" and "path" are written also by a start that ends early.
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QString(), QStringLiteral("ver")), getVersion());
    }

    // A company file of 0 bytes, or one of another program's tables, is
    // refused as a missing one: the dialog says why, naming the file, the
    // second try reports it once, and nothing is written into the file (no
    // header, no write-ahead log).
    void fileNonAziendaRifiutato_data()
    {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("0 byte") << "" << "Il file del database è vuoto: ";
        QTest::newRow("altro programma") << "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT); "
                                            "INSERT INTO moz_places (url) VALUES ('https://esempio.it');"
                                         << "Il file non è un database di Quarnelo: ";
    }

    void fileNonAziendaRifiutato()
    {
        QFETCH(QString, tabelle);
        QFETCH(QString, motivo);
        cTestEnv env;
        const QString file = env.programFolder() + QStringLiteral("/Quarnelo.db");
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        if (!tabelle.isEmpty())
            QVERIFY(eseguiSulFile(file, tabelle));
        const QByteArray prima = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const QString atteso = motivo + file;
        cModali modali;
        modali.poi([&](QWidget* w) {
            QCOMPARE_EQ(env.msg().calls().size(), 0);
            auto* l = w->findChild<QLabel*>(QStringLiteral("lblErrore"));
            QVERIFY(l && l->isVisible());
            QVERIFY2(l->text().contains(atteso), qPrintable(l->text()));
            static_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(Main(avvio(env)), EsitoAvvio::ConnessioneFallita);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        const QString testo = env.msg().calls().first().error.descrizione;
        QVERIFY2(testo.contains(atteso) && testo.contains(QStringLiteral("«Opzioni Server»")), qPrintable(testo));
        QCOMPARE(env.msg().calls().last().text, kNoDb);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), prima);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QVERIFY(!gFrmMain);
    }

    // The first connection fails, the user points the dialog at an existing
    // file and saves: the start-up reads the settings again and goes on.
    void dialogoCorreggeIlPercorso()
    {
        cTestEnv env;
        const QString file = env.dir() + QStringLiteral("/data/Ditta.db");
        QString e;
        QVERIFY2(schema::creaFileSQLite(file, schema::principale(), &e), qPrintable(e));
        cModali modali;
        modali.poi([&env, file](QWidget* w) {
            env.msg().answerFiles({file});
            env.msg().answer(MsgResult::No);
            w->findChild<QToolButton*>(QStringLiteral("cmdSfoglia"))->click();
            w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            static_cast<QDialog*>(w)->reject();
        });
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        QCOMPARE(modali.visti, (QStringList{QStringLiteral("frmOptionServer"), QStringLiteral("frmPw")}));
        QCOMPARE(gPath, file);
        // Opened by the start-up: the short message, no restart sentence.
        QVERIFY(env.msg().texts().contains(QStringLiteral("Le impostazioni correnti sono state salvate.")));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Three wrong passwords are refused three times, the fourth opens.
    void passwordErrataRichiesta()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(salvaPasswordAmministratore(QStringLiteral("Giusta123")));
        cModali modali;
        modali.poi(accedi(QStringLiteral("sbagliata")));
        modali.poi(accedi(QStringLiteral("giusta123")));
        modali.poi(accedi(QString()));
        modali.poi(accedi(QStringLiteral(" Giusta123 ")));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        QCOMPARE(modali.visti.size(), 4);
        QCOMPARE(env.msg().texts(), (QStringList{kRifiuto, kRifiuto, kRifiuto}));
        for (const cScriptedCall& c : env.msg().calls()) {
            QCOMPARE(c.icon, MsgIcon::Critical);
            QCOMPARE(c.title, QStringLiteral("prgQuarnelo"));
        }
        QVERIFY(gFrmMain);
    }

    void annullaFinisce()
    {
        cTestEnv env;
        env.useSqlite();
        cModali modali;
        modali.poi(accedi(QStringLiteral("sbagliata")));
        modali.poi(annulla());
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Annullato);
        QCOMPARE(env.msg().texts(), QStringList{kRifiuto});
        QVERIFY(!gFrmMain);
        QCOMPARE(modali.nonPreviste, 0);
    }

    // "Opzioni" in the login, then a change of database: the password is
    // checked on the database now configured.
    void opzioniDalLoginCambianoDatabase()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(salvaPasswordAmministratore(QStringLiteral("PrimaDitta1")));
        resetGlobali();
        const QString altro = env.dir() + QStringLiteral("/data/Seconda.db");
        QString e;
        QVERIFY2(schema::creaFileSQLite(altro, schema::principale(), &e), qPrintable(e));
        cModali modali;
        modali.poi([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click(); });
        modali.poi([&env, altro](QWidget* w) {
            QCOMPARE_EQ(w->objectName(), QStringLiteral("frmOptionServer"));
            env.msg().answerFiles({altro});
            env.msg().answer(MsgResult::No);
            w->findChild<QToolButton*>(QStringLiteral("cmdSfoglia"))->click();
            w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            static_cast<QDialog*>(w)->reject();
        });
        // The second database has no password: the empty entry opens it,
        // and the first one's password is refused.
        modali.poi(accedi(QStringLiteral("PrimaDitta1")));
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(env.msg().texts().count(kRifiuto), 1);
        QCOMPARE(cConnectionString::value(gStrConnection, QStringLiteral("Data Source")), altro);
        QCOMPARE(modali.nonPreviste, 0);
    }

    // "Opzioni" closed without saving still makes the start-up read the
    // settings again (here: written behind the dialog's back).
    void opzioniChiuseRileggono()
    {
        cTestEnv env;
        env.useSqlite();
        resetGlobali();
        const QString altro = env.dir() + QStringLiteral("/data/Terza.db");
        QString e;
        QVERIFY2(schema::creaFileSQLite(altro, schema::principale(), &e), qPrintable(e));
        cModali modali;
        modali.poi([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click(); });
        modali.poi([altro](QWidget* w) {
            cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("Path"), altro);
            static_cast<QDialog*>(w)->reject();
        });
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        QCOMPARE(gPath, altro);
    }

    // The password of a server connection reaches neither the error window
    // nor Err.log in clear, in whatever letter case it is written.
    void connessioneMascherata_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::newRow("Pwd") << "Server=127.0.0.1;Port=1;Uid=u;Pwd=Segreto99;Database=x";
        QTest::newRow("PASSWORD") << "Server=127.0.0.1;Port=1;Uid=u;PASSWORD=Segreto99;Database=x";
        QTest::newRow("graffe") << "Server=127.0.0.1;Port=1;Uid=u;pwd={Segreto99;z};Database=x";
    }
    void connessioneMascherata()
    {
        QFETCH(QString, testo);
        cTestEnv env;
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), QStringLiteral("2"));
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("MySql"), testo);
        cModali modali;
        QString motivo;
        modali.poi([&motivo](QWidget* w) {
            // The failure shown in the settings dialog is masked too.
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("lblErrore")); l && l->isVisible())
                motivo = l->text();
            static_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(Main(avvio(env)), EsitoAvvio::ConnessioneFallita);
        QVERIFY(motivo.startsWith(QStringLiteral("Connessione al DataBase non riuscita:\n")));
        QVERIFY(motivo.size() > 40);
        QVERIFY2(!motivo.contains(QStringLiteral("Segreto99")), qPrintable(motivo));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        for (const cScriptedCall& c : env.msg().calls()) {
            for (const QString& t : {c.text, c.error.avanzate, c.error.descrizione, c.error.origine})
                QVERIFY2(!t.contains(QStringLiteral("Segreto99")), qPrintable(t));
        }
        QVERIFY(env.msg().calls().first().error.avanzate.contains(QStringLiteral("*****")));
        QFile log(fileErrLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray l = log.readAll();
        QVERIFY(l.contains("Connect -> N/D"));
        QVERIFY(!l.contains("Segreto99"));
        QVERIFY(!gDescrizioneServer.contains(QStringLiteral("Segreto99")));
    }

    // The update notice comes between the connection and the login, unless
    // the user silenced it.
    void avvisoAggiornamento_data()
    {
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("checkUpgrade");
        QTest::addColumn<bool>("mostrato");
        QTest::newRow("nuova") << "99.0.0" << "" << true;
        QTest::newRow("nuova, silenziata") << "99.0.0" << "1" << false;
        QTest::newRow("nuova, 0") << "99.0.0" << "0" << true;
        QTest::newRow("uguale") << "1.0.0" << "" << false;
        QTest::newRow("nessuna") << "" << "" << false;
        QTest::newRow("malformata") << "99" << "" << false;
    }
    void avvisoAggiornamento()
    {
        QFETCH(QString, ultima);
        QFETCH(QString, checkUpgrade);
        QFETCH(bool, mostrato);
        cTestEnv env;
        env.useSqlite();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        gUltimaVersione = ultima;
        if (!checkUpgrade.isEmpty())
            cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Options"), kChiaveCheckUpgrade, checkUpgrade);
        cModali modali;
        if (mostrato) {
            modali.poi([](QWidget* w) {
                QCOMPARE_EQ(w->objectName(), QStringLiteral("frmMessageAdv"));
                QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblInfo"))->text().startsWith(
                    QStringLiteral("E' stata rilevata una nuova versione di Quarnelo: 99.0.0")));
                w->findChild<QCheckBox*>(QStringLiteral("chkDontShow"))->setChecked(true);
                w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            });
        }
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        gUltimaVersione.clear();
        QCOMPARE(modali.visti.contains(QStringLiteral("frmMessageAdv")), mostrato);
        QCOMPARE(modali.visti.last(), QStringLiteral("frmPw"));
        if (mostrato)
            QCOMPARE(cSettings::GetSetting(kAppBackOffice, QStringLiteral("Options"), kChiaveCheckUpgrade),
                     QStringLiteral("1"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A second start while one runs: the running one is asked to show
    // itself and the second ends before touching settings or database.
    void secondaIstanzaPassaLaMano()
    {
        cTestEnv env;
        env.useSqlite();
        cIstanzaSingola prima(env.dir() + QStringLiteral("/istanza"));
        QVERIFY(prima.primaIstanza());
        QSignalSpy mostra(&prima, &cIstanzaSingola::evtMostra);
        cModali modali;
        QCOMPARE(Main(avvio(env)), EsitoAvvio::AltraIstanza);
        QVERIFY(mostra.wait(3000));
        QVERIFY(modali.visti.isEmpty());
        QCOMPARE(env.msg().calls().size(), 0);
        QVERIFY(!gFrmMain);
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QString(), QStringLiteral("ver"), QStringLiteral("<no>")),
                 QStringLiteral("<no>"));
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Once started, a later start brings the main window up maximised.
    void secondaIstanzaMostraLaFinestra()
    {
        cTestEnv env;
        env.useSqlite();
        cModali modali;
        modali.poi(accedi(QString()));
        QCOMPARE(Main(avvio(env)), EsitoAvvio::Avviato);
        QVERIFY(gFrmMain);
        gFrmMain->showMinimized();
        QTRY_VERIFY(gFrmMain->isMinimized());
        cIstanzaSingola seconda(env.dir() + QStringLiteral("/istanza"));
        QVERIFY(!seconda.primaIstanza());
        QTRY_VERIFY(gFrmMain->isMaximized());
    }

    // The real program started a second time while this one runs: the first
    // window comes back from any state, as the user left it (maximised
    // stays maximised, a normal window keeps its size), visible and active,
    // and without being hidden on the way (changing its flags re-created
    // the native window, which could stay unmapped or shrink).
    void secondoAvvioRiportaLaFinestra_data()
    {
        QTest::addColumn<bool>("massimizzata");
        QTest::addColumn<bool>("ridotta");
        QTest::newRow("massimizzata, ridotta a icona") << true << true;
        QTest::newRow("normale, ridotta a icona") << false << true;
        QTest::newRow("normale, dietro un'altra") << false << false;
    }
    void secondoAvvioRiportaLaFinestra()
    {
        QFETCH(bool, massimizzata);
        QFETCH(bool, ridotta);
        const QString bin = qEnvironmentVariable("QUARNELO_BIN") + QStringLiteral("/prgQuarnelo");
        QVERIFY2(QFileInfo(bin).isExecutable(), qPrintable(bin));
        cTestEnv env;
        env.useSqlite();
        // The program's own instance name, in a runtime folder of the test.
        const QString runtime = env.dir() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray vecchio = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        cAvvio a = avvio(env);
        a.nomeIstanza = cIstanzaSingola::nomePredefinito(QStringLiteral("prgQuarnelo"));
        cModali modali;
        modali.poi(accedi(QString()));
        const EsitoAvvio esito = Main(a);
        if (vecchio.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", vecchio);
        QCOMPARE(esito, EsitoAvvio::Avviato);
        QWidget* w = gFrmMain;
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        if (!massimizzata) {
            w->showNormal();
            w->resize(700, 500);
            QTRY_VERIFY(!w->isMaximized());
            QTRY_COMPARE(w->size(), QSize(700, 500));
        }
        const QSize dimensione = w->size();
        const Qt::WindowFlags flag = w->windowFlags();
        QWidget altra;
        altra.resize(300, 200);
        altra.show();
        QApplication::setActiveWindow(&altra);
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        if (ridotta) {
            w->showMinimized();
            QTRY_VERIFY(w->isMinimized());
        }
        // Watches the window being hidden on the way back.
        struct cNascoste : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    ++n;
                return false;
            }
        } nascoste;
        w->installEventFilter(&nascoste);

        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), env.dir() + QStringLiteral("/settings2"));
        p.setProcessEnvironment(pe);
        p.start(bin, {});
        QVERIFY(p.waitForStarted(5000));
        // The listener runs in this thread: serve it while the program runs.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 15000);
        QCOMPARE(p.exitCode(), 0);

        QTRY_VERIFY(!w->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->isMaximized(), massimizzata);
        QCOMPARE(w->size(), dimensione);
        QCOMPARE(w->windowFlags(), flag);
        QCOMPARE(nascoste.n, 0);
        w->removeEventFilter(&nascoste);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
