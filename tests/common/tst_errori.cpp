// The error path: the "Err.log" block, where it is written, the error
// window through the facade, the notifier's two routes and the exit.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmWarning.h"
#include "platform/cPaths.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Runs the error path end to end and compares what reached the user with what reached the log.
// Tests that need the program around them build a cTestEnv first, then trigger an error through
// segnalaErrore, segnalaEccezione or a failing call on ado(), and read the result from the calls
// recorded by env.msg() and from the file at fileErrLog(). Three tests take their rows from a
// _data slot, and the last two drive frmWarning directly. The tests work on program globals such
// as gStrConnection, gCError and gUsaEvtErrore, so the environment has to exist before they are
// set.
class TestErrori : public QObject
{
    Q_OBJECT
    static QString readLog()
    {
        // The path is asked for on each read because a test may move the program folder between
        // two errors.
        QFile f(fileErrLog());
        // Opened without the Text flag, so the \r\n line ends arrive unchanged and can be
        // compared. A log that cannot be opened gives an empty string: a check that something is
        // absent would pass on it, so pair it with a check that something is present.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

private Q_SLOTS:
    // The block is built from a given time, not the clock, so the whole text can be compared. The
    // single-digit values prove the zero padding: 5 March 2013, 9:04:07 becomes 05/03/2013
    // 09:04:07.
    void blockIsExact()
    {
        ErroreCorrente e{-2147217900, QStringLiteral("Sintassi errata"), QStringLiteral("QSQLITE")};
        const QString b = bloccoErrLog(QDateTime(QDate(2013, 3, 5), QTime(9, 4, 7)), e, QStringLiteral("frmIva"),
                                       QStringLiteral("saveRecord"), QStringLiteral("SQL=x"));
        // Every line ends in \r\n, the last included, so the next block can be appended without a
        // separator of its own.
        QCOMPARE(b, QString(80, u'*') + QStringLiteral("\r\n"
                                                       "Data   05/03/2013 09:04:07\r\n"
                                                       "Err.N. -2147217900\r\n"
                                                       "Descr. Sintassi errata\r\n"
                                                       "Source QSQLITE\r\n"
                                                       "Modulo frmIva.saveRecord\r\n"
                                                       "Avanz. SQL=x\r\n"));
    }

    void errorBeforeMainWindowLogsAndShows()
    {
        cTestEnv env;
        // The last argument is three blanks. The log keeps them as given, so the Avanz. line
        // checked below has four spaces: one from the label and three from the argument.
        segnalaErrore(5, QStringLiteral("Primo"), QStringLiteral("TOLVX::cTest"), QStringLiteral("bQuarnelo"),
                      QStringLiteral("uno"), QStringLiteral("   "));
        segnalaErrore(6, QStringLiteral("Secondo"), QStringLiteral("TOLVX::cTest"), QStringLiteral("bQuarnelo"),
                      QStringLiteral("due"));
        // Two errors, two windows: the first report must leave nothing behind that holds back the
        // second.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 2);
        const ErrorWindowData w = env.msg().calls().first().error;
        QCOMPARE(w.numero, 5);
        QCOMPARE(w.modulo, QStringLiteral("bQuarnelo"));
        QCOMPARE(w.routine, QStringLiteral("uno"));
        QCOMPARE(w.origine, QStringLiteral("TOLVX::cTest"));
        // Log in the program folder, blocks appended one after the other.
        QCOMPARE(fileErrLog(), env.programFolder() + QStringLiteral("/Err.log"));
        const QString log = readLog();
        // The line end is part of the searched text, so a row of asterisks can match only once.
        // Two matches mean the second block was added after the first and did not replace it.
        QCOMPARE(log.count(QString(80, u'*') + QStringLiteral("\r\n")), 2);
        QVERIFY(log.contains(QStringLiteral("Modulo bQuarnelo.uno\r\nAvanz.    \r\n")));
        QVERIFY(log.contains(QStringLiteral("Descr. Secondo\r\n")));
        // The flag must be down again once both reports have returned.
        QVERIFY(!gErroreInCorso);
    }

    // The log holds statements with business data: only its owner reads it,
    // from its first line on; a log left readable by an older version is
    // closed at the next error.
    void logIsOwnerOnly()
    {
        cTestEnv env;
        const QFileDevice::Permissions soloUtente = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Keeps only the owner, group and other bits. On Unix QFile::permissions also sets the
        // ReadUser and WriteUser flags for the current user, and with those left in, the
        // comparison with soloUtente would fail on a correct file.
        auto permessi = [] {
            return QFile::permissions(fileErrLog())
                & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                   | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                   | QFileDevice::ExeOther);
        };
        // The log must not exist yet, so that the next report is the one that creates it and the
        // mode checked is the one given at creation.
        QVERIFY(!QFile::exists(fileErrLog()));
        segnalaErrore(1, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("r"));
        QCOMPARE(permessi(), soloUtente);
        // Opens the log to group and others, 0600 to 0644, to stand for the older file. The next
        // report has to bring it back to 0600.
        QVERIFY(QFile::setPermissions(fileErrLog(), soloUtente | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        segnalaErrore(2, QStringLiteral("y"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("r"));
        QCOMPARE(permessi(), soloUtente);
        // Closing the permissions must not cost the entry: the second block has to be in the file
        // too.
        QVERIFY(readLog().contains(QStringLiteral("Descr. y")));
    }

    void logFallsBackToUserFolder()
    {
        cTestEnv env;
        // A program folder that cannot be written (a path under a file).
        QFile blocker(env.dir() + QStringLiteral("/file"));
        // An empty regular file is enough. A folder below it cannot be created by any user, while
        // a folder merely marked read-only would still be writable for root.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cPaths::setProgramFolder(env.dir() + QStringLiteral("/file/prog"));
        segnalaErrore(1, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("r"));
        // Asked after the report, the path has moved from the program folder to the data folder of
        // the environment.
        QCOMPARE(fileErrLog(), env.dir() + QStringLiteral("/data/Err.log"));
        QVERIFY(readLog().contains(QStringLiteral("Descr. x")));
        // With no writable place at all, the window still shows.
        cPaths::setUserDataFolder(env.dir() + QStringLiteral("/file/data"));
        // Now the data folder also lies below the regular file, so both places fail. The count of
        // 2 covers this report and the one before.
        segnalaErrore(2, QStringLiteral("y"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("r"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 2);
    }

    void notifierRoutes()
    {
        cTestEnv env;
        // The notifier has to exist before the spy can attach to it and before the event route can
        // be taken.
        gCError = std::make_unique<cError>();
        QSignalSpy spy(gCError.get(), &cError::evtErrore);
        gUsaEvtErrore = true;
        segnalaErrore(1, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("frmX"), QStringLiteral("p"),
                      QStringLiteral("info"));
        // Raised as the event: nobody listens, so nothing is logged or shown.
        QCOMPARE(spy.count(), 1);
        // Argument 0 of the signal carries the module and argument 2 the advanced text, so a
        // change in the order of the signal's parameters shows up here.
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("frmX"));
        QCOMPARE(spy.first().at(2).toString(), QStringLiteral("info"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        // The notifier stays alive and only the flag goes down, which shows that the flag picks
        // the route, not the mere presence of gCError. The spy stays at 1 while the window count
        // goes from 0 to 1.
        gUsaEvtErrore = false;
        segnalaErrore(1, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("frmX"), QStringLiteral("p"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
    }

    void leavingEndsTheProgram()
    {
        cTestEnv env;
        bool ended = false;
        bool releasedBeforeEnd = false;
        // Takes the place of the real exit, so the test process survives. The lambda refers to two
        // locals, so it may run only while this test is on the stack.
        setTerminaProgramma([&] {
            ended = true;
            // Read at the moment of the exit: a check after segnalaErrore has returned could not
            // tell whether the globals were released before or after the program was ended.
            releasedBeforeEnd = !gAdoSqlServer && !gCError;
        });
        ado(); // a live access object
        // 0 is the answer for leaving the program, the same value frmWarning keeps in lAction when
        // it is cancelled or closed by its frame.
        env.msg().answerErrorWindow(0);
        segnalaErrore(1, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("r"));
        QVERIFY(ended);
        QVERIFY(releasedBeforeEnd);
    }

    // segnalaEccezione is not handed the exception, so it has to pick up the one being handled. It
    // must therefore be called from inside a catch block, as both cases here do.
    void exceptionsBecomeCurrentError()
    {
        cTestEnv env;
        try {
            throw cErrore(91, QStringLiteral("Variabile oggetto non impostata"), QStringLiteral("TOLVX::cTest"));
        } catch (...) {
            segnalaEccezione(QStringLiteral("cTest"), QStringLiteral("fai"));
        }
        try {
            throw std::runtime_error("boom");
        } catch (...) {
            segnalaEccezione(QStringLiteral("cTest"), QStringLiteral("fai"));
        }
        QCOMPARE(env.msg().calls().at(0).error.numero, 91);
        // A standard exception carries no number and is reported as 9999, with the text of what()
        // as its description. A cErrore keeps its own number, 91 in the first case.
        QCOMPARE(env.msg().calls().at(1).error.numero, 9999);
        QCOMPARE(env.msg().calls().at(1).error.descrizione, QStringLiteral("boom"));
    }

    void connectionPasswordMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // The mask is as long as the value, 8 characters here, and the key keeps the spelling it
        // came with. The text after the next semicolon must survive. Port 1 on the local machine
        // makes the connection attempt fail, which is what gets the string reported.
        QTest::newRow("upper") << "Server=127.0.0.1;Port=1;Uid=sa;PWD=Segreto1;Database=q"
                               << "Server=127.0.0.1;Port=1;Uid=sa;PWD=********;Database=q";
        QTest::newRow("mixed case long name") << "Server=127.0.0.1;Port=1;User=sa;passWORD=Segreto1"
                                              << "Server=127.0.0.1;Port=1;User=sa;passWORD=********";
        // A semicolon inside braces does not end the value. Braces and semicolon are masked with
        // the rest, so the 11 characters of the value become 11 asterisks; the quoted row below
        // follows the same rule.
        QTest::newRow("braced") << "Server=127.0.0.1;Port=1;Uid=sa;Pwd={Segr;eto1}"
                                << "Server=127.0.0.1;Port=1;Uid=sa;Pwd=***********";
        QTest::newRow("quoted") << "Server=127.0.0.1;Port=1;Uid=sa;Pwd=\"Segr;eto1\";Database=q"
                                << "Server=127.0.0.1;Port=1;Uid=sa;Pwd=***********;Database=q";
    }

    void connectionPasswordMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        cTestEnv env;
        gStrConnection = text;
        // Type 2 goes with a server connection string; the tests on a database file use type 1.
        ado().setTipoServer(2);
        QVERIFY(!ado().Connect(QStringLiteral("test.connect"), 2));
        // A failed attempt must not stay on the connection stack, or later disconnect calls would
        // no longer pair up.
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        const ErrorWindowData e = env.msg().calls().first().error;
        // The name handed to Connect is appended to the routine, so the report tells which caller
        // wanted the connection.
        QCOMPARE(e.routine, QStringLiteral("Connect -> test.connect"));
        QCOMPARE(e.avanzate, QStringLiteral("sStrConnection=") + masked);
        // The log holds the block with the masked text, never the password.
        const QString log = readLog();
        QVERIFY(log.contains(QStringLiteral("Modulo cAdoSqlServer.Connect -> test.connect\r\nAvanz. sStrConnection=") + masked
                             + QStringLiteral("\r\n")));
        // The two searches cover the parts on either side of the semicolon in the braced and
        // quoted rows. A mask that stopped at the semicolon would hide the first part and still
        // leave the second in the log.
        QVERIFY(!log.contains(QStringLiteral("Segr")));
        QVERIFY(!log.contains(QStringLiteral("eto1")));
        QVERIFY(!e.descrizione.contains(QStringLiteral("Segr")));
        QVERIFY(!e.descrizione.contains(QStringLiteral("eto1")));
        // No server there: the window says what to do, the driver's text below.
        QVERIFY2(e.descrizione.startsWith(QStringLiteral("Il server del database non risponde")), qPrintable(e.descrizione));
        // A blank line separates the program's sentence from the driver's text.
        QVERIFY(e.descrizione.contains(QStringLiteral("\n\n")));
        QVERIFY(log.contains(QStringLiteral("Descr. Il server del database non risponde")));
        QVERIFY(!ado().getStrConnection().contains(QStringLiteral("Segr")));
        // A silent attempt reports nothing.
        env.msg().clear();
        // The messages were cleared just before, so a size of 0 means that this attempt alone
        // recorded no call of any kind.
        QVERIFY(!ado().Connect(QStringLiteral("test.connect"), 2, false, true));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The common database errors in words, with what to do; any other
    // error gets no sentence of its own (descrizioneMostrata gives it the
    // general one).
    void spiegazioni_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("solaLettura"); // "file", "cartella" or nothing
        QTest::addColumn<QString>("attesa");      // the sentence's start; empty: none
        const QString ro = QStringLiteral("attempt to write a readonly database");
        const QString file = QStringLiteral("Il file del database \u00AB");
        const QString cartella = QStringLiteral("La cartella del database \u00AB");
        const QString nessuno = QStringLiteral("Il database è di sola lettura");
        const QString pieno = QStringLiteral("Il disco del database");
        // Starts with the same words as the sentence for a read-only file. The test slot tells the
        // two apart by what follows: the path for the read-only rows, the advice to restore a
        // backup for the damaged file.
        const QString danno = QStringLiteral("Il file del database \u00AB");
        const QString usato = QStringLiteral("Il record è ancora usato altrove");
        const QString server = QStringLiteral("Il server del database non risponde");
        QTest::newRow("sqlite file di sola lettura") << "QSQLITE" << qint64(8) << ro << "file" << file;
        QTest::newRow("sqlite cartella di sola lettura") << "QSQLITE" << qint64(8) << ro << "cartella" << cartella;
        // With "entrambi" both the file and its folder are made read-only, and the sentence about
        // the file wins.
        QTest::newRow("sqlite file e cartella") << "QSQLITE" << qint64(8) << ro << "entrambi" << file;
        // SQLite's extended codes keep the primary code in the low byte: 1032 is 4 * 256 + 8, so
        // it is still the read-only error 8. With neither file nor folder marked, the general
        // read-only sentence is expected.
        QTest::newRow("sqlite sola lettura altrove") << "QSQLITE" << qint64(1032) << ro << "" << nessuno;
        QTest::newRow("sqlite non apribile, cartella") << "QSQLITE" << qint64(14) << "unable to open database file"
                                                        << "cartella" << cartella;
        QTest::newRow("sqlite non apribile") << "QSQLITE" << qint64(14) << "unable to open database file" << ""
                                             << "Non si può aprire il file del database \u00AB";
        QTest::newRow("sqlite disco pieno") << "QSQLITE" << qint64(13) << "database or disk is full" << "" << pieno;
        QTest::newRow("sqlite danneggiato") << "QSQLITE" << qint64(11) << "database disk image is malformed" << ""
                                            << danno;
        // The number is -1 and says nothing about the cause, so this row can only be recognised by
        // its text. The row for a database locked at connection time works the same way.
        QTest::newRow("sqlite non un database") << "QSQLITE" << qint64(-1) << "file is not a database" << "" << danno;
        // 787 is 3 * 256 + 19 and 1811 is 7 * 256 + 19. The other constraint rows, 275, 1299 and
        // 2067, share the primary code 19 as well, so the low byte alone cannot choose between
        // their sentences.
        QTest::newRow("sqlite record usato") << "QSQLITE" << qint64(787) << "FOREIGN KEY constraint failed" << ""
                                             << usato;
        QTest::newRow("sqlite record usato, restrict") << "QSQLITE" << qint64(1811) << "FOREIGN KEY constraint failed"
                                                       << "" << usato;
        // An insert or update whose referenced record is gone: the access
        // object has written the sentence already; the server's 1452 alone
        // gets the general one, never the delete's.
        const QString mancante = QStringLiteral("Il salvataggio non è riuscito: un record a cui si riferisce");
        // Same number as the row for a record still in use. Only the text, which already opens
        // with a sentence, tells them apart, so a choice made on 787 alone would add the wrong
        // explanation.
        QTest::newRow("sqlite riferimento mancante, già detto")
            << "QSQLITE" << qint64(787)
            << "Il salvataggio non è riuscito: il prodotto \u00ABP1\u00BB (chiave 4) non esiste più.\n\nFOREIGN KEY "
               "constraint failed"
            << "" << "";
        QTest::newRow("mariadb riferimento mancante")
            << "QMYSQL" << qint64(1452) << "Cannot add or update a child row: a foreign key constraint fails" << ""
            << mancante;
        // Code 1 is SQLite's generic error. Here it gets no sentence, while the row with "no such
        // table" has the same number and does get one, so the text has to be looked at.
        QTest::newRow("sqlite altro") << "QSQLITE" << qint64(1) << "near \"SELEC\": syntax error" << "" << "";
        // Another program keeping the database busy past the wait.
        const QString occupato = QStringLiteral("Un altro programma sta tenendo occupato il database");
        QTest::newRow("sqlite occupato") << "QSQLITE" << qint64(5) << "database is locked" << "" << occupato;
        // 517 is 2 * 256 + 5, the busy error in its extended form, and gets the same sentence as
        // plain 5.
        QTest::newRow("sqlite occupato, istantanea") << "QSQLITE" << qint64(517) << "database is locked" << ""
                                                     << occupato;
        QTest::newRow("sqlite tabella bloccata") << "QSQLITE" << qint64(6) << "database table is locked" << ""
                                                 << occupato;
        QTest::newRow("sqlite occupato alla connessione") << "QSQLITE" << qint64(-1) << "database is locked" << ""
                                                          << occupato;
        QTest::newRow("mariadb attesa finita") << "QMYSQL" << qint64(1205)
                                               << "Lock wait timeout exceeded; try restarting transaction" << ""
                                               << occupato;
        QTest::newRow("mariadb stallo") << "QMYSQL" << qint64(1213)
                                        << "Deadlock found when trying to get lock; try restarting transaction" << ""
                                        << occupato;
        // Through ODBC the server's own numbers arrive with a prefixed text, and they must be read
        // as they are for QMYSQL.
        QTest::newRow("odbc stallo") << "QODBC" << qint64(1213) << "[ma-3.1.20]Deadlock found" << "" << occupato;
        // A text longer than its column: the access object names field and
        // limit; reached without that sentence, the general one.
        const QString lungo = QStringLiteral("Il salvataggio non è riuscito: un testo è più lungo");
        QTest::newRow("sqlite troppo lungo") << "QSQLITE" << qint64(275)
                                             << "CHECK constraint failed: length(\"CODICE\") <= 50" << "" << lungo;
        QTest::newRow("mariadb troppo lungo") << "QMYSQL" << qint64(1406) << "Data too long for column 'CODICE' at row 1"
                                              << "" << lungo;
        QTest::newRow("troppo lungo, già detto")
            << "QMYSQL" << qint64(1406)
            << "Il salvataggio non è riuscito: il testo del campo \u00ABCODICE\u00BB di \u00ABProdotti\u00BB supera i "
               "50 caratteri che il campo può contenere.\n\nData too long for column 'CODICE' at row 1"
            << "" << "";
        // Same number, 275, as the row for a text that is too long. Only a CHECK on length() may
        // be explained as such; any other CHECK gets no sentence.
        QTest::newRow("sqlite altro vincolo") << "QSQLITE" << qint64(275) << "CHECK constraint failed: X > 0" << ""
                                              << "";
        const QString unico = QStringLiteral("Il salvataggio non è riuscito: un codice o un numero");
        QTest::newRow("sqlite duplicato") << "QSQLITE" << qint64(2067) << "UNIQUE constraint failed: Marche.CODICE"
                                          << "" << unico;
        const QString obbligatorio = QStringLiteral("Il salvataggio non è riuscito: manca un valore obbligatorio");
        QTest::newRow("sqlite obbligatorio") << "QSQLITE" << qint64(1299) << "NOT NULL constraint failed: Marche.CODICE"
                                             << "" << obbligatorio;
        QTest::newRow("mariadb obbligatorio") << "QMYSQL" << qint64(1048) << "Column 'CODICE' cannot be null" << ""
                                              << obbligatorio;
        const QString struttura = QStringLiteral("La struttura del database non corrisponde");
        QTest::newRow("sqlite tabella mancante") << "QSQLITE" << qint64(1) << "no such table: Prodotti" << ""
                                                 << struttura;
        QTest::newRow("mariadb tabella mancante") << "QMYSQL" << qint64(1146) << "Table 'q.Prodotti' doesn't exist"
                                                  << "" << struttura;
        QTest::newRow("mariadb colonna mancante") << "QMYSQL" << qint64(1054) << "Unknown column 'X' in 'field list'"
                                                  << "" << struttura;
        // An I/O error shares the sentence of the full disk.
        QTest::newRow("sqlite disco") << "QSQLITE" << qint64(10) << "disk I/O error" << "" << pieno;
        QTest::newRow("mariadb utente rifiutato") << "QMYSQL" << qint64(1045) << "Access denied for user 'q'@'x'" << ""
                                                  << "Il server del database ha rifiutato";
        QTest::newRow("mariadb database inesistente") << "QMYSQL" << qint64(1049) << "Unknown database 'q'" << ""
                                                      << "Il database indicato non esiste sul server";
        QTest::newRow("mariadb non raggiungibile") << "QMYSQL" << qint64(2003)
                                                   << "Can't connect to server on '127.0.0.1' (111)" << "" << server;
        QTest::newRow("mariadb socket") << "QMYSQL" << qint64(2002) << "Can't connect to local server" << "" << server;
        QTest::newRow("mariadb record usato") << "QMYSQL" << qint64(1451)
                                              << "Cannot delete or update a parent row: a foreign key constraint fails"
                                              << "" << usato;
        // The server wraps the system's error in its own text; the full disk shows in the Errcode
        // 28 part of the message.
        QTest::newRow("mariadb disco pieno") << "QMYSQL" << qint64(3)
                                             << "Error writing file './q/x' (Errcode: 28 \"No space left on device\")"
                                             << "" << pieno;
        QTest::newRow("mariadb sola lettura") << "QMYSQL" << qint64(1290) << "The MariaDB server is running with the "
                                              "--read-only option" << "" << QStringLiteral("Il server del database accetta solo letture");
        QTest::newRow("mariadb tabella danneggiata") << "QMYSQL" << qint64(1194) << "Table 'x' is marked as crashed"
                                                     << "" << QStringLiteral("Una tabella del database sul server è danneggiata");
        QTest::newRow("mariadb duplicato") << "QMYSQL" << qint64(1062) << "Duplicate entry 'A' for key 'CODICE'" << ""
                                           << unico;
        // 8 means read-only for SQLite, but this error comes from the server. Numbers have to be
        // read together with their origin, so nothing may be recognised here.
        QTest::newRow("mariadb numero di sqlite") << "QMYSQL" << qint64(8) << "x" << "" << "";
        QTest::newRow("odbc non raggiungibile") << "QODBC" << qint64(2003)
                                                << "[ma-3.1.20]Can't connect to server on '127.0.0.1' (111)" << ""
                                                << server;
        // Number and text match SQLite's full disk, yet the origin is the program itself and not a
        // driver, so no sentence is added.
        QTest::newRow("errore del programma") << "TOLVX::cAdoSqlServer" << qint64(13) << "database or disk is full"
                                              << "" << "";
    }

    void spiegazioni()
    {
        QFETCH(QString, origine);
        QFETCH(qint64, numero);
        QFETCH(QString, testo);
        QFETCH(QString, solaLettura);
        QFETCH(QString, attesa);
        cTestEnv env;
        const QString cartella = env.dir() + QStringLiteral("/dati");
        QVERIFY(QDir().mkpath(cartella));
        const QString file = cartella + QStringLiteral("/Q.db");
        // An empty file is enough: the number and the text are passed in, and from the disk only
        // the path and its permissions matter.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const auto lettura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // A folder needs its execute bits to be entered. Without them the file inside could not be
        // examined, and the case would no longer be just a read-only folder.
        const auto accesso = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        if (solaLettura == QLatin1String("file") || solaLettura == QLatin1String("entrambi"))
            QVERIFY(QFile::setPermissions(file, lettura));
        if (solaLettura == QLatin1String("cartella") || solaLettura == QLatin1String("entrambi"))
            QVERIFY(QFile::setPermissions(cartella, lettura | accesso));
        // Has to run while the permissions are lowered. The rows with code 8 and the same text
        // expect different sentences, so the difference can come only from the state of the file
        // and the folder on disk.
        const QString frase = spiegazioneErrore(numero, testo, origine, file);
        // Write access comes back before any check, because a failed check leaves the function at
        // once and the temporary folder could then not be emptied.
        QFile::setPermissions(cartella, lettura | accesso | QFileDevice::WriteOwner);
        QFile::setPermissions(file, lettura | QFileDevice::WriteOwner);
        if (attesa.isEmpty()) {
            QCOMPARE(frase, QString());
            return;
        }
        QVERIFY2(frase.startsWith(attesa), qPrintable(frase));
        if (solaLettura == QLatin1String("file") || solaLettura == QLatin1String("entrambi"))
            QVERIFY2(frase.contains(QDir::toNativeSeparators(file)), qPrintable(frase));
        // The closing quote right after the folder proves that the folder itself is named. The
        // path of the file begins with the same characters but goes on with the file name.
        if (solaLettura == QLatin1String("cartella"))
            QVERIFY2(frase.contains(QDir::toNativeSeparators(cartella) + QStringLiteral("\u00BB")), qPrintable(frase));
        // Only the rows for a damaged file have this start with nothing marked read-only, and
        // their sentence has to point to the restore command.
        if (attesa == QLatin1String("Il file del database \u00AB") && solaLettura.isEmpty())
            QVERIFY2(frase.contains(QStringLiteral("Ripristina Backup")), qPrintable(frase));
    }

    // What the window shows: the driver's text never alone; the program's
    // own texts and those the access object already put in words as they
    // are.
    void descrizioniMostrate_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("attesa"); // the start shown; empty: the text as it is
        const QString generale = QStringLiteral("Il database ha rifiutato l'operazione");
        // spiegazioneErrore has no sentence for this error, as its own table shows. The window
        // must still not show the driver's text alone, so the general sentence goes in front.
        QTest::newRow("sqlite senza frase") << "QSQLITE" << qint64(1) << "near \"SELEC\": syntax error" << generale;
        QTest::newRow("mariadb senza frase") << "QMYSQL" << qint64(1064) << "You have an error in your SQL syntax"
                                             << generale;
        QTest::newRow("odbc senza frase") << "QODBC" << qint64(0) << "[unixODBC] General error" << generale;
        QTest::newRow("occupato") << "QSQLITE" << qint64(5) << "database is locked"
                                  << "Un altro programma sta tenendo occupato il database";
        QTest::newRow("già in parole") << "QSQLITE" << qint64(787)
                                       << "Il salvataggio non è riuscito: il prodotto \u00ABP1\u00BB (chiave 4) non "
                                          "esiste più.\n\nFOREIGN KEY constraint failed"
                                       << "";
        QTest::newRow("del programma") << "TOLVX::cAdoSqlServer" << qint64(9999) << "Testo del Comando SQL non impostato"
                                       << "";
    }
    void descrizioniMostrate()
    {
        QFETCH(QString, origine);
        QFETCH(qint64, numero);
        QFETCH(QString, testo);
        QFETCH(QString, attesa);
        // Works on the values alone, so no environment is set up. The sentence goes in front and
        // the original text stays whole after a blank line; a text that needs no sentence comes
        // back unchanged.
        const QString d = descrizioneMostrata(ErroreCorrente{numero, testo, origine});
        if (attesa.isEmpty()) {
            QCOMPARE(d, testo);
            return;
        }
        QVERIFY2(d.startsWith(attesa), qPrintable(d));
        QVERIFY2(d.endsWith(QStringLiteral("\n\n") + testo), qPrintable(d));
    }

    // The sentences on a real file, through the access object: the window
    // and Err.log show the sentence with the driver's text below it.
    void spiegazioniSuFile()
    {
        cTestEnv env;
        // The database gets a folder of its own, so that making this folder read-only later does
        // not stop Err.log from being written in the program folder.
        const QString cartella = env.programFolder() + QStringLiteral("/dati");
        QVERIFY(QDir().mkpath(cartella));
        const QString file = env.useSqlite(QStringLiteral("dati/Q.db"));
        const auto lettura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto accesso = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // Description of the latest recorded call. At least one call must have been recorded,
        // since last() may not be used on an empty list.
        auto ultima = [&env] { return env.msg().calls().last().error.descrizione; };

        // Read-only: the connection refuses writes; the file, then the
        // folder, marked read-only.
        QVERIFY(ado().Connect(QStringLiteral("test")));
        QVERIFY(ado().executeSQL(QStringLiteral("PRAGMA query_only = 1")));
        QVERIFY(QFile::setPermissions(file, lettura));
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('A', 'a')")));
        QVERIFY2(ultima().startsWith(QStringLiteral("Il file del database \u00AB") + QDir::toNativeSeparators(file)),
                 qPrintable(ultima()));
        QVERIFY2(ultima().contains(QStringLiteral("\n\nattempt to write a readonly database")), qPrintable(ultima()));
        // The file has to be writable again before the folder is marked: with both read-only, the
        // sentence about the file would win.
        QVERIFY(QFile::setPermissions(file, lettura | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(cartella, lettura | accesso));
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('A', 'a')")));
        QFile::setPermissions(cartella, lettura | accesso | QFileDevice::WriteOwner);
        QVERIFY2(ultima().startsWith(QStringLiteral("La cartella del database")), qPrintable(ultima()));
        QVERIFY(ado().executeSQL(QStringLiteral("PRAGMA query_only = 0")));
        // A full disk: the file may not grow.
        const qint64 pagine = ado().getValueBySQL(QStringLiteral("PRAGMA page_count")).toLongLong();
        QVERIFY(pagine > 0);
        // The limit is set to the present number of pages, so a table holding a blob of 1000000
        // bytes cannot find room.
        QVERIFY(ado().executeSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine)));
        QVERIFY(!ado().executeSQL(QStringLiteral("CREATE TABLE Grande AS SELECT zeroblob(1000000) AS X")));
        QVERIFY2(ultima().startsWith(QStringLiteral("Il disco del database")), qPrintable(ultima()));
        QVERIFY2(ultima().contains(QStringLiteral("\n\ndatabase or disk is full")), qPrintable(ultima()));
        ado().disconnect();
        // Two refused INSERTs and the refused CREATE TABLE make three windows; the statements that
        // succeeded opened none.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 3);
        const QString log = readLog();
        QVERIFY(log.contains(QStringLiteral("Descr. La cartella del database")));
        QVERIFY(log.contains(QStringLiteral("database or disk is full")));
        // A damaged file: its header overwritten.
        rilasciaOggettiGlobali();
        // The connections are closed first, by the release above. Then the side files go, because
        // pages left in the write-ahead log could be read in place of the damaged ones and hide
        // the damage.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        QFile f(file);
        // ReadWrite keeps the existing content, where WriteOnly would empty the file. The 100
        // bytes written at the start cover exactly SQLite's header and leave the rest as it was.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'x'));
        f.close();
        env.msg().clear();
        // The release dropped the access object, so ado() makes a new one and the type has to be
        // set again.
        ado().setTipoServer(1);
        QVERIFY(!ado().getNewRecordset(QStringLiteral("SELECT * FROM Marche")));
        // One failing query may report more than once, so only the first window is examined.
        QVERIFY(env.msg().count(cScriptedCall::ErrorWindow) >= 1);
        QVERIFY2(env.msg().calls().first().error.descrizione.contains(QStringLiteral("Ripristina Backup")),
                 qPrintable(env.msg().calls().first().error.descrizione));
        QVERIFY(env.msg().calls().first().error.descrizione.contains(QStringLiteral("not a database")));
    }

    void missingDatabaseFileIsNotCreated()
    {
        cTestEnv env;
        const QString f = env.programFolder() + QStringLiteral("/Manca.db");
        // SQLite by default creates a missing file when it opens it. A wrong path would then look
        // like an empty database, so Connect must refuse and name the path in the error.
        gStrConnection = QStringLiteral("Data Source=") + f;
        ado().setTipoServer(1);
        QVERIFY(!ado().Connect());
        QVERIFY(!QFile::exists(f));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QVERIFY(env.msg().calls().first().error.descrizione.contains(f));
        // A statement on the missing file fails too, and creates nothing.
        QVERIFY(!ado().executeSQL(QStringLiteral("CREATE TABLE X (A INTEGER)")));
        QVERIFY(!QFile::exists(f));
    }

    void failedConnectKeepsCallersConnection()
    {
        cTestEnv env;
        env.useSqlite();
        RecordsetPtr outer = ado().getNewRecordset(QStringLiteral("SELECT 1 AS X"));
        QVERIFY(outer);
        // Kept to check this very connection later: the count alone would not show whether it had
        // been closed and replaced by another.
        ConnessionePtr c1 = ado().getActiveConnection();
        // The file goes away: the nested statements cannot connect.
        const QString saved = gStrConnection;
        // The statements that follow see the new string while the outer connection remains open on
        // the old file.
        gStrConnection = QStringLiteral("Data Source=") + env.programFolder() + QStringLiteral("/Manca.db");
        QVERIFY(!ado().executeSQL(QStringLiteral("UPDATE Iva SET VALORE = 1")));
        QVERIFY(!ado().getNewRecordset(QStringLiteral("SELECT 2")));
        // The failed executeSQL cleans up after itself, while a failed getNewRecordset needs the
        // caller's disconnect just as a successful one does. After this call the count is back to
        // 1, the outer query's own.
        ado().disconnect(); // pairs with the failed query
        // The caller's own connection is still open and on the stack.
        QCOMPARE(ado().getConnectionCount(), 1);
        QCOMPARE(c1->state(), int(cConnessione::adStateOpen));
        gStrConnection = saved;
        // Pairs with the outer query: the count goes from 1 to 0 and the connection held in c1 is
        // closed.
        ado().disconnect();
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(c1->state(), int(cConnessione::adStateClosed));
    }

    void warningWindow()
    {
        frmWarning w;
        // The origin comes last here, while segnalaErrore takes it third, before the module.
        w.fill(-2147217900, QStringLiteral("Descrizione lunga"), QStringLiteral("frmIva"), QStringLiteral("saveRecord"),
               QStringLiteral("  "), QStringLiteral("QSQLITE"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblNumero"))->text(), QStringLiteral("-2147217900"));
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtModulo"))->text(), QStringLiteral("frmIva.saveRecord"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblOrigine"))->text(), QStringLiteral("QSQLITE"));
        auto* avanzate = w.findChild<QPlainTextEdit*>(QStringLiteral("txtAvanzate"));
        // A text of blanks only is replaced by a fixed phrase in the window, while the log keeps
        // the blanks as they are.
        QCOMPARE(avanzate->toPlainText(), QStringLiteral("Nessuna Informazione."));
        // The window has to be shown first: a child of a hidden window is never visible, so the
        // check on the collapsed panel would prove nothing.
        w.show();
        auto* cmd = w.findChild<QPushButton*>(QStringLiteral("cmdAvanzate"));
        QVERIFY(!avanzate->isVisible());
        QCOMPARE(cmd->text(), QStringLiteral("Avanzate >>"));
        // Taken while the panel is closed, as the height to compare with. Opening the panel must
        // enlarge the window, not squeeze the other fields.
        const int collapsed = w.height();
        cmd->click();
        QVERIFY(avanzate->isVisible());
        QCOMPARE(cmd->text(), QStringLiteral("<< Ripristina"));
        QVERIFY(w.height() > collapsed);
        cmd->click();
        QVERIFY(!avanzate->isVisible());
        // Opening and closing the panel is not an answer, so the value is still 0.
        QCOMPARE(w.lAction, 0);
        w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(w.lAction, 1);
        QVERIFY(!w.isVisible());
        // lAction is 1 from the previous answer, so the 0 checked after the cancel button shows
        // that an old answer does not survive.
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
        QCOMPARE(w.lAction, 0);
    }

    void warningClosedByFrameLeaves()
    {
        // Closing by the frame keeps the answer at 0: leave the program.
        frmWarning w;
        // startMe does not return until the window is answered, so the close is queued beforehand
        // and runs inside its event loop. With w as context, the timer is dropped if the window is
        // gone.
        QTimer::singleShot(0, &w, [&] { w.close(); });
        // The final true asks for a window that stays on top, checked through its flags below.
        w.startMe(1, QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("r"), QString(), QStringLiteral("o"), true);
        QCOMPARE(w.lAction, 0);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

// Supplies main() with a QApplication, which the frmWarning tests need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestErrori)
#include "tst_errori.moc"
