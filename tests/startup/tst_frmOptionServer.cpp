// The server-settings dialog: what each kind shows and saves, the
// data-source text built from its three boxes and read back by key (with
// ";" inside a value), the password never shown in clear, the messages
// after saving, browsing for the embedded file, and the data-source list
// of the driver manager.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"
#include "startup/ui/frmOptionServer.h"
#include "support/cTestEnv.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// The default "<assente>" separates a key that was never written from one stored as an empty text,
// which the checks on untouched keys rely on.
QString leggi(const char* key)
{
    return cSettings::GetSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), QStringLiteral("<assente>"));
}
// Prepares the stored settings. It has to run before leggiImpostazioniServer(), which loads them
// into the globals, and that in turn before carica(), which fills the dialog.
void scrivi(const char* key, const QString& v)
{
    cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), v);
}
const QString kSalvate = QStringLiteral("Le impostazioni correnti sono state salvate.");
// Joined to the first sentence with a line break when the dialog was loaded with carica(false).
const QString kRiavvio = QStringLiteral("Per rendere effettive le modifiche sarà necessario riavviare il programma.");
}

// The tests share one sequence: a new environment, settings written, leggiImpostazioniServer(), a
// dialog filled by carica(), then the boxes or the saved keys are checked. Most of them never show
// the window, since loading and saving do not need it.
class TestFrmOptionServer : public QObject
{
    Q_OBJECT

