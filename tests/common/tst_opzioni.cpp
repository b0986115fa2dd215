// The option table: reading and writing one option (a failed read told
// apart from a missing value), and the loading of every option into its
// program-wide value with the conversions, the rounding of halves to even
// and the values a missing option gives.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "support/cTestEnv.h"

#include <QtTest>
#include <functional>

namespace {
// The program-wide value of an option, as text, for the tables below.
QString valoreGlobale(const QString& nome)
{
    // Each entry is a function, not a value: the map is built once, on the first call, but the
    // global is read when the entry is called, so a later caricaOpzioni() shows in the result.
    static const QHash<QString, std::function<QString()>> m = {
        {QStringLiteral("DecimaliDopo"), [] { return QString::number(gDecimaliDopo); }},
        {QStringLiteral("TipoStampaDistinta"), [] { return QString::number(gTipoStampaDistinta); }},
        {QStringLiteral("ClientePredefinito"), [] { return QString::number(gClientePredefinito); }},
        {QStringLiteral("AnnoCorrente"), [] { return gAnnoCorrente; }},
        {QStringLiteral("PrezzoMedio"), [] { return QString::number(gPrezzoMedio); }},
        {QStringLiteral("BloccaSottoScorta"), [] { return QString::number(int(gBloccaSottoScorta)); }},
        {QStringLiteral("VenditoreChar"), [] { return gVenditoreChar; }},
        {QStringLiteral("PiePagina"), [] { return gPiePagina; }},
        {QStringLiteral("NumeratoreElencoSpeciale"), [] { return QString::number(gNumeratoreElencoSpeciale); }},
    };
    // A name that is no key gives an empty std::function, and calling that throws
    // std::bad_function_call. A new row in the tables below therefore needs its option listed
    // here, in the same letter case.
    return m.value(nome)();
}
}

// Each test that touches the table makes its own cTestEnv and database, writes options there, and
// compares either getOpzione()'s text or the globals after caricaOpzioni().
class TestOpzioni : public QObject
{
    Q_OBJECT

