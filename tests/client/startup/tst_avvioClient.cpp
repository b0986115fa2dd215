// The till's start-up and shutdown, driven as a cashier meets them: the
// first bill on the back office's database, a database that cannot be
// reached (the options window once, one reported error, the end), a second
// start that hands over to the running till (in this process and with the
// real program), the bills opened and closed in any order, and a start-up
// stopped by an error.

#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmInfo.h"
#include "client/startup/ui/frmOpzioni.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "platform/ui/cIstanzaSingola.h"
#include "startup/ui/frmOpzioni.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

using namespace client;

namespace {
QString installaClient(const cTestEnv& env)
{
    const QString cartella = env.programFolder() + QStringLiteral("/prgQuarneloClientVB");
    QDir().mkpath(cartella);
    cPaths::setProgramFolder(cartella);
    return cartella;
}

void serverBackOffice(const char* chiave, const QString& valore)
{
    QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(chiave), valore));
}

// The till's own settings, as its options window saves them.
void impostaCassa(const char* chiave, const QString& valore)
{
    QVERIFY(cSettings::SaveSetting(kAppClient, kSezioneClient, QString::fromLatin1(chiave), valore));
}

const QString kOpzioniBackOffice =
    QStringLiteral("in Quarnelo, Strumenti \u203A Opzioni Generali, scheda \"Vendita Banco\", ");
const QString kOpzioniCassa = QStringLiteral("nelle Opzioni di questa cassa (CTRL+F11), scheda \"Generale\", ");
const QString kMancaTutto =
    QStringLiteral("La cassa non pu\u00F2 ancora salvare le vendite: mancano queste impostazioni.\n\n"
                   "- Cliente della vendita al banco: ")
    + kOpzioniBackOffice
    + QStringLiteral("\"Cliente Vendita al Banco\".\n"
                     "- Tipo di documento della vendita al banco: ")
    + kOpzioniCassa + QStringLiteral("\"Tipo di documento\"; per tutte le casse ") + kOpzioniBackOffice
    + QStringLiteral("\"Doc. Vendita al Banco\".\n"
                     "- Causale di pagamento della vendita al banco: ")
    + kOpzioniCassa + QStringLiteral("\"Causale Pagamento\"; per tutte le casse ") + kOpzioniBackOffice
    + QStringLiteral("\"Causale Pag. VB\".\n\n"
                     "Le impostazioni cambiate valgono dal prossimo avvio della cassa.");
const QString kIdentificativo255 =
    QStringLiteral("Questa cassa ha ancora l'Identificativo Cassa predefinito 255.\n\n"
                   "Ogni cassa che lavora sullo stesso database deve avere un numero suo, diverso da quello "
                   "delle altre: impostarlo ")
    + kOpzioniCassa + QStringLiteral("\"Identificativo Cassa\".\nCon una sola cassa il numero 255 pu\u00F2 restare.");

int contiAperti()
{
    int n = 0;
    for (const auto& c : gConti)
        n += c ? 1 : 0;
    return n;
}

frmMain* conto(int i)
{
    return qobject_cast<frmMain*>(gConti[size_t(i)].data());
}
}

class TestAvvioClient : public QObject
{
    Q_OBJECT

    int m_fine = 0;

    cAvvioClient avvio(const cTestEnv& env)
    {
        cAvvioClient a;
        a.nomeIstanza = env.dir() + QStringLiteral("/istanza");
        return a;
    }

private Q_SLOTS:
    void init()
    {
        m_fine = 0;
        setCreaConto([] { return new frmMain; });
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        setCreaConto(nullptr);
    }

