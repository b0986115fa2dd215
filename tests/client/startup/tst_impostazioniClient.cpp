// The till's settings and the company options it loads: the first start
// on a machine without settings, the readings and normalisations of each
// key, values that cannot be read (reported once, naming the key, and
// replaced by their default without stopping the start), and the option
// loading with the till's own document type and payment causal.

#include "client/startup/bQuarneloClientVB.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace client;

namespace {
const QString kNonScritto = QStringLiteral("<non scritto>");

// The test's two programs: the back office in the program folder, the
// till in its subfolder, as they are installed.
QString installaClient(const cTestEnv& env)
{
    const QString cartella = env.programFolder() + QStringLiteral("/prgQuarneloClientVB");
    QDir().mkpath(cartella);
    cPaths::setProgramFolder(cartella);
    gNomeModulo = kNomeModuloClient;
    return cartella;
}

QString scrittaCassa(const QString& chiave, const QString& predefinito = kNonScritto)
{
    return cSettings::GetSetting(kAppClient, kSezioneClient, chiave, predefinito);
}

// The program-wide value read from a till key, as text.
QString valoreDi(const QString& chiave)
{
    const QHash<QString, std::function<QString()>> valori = {
        {QStringLiteral("ID"), [] { return QString::number(gIDCassa); }},
        {QStringLiteral("RitardoGriglia"), [] { return QString::number(gRitardoGriglia); }},
        {QStringLiteral("DecimaliDopo"), [] { return QString::number(client::gDecimaliDopo); }},
        {QStringLiteral("TCPPort"), [] { return QString::number(gTCPPort); }},
        {QStringLiteral("PrezzoType"), [] { return QString::number(gPrezzoType); }},
        {QStringLiteral("PCType"), [] { return QString::number(gPCType); }},
        {QStringLiteral("ContoCassa"), [] { return QString::number(gContoCassa); }},
        {QStringLiteral("TipoDocOverride"), [] { return QString::number(gTipoDocOverride); }},
        {QStringLiteral("IDMagazzino"), [] { return QString::number(gIDMagazzino); }},
        {QStringLiteral("GiacenzaMagazzino"), [] { return QString::number(gGiacenzaMagazzino); }},
        {QStringLiteral("StampaCopie"), [] { return QString::number(gStampaCopie); }},
        {QStringLiteral("AltriDocConversione"), [] { return gAltriDocConversione; }},
        {QStringLiteral("LaserChar"), [] { return client::gLaserChar; }},
        {QStringLiteral("ClienteChar"), [] { return client::gClienteChar; }},
    };
    return valori.value(chiave, [] { return QStringLiteral("<chiave sconosciuta>"); })();
}
}

class TestImpostazioniClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Neither program has saved anything: the till takes the back office's
    // database in the parent folder and writes every key it writes back
    // with its default.
    void primoAvvio()
    {
        cTestEnv env;
        const QString cartella = installaClient(env);
        const QString padre = env.programFolder();
        // Values of a previous reading must not survive as "defaults".
        gIDCassa = 7;
        gTCPPort = 1;
        client::gDecimaliDopo = 0;
        gStampaCopie = 3;
        getImpostazioniClient();

        QCOMPARE(gDBType, 1);
        QCOMPARE(ado().TipoServer(), short(1));
        QCOMPARE(gPath, padre + QStringLiteral("/Quarnelo.db"));
        QCOMPARE(gStrConnection, connessioneFileDb(padre + QStringLiteral("/Quarnelo.db")));
        QCOMPARE(gReportPath, padre + QStringLiteral("/AccessReports/"));
        QCOMPARE(gReportPathMySql, padre + QStringLiteral("/ODBCReports/"));
        QCOMPARE(gReportPathSqlSrv, padre + QStringLiteral("/ODBCReports/"));
        QCOMPARE(gRptConnectionAccess, connessioneFileDb(padre + QStringLiteral("/Quarnelo.db")));

        const QList<std::pair<const char*, const char*>> scritte = {
            {"ID", "255"}, {"MultiSel", "0"}, {"NuovaRiga", "0"}, {"RicercaProdAdv", "0"},
            {"RitardoGriglia", "500"}, {"SottoCosto", "0"}, {"Monitor", "0"}, {"Stampa", "0"},
            {"SimulaStampa", "0"}, {"PrdEsistente", "0"}, {"DecimaliDopo", "2"}, {"RegCassa", ""},
            {"TCPPort", "4310"}, {"PrezzoType", "0"}, {"PCType", "0"}, {"PrezzoListinoLordo", "0"},
            {"ContoCassa", "-1"}, {"TipoDocOverride", "-1"}, {"CausalePagOverride", "-1"},
            {"GiacenzaMagazzino", "0"}, {"IDMagazzino", "-1"}, {"StampaCopie", "1"}};
        for (const auto& [chiave, valore] : scritte)
            QCOMPARE(scrittaCassa(QString::fromLatin1(chiave)), QString::fromLatin1(valore));
        for (const char* chiave : {"DisabilitaInvio", "NoBarcode", "AltriDocConversione"})
            QVERIFY2(!cSettings::hasKey(kAppClient, kSezioneClient, QString::fromLatin1(chiave)), chiave);
        QCOMPARE(cSettings::GetKeys(kAppClient, kSezioneClient).size(), scritte.size());
        QCOMPARE(cSettings::GetSetting(kAppClient, QString(), QStringLiteral("ver")), getVersion());
        QCOMPARE(cSettings::GetSetting(kAppClient, QString(), QStringLiteral("path")), cartella);

        QCOMPARE(gIDCassa, qint16(255));
        QCOMPARE(gTCPPort, 4310);
        QCOMPARE(client::gDecimaliDopo, qint16(2));
        QCOMPARE(gRitardoGriglia, 500);
        QCOMPARE(gStampaCopie, qint16(1));
        QVERIFY(gRegCassa.isEmpty());
        QCOMPARE(client::gLaserChar, QStringLiteral("$"));
        QCOMPARE(client::gClienteChar, QStringLiteral("A"));
        // The back office's settings are only read.
        QVERIFY(!QFileInfo::exists(cSettings::fileFor(kAppBackOffice)));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The back office's server settings, when it has them, are the till's:
    // the kind and its connection, never rewritten by the till.
    void serverDelBackOffice()
    {
        cTestEnv env;
        installaClient(env);
        const QString file = env.dir() + QStringLiteral("/data/Ditta.db");
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("Path"), file);
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("ReportPathAccess"), QStringLiteral("/rep/"));
        getImpostazioniClient();
        QCOMPARE(gPath, file);
        QCOMPARE(gStrConnection, connessioneFileDb(file));
        QCOMPARE(gReportPath, QStringLiteral("/rep/"));
        QCOMPARE(cSettings::GetKeys(kAppBackOffice, kSezioneServer).size(), 2);
    }

    // Each reading and normalisation: the stored text, the value the till
    // uses, what it writes back, and whether the value is reported.
    void letture_data()
    {
        QTest::addColumn<bool>("backOffice");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<bool>("segnalato");

        QTest::newRow("ContoCassa 0") << false << "ContoCassa" << "0" << "-1" << "-1" << false;
        QTest::newRow("ContoCassa 12") << false << "ContoCassa" << "12" << "12" << "12" << false;
        QTest::newRow("IDMagazzino negativo") << false << "IDMagazzino" << "-5" << "-1" << "-1" << false;
        QTest::newRow("StampaCopie 0") << false << "StampaCopie" << "0" << "1" << "1" << false;
        QTest::newRow("una virgola in fondo") << false << "AltriDocConversione" << "FT,DDT," << "FT,DDT"
                                              << "FT,DDT," << false;
        QTest::newRow("due virgole in fondo") << false << "AltriDocConversione" << "FT,DDT,," << "FT,DDT,"
                                              << "FT,DDT,," << false;
        QTest::newRow("LaserChar vuoto") << true << "LaserChar" << "  " << "$" << "  " << false;
        QTest::newRow("LaserChar") << true << "LaserChar" << "#" << "#" << "#" << false;
        QTest::newRow("ClienteChar vuoto") << true << "ClienteChar" << "" << "" << "" << false;
        QTest::newRow("numero in testa") << false << "ID" << " 12abc" << "12" << "12" << false;
        QTest::newRow("testo senza numero") << false << "ID" << "abc" << "0" << "0" << false;
        QTest::newRow("metà al pari") << false << "RitardoGriglia" << "2.5" << "2" << "2" << false;
        QTest::newRow("ID oltre 16 bit") << false << "ID" << "40000" << "255" << "255" << true;
        QTest::newRow("byte oltre 255") << false << "GiacenzaMagazzino" << "300" << "0" << "0" << true;
        QTest::newRow("PrezzoType non numero") << false << "PrezzoType" << "x" << "0" << "0" << true;
        QTest::newRow("PrezzoType vuoto") << false << "PrezzoType" << "" << "0" << "0" << true;
        QTest::newRow("PrezzoType 2") << false << "PrezzoType" << " 2 " << "2" << "2" << false;
        QTest::newRow("PCType oltre 16 bit") << false << "PCType" << "70000" << "0" << "0" << true;
        QTest::newRow("porta 40000") << false << "TCPPort" << "40000" << "40000" << "40000" << false;
        QTest::newRow("porta 65535") << false << "TCPPort" << "65535" << "65535" << "65535" << false;
        QTest::newRow("porta 0") << false << "TCPPort" << "0" << "4310" << "4310" << true;
        QTest::newRow("porta 65536") << false << "TCPPort" << "65536" << "4310" << "4310" << true;
        QTest::newRow("decimali 4") << false << "DecimaliDopo" << "4" << "4" << "4" << false;
        QTest::newRow("decimali 0") << false << "DecimaliDopo" << "0" << "0" << "0" << false;
        QTest::newRow("decimali 7") << false << "DecimaliDopo" << "7" << "2" << "2" << true;
        QTest::newRow("decimali -1") << false << "DecimaliDopo" << "-1" << "2" << "2" << true;
    }
    void letture()
    {
        QFETCH(bool, backOffice);
        QFETCH(QString, chiave);
        QFETCH(QString, testo);
        QFETCH(QString, valore);
        QFETCH(QString, scritto);
        QFETCH(bool, segnalato);
        cTestEnv env;
        installaClient(env);
        if (backOffice)
            QVERIFY(cSettings::SaveSetting(kAppOpzioni, kSezioneOpzioni, chiave, testo));
        else
            QVERIFY(cSettings::SaveSetting(kAppClient, kSezioneClient, chiave, testo));
        getImpostazioniClient();
        QCOMPARE(valoreDi(chiave), valore);
        if (backOffice)
            QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOpzioni, chiave), scritto);
        else
            QCOMPARE(scrittaCassa(chiave), scritto);
        // One report for the key, naming it; the reading went on to the end.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), segnalato ? 1 : 0);
        if (segnalato) {
            const ErrorWindowData& e = env.msg().calls().first().error;
            QCOMPARE(e.modulo, QStringLiteral("bQuarneloClientVB"));
            QCOMPARE(e.routine, QStringLiteral("getImpostazioniClient"));
            QVERIFY2(e.avanzate.contains(QStringLiteral("Client\\") + chiave), qPrintable(e.avanzate));
            QVERIFY2(e.descrizione.contains(QStringLiteral("Client\\") + chiave), qPrintable(e.descrizione));
        }
        QCOMPARE(scrittaCassa(QStringLiteral("StampaCopie")), QStringLiteral("1"));
    }

    // Several bad values: each reported once, the good ones in between and
    // after them read.
    void piuValoriErrati()
    {
        cTestEnv env;
        installaClient(env);
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PrezzoType"), QStringLiteral("netto"));
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PCType"), QStringLiteral("1"));
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("TCPPort"), QStringLiteral("99999"));
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("StampaCopie"), QStringLiteral("3"));
        getImpostazioniClient();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 2);
        QCOMPARE(gPCType, qint16(1));
        QCOMPARE(gStampaCopie, qint16(3));
        // Written back repaired: the next start is clean.
        env.msg().clear();
        getImpostazioniClient();
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(gTCPPort, 4310);
    }

    // The company options: each row sets one option and checks the value
    // loaded, whether it was reported, and that the options after it were
    // loaded all the same.
    void opzioni_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("testo"); // "<assente>": no row
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("segnalato");

        const QString assente = QStringLiteral("<assente>");
        QTest::newRow("PagamentoVB assente") << "PagamentoVB" << assente << "0" << false;
        QTest::newRow("PagamentoVB vuoto") << "PagamentoVB" << "" << "0" << false;
        QTest::newRow("PagamentoVB 3") << "PagamentoVB" << "3" << "3" << false;
        QTest::newRow("PagamentoVB non numero") << "PagamentoVB" << "3a" << "0" << true;
        QTest::newRow("VenditoreChar assente") << "VenditoreChar" << assente << "%" << false;
        QTest::newRow("VenditoreChar vuoto") << "VenditoreChar" << "  " << "%" << false;
        QTest::newRow("VenditoreChar") << "VenditoreChar" << "#" << "#" << false;
        QTest::newRow("numero in testa") << "ClientePredefinito" << "12abc" << "12" << false;
        QTest::newRow("testo senza numero") << "ClientePredefinito" << "abc" << "0" << true;
        QTest::newRow("byte oltre 255") << "PrezzoMedio" << "300" << "0" << true;
        QTest::newRow("interruttore acceso") << "BloccaSottoScorta" << "-1" << "1" << false;
        QTest::newRow("interruttore non numero") << "BloccaSottoScorta" << "si" << "0" << true;
        QTest::newRow("testo libero") << "PiePagina" << "Grazie e arrivederci" << "Grazie e arrivederci" << false;
    }
    void opzioni()
    {
        QFETCH(QString, opzione);
        QFETCH(QString, testo);
        QFETCH(QString, valore);
        QFETCH(bool, segnalato);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("ContoClienti"), QStringLiteral("15")));
        QVERIFY(setOpzione(QStringLiteral("NumeratoreElencoSpeciale"), QStringLiteral("9")));
        if (testo != QLatin1String("<assente>"))
            QVERIFY(setOpzione(opzione, testo));
        gNomeModulo = kNomeModuloClient;
        gPagamentoVB = 77;
        gVenditoreChar = QStringLiteral("X");
        getAllOpzioni();

        const QHash<QString, std::function<QString()>> valori = {
            {QStringLiteral("PagamentoVB"), [] { return QString::number(gPagamentoVB); }},
            {QStringLiteral("VenditoreChar"), [] { return gVenditoreChar; }},
            {QStringLiteral("ClientePredefinito"), [] { return QString::number(gClientePredefinito); }},
            {QStringLiteral("PrezzoMedio"), [] { return QString::number(gPrezzoMedio); }},
            {QStringLiteral("BloccaSottoScorta"), [] { return QString::number(int(gBloccaSottoScorta)); }},
            {QStringLiteral("PiePagina"), [] { return gPiePagina; }},
        };
        QCOMPARE(valori.value(opzione)(), valore);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), segnalato ? 1 : 0);
        if (segnalato) {
            const ErrorWindowData& e = env.msg().calls().first().error;
            QCOMPARE(e.routine, QStringLiteral("getAllOpzioni"));
            QVERIFY2(e.avanzate.contains(opzione), qPrintable(e.avanzate));
        }
        // The loading went on past the option.
        QCOMPARE(gContoClienti, 15);
        QCOMPARE(gNumeratoreElencoSpeciale, 9);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The till's own document type and payment causal replace the
    // company's; without them the company's stay.
    void sostituzioniDellaCassa_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("causale");
        QTest::addColumn<qint32>("tipoAtteso");
        QTest::addColumn<qint32>("causaleAttesa");
        QTest::newRow("tipo 7") << "7" << "-1" << 7 << 4;
        QTest::newRow("causale 9") << "0" << "9" << 3 << 9;
        QTest::newRow("nessuna") << "-1" << "0" << 3 << 4;
    }
    void sostituzioniDellaCassa()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(QString, causale);
        QFETCH(qint32, tipoAtteso);
        QFETCH(qint32, causaleAttesa);
        cTestEnv env;
        const QString db = env.useSqlite();
        installaClient(env);
        QCOMPARE(db, env.programFolder() + QStringLiteral("/Quarnelo.db"));
        QVERIFY(setOpzione(QStringLiteral("TipoDocVb"), QStringLiteral("3")));
        QVERIFY(setOpzione(QStringLiteral("CausalePagVb"), QStringLiteral("4")));
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("TipoDocOverride"), tipoDoc);
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("CausalePagOverride"), causale);
        getImpostazioniClient();
        getAllOpzioni();
        QCOMPARE(gTipoDocVb, tipoAtteso);
        QCOMPARE(gCausalePagVb, causaleAttesa);
        QCOMPARE(env.msg().calls().size(), 0);
    }
};

QTEST_MAIN(TestImpostazioniClient)
#include "tst_impostazioniClient.moc"
