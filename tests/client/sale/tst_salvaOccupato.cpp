// A till's save while another program keeps the database busy longer than
// the wait ("BusyTimeout", one second here): on the SQLite file in WAL mode
// (another program's write transaction), on MariaDB (another session holding
// the products' rows) and on a company file still in rollback mode (another
// program holding it exclusively, so that neither a read nor the switch to
// the write-ahead log gets through). The cashier reads one window, in
// Italian, saying that another program keeps the database busy, that
// nothing was saved and to try again, with the driver's text below it; no
// second window claims another cause (a closed connection, a record gone);
// nothing is stored; once the other program lets go the same sale saves.
// Also a save on a damaged file and on one that refuses writes: one window
// with its real cause; and a text too long for its column, named with its
// field and limit.

#include "bNegozioDati.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "platform/cSettings.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <sqlite3.h>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_salvaOccupato");
const QDate kGiorno(2026, 12, 16);
const QString kOccupato = QStringLiteral("Un altro programma sta tenendo occupato il database");

// The shop of the save tests with the counter-sale type "VB".
struct Negozio : NegozioBanco {
    bool crea() { return NegozioBanco::crea(kSrc); }
    // A named customer's sale of one line; bTipo false: its document type
    // not read, as a bill leaves it when the read failed.
    void vendita(cVendita& v, bool bTipo = true) const
    {
        v.resetTestata(kGiorno);
        if (bTipo)
            v.setInfoDocumento(tipoVB);
        cTestataVendita& t = v.testata();
        t.lIDCliente = rossi;
        t.lPagamentoCliente = pag30;
        t.lIDPagamento = incassoContanti;
        t.bPagato = true;
        t.bPrezziIva = true;
        v.aggiungiRiga(rigaPrezzata(p1, QStringLiteral("A100"), QStringLiteral("PENNA BLU"), iva, "1", "10.00"));
    }
};

// Every connection of this program closed (on the file, its log
// written back into it).
void chiudiFile()
{
    const short tipo = ado().TipoServer();
    gAdoSqlServer.reset();
    ado().setTipoServer(tipo);
}

void attesaBreve()
{
    cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout"),
                           QStringLiteral("1"));
    // The wait is taken by each new connection.
    chiudiFile();
}

// Another program holding the database until told to let go.
class cTenitore
{
public:
    // modo "tieni": a write transaction through the access object (on
    // MariaDB the rows of the products, the counters and the document
    // types locked); "esclusivo" and a file: the SQLite library's own
    // exclusive lock on a file in rollback mode.
    bool avvia(const QStringList& argomenti)
    {
        m_p.setProcessEnvironment(ambienteLavoratori());
        m_p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--lavoratore")} + argomenti);
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(30000))
                return false;
        return m_p.readLine().trimmed() == "tengo";
    }
    bool rilascia()
    {
        m_p.write("fine\n");
        m_p.waitForBytesWritten(10000);
        m_p.closeWriteChannel();
        const bool ok = m_p.waitForFinished(30000) && m_p.exitCode() == 0;
        const QByteArray err = m_p.readAllStandardError();
        if (!err.isEmpty())
            qWarning("tenitore: %s", err.constData());
        return ok;
    }
    ~cTenitore()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }

private:
    QProcess m_p;
};

bool attendiFine()
{
    char riga[16] = {};
    return std::fgets(riga, sizeof riga, stdin) != nullptr;
}

int lavoratore(const QStringList& a)
{
    cLavoratore l;
    const QString modo = a.value(2);
    if (modo == QLatin1String("esclusivo")) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(a.value(3).toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 2;
        if (sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 3;
        std::puts("tengo");
        std::fflush(stdout);
        attendiFine();
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return 0;
    }
    if (!ado().beginTrasaction(kSrc))
        return 2;
    if (ado().TipoServer() == cAdoSqlServer::MySql) {
        for (const char* t : {"Prodotti", "Contatori", "Movimenti"}) {
            RecordsetPtr rs =
                ado().getNewRecordset(QStringLiteral("SELECT RID FROM %1 FOR UPDATE").arg(QLatin1String(t)), kSrc);
            if (!rs)
                return 3;
            chiudiRecordset(rs);
        }
    }
    std::puts("tengo");
    std::fflush(stdout);
    attendiFine();
    ado().rollbackTrasaction(kSrc);
    return 0;
}

// The journal mode written in a database file's header (bytes 18 and 19:
// 1 rollback journal, 2 write-ahead log).
int modoNelFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(f.read(20).at(18));
}

bool inRollback(const QString& file)
{
    chiudiFile();
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(h, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok && modoNelFile(file) == 1;
}

} // namespace

class SalvaOccupato : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