    template <class T>
    static T* c(QWidget& f, const char* nome)
    {
        // Finds a control by type and object name. A wrong name ends the run with that name in the
        // message, where a null pointer would crash later without a hint; QVERIFY cannot be used
        // in a function that returns a value.
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        if (!w)
            qFatal("controllo %s assente", nome);
        return w;
    }
    // The page on top of the stack tells which form of settings is in use: pctFile for the
    // embedded file, pctDSN for a data source, txtConnectionString for a free text.
    static QWidget* visibile(frmOptionServer& f)
    {
        return c<QStackedWidget>(f, "stkConnessione")->currentWidget();
    }
    // The click returns after everything has been stored and the message recorded. The dialog can
    // then be changed and saved again, as testoLiberoModificato does.
    static void salva(frmOptionServer& f)
    {
        c<QPushButton>(f, "cmdOk")->click();
    }
    // Every text the user can see in the dialog.
    static QStringList testiVisibili(frmOptionServer& f)
    {
        // findChildren() goes through all levels, so boxes on the pages not in front are collected
        // too, as well as the inner edit of an editable combo box.
        QStringList t;
        for (auto* e : f.findChildren<QLineEdit*>())
            if (e->echoMode() == QLineEdit::Normal)
                t << e->text();
        for (auto* e : f.findChildren<QPlainTextEdit*>())
            t << e->toPlainText();
        for (auto* e : f.findChildren<QComboBox*>())
            t << e->currentText();
        return t;
    }

private Q_SLOTS:
    void salvataggioAccess()
    {
        // No DBType is stored in this test, so it also shows that the embedded file is the kind
        // chosen by default.
        cTestEnv env;
        // The settings of the other two kinds are written first only to check after saving that
        // they have not been touched.
        scrivi("SqlSrv", QStringLiteral("DSN=prima;UID=u;PWD=p"));
        scrivi("MySql", QStringLiteral("Server=h;Uid=u;Pwd=p"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica(true);
        QVERIFY(c<QRadioButton>(f, "optAccess")->isChecked());
        QCOMPARE(visibile(f)->objectName(), QStringLiteral("pctFile"));
        QCOMPARE(c<QGroupBox>(f, "fraConnection")->title(), QStringLiteral("Digitare il percorso completo del DataBase"));
        QCOMPARE(c<QPlainTextEdit>(f, "txtFileDBAccess")->toPlainText(), gPath);

        // Browsing: the chosen file, then Yes to the report folder question.
        const QString file = env.dir() + QStringLiteral("/altro/Ditta;2.db");
        // Two answers are queued in the order the button asks for them: the file first, then the
        // question about the report folder.
        env.msg().answerFiles({file});
        env.msg().answer(MsgResult::Yes);
        c<QToolButton>(f, "cmdSfoglia")->click();
        QCOMPARE(env.msg().texts().last(), QStringLiteral("Aggiornare automaticamente il percorso dei report di stampa?"));
        // The report folder is built next to the chosen file, as "AccessReports" in the same
        // directory and with a closing slash.
        QCOMPARE(c<QLineEdit>(f, "txtReportPath")->text(), env.dir() + QStringLiteral("/altro/AccessReports/"));
        // Forgets the messages of the browsing, so that the comparison at the end sees only what
        // saving says.
        env.msg().clear();
        salva(f);

        QCOMPARE(leggi("DBType"), QStringLiteral("1"));
        QCOMPARE(leggi("Path"), file);
        QCOMPARE(leggi("ReportPathAccess"), env.dir() + QStringLiteral("/altro/AccessReports/"));
        QCOMPARE(leggi("RptConnectionAccess"), connessioneFileDb(file));
        // The ";" of the file name stays inside the value.
        QCOMPARE(cConnectionString::value(leggi("RptConnectionAccess"), QStringLiteral("Data Source")), file);
        // The other kinds keep their keys.
        QCOMPARE(leggi("SqlSrv"), QStringLiteral("DSN=prima;UID=u;PWD=p"));
        QCOMPARE(leggi("MySql"), QStringLiteral("Server=h;Uid=u;Pwd=p"));
        // Saving writes the keys of the selected kind only, so a key that was missing for another
        // kind must still be missing.
        QCOMPARE(leggi("ReportPathSqlSrv"), QStringLiteral("<assente>"));
        // The globals are updated by the saving itself, without another leggiImpostazioniServer().
        QCOMPARE(gPath, file);
        QCOMPARE(gDBType, 1);
        // Opened from the start-up: the short message; the window stays open.
        QCOMPARE(env.msg().texts(), QStringList{kSalvate});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Information);
    }

    void sfogliaAnnullatoNonCambiaNulla()
    {
        cTestEnv env;
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        const QString prima = c<QPlainTextEdit>(f, "txtFileDBAccess")->toPlainText();
        const QString report = c<QLineEdit>(f, "txtReportPath")->text();
        // An empty list stands for a file dialog closed without a choice.
        env.msg().answerFiles({});
        c<QToolButton>(f, "cmdSfoglia")->click();
        QCOMPARE(c<QPlainTextEdit>(f, "txtFileDBAccess")->toPlainText(), prima);
        QCOMPARE(c<QLineEdit>(f, "txtReportPath")->text(), report);
        // Without a file the question about the report folder must not appear either.
        QCOMPARE(env.msg().count(cScriptedCall::Message), 0);
    }

    void messaggioConRiavvioDalMenu()
    {
        cTestEnv env;
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        // The argument tells where the dialog was opened from: true at start-up, false from the
        // menu. With false the program is already running on the old settings, so the message adds
        // the restart.
        f.carica(false);
        salva(f);
        QCOMPARE(env.msg().texts(), QStringList{kSalvate + u'\n' + kRiavvio});
    }

    // The stored data-source text is read by key: a DSN text typed in
    // lower case, a partial one, one with ";" inside braced values.
    void stringaDSNLettaPerChiave_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pwd");
        // Kind 0 is stored under the key SqlSrv and kind 2 under MySql; the test function chooses
        // the key from this column.
        QTest::newRow("sql server") << 0 << "DSN=Ditta;UID=sa;PWD=Segreto" << "Ditta" << "sa" << "Segreto";
        QTest::newRow("minuscolo") << 2 << "dsn=ditta;uid=sa;pwd=Segreto" << "ditta" << "sa" << "Segreto";
        // Keys missing from the text leave their boxes as they were, so the marker set before
        // loading is expected back.
        QTest::newRow("solo dsn") << 2 << "DSN=Ditta" << "Ditta" << "<prima>" << "<prima>";
        // User and password are swapped, which would give wrong values to code that reads the
        // parts by position.
        QTest::newRow("ordine diverso") << 0 << "DSN=Ditta;PWD=Segreto;UID=sa" << "Ditta" << "sa" << "Segreto";
        // Inside braces a ";" belongs to the value and "}}" stands for one "}". So {a;b}}c} is
        // read as a;b}c, and {Ditta;Nord} loses only its outer braces.
        QTest::newRow("punto e virgola") << 0 << "DSN={Ditta;Nord};UID=sa;PWD={a;b}}c}" << "Ditta;Nord" << "sa" << "a;b}c";
    }
    void stringaDSNLettaPerChiave()
    {
        QFETCH(int, tipo);
        QFETCH(QString, memorizzata);
        QFETCH(QString, dsn);
        QFETCH(QString, uid);
        QFETCH(QString, pwd);
        cTestEnv env;
        scrivi("DBType", QString::number(tipo));
        scrivi(tipo == 0 ? "SqlSrv" : "MySql", memorizzata);
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        // The marker is put in before carica(), so that a box left alone can be told from one
        // filled with an empty text.
        c<QLineEdit>(f, "txtUserName")->setText(QStringLiteral("<prima>"));
        c<QLineEdit>(f, "txtPassword")->setText(QStringLiteral("<prima>"));
        f.carica();
        QCOMPARE(visibile(f)->objectName(), QStringLiteral("pctDSN"));
        QCOMPARE(c<QGroupBox>(f, "fraConnection")->title(),
                 QStringLiteral("Digitare i dati per la connessione al DataBase (per esperti)"));
        QCOMPARE(c<QComboBox>(f, "cmbDSN")->currentText(), dsn);
        QCOMPARE(c<QLineEdit>(f, "txtUserName")->text(), uid);
        QCOMPARE(c<QLineEdit>(f, "txtPassword")->text(), pwd);
    }