    // The back office's database in the parent folder, no settings at all:
    // bill 1 opens maximised with its caption, the options are loaded, the
    // wait window is gone and the test connection released.
    void avvioNormale()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("ClientePredefinito"), QStringLiteral("5")));
        resetGlobali();
        const QString cartella = installaClient(env);
        QStringList stato;
        env.msg().onCall = [&](const cScriptedCall&) {
            stato << (conto(0) && conto(0)->isVisible() && !infoAvvio() ? QStringLiteral("sul conto")
                                                                        : QStringLiteral("prima del conto"));
        };
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);
        env.msg().onCall = nullptr;

        QCOMPARE(contiAperti(), 1);
        frmMain* w = conto(0);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isMaximized());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tolvexa\u00AE") + QString::number(QDate::currentDate().year())
                                       + QStringLiteral(" Quarnelo - Client di vendita al banco    "));
        QCOMPARE(w->iThisConto(), qint16(0));
        QCOMPARE(w->lblConto->text(), QStringLiteral("1"));
        QCOMPARE(w->lblCassa->text(), QStringLiteral("255"));
        QCOMPARE(w->txtCodCliente->property("Tag").toString(), QStringLiteral("5"));
        QVERIFY(!infoAvvio());
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(gNomeModulo, QStringLiteral("bQuarneloClientVB"));
        QCOMPARE(gSQLSeparator, QStringLiteral("\u00A4"));
        QCOMPARE(gHelpFile, env.programFolder() + QStringLiteral("/Quarnelo.chm"));
        QCOMPARE(gPath, env.programFolder() + QStringLiteral("/Quarnelo.db"));
        QCOMPARE(gClientePredefinito, 5);
        QCOMPARE(cSettings::GetSetting(kAppClient, QString(), QStringLiteral("path")), cartella);
        QCOMPARE(m_fine, 0);

        // A database with nothing set up: the till says, over its bill,
        // what it lacks to sell and where to set it, then that its number
        // is still the default; nothing else.
        QCOMPARE(stato, (QStringList{QStringLiteral("sul conto"), QStringLiteral("sul conto")}));
        QCOMPARE(env.msg().texts(), (QStringList{kMancaTutto, kIdentificativo255}));
        QCOMPARE(env.msg().calls().at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(env.msg().calls().at(1).icon, MsgIcon::Information);

        // The cash account is told of where the daily takings are asked for.
        env.msg().clear();
        QTest::mouseDClick(w->lblDescPagamento, Qt::LeftButton);
        QCOMPARE(env.msg().texts(),
                 QStringList{QString::fromUtf8("Per visualizzare l'incasso giornaliero è necessario impostare il conto "
                                               "della Cassa nelle opzioni (CTRL+F11)")});
    }

    // Which settings the till says it lacks: each that is not set or names
    // a row that is gone; the till's own document type and payment causal
    // count as well as the company's. The till number is told of only
    // while it is 255.
    void impostazioniMancanti_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("causale");
        QTest::addColumn<bool>("perCassa");
        QTest::addColumn<int>("idCassa");
        QTest::addColumn<QStringList>("mancano");
        QTest::addColumn<bool>("avvisoCassa");
        const QString c = QStringLiteral("- Cliente della vendita al banco");
        const QString t = QStringLiteral("- Tipo di documento della vendita al banco");
        const QString p = QStringLiteral("- Causale di pagamento della vendita al banco");
        // 0 not set, 1 a row of the database, 2 a key whose row is gone.
        QTest::newRow("pronta, cassa 255") << 1 << 1 << 1 << false << 255 << QStringList() << true;
        QTest::newRow("pronta, cassa 2") << 1 << 1 << 1 << false << 2 << QStringList() << false;
        QTest::newRow("senza cliente") << 0 << 1 << 1 << false << 2 << QStringList{c} << false;
        QTest::newRow("cliente cancellato") << 2 << 1 << 1 << false << 2 << QStringList{c} << false;
        QTest::newRow("tipo e causale cancellati") << 1 << 2 << 2 << false << 2 << QStringList{t, p} << false;
        QTest::newRow("tipo e causale della cassa") << 1 << 1 << 1 << true << 2 << QStringList() << false;
        QTest::newRow("causale della cassa cancellata") << 1 << 1 << 2 << true << 2 << QStringList{p} << false;
        QTest::newRow("niente, cassa 7") << 0 << 0 << 0 << false << 7 << QStringList{c, t, p} << false;
    }
    void impostazioniMancanti()
    {
        QFETCH(int, cliente);
        QFETCH(int, tipo);
        QFETCH(int, causale);
        QFETCH(bool, perCassa);
        QFETCH(int, idCassa);
        QFETCH(QStringList, mancano);
        QFETCH(bool, avvisoCassa);
        cTestEnv env;
        env.useSqlite();
        cDatiTest d;
        const auto chiave = [](int come, qint32 rid) { return come == 1 ? rid : come == 2 ? rid + 1000 : 0; };
        const qint32 lCliente = chiave(cliente, d.cliente());
        const qint32 lCausale = chiave(causale, d.causale({}));
        const qint32 lTipo = chiave(tipo, d.tipoDocumento({.causale = lCausale > 0 && lCausale < 1000 ? lCausale : 0}));
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVERIFY(setOpzione(QStringLiteral("ClientePredefinito"), QString::number(lCliente)));
        installaClient(env);
        if (perCassa) {
            // The company's are gone: only the till's own count.
            QVERIFY(setOpzione(QStringLiteral("TipoDocVb"), QStringLiteral("999")));
            QVERIFY(setOpzione(QStringLiteral("CausalePagVb"), QStringLiteral("999")));
            impostaCassa("TipoDocOverride", QString::number(lTipo));
            impostaCassa("CausalePagOverride", QString::number(lCausale));
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY(setOpzione(QStringLiteral("TipoDocVb"), QString::number(lTipo)));
            QVERIFY(setOpzione(QStringLiteral("CausalePagVb"), QString::number(lCausale)));
        }
        impostaCassa("ID", QString::number(idCassa));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);
        QVERIFY(conto(0));

        QStringList attesi;
        if (!mancano.isEmpty())
            attesi << QStringLiteral("mancano");
        if (avvisoCassa)
            attesi << kIdentificativo255;
        QStringList visti;
        QStringList righe;
        for (const QString& m : env.msg().texts()) {
            if (m.startsWith(QStringLiteral("La cassa non pu\u00F2 ancora salvare le vendite"))) {
                visti << QStringLiteral("mancano");
                for (const QString& r : m.split(u'\n'))
                    if (r.startsWith(u'-'))
                        righe << r.section(u':', 0, 0);
            } else {
                visti << m;
            }
        }
        QCOMPARE(visti, attesi);
        QCOMPARE(righe, mancano);
    }

    // "Once": what the till lacks is told at every start until it is set;
    // the till number once until it changes, and again should it come back
    // to 255.
    void identificativoUnaVolta()
    {
        cTestEnv env;
        env.useSqlite();
        installaClient(env);
        const auto avvia = [&] {
            rilasciaAvvioClient();
            env.msg().clear();
            if (Main(avvio(env)) != EsitoAvvioClient::Avviato)
                return QStringList{QStringLiteral("non avviato")};
            return env.msg().texts();
        };
        QCOMPARE(avvia(), (QStringList{kMancaTutto, kIdentificativo255}));
        QCOMPARE(avvia(), QStringList{kMancaTutto});
        impostaCassa("ID", QStringLiteral("3"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(avvia(), QStringList{kMancaTutto});
        impostaCassa("ID", QStringLiteral("255"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(avvia(), (QStringList{kMancaTutto, kIdentificativo255}));
        QCOMPARE(avvia(), QStringList{kMancaTutto});
    }

    // The places the messages send the cashier to are the windows' own
    // captions: the till's options window and the back office's.
    void luoghiDeiMessaggi()
    {
        cTestEnv env;
        env.useSqlite();
        const auto testi = [](QWidget* w) {
            QStringList t;
            for (auto* l : w->findChildren<QLabel*>())
                t << l->text();
            for (auto* b : w->findChildren<QTabBar*>())
                for (int i = 0; i < b->count(); ++i)
                    t << b->tabText(i).remove(u'&');
            return t;
        };
        client::frmOpzioni cassa;
        const QStringList inCassa = testi(&cassa);
        ::frmOpzioni backOffice;
        const QStringList inBackOffice = testi(&backOffice);
        QCOMPARE(cassa.windowTitle(), QStringLiteral("Opzioni"));
        for (const char* c : {"Generale", "Identificativo Cassa", "Tipo di documento", "Causale Pagamento"})
            QVERIFY2(inCassa.contains(QString::fromUtf8(c)), c);
        for (const char* c : {"Vendita Banco", "Cliente Vendita al Banco", "Doc. Vendita al Banco", "Causale Pag. VB"})
            QVERIFY2(inBackOffice.contains(QString::fromUtf8(c)), c);
        // Every caption the messages quote is one of them.
        static const QRegularExpression virgolette(QStringLiteral("\"([^\"]+)\""));
        for (const QString& m : {kMancaTutto, kIdentificativo255})
            for (const auto& v : virgolette.globalMatch(m))
                QVERIFY2(inCassa.contains(v.captured(1)) || inBackOffice.contains(v.captured(1)),
                         qPrintable(v.captured(1)));
    }

    // The same start on MariaDB, as the back office's settings name it.
    void avvioMariaDB()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        QVERIFY(setOpzione(QStringLiteral("TipoDocVb"), QStringLiteral("6")));
        const QString testo = gMySql;
        resetGlobali();
        installaClient(env);
        serverBackOffice("DBType", QStringLiteral("2"));
        serverBackOffice("MySql", testo);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);
        QVERIFY(conto(0) && conto(0)->isVisible());
        QCOMPARE(ado().TipoServer(), short(2));
        QCOMPARE(gTipoDocVb, 6);
        // The settings are looked up on the server too: type 6 is not there.
        QCOMPARE(env.msg().texts(), (QStringList{kMancaTutto, kIdentificativo255}));
    }

    // A database the till cannot reach: the options window once (with the
    // wait window out of its way, before any message), then one reported
    // connection error and the end, with no bill and no wait window left.
    void senzaDatabase_data()
    {
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("path");
        // The file made before the start: none, 0 bytes, another program's.
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("DBType 3") << "3" << "" << "" << "";
        QTest::newRow("file mancante") << "1" << "manca.db" << "" << "File del database inesistente: ";
        QTest::newRow("file di 0 byte") << "1" << "vuoto.db" << "-" << "Il file del database è vuoto: ";
        QTest::newRow("file di un altro programma")
            << "1" << "altro.db" << "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
            << "Il file non è un database di Quarnelo: ";
    }
    void senzaDatabase()
    {
        QFETCH(QString, dbType);
        QFETCH(QString, path);
        QFETCH(QString, tabelle);
        QFETCH(QString, motivo);
        cTestEnv env;
        installaClient(env);
        serverBackOffice("DBType", dbType);
        const QString file = env.dir() + u'/' + path;
        if (!path.isEmpty())
            serverBackOffice("Path", file);
        if (!tabelle.isEmpty()) {
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            if (tabelle != QLatin1String("-"))
                QVERIFY(eseguiSulFile(file, tabelle));
        }
        const qint64 dimensione = QFileInfo(file).size();
        if (QTest::currentTestFailed())
            return;
        int opzioni = 0;
        cAvvioClient a = avvio(env);
        a.mostraOpzioni = [&] {
            ++opzioni;
            QCOMPARE_EQ(env.msg().calls().size(), 0);
            QVERIFY(!infoAvvio() || !infoAvvio()->isVisible());
        };
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Main(a), EsitoAvvioClient::ConnessioneFallita);
        QCOMPARE(opzioni, 1);
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("Connect -> N/D"));
        if (!motivo.isEmpty())
            QVERIFY2(env.msg().calls().first().error.descrizione.contains(motivo + file),
                     qPrintable(env.msg().calls().first().error.descrizione));
        // Nothing was written into the file, nor beside it.
        if (!tabelle.isEmpty()) {
            QCOMPARE(QFileInfo(file).size(), dimensione);
            QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        }
        QCOMPARE(contiAperti(), 0);
        QVERIFY(!infoAvvio());
    }

    // What the options window changes is read again before the second
    // attempt: a till pointed at the right file starts.
    void opzioniRilette()
    {
        cTestEnv env;
        const QString db = env.useSqlite(QStringLiteral("Ditta.db"));
        resetGlobali();
        installaClient(env);
        cAvvioClient a = avvio(env);
        a.mostraOpzioni = [db] { serverBackOffice("Path", db); };
        QCOMPARE(Main(a), EsitoAvvioClient::Avviato);
        QCOMPARE(gPath, db);
        QVERIFY(conto(0));
        // Only what a new shop is told at every start.
        QCOMPARE(env.msg().texts(), (QStringList{kMancaTutto, kIdentificativo255}));
    }

    // A second start while the till runs: the running one is asked to show
    // itself, the second ends before reading or writing any setting.
    void secondaIstanzaPassaLaMano()
    {
        cTestEnv env;
        env.useSqlite();
        installaClient(env);
        cIstanzaSingola prima(env.dir() + QStringLiteral("/istanza"));
        QVERIFY(prima.primaIstanza());
        QSignalSpy mostra(&prima, &cIstanzaSingola::evtMostra);
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::AltraIstanza);
        QVERIFY(mostra.wait(3000));
        QCOMPARE(contiAperti(), 0);
        QCOMPARE(gNomeModulo, QStringLiteral("bQuarnelo"));
        QVERIFY(!QFileInfo::exists(cSettings::fileFor(kAppClient)));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Once started, a later start brings bill 1 back maximised.
    void secondaIstanzaMostraIlConto()
    {
        cTestEnv env;
        env.useSqlite();
        installaClient(env);
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);
        frmMain* w = conto(0);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        cIstanzaSingola seconda(env.dir() + QStringLiteral("/istanza"));
        QVERIFY(!seconda.primaIstanza());
        QTRY_VERIFY(!w->isMinimized());
        QTRY_VERIFY(w->isMaximized());
        QVERIFY(w->isVisible());
    }

    // The real program started while a till of the same user listens: it
    // asks that one to show itself and ends with success, having written
    // no setting.
    void programmaRealeTermina()
    {
        const QString bin = qEnvironmentVariable("QUARNELO_BIN") + QStringLiteral("/prgQuarneloClientVB/prgQuarneloClientVB");
        QVERIFY2(QFileInfo(bin).isExecutable(), qPrintable(bin));
        cTestEnv env;
        const QString runtime = env.dir() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray vecchio = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        cIstanzaSingola prima(cIstanzaSingola::nomePredefinito(kAppClient));
        const bool primo = prima.primaIstanza();
        if (vecchio.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", vecchio);
        QVERIFY(primo);
        QVERIFY(prima.nomeServer().startsWith(runtime));
        QSignalSpy mostra(&prima, &cIstanzaSingola::evtMostra);

        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), env.dir() + QStringLiteral("/settings"));
        p.setProcessEnvironment(pe);
        p.start(bin, {});
        QVERIFY(p.waitForStarted(5000));
        // The listener runs in this thread: serve it while the program runs.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 15000);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QTRY_COMPARE(mostra.count(), 1);
        QVERIFY(!QFileInfo::exists(env.dir() + QStringLiteral("/settings/Quarnelo/prgQuarneloClientVB.ini")));
    }

    // Bills opened from their buttons and closed in any order: the program
    // ends once, when the last one closes.
    void chiusuraDeiConti_data()
    {
        QTest::addColumn<QList<int>>("ordine");
        QTest::newRow("in ordine") << QList<int>{0, 1, 2, 3};
        QTest::newRow("al contrario") << QList<int>{3, 2, 1, 0};
        QTest::newRow("il primo per penultimo") << QList<int>{2, 0, 3, 1};
    }
    void chiusuraDeiConti()
    {
        QFETCH(QList<int>, ordine);
        cTestEnv env;
        env.useSqlite();
        installaClient(env);
        setTerminaProgramma([this] { ++m_fine; });
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);
        for (qint16 i = 1; i <= 3; ++i)
            getConto(i, true);
        QCOMPARE(contiAperti(), 4);
        QVERIFY(gAdoSqlServer);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(m_fine, 0);
            QVERIFY(conto(ordine[k])->close());
            QVERIFY(!gConti[size_t(ordine[k])]);
            QCOMPARE(contiAperti(), 3 - k);
        }
        QCOMPARE(m_fine, 1);
        // The program-wide objects were released on the way out.
        QVERIFY(!gAdoSqlServer);
    }

    // A bill opened from its button starts without a customer, the focus in
    // the customer code; a bill already open only comes to the front and
    // keeps what it shows.
    void apriConto()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("ClientePredefinito"), QStringLiteral("5")));
        installaClient(env);
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Avviato);

        getConto(2, true);
        frmMain* terzo = conto(2);
        QVERIFY(terzo);
        QCOMPARE(terzo->iThisConto(), qint16(2));
        QCOMPARE(terzo->lblConto->text(), QStringLiteral("3"));
        QCOMPARE(terzo->txtCodCliente->text(), QString());
        QCOMPARE(terzo->txtCodCliente->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(terzo->lblDescCliente->text(), QString());
        QVERIFY(QTest::qWaitForWindowActive(terzo));
        QTRY_COMPARE(QApplication::focusWidget(), terzo->txtCodCliente);

        // The cashier types a customer into bill 1, then comes back to it.
        frmMain* primo = conto(0);
        primo->txtCodCliente->setText(QStringLiteral("C001"));
        primo->lblDescCliente->setText(QStringLiteral("Rossi Mario"));
        getConto(0, false);
        QCOMPARE(conto(0), primo);
        QCOMPARE(primo->txtCodCliente->text(), QStringLiteral("C001"));
        QCOMPARE(primo->lblDescCliente->text(), QStringLiteral("Rossi Mario"));
        QTRY_COMPARE(QApplication::activeWindow(), primo);
        // The same for bill 3 pressed again with the reset of its button.
        terzo->txtCodCliente->setText(QStringLiteral("C002"));
        getConto(2, true);
        QCOMPARE(conto(2), terzo);
        QCOMPARE(terzo->txtCodCliente->text(), QStringLiteral("C002"));
        QCOMPARE(contiAperti(), 2);

        // An index outside the four bills is an error of getConto alone.
        env.msg().clear();
        getConto(4, false);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("getConto"));
        QCOMPARE(contiAperti(), 2);
    }

    // The first bill cannot be opened and the cashier goes on past the
    // error: the start-up ends, with no wait window and no bill left.
    void erroreAllAvvioFinisce()
    {
        cTestEnv env;
        env.useSqlite();
        installaClient(env);
        setCreaConto([]() -> cFinestraConto* {
            throw cErrore(7, QStringLiteral("Memoria esaurita"), QStringLiteral("frmMain"));
        });
        env.msg().answerErrorWindow(1);
        QCOMPARE(Main(avvio(env)), EsitoAvvioClient::Interrotto);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.numero, qint64(7));
        QCOMPARE(contiAperti(), 0);
        QVERIFY(!infoAvvio());
    }
};

QTEST_MAIN(TestAvvioClient)
#include "tst_avvioClient.moc"
