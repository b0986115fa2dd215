// Programs meeting on one database.
//
// A driver error inside a save is shown after its rollback, while another
// program saves the same row; four programs open a new file together.
//
// Two programs saving at once on MariaDB, each locking one row and then
// wanting the other's: the server ends one of the two transactions with a
// deadlock. eseguiTransazione runs that unit of work again whole, so both
// saves end committed and neither shows an error window. The programs are
// copies of this executable ("--lavoratore"), each with its own connection.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>


namespace {

// The worker's messages: counted, so that the test sees an error window
// shown for an attempt that was run again.
class cMessaggiContati : public cMessageFacade
{
public:
    int finestre = 0;
    MsgResult msgBox(const QString& text, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>) override
    {
        std::fprintf(stderr, "MSG %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    int errorWindow(const ErrorWindowData& d) override
    {
        ++finestre;
        std::fprintf(stderr, "ERR %lld %s\n", d.numero, qPrintable(d.descrizione));
        return 1;
    }
};

// program, "--lavoratore", number (0 or 1), folder where the two meet
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    auto messaggi = std::make_unique<cMessaggiContati>();
    cMessaggiContati* conta = messaggi.get();
    setMessages(std::move(messaggi));
    const int io = args.value(2).toInt();
    const QString cartella = args.value(3);
    const int primo = io == 0 ? 1 : 2;
    const int secondo = io == 0 ? 2 : 1;
    if (!ado().Connect(QStringLiteral("lavoratore")))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    int giri = 0;
    const bool fatto = eseguiTransazione(ado(), QStringLiteral("lavoratore"), [&] {
        ++giri;
        if (!ado().executeSQL(QStringLiteral("UPDATE T_Stallo SET VALORE = VALORE + 1 WHERE RID = %1").arg(primo)))
            return false;
        // Each holds its first row before either asks for its second one.
        QFile segno(cartella + u'/' + QString::number(io));
        segno.open(QIODevice::WriteOnly);
        segno.close();
        const QString altro = cartella + u'/' + QString::number(1 - io);
        for (int i = 0; i < 400 && !QFile::exists(altro); ++i)
            QThread::msleep(25);
        return ado().executeSQL(QStringLiteral("UPDATE T_Stallo SET VALORE = VALORE + 1 WHERE RID = %1").arg(secondo));
    });
    QTextStream out(stdout);
    out << "giri " << giri << '\n' << "esito " << (fatto ? 1 : 0) << '\n' << "finestre " << conta->finestre << '\n';
    out.flush();
    ado().disconnect();
    return fatto ? 0 : 1;
}

// program, "--lavoratore", "apertura", number: connects only once released,
// together with the others, to a file none of them has opened yet, then
// saves its rows, each in a unit of work and each once more on its own.
int lavoratoreApertura(const QStringList& args)
{
    cLavoratore lavoratore;
    auto messaggi = std::make_unique<cMessaggiContati>();
    cMessaggiContati* conta = messaggi.get();
    setMessages(std::move(messaggi));
    const QString io = args.value(3);
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool fatto = ado().Connect(QStringLiteral("lavoratore"));
    for (int i = 0; fatto && i < 20; ++i) {
        const QString nome = QStringLiteral("L%1-%2").arg(io).arg(i);
        fatto = eseguiTransazione(ado(), QStringLiteral("lavoratore"), [&] {
            return ado().executeSQL(QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES (?, 'x')"), {nome});
        });
        fatto = fatto
            && ado().executeSQL(QStringLiteral("UPDATE Opzioni SET VALORE = 'y' WHERE NOME = ?"), {nome});
    }
    out << "esito " << (fatto ? 1 : 0) << '\n' << "finestre " << conta->finestre << '\n';
    out.flush();
    ado().disconnect();
    return fatto ? 0 : 1;
}

// program, "--lavoratore", "salva": saves one change of the row the test's
// failed unit of work had changed, waiting a second at most for its lock.
int lavoratoreSalva()
{
    cLavoratore lavoratore;
    auto messaggi = std::make_unique<cMessaggiContati>();
    cMessaggiContati* conta = messaggi.get();
    setMessages(std::move(messaggi));
    cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout"),
                           QStringLiteral("1"));
    if (!ado().Connect(QStringLiteral("lavoratore")))
        return 2;
    if (ado().TipoServer() == 2 && !ado().executeSQL(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    const bool fatto = eseguiTransazione(ado(), QStringLiteral("lavoratore"), [] {
        return ado().executeSQL(QStringLiteral("UPDATE T_Errore SET VALORE = VALORE + 10 WHERE RID = 1"));
    });
    QTextStream out(stdout);
    out << "esito " << (fatto ? 1 : 0) << '\n' << "finestre " << conta->finestre << '\n';
    out.flush();
    ado().disconnect();
    return 0;
}

// program, "--lavoratore", "elimina", product key: the back office deletes
// a product (its stock rows first).
int lavoratoreElimina(const QStringList& args)
{
    cLavoratore lavoratore;
    const qint32 prodotto = args.value(3).toInt();
    if (!ado().Connect(QStringLiteral("lavoratore")) || !lavoratore.attendiVia())
        return 2;
    const bool fatto = eseguiTransazione(ado(), QStringLiteral("lavoratore"), [&] {
        return ado().executeSQL(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {prodotto})
            && ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE RID = ?"), {prodotto});
    });
    QTextStream(stdout) << "esito " << (fatto ? 1 : 0) << '\n';
    ado().disconnect();
    return 0;
}

// The rows of a test run on a new SQLite file and on the MariaDB server.
void perTipo()
{
    QTest::addColumn<TipoDb>("tipo");
    QTest::newRow("sqlite") << TipoDb::Sqlite;
    QTest::newRow("mariadb") << TipoDb::MySql;
}

// The journal mode written in a database file's header (bytes 18 and 19:
// 1 rollback journal, 2 write-ahead log).
QByteArray modoNelFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(20).mid(18, 2);
}

} // namespace

Q_DECLARE_METATYPE(TipoDb)

class tst_transazioni_concorrenza : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stalloRipetuto()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TABLE T_Stallo (RID INT NOT NULL PRIMARY KEY, VALORE INT NOT NULL) ENGINE=InnoDB")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Stallo (RID, VALORE) VALUES (1, 0), (2, 0)")));
        QTemporaryDir incontro;
        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2, [&](int i) { return QStringList{QString::number(i), incontro.path()}; }, ambienteLavoratori(), &ok);
        int giri = 0, esiti = 0, finestre = 0;
        for (const QString& r : righe) {
            qInfo("lavoratore: %s", qPrintable(r));
            const QStringList p = r.split(u' ');
            if (p.value(0) == QLatin1String("giri"))
                giri += p.value(1).toInt();
            else if (p.value(0) == QLatin1String("esito"))
                esiti += p.value(1).toInt();
            else if (p.value(0) == QLatin1String("finestre"))
                finestre += p.value(1).toInt();
        }
        QVERIFY(ok);
        QCOMPARE(esiti, 2);
        QCOMPARE(finestre, 0);
        // The deadlock did happen: one of the two ran its work again.
        QVERIFY2(giri >= 3, qPrintable(QString::number(giri)));
        // Both saves are in: each row was raised once by each program.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM T_Stallo WHERE RID = 1")).toInt(), 2);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM T_Stallo WHERE RID = 2")).toInt(), 2);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A driver error inside a save: the block is in "Err.log" at once, and
    // the error window comes after the rollback, so that the lock of the
    // failed save is not held while the user reads. Another program saves
    // the same row while the window is open, waiting a second at most.
    void erroreDopoIlRollback_data() { perTipo(); }
    void erroreDopoIlRollback()
    {
        QFETCH(TipoDb, tipo);
        cTestEnv env;
        QUARNELO_APRI_DB(env, tipo);
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TABLE T_Errore (RID INT NOT NULL PRIMARY KEY, VALORE INT NOT NULL)")
                                 + (tipo == TipoDb::MySql ? QStringLiteral(" ENGINE=InnoDB") : QString())));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Errore (RID, VALORE) VALUES (1, 0)")));
        bool inTransazione = true;
        QStringList altro;
        bool altroOk = false;
        env.msg().onCall = [&](const cScriptedCall& c) {
            if (c.kind != cScriptedCall::ErrorWindow)
                return;
            inTransazione = ado().inTransaction();
            altro = eseguiLavoratori(
                1, [](int) { return QStringList{QStringLiteral("salva")}; }, ambienteLavoratori(), &altroOk);
        };
        bool nelLog = false;
        const bool fatto = eseguiTransazione(ado(), QStringLiteral("prova"), [&] {
            if (!ado().executeSQL(QStringLiteral("UPDATE T_Errore SET VALORE = VALORE + 1 WHERE RID = 1")))
                return false;
            const bool ok = ado().executeSQL(QStringLiteral("INSERT INTO T_Mancante (X) VALUES (1)"));
            QFile log(fileErrLog());
            nelLog = log.open(QIODevice::ReadOnly) && log.readAll().contains("T_Mancante");
            // Nothing shown yet: the transaction is still open.
            if (env.msg().count(cScriptedCall::ErrorWindow) != 0)
                nelLog = false;
            return ok;
        });
        env.msg().onCall = nullptr;
        QVERIFY(!fatto);
        QVERIFY(nelLog);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QVERIFY(env.msg().calls().last().error.avanzate.contains(QLatin1String("T_Mancante")));
        QVERIFY(!inTransazione);
        QVERIFY2(altroOk, qPrintable(altro.join(u' ')));
        QCOMPARE(altro, QStringList({QStringLiteral("esito 1"), QStringLiteral("finestre 0")}));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM T_Errore WHERE RID = 1")).toInt(), 10);
    }

    // A product deleted in the back office while a till has it in a sale:
    // the till's line is refused by the reference, and the message names
    // the product that is gone, not the refused delete's "still used
    // elsewhere".
    void prodottoEliminatoAltrove_data() { perTipo(); }
    void prodottoEliminatoAltrove()
    {
        QFETCH(TipoDb, tipo);
        cTestEnv env;
        QUARNELO_APRI_DB(env, tipo);
        cDatiTest d;
        const qint32 tipoDoc = d.tipoDocumento({.codice = QStringLiteral("VB"), .causale = d.causale({})});
        const qint32 prodotto = d.prodotto({.codice = QStringLiteral("P7"), .descrizione = QStringLiteral("Caffè in grani")});
        const int movimento = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (1, 2026, ?, ?)"),
            {QDate(2026, 3, 5), tipoDoc}, QStringLiteral("prova"), QStringLiteral("RID"), QStringLiteral("Movimenti"));
        QVERIFY(movimento > 0);
        bool ok = false;
        const QStringList altro = eseguiLavoratori(
            1, [&](int) { return QStringList{QStringLiteral("elimina"), QString::number(prodotto)}; },
            ambienteLavoratori(), &ok);
        QVERIFY(ok);
        QCOMPARE(altro, QStringList{QStringLiteral("esito 1")});
        const bool fatto = eseguiTransazione(ado(), QStringLiteral("prova"), [&] {
            return ado().executeSQL(
                QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, "
                               "Quantita) VALUES (?, ?, ?, ?, 1)"),
                {movimento, prodotto, QStringLiteral("P7"), QStringLiteral("Caffè in grani")});
        });
        QVERIFY(!fatto);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().count(cScriptedCall::Message), 0);
        const QString attesa = QStringLiteral("Il salvataggio non è riuscito: il prodotto \u00ABP7 - Caffè in grani\u00BB "
                                              "(chiave %1) non esiste più: forse è stato eliminato da un altro programma.")
                                   .arg(prodotto);
        const QString mostrata = env.msg().calls().last().error.descrizione;
        QVERIFY2(mostrata.startsWith(attesa), qPrintable(mostrata));
        QVERIFY2(!mostrata.contains(QLatin1String("usato altrove")), qPrintable(mostrata));
        QFile log(fileErrLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(attesa));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")).toInt(), 0);
    }

    // Four programs started together on a file none of them has opened:
    // one file of an older version, in rollback-journal mode, which the
    // first connections race to switch to the write-ahead log (the switch
    // refused with "database is locked", or answered with the old mode), and
    // one new file. Every program connects and saves without an error, and
    // the file ends in WAL mode.
    void aperturaInsieme_data()
    {
        QTest::addColumn<bool>("vecchio");
        QTest::newRow("file in modalità rollback") << true;
        QTest::newRow("file nuovo") << false;
    }
    void aperturaInsieme()
    {
        QFETCH(bool, vecchio);
        for (int giro = 0; giro < 6; ++giro) {
            cTestEnv env;
            const QString file = env.useSqlite(QStringLiteral("insieme.db"));
            if (vecchio) {
                QVERIFY(eseguiSulFile(file, QStringLiteral("PRAGMA journal_mode = DELETE")));
                QCOMPARE(modoNelFile(file), QByteArray("\x01\x01", 2));
            } else {
                QCOMPARE(modoNelFile(file), QByteArray("\x02\x02", 2));
            }
            bool ok = false;
            const QStringList righe = eseguiLavoratori(
                4, [](int i) { return QStringList{QStringLiteral("apertura"), QString::number(i)}; },
                ambienteLavoratori(), &ok);
            QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
            QCOMPARE(righe.count(QStringLiteral("esito 1")), 4);
            QCOMPARE(righe.count(QStringLiteral("finestre 0")), 4);
            QCOMPARE(modoNelFile(file), QByteArray("\x02\x02", 2));
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Opzioni WHERE VALORE = 'y'")).toInt(), 80);
            ado().TerminateConnection();
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--lavoratore") == 0 && qstrcmp(argv[2], "elimina") == 0)
        return lavoratoreElimina(app.arguments());
    if (argc > 2 && qstrcmp(argv[1], "--lavoratore") == 0 && qstrcmp(argv[2], "salva") == 0)
        return lavoratoreSalva();
    if (argc > 2 && qstrcmp(argv[1], "--lavoratore") == 0 && qstrcmp(argv[2], "apertura") == 0)
        return lavoratoreApertura(app.arguments());
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_transazioni_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_transazioni_concorrenza.moc"
