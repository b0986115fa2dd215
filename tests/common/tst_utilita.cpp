// File tests and copies, dialogs through the facade, the debug log,
// versions, the Windows-1252 text of exports, and the stock reads (the
// stock of a product in a warehouse is the sum of its layers there).

#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cPaths.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Writes the bytes unchanged, replacing whatever the file held. It returns true only if every byte
// was accepted, so a test that wraps it in QVERIFY stops at a failed setup instead of judging the
// function under test on a missing or short file.
bool scrivi(const QString& file, const QByteArray& dati)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(dati) == dati.size();
}

// Opened without text mode, so line ends come back exactly as stored. A file that cannot be opened
// gives the same empty array as an empty file, which is why the tests compare with contents that
// are not empty.
QByteArray leggi(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
}

// Qt Test runs each private slot as a test, and a slot ending in "_data" supplies the rows for the
// one it is named after. Tests that need files, dialogs or a database build their own cTestEnv as
// a local, so no fixture is shared between them. Several slots carry the name of the function they
// test: the leading "::" in the calls is needed, because inside the class the plain name finds the
// slot.
class TestUtilita : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void GetPathFromFile_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("cartella");
        QTest::newRow("file") << "/a/b/c.txt" << "/a/b";
        // What follows the last slash is dropped, even when it is nothing: "/a/b/" is read as an
        // empty name inside "/a/b", whose folder part then comes back as "/a".
        QTest::newRow("cartella con barra finale") << "/a/b/" << "/a";
        QTest::newRow("radice") << "/c.txt" << "/";
        // A bare name has no folder, and the result is empty rather than ".".
        QTest::newRow("solo nome") << "c.txt" << "";
        QTest::newRow("relativo") << "dati/c.txt" << "dati";
    }
    void GetPathFromFile()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, cartella);
        QCOMPARE(::GetPathFromFile(percorso), cartella);
    }

    // fileExist counts hidden files, esisteFile only normal ones.
    void fileNascostiECartelle()
    {
        cTestEnv env;
        const QString d = env.dir();
        QVERIFY(scrivi(d + QStringLiteral("/normale.txt"), "x"));
        QVERIFY(scrivi(d + QStringLiteral("/.nascosto"), "x"));
        QVERIFY(QDir(d).mkdir(QStringLiteral("cartella")));
        QVERIFY(fileExist(d + QStringLiteral("/normale.txt")));
        QVERIFY(esisteFile(d + QStringLiteral("/normale.txt")));
        QVERIFY(fileExist(d + QStringLiteral("/.nascosto")));
        QVERIFY(!esisteFile(d + QStringLiteral("/.nascosto")));
        // A folder is not a file for either function, although the path exists.
        QVERIFY(!fileExist(d + QStringLiteral("/cartella")));
        QVERIFY(!esisteFile(d + QStringLiteral("/cartella")));
        QVERIFY(!fileExist(d + QStringLiteral("/manca.txt")));
        // esisteFile also takes patterns, and one matching normal file is enough: "norm?le.*"
        // finds "normale.txt", with "?" standing for the "a".
        QVERIFY(esisteFile(d + QStringLiteral("/*.txt")));
        QVERIFY(esisteFile(d + QStringLiteral("/norm?le.*")));
        QVERIFY(!esisteFile(d + QStringLiteral("/*.xyz")));
        // Spelling out the leading dot does not make a pattern reach hidden files.
        QVERIFY(!esisteFile(d + QStringLiteral("/.nas*")));
        QVERIFY(!esisteFile(QString()));
    }

    void cancellaFile()
    {
        cTestEnv env;
        const QString f = env.dir() + QStringLiteral("/via.txt");
        const QString nascosto = env.dir() + QStringLiteral("/.resta");
        QVERIFY(scrivi(f, "x"));
        QVERIFY(scrivi(nascosto, "x"));
        QVERIFY(::cancellaFile(f));
        QVERIFY(!QFile::exists(f));
        // The file is already gone, so the second call reports false: true means that something
        // was deleted.
        QVERIFY(!::cancellaFile(f));
        // A hidden file is refused and stays on disk, in line with esisteFile, which does not see
        // it either.
        QVERIFY(!::cancellaFile(nascosto));
        QVERIFY(QFile::exists(nascosto));
    }

    void copiaSostituisceESposta()
    {
        cTestEnv env;
        const QString a = env.dir() + QStringLiteral("/a.txt");
        const QString b = env.dir() + QStringLiteral("/b.txt");
        QVERIFY(scrivi(a, "nuovo contenuto"));
        QVERIFY(scrivi(b, "vecchio"));
        QVERIFY(copiaFile(a, b));
        QCOMPARE(leggi(b), QByteArray("nuovo contenuto"));
        QVERIFY(QFile::exists(a));
        const QString c = env.dir() + QStringLiteral("/c.txt");
        // The third argument turns the copy into a move: the source is removed once the target is
        // in place. Of the three names used here only "b.txt" and "c.txt" are left, which is the
        // count of 2 checked below.
        QVERIFY(copiaFile(a, c, true));
        QCOMPARE(leggi(c), QByteArray("nuovo contenuto"));
        QVERIFY(!QFile::exists(a));
        // No temporary file stays behind.
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A copy that fails never destroys the target it was to replace (the
    // target used to be deleted before the copy was tried).
    void copiaFallitaLasciaIlVecchio_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::newRow("origine mancante") << "manca.txt";
        // This source exists, since the test creates the folder, but it cannot be copied as a
        // file. It fails differently from the missing name above.
        QTest::newRow("origine cartella") << "cartella";
    }
    void copiaFallitaLasciaIlVecchio()
    {
        QFETCH(QString, origine);
        cTestEnv env;
        QVERIFY(QDir(env.dir()).mkdir(QStringLiteral("cartella")));
        const QString b = env.dir() + QStringLiteral("/b.txt");
        QVERIFY(scrivi(b, "vecchio"));
        QVERIFY(!copiaFile(env.dir() + u'/' + origine, b));
        QCOMPARE(leggi(b), QByteArray("vecchio"));
        QVERIFY(!copiaFile(env.dir() + u'/' + origine, b, true));
        QCOMPARE(leggi(b), QByteArray("vecchio"));
    }

    void copiaSuSeStessa()
    {
        cTestEnv env;
        const QString a = env.dir() + QStringLiteral("/a.txt");
        QVERIFY(scrivi(a, "unico"));
        // Moving a file onto itself must succeed and do nothing. Copying and then deleting the
        // source would lose the only copy.
        QVERIFY(copiaFile(a, a, true));
        QCOMPARE(leggi(a), QByteArray("unico"));
        // "/./a.txt" is another spelling of the same file, so comparing the two paths as plain
        // text would not recognise it.
        QVERIFY(copiaFile(a, env.dir() + QStringLiteral("/./a.txt")));
        QCOMPARE(leggi(a), QByteArray("unico"));
    }

    void copiaInCartellaMancante()
    {
        cTestEnv env;
        const QString a = env.dir() + QStringLiteral("/a.txt");
        QVERIFY(scrivi(a, "x"));
        // The move flag is set on purpose: the source may be deleted only after a copy that
        // worked, and here the target folder does not exist.
        QVERIFY(!copiaFile(a, env.dir() + QStringLiteral("/manca/b.txt"), true));
        QVERIFY(QFile::exists(a));
    }

    // The input alternates description and patterns, separated by "|". Each pair becomes
    // "description (patterns)", with spaces in place of ";" between patterns and ";;" between
    // filters.
    void filtroDialogo_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("csv") << "File CSV standard (*.csv)|*.csv" << "File CSV standard (*.csv)";
        QTest::newRow("senza parentesi") << "Immagini|*.bmp;*.jpg" << "Immagini (*.bmp *.jpg)";
        // Parentheses already in the description are replaced by the converted patterns, not
        // followed by a second pair.
        QTest::newRow("parentesi originali") << "Immagini (*.bmp;*.jpg)|*.bmp;*.jpg" << "Immagini (*.bmp *.jpg)";
        QTest::newRow("due filtri") << "Database (*.db)|*.db|Tutti i file|*.*"
                                    << "Database (*.db);;Tutti i file (*.*)";
        // Without any "|" the text is taken to be in Qt's form already and passes unchanged.
        QTest::newRow("forma Qt") << "Database (*.db)" << "Database (*.db)";
    }
    void filtroDialogo()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, atteso);
        QCOMPARE(::filtroDialogo(filtro), atteso);
    }

    void dialoghiDelFacade()
    {
        cTestEnv env;
        // An answer serves one dialog only: the first call uses it up, and the next one finds none
        // and counts as cancelled.
        env.msg().answerFiles({QStringLiteral("/x/uno.csv")});
        QCOMPARE(showFileDialog(false, QStringLiteral("CSV|*.csv"), true), QStringLiteral("/x/uno.csv"));
        QCOMPARE(showFileDialog(false, QStringLiteral("CSV|*.csv"), false), QString()); // cancelled
        env.msg().answerFiles({QStringLiteral("/x/a"), QStringLiteral("/x/b")});
        QStringList tutti;
        // With several files chosen the return value is just the first; the full list comes back
        // through the last argument.
        QCOMPARE(showFileDialog(true, QString(), false, QString(), &tutti), QStringLiteral("/x/a"));
        QCOMPARE(tutti.size(), 2);
        env.msg().answerFiles({QStringLiteral("/x/logo.png")});
        QCOMPARE(apriFileDialog(QStringLiteral("Immagini|*.png"), QStringLiteral("  ")), QStringLiteral("/x/logo.png"));
        // The cancelled dialog is counted among the four, and cancelling shows no message.
        QCOMPARE(env.msg().count(cScriptedCall::File), 4);
        QCOMPARE(env.msg().count(cScriptedCall::Message), 0);
    }

    void scriviDebug()
    {
        cTestEnv env;
        ::scriviDebug(QStringLiteral("prima riga"));
        ::scriviDebug(QStringLiteral("seconda"));
        const QString testo = QString::fromUtf8(leggi(env.programFolder() + QStringLiteral("/debug.txt")));
        // The time stamp changes at every run, so only its shape is checked: eight digits, a
        // hyphen, six digits. The order of the two lines shows that the second call appends, and
        // each line must end in CR LF.
        static const QRegularExpression re(
            QStringLiteral("^\\d{8}-\\d{6} prima riga\\r\\n\\d{8}-\\d{6} seconda\\r\\n$"));
        QVERIFY2(re.match(testo).hasMatch(), qPrintable(testo));
    }

    void getVersion()
    {
        // Each part is read as a number, which drops the leading zeros: "09" gives 9 and "0049"
        // gives 49. Parts that are absent become 0, as "2" shows.
        QCOMPARE(::getVersion(QStringLiteral("1.09.0049")), QStringLiteral("1.9.49"));
        QCOMPARE(::getVersion(QStringLiteral("2")), QStringLiteral("2.0.0"));
        // Without an argument the application's own version is used. This setting belongs to the
        // whole process and outlives the test.
        QCoreApplication::setApplicationVersion(QStringLiteral("3.01.0002"));
        QCOMPARE(::getVersion(), QStringLiteral("3.1.2"));
    }

    void versionCompare_data()
    {
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("successiva");
        QTest::addColumn<bool>("errore");
        // Parts compare as numbers: 10 is greater than 9, although as text "1.10" sorts before
        // "1.9".
        QTest::newRow("minore più lunga") << "1.10.0" << true << false;
        QTest::newRow("uguale") << "1.9.49" << false << false;
        QTest::newRow("precedente") << "1.8.99" << false << false;
        // Two parts are enough here because 2 against 1 already decides. "1.9" in the last row
        // ties on both parts and needs the third, which is an error.
        QTest::newRow("maggiore a due parti") << "2.0" << true << false;
        QTest::newRow("zeri iniziali") << "1.09.050" << true << false;
        QTest::newRow("parte mancante") << "1.9" << false << true;
    }
    void versionCompare()
    {
        QFETCH(QString, b);
        QFETCH(bool, successiva);
        QFETCH(bool, errore);
        cTestEnv env;
        QCOMPARE(::versionCompare(QStringLiteral("1.9.49"), b), successiva);
        // The error case returns false too, just like "not newer", so only the error window tells
        // them apart.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), errore ? 1 : 0);
        if (errore)
            QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("Err_versionCompare"));
    }

    void nomeComputer()
    {
        QVERIFY(!getNomeComputer().isEmpty());
    }

    void existsInCollection()
    {
        QObject a;
        // "P_2" is a key with a null pointer, and it must count as absent.
        QHash<QString, QObject*> c{{QStringLiteral("P_1"), &a}, {QStringLiteral("P_2"), nullptr}};
        QVERIFY(::existsInCollection(QStringLiteral("P_1"), c));
        QVERIFY(!::existsInCollection(QStringLiteral("P_2"), c));
        QVERIFY(!::existsInCollection(QStringLiteral("P_3"), c));
        const QMap<QString, QString> testi{{QStringLiteral("x"), QStringLiteral("y")}};
        // The key is there, but its value is a string and not an object, so the answer is still
        // false.
        QVERIFY(!::existsInCollection(QStringLiteral("x"), testi));
    }

    void windows1252()
    {
        QCOMPARE(toWindows1252(QStringLiteral("abc;")), QByteArray("abc;"));
        // The euro sign and the curly quotes lie between 0x80 and 0x9F, where Windows-1252 differs
        // from Latin-1, so a plain Latin-1 conversion would fail here. The accented letters have
        // the same byte in both.
        QCOMPARE(toWindows1252(QStringLiteral("\u20ACàè\u201C\u201D\u2019")), QByteArray("\x80\xE0\xE8\x93\x94\x92"));
        // Characters the code page lacks become one "?" each.
        QCOMPARE(toWindows1252(QStringLiteral("\u6F22x\U0001F600")), QByteArray("?x?"));
    }

    // The stock of a product in a warehouse is the sum of its layers (one
    // per unit cost) there, not the first layer the query happens to give.
    void giacenze()
    {
        cTestEnv env;
        env.useSqlite();
        const QStringList righe{
            QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, \u00A4M1\u00A4, \u00A4Sede\u00A4)"),
            QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (2, \u00A4M2\u00A4, \u00A4Negozio\u00A4)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, GIACENZA) VALUES (100, \u00A4P100\u00A4, 12.5)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, GIACENZA) VALUES (101, \u00A4P101\u00A4, 0)"),
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 1, 2, 10)"),
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 1, 2.5, 4.5)"),
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 1, 3, -2)"),
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 2, 2, 7)"),
        };
        for (const QString& sql : righe)
            QVERIFY2(esegui(sql), qPrintable(sql));

        // The layers of both warehouses add up to 19.5, so 12.5 shows that this total is read from
        // the product's GIACENZA column and not summed from the layers.
        QCOMPARE(getGiacenzaProdotto(100), 12.5);
        QCOMPARE(getGiacenzaProdotto(999), 0.0);
        QCOMPARE(getGiacenzaProdottoMagazzino(100, 1), 12.5);
        // The warehouse key may also arrive as text.
        QCOMPARE(getGiacenzaProdottoMagazzino(100, QStringLiteral("2")), 7.0);
        QCOMPARE(getGiacenzaProdottoMagazzino(101, 1), 0.0);
        QCOMPARE(getGiacenzaProdottoMagazzino(100, 3), 0.0);
        // A null warehouse gives 0, like a product without layers or an unknown warehouse, and
        // none of these cases shows a message.
        QCOMPARE(getGiacenzaProdottoMagazzino(100, QVariant()), 0.0);
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A Null stock also reads as 0 but opens an error window, unlike the unknown product 999
    // above, which gives 0 silently. The connection count must be back at zero after the error as
    // well.
    void giacenzaNullaSegnalata()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, GIACENZA) VALUES (100, \u00A4P100\u00A4, Null)")));
        QCOMPARE(getGiacenzaProdotto(100), 0.0);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("getGiacenzaProdotto"));
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(TestUtilita)
#include "tst_utilita.moc"