public:
    explicit SalvaOccupato(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        attesaBreve();
        m_env->msg().clear();
    }

    void altroProgrammaTiene()
    {
        cTenitore altro;
        QVERIFY(altro.avvia({QStringLiteral("tieni")}));
        cVendita v;
        n.vendita(v);
        const bool salvata = salvaVendita(v).ok();
        const QList<cScriptedCall> finestre = m_env->msg().calls();
        QVERIFY(altro.rilascia());
        QVERIFY(!salvata);
        QCOMPARE(finestre.size(), 1);
        QCOMPARE(finestre.first().kind, cScriptedCall::ErrorWindow);
        const QString testo = finestre.first().error.descrizione;
        QVERIFY2(testo.startsWith(kOccupato), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("non è stato salvato nulla")), qPrintable(testo));
        // The driver's own text below, for whoever gives support.
        const QString driver = m_tipo == TipoDb::MySql ? QStringLiteral("Lock wait timeout exceeded")
                                                       : QStringLiteral("database is locked");
        QVERIFY2(testo.indexOf(QStringLiteral("\n\n")) < testo.indexOf(driver), qPrintable(testo));
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), 0);

        // The other program has let go: the same sale saves, silently.
        m_env->msg().clear();
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), 1);
    }

    // A text longer than its column that reaches the database (from an
    // import, a pasted text): the window names the field, its table and
    // its limit, with the driver's text below it.
    void testoTroppoLungo_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("aggiornamento") << "UPDATE Prodotti SET CODICE = ? WHERE CODICE = 'A100'";
        QTest::newRow("inserimento") << "INSERT INTO Prodotti (CODICE, DESCRIZIONE) VALUES (?, 'x')";
    }
    void testoTroppoLungo()
    {
        QFETCH(QString, sql);
        QVERIFY(!ado().executeSQL(sql, {QString(60, u'A')}, kSrc));
        QCOMPARE(m_env->msg().calls().size(), 1);
        const QString testo = m_env->msg().calls().first().error.descrizione;
        QVERIFY2(testo.startsWith(QStringLiteral("Il salvataggio non è riuscito: il testo del campo \u00ABCODICE\u00BB "
                                                 "di \u00ABProdotti\u00BB supera i 50 caratteri che il campo può "
                                                 "contenere. Accorciarlo")),
                 qPrintable(testo));
        const QString driver = m_tipo == TipoDb::MySql ? QStringLiteral("Data too long") : QStringLiteral("CHECK constraint");
        QVERIFY2(testo.indexOf(QStringLiteral("\n\n")) < testo.indexOf(driver), qPrintable(testo));
    }
};

// The embedded file only: a file in rollback mode held exclusively, a
// damaged file, a read-only file.
class FileOccupato : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;
    QString m_file;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_file = m_env->useSqlite();
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        attesaBreve();
        m_env->msg().clear();
    }
    void cleanup()
    {
        ado().TerminateConnection();
        m_env.reset();
    }

    // A bill opened while the file was held has no document type: its save
    // reads the type again and stops at that read's failure, told once;
    // before, the save went on without a type and its counter's row was
    // refused as a reference to a record gone.
    void fileInRollbackTenuto_data()
    {
        QTest::addColumn<bool>("tipoLetto");
        QTest::newRow("tipo letto") << true;
        QTest::newRow("tipo non letto") << false;
    }
    void fileInRollbackTenuto()
    {
        QFETCH(bool, tipoLetto);
        cVendita v;
        n.vendita(v, tipoLetto);
        QVERIFY(inRollback(m_file));
        cTenitore altro;
        QVERIFY(altro.avvia({QStringLiteral("esclusivo"), m_file}));
        const bool salvata = salvaVendita(v).ok();
        const QList<cScriptedCall> finestre = m_env->msg().calls();
        QVERIFY(altro.rilascia());
        QVERIFY(!salvata);
        QCOMPARE(finestre.size(), 1);
        const QString testo = finestre.first().error.descrizione;
        QVERIFY2(testo.startsWith(kOccupato), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("database is locked")), qPrintable(testo));

        m_env->msg().clear();
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(intero(QStringLiteral("SELECT FK_TIPODOCUMENTO FROM Movimenti")), n.tipoVB);
    }

    // One window with the real cause; the closed connection that follows
    // the failed opening is not a second one.
    void fileGuasto_data()
    {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("danneggiato") << "danneggiato" << "Il file del database \u00AB";
        QTest::newRow("sola lettura") << "solaLettura" << "Il database è di sola lettura";
    }
    void fileGuasto()
    {
        QFETCH(QString, guasto);
        QFETCH(QString, attesa);
        cVendita v;
        n.vendita(v);
        chiudiFile();
        if (guasto == QLatin1String("danneggiato")) {
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, 'x'));
            f.close();
        } else {
            // Refused writes whoever runs the test (the permissions of a
            // file do not stop the superuser).
            QVERIFY(ado().Connect(kSrc));
            QVERIFY(ado().executeSQL(QStringLiteral("PRAGMA query_only = 1")));
            ado().disconnect();
        }
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(m_env->msg().calls().size(), 1);
        const QString testo = m_env->msg().calls().first().error.descrizione;
        QVERIFY2(testo.startsWith(attesa), qPrintable(testo));
        QVERIFY2(!testo.contains(QStringLiteral("connessione è chiusa")), qPrintable(testo));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    int rc = eseguiPerTipo<SalvaOccupato>(argc, argv);
    FileOccupato f;
    rc |= QTest::qExec(&f, argc, argv);
    return rc;
}

#include "tst_salvaOccupato.moc"