    void testoLiberoSenzaDSN()
    {
        cTestEnv env;
        scrivi("DBType", QStringLiteral("2"));
        // There is no DSN key in this text, so the three boxes could not represent it and the
        // dialog shows the free text page, although the kind is the same as in the data-source
        // rows.
        scrivi("MySql", QStringLiteral("Server=127.0.0.1;Database=ditta;Uid=u;Pwd=x"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        QCOMPARE(visibile(f)->objectName(), QStringLiteral("txtConnectionString"));
    }

    // With the data-source panel visible the saved text is always built
    // from its three boxes; a password holding ";" is braced and comes
    // back whole at the next opening.
    void salvataggioDSN_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("semplice") << 0 << "sa" << "Nuova" << "DSN=Nuovo;UID=sa;PWD=Nuova";
        // Empty boxes still write their keys, with nothing after the equals sign.
        QTest::newRow("vuoti") << 2 << "" << "" << "DSN=Nuovo;UID=;PWD=";
        QTest::newRow("punto e virgola") << 0 << "sa" << "a;b" << "DSN=Nuovo;UID=sa;PWD={a;b}";
        // A brace in the value also calls for quoting, and each "}" is doubled: s}a becomes
        // {s}}a}, and {x} becomes {, then {x}}, then }, which makes {{x}}}.
        QTest::newRow("graffe") << 2 << "s}a" << "{x}" << "DSN=Nuovo;UID={s}}a};PWD={{x}}}";
    }
    void salvataggioDSN()
    {
        QFETCH(int, tipo);
        QFETCH(QString, uid);
        QFETCH(QString, pwd);
        QFETCH(QString, attesa);
        cTestEnv env;
        scrivi("DBType", QString::number(tipo));
        scrivi(tipo == 0 ? "SqlSrv" : "MySql", QStringLiteral("DSN=Vecchio;UID=x;PWD=y"));
        // The key of the kind not being edited gets a recognisable text, checked again after
        // saving.
        scrivi(tipo == 0 ? "MySql" : "SqlSrv", QStringLiteral("intatta"));
        leggiImpostazioniServer(cPaths::programFolder());
        {
            // The first dialog is destroyed at the end of this block, so what the second one shows
            // can come only from the stored settings.
            frmOptionServer f;
            f.carica(true);
            c<QComboBox>(f, "cmbDSN")->setEditText(QStringLiteral("Nuovo"));
            c<QLineEdit>(f, "txtUserName")->setText(uid);
            c<QLineEdit>(f, "txtPassword")->setText(pwd);
            // Typed into the report connection: no lasting effect.
            c<QLineEdit>(f, "txtReportConnect")->setText(QStringLiteral("digitato"));
            salva(f);
            // Saving fills this box again from the text built out of the three boxes, and so the
            // typed word is gone.
            QVERIFY(f.findChild<QLineEdit*>(QStringLiteral("txtReportConnect"))->text() != QStringLiteral("digitato"));
        }
        const char* chiave = tipo == 0 ? "SqlSrv" : "MySql";
        QCOMPARE(leggi(chiave), attesa);
        // The connection for the reports is stored under a key of its own and receives the same
        // text as the main one.
        QCOMPARE(leggi(tipo == 0 ? "RptConnectionSqlSrv" : "RptConnectionMySql"), attesa);
        QCOMPARE(leggi(tipo == 0 ? "MySql" : "SqlSrv"), QStringLiteral("intatta"));
        QCOMPARE(tipo == 0 ? gSqlSrv : gMySql, attesa);

        // Loads the globals again from the settings, as a new start would, so the braces written
        // above have to be undone by reading.
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer g;
        g.carica();
        QCOMPARE(c<QComboBox>(g, "cmbDSN")->currentText(), QStringLiteral("Nuovo"));
        QCOMPARE(c<QLineEdit>(g, "txtUserName")->text(), uid);
        QCOMPARE(c<QLineEdit>(g, "txtPassword")->text(), pwd);
    }

    // The password reaches no box in clear: not the report connection,
    // not the connection text, not the description of the server.
    void passwordMai_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::newRow("dsn") << 0 << "DSN=Ditta;UID=sa;PWD=Segreto99";
        // The password may sit under the key Password as well as Pwd, and both have to be hidden.
        QTest::newRow("libero Password") << 0 << "Driver={X};Server=s;Uid=sa;Password=Segreto99";
        QTest::newRow("libero pwd minuscolo") << 2 << "Server=s;uid=sa;pwd=Segreto99;Database=d";
        // The key is in mixed case and the value holds a ";" within braces, so hiding must find
        // keys without regard to case and treat the braced value as one.
        QTest::newRow("libero PwD tra graffe") << 2 << "Server=s;PwD={Segreto99;x};Database=d";
    }
    void passwordMai()
    {
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        cTestEnv env;
        scrivi("DBType", QString::number(tipo));
        scrivi(tipo == 0 ? "SqlSrv" : "MySql", testo);
        // The report connection is stored with the password too, because its box is filled from a
        // separate key and has to be masked separately.
        scrivi(tipo == 0 ? "RptConnectionSqlSrv" : "RptConnectionMySql", testo);
        leggiImpostazioniServer(cPaths::programFolder());
        QVERIFY(!gDescrizioneServer.contains(QStringLiteral("Segreto99")));
        frmOptionServer f;
        f.carica(true);
        for (const QString& t : testiVisibili(f))
            QVERIFY2(!t.contains(QStringLiteral("Segreto99")), qPrintable(t));
        // The absence of the password would also be true of an empty box; the asterisks prove that
        // the text is there and masked.
        QVERIFY(c<QLineEdit>(f, "txtReportConnect")->text().contains(QStringLiteral("****")));
        // Saving keeps the real text.
        salva(f);
        // A data-source text is rebuilt from its three boxes and comes out the same here; a free
        // text is saved with its real password and its own spelling of the keys, never with the
        // asterisks.
        QCOMPARE(leggi(tipo == 0 ? "SqlSrv" : "MySql"),
                 testo.startsWith(QLatin1String("DSN")) ? QStringLiteral("DSN=Ditta;UID=sa;PWD=Segreto99") : testo);
        // Checked again because saving refills the boxes, and the new text must be masked like the
        // first.
        for (const QString& t : testiVisibili(f))
            QVERIFY2(!t.contains(QStringLiteral("Segreto99")), qPrintable(t));
        for (const QString& t : env.msg().texts())
            QVERIFY2(!t.contains(QStringLiteral("Segreto99")), qPrintable(t));
    }