    int righe(const QString& nome)
    {
        // Counts the rows stored under a name, which tells an update from a second insert. The
        // name goes through quoteText, so one with an apostrophe would still make a valid
        // statement.
        return ado()
            .getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Opzioni WHERE NOME = ") + cAdoSqlServer::quoteText(nome))
            .toInt();
    }

private Q_SLOTS:
    // The first write makes the row and the second must change it in place: the count stays 1
    // while the text read back goes from "primo" to "secondo".
    void scritturaInserisceEPoiAggiorna()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("PiePagina"), QStringLiteral("primo")));
        QCOMPARE(righe(QStringLiteral("PiePagina")), 1);
        QVERIFY(setOpzione(QStringLiteral("PiePagina"), QStringLiteral("secondo")));
        QCOMPARE(righe(QStringLiteral("PiePagina")), 1);
        QCOMPARE(getOpzione(QStringLiteral("PiePagina")), QStringLiteral("secondo"));
        // Writes and reads must have given back the connections they took, so the count ends at 0.
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // valore is what is handed to setOpzione and letto is the text that must come back. Numbers
    // use a point as decimal sign, true becomes "-1", and a null value reads as empty text.
    void valoriScrittiComeTesto_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("letto");
        QTest::newRow("apostrofo") << QVariant(QStringLiteral("l'anno d'oro")) << "l'anno d'oro";
        // U+00A4 also delimits text in some SQL of this file, as in the INSERT of
        // mancanteVuotaOFallita. Inside a value it is plain data, single or doubled, and must come
        // back unchanged.
        QTest::newRow("marcatore") << QVariant(QStringLiteral("a\u00A4b\u00A4\u00A4c")) << "a\u00A4b\u00A4\u00A4c";
        QTest::newRow("barra rovescia") << QVariant(QStringLiteral("C:\\dati\\'x")) << "C:\\dati\\'x";
        QTest::newRow("numero") << QVariant(2.5) << "2.5";
        QTest::newRow("intero") << QVariant(12) << "12";
        QTest::newRow("vero") << QVariant(true) << "-1";
        QTest::newRow("falso") << QVariant(false) << "0";
        QTest::newRow("null") << QVariant() << "";
    }
    void valoriScrittiComeTesto()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, letto);
        cTestEnv env;
        env.useSqlite();
        // The option's name holds an apostrophe too, so the quoting of the name is tried in the
        // write and in the read along with that of the value.
        QVERIFY(setOpzione(QStringLiteral("Prova'1"), valore));
        bool ok = false;
        QCOMPARE(getOpzione(QStringLiteral("Prova'1"), &ok), letto);
        QVERIFY(ok);
    }

    // The same texts on MariaDB, where a backslash must not escape.
    void valoriScrittiSuMySql()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        const QString v = QStringLiteral("l'a\\b \u00A4 \"c\"");
        QVERIFY(setOpzione(QStringLiteral("Prova"), v));
        // The second write goes over an existing row, so the update has to carry the same
        // backslash, quotes and marker as the insert did. The count below shows that no second row
        // was made.
        QVERIFY(setOpzione(QStringLiteral("Prova"), QString(v + u'!')));
        QCOMPARE(getOpzione(QStringLiteral("Prova")), v + u'!');
        QCOMPARE(righe(QStringLiteral("Prova")), 1);
    }

    // Three cases give the same empty text: no row, a row holding Null, and a table that cannot be
    // read. Only ok separates them, true for the first two and false for the third.
    void mancanteVuotaOFallita()
    {
        cTestEnv env;
        env.useSqlite();
        bool ok = false;
        QCOMPARE(getOpzione(QStringLiteral("NonEsiste"), &ok), QString());
        QVERIFY(ok);
        // Written as direct SQL so that VALORE holds a real Null, without passing through
        // setOpzione's conversion to text.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES (\u00A4Nulla\u00A4, Null)")));
        ok = false;
        QCOMPARE(getOpzione(QStringLiteral("Nulla"), &ok), QString());
        QVERIFY(ok);
        QCOMPARE(env.msg().calls().size(), 0);

        // A table that cannot be read: empty text, but told apart.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TABLE Opzioni")));
        // ok is still true from the check above, so the false seen next was set by this call.
        QCOMPARE(getOpzione(QStringLiteral("Nulla"), &ok), QString());
        QVERIFY(!ok);
        // Counted before the failing write below, so the one error window belongs to the read.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        // ... and a write that fails says so.
        QVERIFY(!setOpzione(QStringLiteral("Nulla"), QStringLiteral("x")));
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // With those two rows deleted, the load must still give each global a usable value: 0 for
    // numbers, "0" for the year, "%" and "$" for the two characters, and empty text for the
    // footer.
    void tabellaVuota()
    {
        cTestEnv env;
        env.useSqlite();
        // A database made before the working year was seeded: year "0".
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Opzioni WHERE NOME = \u00A4AnnoCorrente\u00A4")));
        // ... and before the price decimals were: it keeps none.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Opzioni WHERE NOME = \u00A4DecimaliDopo\u00A4")));
        caricaOpzioni();
        QCOMPARE(gDecimaliDopo, qint16(0));
        QCOMPARE(gClientePredefinito, 0);
        QCOMPARE(gPrezzoMedio, quint8(0));
        QCOMPARE(gAnnoCorrente, QStringLiteral("0"));
        QCOMPARE(gVenditoreChar, QStringLiteral("%"));
        QCOMPARE(gPiePagina, QString());
        // The barcode reader's header as the till reads it.
        QCOMPARE(gLaserChar, QStringLiteral("$"));
        QCOMPARE(gUsaGrassetto, qint16(0));
        QCOMPARE(gBloccaSottoScorta, false);
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Each row stores one text and names the value the global must hold after the load. Halves go
    // to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the half and gives 3.
    void conversioni_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("metà verso il pari in basso") << "DecimaliDopo" << "2.5" << "2";
        QTest::newRow("metà verso il pari in alto") << "DecimaliDopo" << "3.5" << "4";
        QTest::newRow("sopra la metà") << "DecimaliDopo" << "2.51" << "3";
        // Reading stops at the first character that cannot belong to the number. The comma ends
        // "2,7" at 2, so nothing is left to round; "2013 abc" gives 2013 in the same way.
        QTest::newRow("virgola ferma il numero") << "DecimaliDopo" << "2,7" << "2";
        QTest::newRow("spazi") << "DecimaliDopo" << " 3 " << "3";
        QTest::newRow("testo") << "DecimaliDopo" << "abc" << "0";
        QTest::newRow("vuoto") << "DecimaliDopo" << "" << "0";
        QTest::newRow("negativo") << "DecimaliDopo" << "-1" << "-1";
        QTest::newRow("metà negativa") << "TipoStampaDistinta" << "-2.5" << "-2";
        QTest::newRow("long") << "ClientePredefinito" << "123456" << "123456";
        QTest::newRow("anno") << "AnnoCorrente" << "2013" << "2013";
        QTest::newRow("anno con testo") << "AnnoCorrente" << "2013 abc" << "2013";
        QTest::newRow("anno con zeri") << "AnnoCorrente" << "02013" << "2013";
        QTest::newRow("anno vuoto") << "AnnoCorrente" << "" << "0";
        QTest::newRow("byte") << "PrezzoMedio" << "1" << "1";
        QTest::newRow("switch uno") << "BloccaSottoScorta" << "1" << "1";
        // Any number other than zero turns the switch on, so the "-1" that setOpzione writes for
        // true reads back as true. A text with no number counts as zero, hence off.
        QTest::newRow("switch meno uno") << "BloccaSottoScorta" << "-1" << "1";
        QTest::newRow("switch zero") << "BloccaSottoScorta" << "0" << "0";
        QTest::newRow("switch testo") << "BloccaSottoScorta" << "si" << "0";
        QTest::newRow("carattere venditore") << "VenditoreChar" << "#" << "#";
        // An empty stored value falls back to "%", just as a missing row does in tabellaVuota.
        QTest::newRow("carattere venditore vuoto") << "VenditoreChar" << "" << "%";
        QTest::newRow("testo intatto") << "PiePagina" << " Grazie, a presto! " << " Grazie, a presto! ";
        // The row is stored under a lower-case name and must still reach its global: the load
        // matches names without regard to case.
        QTest::newRow("nome in minuscolo") << "numeratoreelencospeciale" << "7" << "7";
    }
    void conversioni()
    {
        QFETCH(QString, nome);
        QFETCH(QString, valore);
        QFETCH(QString, atteso);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(nome, valore));
        caricaOpzioni();
        // valoreGlobale looks names up with their exact case, so the lower-case name is turned
        // back into the key of its map first.
        const QString globale = nome == QLatin1String("numeratoreelencospeciale")
            ? QStringLiteral("NumeratoreElencoSpeciale")
            : nome;
        QCOMPARE(valoreGlobale(globale), atteso);
    }

    // A number outside the value's type leaves the value as it was.
    void fuoriIntervallo_data()
    {
        // Each number lies just outside a type: 40000 is above the 32767 of a qint16, 300 and -1
        // are outside the 0 to 255 of a quint8, and 3000000000 is above the 2147483647 of a 32-bit
        // integer.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valore");
        QTest::newRow("integer") << "DecimaliDopo" << "40000";
        QTest::newRow("byte grande") << "PrezzoMedio" << "300";
        QTest::newRow("byte negativo") << "PrezzoMedio" << "-1";
        QTest::newRow("long") << "ClientePredefinito" << "3000000000";
        QTest::newRow("anno") << "AnnoCorrente" << "99999999999";
    }
    void fuoriIntervallo()
    {
        QFETCH(QString, nome);
        QFETCH(QString, valore);
        cTestEnv env;
        env.useSqlite();
        // 7 is neither a default nor a value written by the rows. Finding it after the load proves
        // the global was left alone, not set to 0.
        gDecimaliDopo = 7;
        gPrezzoMedio = 7;
        gClientePredefinito = 7;
        gAnnoCorrente = QStringLiteral("7");
        QVERIFY(setOpzione(nome, valore));
        caricaOpzioni();
        QCOMPARE(valoreGlobale(nome), QStringLiteral("7"));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // These options come from the per-user settings, not from the table, and sit in two sections.
    // A stored "1" loads as -1 and "0" as 0; a switch not stored loads as 0.
    void impostazioniUtente()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("UsaGrassetto"), QStringLiteral("1")));
        QVERIFY(cSettings::SaveSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("LaserChar"), QStringLiteral("$")));
        QVERIFY(cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("MostraClienteVB"), QStringLiteral("0")));
        caricaOpzioni();
        QCOMPARE(gUsaGrassetto, qint16(-1));
        QCOMPARE(gMostraClienteVB, qint16(0));
        QCOMPARE(gIgnoraVerificaCodiceProdotto, qint16(0));
        QCOMPARE(gLaserChar, QStringLiteral("$"));
        QCOMPARE(gClienteChar, QString());
    }

    // A table that cannot be read loads every table option as empty, once
    // reported; the per-user options still load.
    void letturaFallita()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("UsaGrassetto"), QStringLiteral("1")));
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TABLE Opzioni")));
        // Set to 3 so that the 0 found below must come from the load. A failed read replaces the
        // old value, unlike an out-of-range number, which keeps it.
        gDecimaliDopo = 3;
        caricaOpzioni();
        QCOMPARE(gDecimaliDopo, qint16(0));
        QCOMPARE(gVenditoreChar, QStringLiteral("%"));
        QCOMPARE(gAnnoCorrente, QStringLiteral("0"));
        QCOMPARE(gUsaGrassetto, qint16(-1));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // No database is opened: resetGlobali() works on the globals alone. The initial seller
    // character is empty; the "%" comes from caricaOpzioni().
    void resetRiportaAlloStatoIniziale()
    {
        cTestEnv env;
        gDecimaliDopo = 4;
        gUsaGrassetto = -1;
        gVenditoreChar = QStringLiteral("%");
        gAvvisaVenditeGiorniDiversi = true;
        resetGlobali();
        QCOMPARE(gDecimaliDopo, qint16(0));
        QCOMPARE(gUsaGrassetto, qint16(0));
        QCOMPARE(gVenditoreChar, QString());
        QCOMPARE(gAvvisaVenditeGiorniDiversi, false);
    }
};

QTEST_MAIN(TestOpzioni)
#include "tst_opzioni.moc"