    // The free connection text is edited in its masked form: asterisks
    // left alone keep the hidden password, a new value replaces it.
    void testoLiberoModificato()
    {
        cTestEnv env;
        scrivi("DBType", QStringLiteral("2"));
        scrivi("MySql", QStringLiteral("Server=s;Uid=u;Pwd={Se;greto};Database=d"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica(true);
        auto* testo = c<QPlainTextEdit>(f, "txtConnectionString");
        QVERIFY(!testo->toPlainText().contains(QStringLiteral("Se;greto")));
        // Changes the database name in the text as shown, asterisks included, just as a user would
        // who does not know the password.
        testo->setPlainText(testo->toPlainText().replace(QStringLiteral("Database=d"), QStringLiteral("Database=e")));
        salva(f);
        // The asterisks have been replaced by the stored password, with the braces that protect
        // its ";".
        QCOMPARE(leggi("MySql"), QStringLiteral("Server=s;Uid=u;Pwd={Se;greto};Database=e"));
        // The same window is used for a second saving. The value after Pwd is no longer the mask,
        // so it is taken literally.
        testo->setPlainText(QStringLiteral("Server=s;Uid=u;Pwd=Altra;Database=e"));
        salva(f);
        QCOMPARE(leggi("MySql"), QStringLiteral("Server=s;Uid=u;Pwd=Altra;Database=e"));
    }

    void cambioTipoRiempieDalTipo()
    {
        cTestEnv env;
        scrivi("SqlSrv", QStringLiteral("Driver={ODBC};Server=x"));
        scrivi("ReportPathSqlSrv", QStringLiteral("/rep/sql/"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        // Choosing another kind loads that kind's stored texts into the boxes. This one has no DSN
        // key, so the free text page comes up.
        c<QRadioButton>(f, "optSqlServer")->click();
        QCOMPARE(visibile(f)->objectName(), QStringLiteral("txtConnectionString"));
        QCOMPARE(c<QPlainTextEdit>(f, "txtConnectionString")->toPlainText(), QStringLiteral("Driver={ODBC};Server=x"));
        QCOMPARE(c<QLineEdit>(f, "txtReportPath")->text(), QStringLiteral("/rep/sql/"));
        salva(f);
        QCOMPARE(leggi("DBType"), QStringLiteral("0"));
        // No report connection was stored for this kind; saving gives it the text of the main
        // connection.
        QCOMPARE(leggi("RptConnectionSqlSrv"), QStringLiteral("Driver={ODBC};Server=x"));
        // The dialog opened on the embedded file, but only the kind selected at saving is written.
        QCOMPARE(leggi("Path"), QStringLiteral("<assente>"));
    }

    void tipoSconosciuto()
    {
        cTestEnv env;
        // 5 is none of the known kinds 0, 1 and 2: no button is checked and the title stays
        // general.
        scrivi("DBType", QStringLiteral("5"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        QCOMPARE(c<QGroupBox>(f, "fraConnection")->title(), QStringLiteral("Connessione al server"));
        QVERIFY(!c<QRadioButton>(f, "optSqlServer")->isChecked());
        QVERIFY(!c<QRadioButton>(f, "optAccess")->isChecked());
        QVERIFY(!c<QRadioButton>(f, "optMySql")->isChecked());
        salva(f);
        // Saving without choosing a kind keeps the unknown value instead of replacing it with one
        // of the known ones.
        QCOMPARE(leggi("DBType"), QStringLiteral("5"));
    }

    void escChiudeSenzaSalvare()
    {
        cTestEnv env;
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        f.show();
        // The kind is changed first, so that Escape has a real change to throw away.
        c<QRadioButton>(f, "optMySql")->click();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(leggi("DBType"), QStringLiteral("<assente>"));
    }

    // The real thing: a data-source text built by the dialog, with a
    // password holding ";" and braces, opens the database through the
    // driver manager and the MariaDB ODBC driver.
    void connessioneODBCConPasswordDifficile()
    {
        cTestEnv env;
        // Needs a real MariaDB server; afterwards gMySql holds the text of the test database, from
        // which the name is read below.
        QUARNELO_REQUIRE_MYSQL(env);
        const QByteArray driver = qgetenv("QUARNELO_TEST_ODBC_DRIVER");
        if (driver.isEmpty())
            QFAIL("driver ODBC di MariaDB non trovato (QUARNELO_TEST_ODBC_DRIVER)");
        const QString server = cTestEnv::mySqlServerText();
        const QString db = cConnectionString::value(gMySql, QStringLiteral("Database"));
        // The account name is built from the last eight characters of the database name, which
        // ties the user to this test's database.
        const QString utente = QStringLiteral("q_") + db.right(8);
        // Holds every character that matters to the syntax: the separator ";", both braces and
        // "=".
        const QString password = QStringLiteral("a;b}c{d=e");
        {
            // The block limits the life of adm and q: removeDatabase() may be called only when no
            // connection object or query still uses the name.
            QSqlDatabase adm = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("adm"));
            adm.setHostName(cConnectionString::value(server, QStringLiteral("Server")));
            adm.setPort(cConnectionString::value(server, QStringLiteral("Port")).toInt());
            adm.setUserName(cConnectionString::value(server, QStringLiteral("Uid")));
            adm.setPassword(cConnectionString::value(server, QStringLiteral("Pwd")));
            QVERIFY2(adm.open(), qPrintable(adm.lastError().text()));
            QSqlQuery q(adm);
            // The server sees a connection to 127.0.0.1 as coming from
            // localhost.
            for (const char* host : {"%", "localhost"}) {
                // The account name and host are put into the text, while the password is bound, so
                // its special characters need no quoting here.
                q.prepare(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY ?").arg(utente, QLatin1String(host)));
                q.addBindValue(password);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                QVERIFY2(q.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%3'").arg(db, utente, QLatin1String(host))),
                         qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("adm"));

        const QString ini = env.dir() + QStringLiteral("/odbc.ini");
        const QString dsn = QStringLiteral("QuarneloGraffe");
        {
            QFile fi(ini);
            QVERIFY(fi.open(QIODevice::WriteOnly));
            // The data source carries driver, server, port and database but no account, so the
            // user and password can come only from the text the dialog builds.
            fi.write(QStringLiteral("[%1]\nDriver=%2\nSERVER=%3\nPORT=%4\nDATABASE=%5\nCHARSET=utf8mb4\n")
                         .arg(dsn, QString::fromLocal8Bit(driver), cConnectionString::value(server, QStringLiteral("Server")),
                              cConnectionString::value(server, QStringLiteral("Port")), db)
                         .toUtf8());
        }
        // Tells the driver manager to read this file as the user's odbc.ini. It must be set before
        // the dialog lists the sources and before connecting.
        qputenv("ODBCINI", ini.toLocal8Bit());
        scrivi("DBType", QStringLiteral("2"));
        // The value of DSN is empty but the key is present, and that is enough for the dialog to
        // open on the three boxes.
        scrivi("MySql", QStringLiteral("DSN=;UID=;PWD="));
        leggiImpostazioniServer(cPaths::programFolder());
        {
            frmOptionServer f;
            f.carica(true);
            QCOMPARE(visibile(f)->objectName(), QStringLiteral("pctDSN"));
            c<QComboBox>(f, "cmbDSN")->setEditText(dsn);
            c<QLineEdit>(f, "txtUserName")->setText(utente);
            c<QLineEdit>(f, "txtPassword")->setText(password);
            salva(f);
        }
        leggiImpostazioniServer(cPaths::programFolder());
        // The password is wrapped in braces and only its "}" is doubled, so a;b}c{d=e becomes
        // {a;b}}c{d=e}; the opening brace and the "=" stay single.
        QCOMPARE(gStrConnection, QStringLiteral("DSN=%1;UID=%2;PWD={a;b}}c{d=e}").arg(dsn, utente));
        env.msg().clear();
        const bool ok = ado().Connect(QStringLiteral("N/D"), 10, false, false);
        // On failure the messages collected since the clear are printed, since they are where the
        // reason for the refused connection would be found.
        QVERIFY2(ok, qPrintable(env.msg().texts().join(QStringLiteral(" | "))));
        // The server answers in the form user@host. The account exists for two hosts and either
        // may be matched, so only the part before the "@" is compared.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CURRENT_USER()")).toString().section(u'@', 0, 0), utente);
        ado().disconnect();
        // The description shows the data source only.
        QCOMPARE(gDescrizioneServer, QStringLiteral("MySql: DSN=") + dsn);
        // The variable belongs to the whole process; without this the next tests would go on
        // reading a file of this environment.
        qunsetenv("ODBCINI");
    }

    // The data sources come from the driver manager (here a private
    // odbc.ini): listed once at opening, once more (not twice) on refresh,
    // and the name read from the stored text stays in the box.
    void elencoOrigini()
    {
        cTestEnv env;
        const QString ini = env.dir() + QStringLiteral("/odbc.ini");
        {
            QFile fi(ini);
            QVERIFY(fi.open(QIODevice::WriteOnly));
            // The driver "nessuno" does not exist, and it need not: listing the sources reads only
            // the section names and does not load a driver.
            fi.write("[QuarneloElenco1]\nDriver=nessuno\nDescription=prova\n\n[QuarneloElenco2]\nDriver=nessuno\n");
        }
        qputenv("ODBCINI", ini.toLocal8Bit());
        // Moves the folder of the system-wide ODBC files here too, which keeps the machine's own
        // data sources out of the list.
        qputenv("ODBCSYSINI", env.dir().toLocal8Bit());
        scrivi("DBType", QStringLiteral("0"));
        // "Scelto" is not among the sources of the file, so the box must keep a stored name that
        // the list does not offer.
        scrivi("SqlSrv", QStringLiteral("DSN=Scelto;UID=u;PWD=p"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmOptionServer f;
        f.carica();
        auto* cmb = c<QComboBox>(f, "cmbDSN");
        QStringList voci;
        for (int i = 0; i < cmb->count(); ++i)
            voci << cmb->itemText(i);
        QVERIFY2(voci.contains(QStringLiteral("QuarneloElenco1")), qPrintable(voci.join(u',')));
        QVERIFY(voci.contains(QStringLiteral("QuarneloElenco2")));
        QCOMPARE(cmb->currentText(), QStringLiteral("Scelto"));
        // Two lists of the same file must have the same length: refreshing has to empty the box
        // before filling it again.
        const int n = cmb->count();
        c<QToolButton>(f, "cmdRefresh")->click();
        QCOMPARE(cmb->count(), n);
        QCOMPARE(cmb->currentText(), QStringLiteral("Scelto"));

        // Picking an entry rebuilds the text at once.
        cmb->setCurrentIndex(voci.indexOf(QStringLiteral("QuarneloElenco2")));
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT cmb->activated(cmb->currentIndex());
        // Only the data source changes; user and password are taken from their boxes, where
        // loading had put u and p.
        QCOMPARE(f.connessione(), QStringLiteral("DSN=QuarneloElenco2;UID=u;PWD=p"));

        // The ODBC button tells where data sources are configured.
        c<QPushButton>(f, "cmdODBC")->click();
        // The message must name the file in use, here the private one set through ODBCINI, and the
        // command that prints the ODBC configuration.
        QVERIFY(env.msg().texts().last().contains(ini));
        QVERIFY(env.msg().texts().last().contains(QStringLiteral("odbcinst -j")));
        qunsetenv("ODBCINI");
        qunsetenv("ODBCSYSINI");
    }
};

// Each test sets up its own settings and environment, so a single one can be run by giving its
// name on the command line.
QTEST_MAIN(TestFrmOptionServer)
#include "tst_frmOptionServer.moc"
