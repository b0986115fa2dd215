// Backup, restore and compaction of the embedded database, through the
// routines and through the menu commands as the user answers them.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "maintenance/bAggiornaDB.h"
#include "maintenance/bManutenzione.h"
#include "maintenance/ui/bComandiManutenzione.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

const QString CR = QStringLiteral("\r");

// A second program's connection to the file.
class cAltroProgramma
{
public:
    explicit cAltroProgramma(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        cSqliteFunzioni::registra(m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~cAltroProgramma() { sqlite3_close_v2(m_db); }
    bool esegui(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    qint64 numero(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        qint64 r = -1;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            r = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return r;
    }

private:
    sqlite3* m_db = nullptr;
};

qint64 contaMarche()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Marche"), QVariantList{}).toLongLong();
}

bool marca(const QString& codice)
{
    return ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                            {codice, codice});
}

} // namespace

class tst_manutenzione : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QString m_db;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_db = m_env->useSqlite();
        QVERIFY(marca(QStringLiteral("M1")));
        QVERIFY(marca(QStringLiteral("M2")));
        m_env->msg().clear();
    }
    void cleanup() { m_env.reset(); }

    // A backup taken while another program keeps writing is one consistent
    // snapshot: complete, intact, a self-contained file.
    void backupMentreAltriScrivono()
    {
        std::atomic<bool> fine{false};
        std::atomic<int> scritte{0};
        std::thread scrittore([&] {
            cAltroProgramma altro(m_db);
            for (int i = 0; !fine && i < 20000; ++i)
                if (altro.esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('W%1', 'x')").arg(i)))
                    ++scritte;
        });
        while (scritte < 50)
            QThread::msleep(1);
        const QString copia = m_env->dir() + QStringLiteral("/copia.qbf");
        QString errore;
        const bool ok = manutenzione::eseguiBackup(m_db, copia, &errore);
        const int durante = scritte;
        fine = true;
        scrittore.join();
        QVERIFY2(ok, qPrintable(errore));
        QVERIFY2(manutenzione::verificaCopia(copia, &errore), qPrintable(errore));
        QVERIFY(!QFileInfo::exists(copia + QStringLiteral("-wal")));
        cAltroProgramma letta(copia);
        const qint64 n = letta.numero(QStringLiteral("SELECT COUNT(*) FROM Marche"));
        QVERIFY(n >= 2 + 50);
        QVERIFY(n <= 2 + durante + 1);
        // No leftover temporary file beside the target.
        QCOMPARE(QDir(m_env->dir()).entryList(QStringList{QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // The fault this guards: the old target deleted before the new copy
    // exists. A backup that cannot be made leaves the existing file whole.
    void bersaglioSopravviveAlFallimento()
    {
        const QString copia = m_env->dir() + QStringLiteral("/vecchia.qbf");
        QString errore;
        QVERIFY(manutenzione::eseguiBackup(m_db, copia, &errore));
        const QByteArray prima = [&] { QFile f(copia); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(!manutenzione::eseguiBackup(m_env->dir() + QStringLiteral("/manca.db"), copia, &errore));
        // A source that is not a database fails in the copy itself.
        const QString finto = m_env->dir() + QStringLiteral("/finto.db");
        { QFile f(finto); f.open(QIODevice::WriteOnly); f.write(QByteArray(8192, 'x')); }
        QVERIFY(!manutenzione::eseguiBackup(finto, copia, &errore));
        // Nor may a copy take the place of the live file, under a link or as
        // the index of its log, which the other programs have mapped.
        const QString collegamento = m_env->dir() + QStringLiteral("/collegamento.qbf");
        QVERIFY(QFile::link(m_db, collegamento));
        for (const QString& bersaglio : QStringList{collegamento, m_db + QStringLiteral("-shm")}) {
            const QDateTime modificato = QFileInfo(bersaglio).lastModified();
            QVERIFY(!manutenzione::eseguiBackup(m_db, bersaglio, &errore));
            QCOMPARE(errore, QStringLiteral("La copia non può sostituire il DataBase stesso."));
            QCOMPARE(QFileInfo(bersaglio).lastModified(), modificato);
        }
        QVERIFY(QFileInfo(collegamento).isSymLink());
        QCOMPARE(contaMarche(), 2);
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), prima);
    }

    // The command: on an existing target, No to "Sovrascrivere?" and Cancel
    // at the last step both leave the file as it was.
    void comandoBackup()
    {
        const QString copia = m_env->dir() + QStringLiteral("/c.qbf");
        { QFile f(copia); f.open(QIODevice::WriteOnly); f.write("vecchio"); }
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answerFiles({copia});
        m.answer(MsgResult::No);
        mnuDBBackup_Click(nullptr);
        m.answer(MsgResult::Yes);
        m.answerFiles({copia});
        m.answer(MsgResult::Yes);
        m.answer(MsgResult::Cancel);
        mnuDBBackup_Click(nullptr);
        { QFile f(copia); f.open(QIODevice::ReadOnly); QCOMPARE(f.readAll(), QByteArray("vecchio")); }
        m.clear();
        m.answer(MsgResult::Yes);
        m.answerFiles({copia});
        m.answer(MsgResult::Yes);
        m.answer(MsgResult::Ok);
        mnuDBBackup_Click(nullptr);
        // The empty text is the save dialog's caption.
        QCOMPARE(m.texts(), QStringList({QStringLiteral("Eseguire il Backup del DataBase?"), QString(),
                                         QStringLiteral("file: ") + copia + QStringLiteral(" esistente.") + CR
                                             + QStringLiteral("Sovrascrivere?"),
                                         QStringLiteral("Premere OK per avviare il Backup."),
                                         QStringLiteral("Backup eseguito.")}));
        QVERIFY(manutenzione::verificaCopia(copia, nullptr));
    }

    // A name typed without extension: the backup is written with the
    // backups' extension, so that the restore's dialog, which lists only
    // those, shows it; a name with an extension is kept as typed.
    void backupNomeSenzaEstensione_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("senza estensione") << "prova" << "prova.qbf";
        QTest::newRow("con estensione") << "prova.qbf" << "prova.qbf";
        QTest::newRow("punto nella cartella") << "v1.2/prova" << "v1.2/prova.qbf";
        QTest::newRow("altra estensione") << "prova.bak" << "prova.bak";
    }

    void backupNomeSenzaEstensione()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, scritto);
        QVERIFY(QDir(m_env->dir()).mkpath(QStringLiteral("v1.2")));
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answerFiles({m_env->dir() + u'/' + digitato});
        m.answer(MsgResult::Ok);
        mnuDBBackup_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("Backup eseguito."));
        const QString file = m_env->dir() + u'/' + scritto;
        QVERIFY2(manutenzione::verificaCopia(file, nullptr), qPrintable(file));
        if (digitato != scritto)
            QVERIFY(!QFileInfo::exists(m_env->dir() + u'/' + digitato));
        if (!scritto.endsWith(QLatin1String(".qbf")))
            return;
        // The restore's dialog lists it, and it restores.
        const QString filtro = manutenzione::kFiltroBackup.section(u'|', 1);
        const QFileInfo f(file);
        QCOMPARE(QDir(f.absolutePath()).entryList({filtro}, QDir::Files), QStringList{f.fileName()});
        QVERIFY(marca(QStringLiteral("M3")));
        m.clear();
        m.answer(MsgResult::Yes);
        m.answerFiles({file});
        m.answer(MsgResult::Ok);
        mnuRpristinaBackup_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("Ripristino Backup eseguito."));
        QCOMPARE(contaMarche(), 2);
    }

    // A name typed without extension over an existing backup of that name:
    // the question names the file that would be replaced.
    void backupSenzaEstensioneEsistente()
    {
        const QString copia = m_env->dir() + QStringLiteral("/c.qbf");
        { QFile f(copia); f.open(QIODevice::WriteOnly); f.write("vecchio"); }
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answerFiles({m_env->dir() + QStringLiteral("/c")});
        m.answer(MsgResult::No);
        mnuDBBackup_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("file: ") + copia + QStringLiteral(" esistente.") + CR
                                       + QStringLiteral("Sovrascrivere?"));
        { QFile f(copia); f.open(QIODevice::ReadOnly); QCOMPARE(f.readAll(), QByteArray("vecchio")); }
        QVERIFY(!QFileInfo::exists(m_env->dir() + QStringLiteral("/c")));
    }

    // A damaged or foreign file is refused before anything is touched.
    void ripristinoRifiutato_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("non esiste") << "manca";
        QTest::newRow("testo") << "testo";
        QTest::newRow("altro database") << "estraneo";
        QTest::newRow("danneggiato") << "danneggiato";
        // The live file under another name: reading it to check it would
        // drop this program's locks on it.
        QTest::newRow("collegamento al database") << "collegamento";
        QTest::newRow("indice del log") << "-shm";
        QTest::newRow("log") << "-wal";
    }
    void ripristinoRifiutato()
    {
        QFETCH(QString, caso);
        QString file = m_env->dir() + QStringLiteral("/scelto.qbf");
        if (caso == QLatin1String("collegamento")) {
            QVERIFY(QFile::link(m_db, file));
        } else if (caso.startsWith(u'-')) {
            file = m_db + caso;
            QVERIFY(QFileInfo::exists(file));
        } else if (caso == QLatin1String("testo")) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write("non sono un database");
        } else if (caso == QLatin1String("estraneo")) {
            sqlite3* h = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &h);
            sqlite3_exec(h, "CREATE TABLE Altro (x); INSERT INTO Altro VALUES (1);", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        } else if (caso == QLatin1String("danneggiato")) {
            QVERIFY(manutenzione::eseguiBackup(m_db, file, nullptr));
            // Scribble over the pages after the first: the header stays, the
            // tables are there, the content is broken.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 n = f.size();
            for (qint64 pos = 4096 * 3; pos + 64 < n; pos += 4096) {
                f.seek(pos + 8);
                f.write(QByteArray(64, '\xff'));
            }
        }
        QString errore;
        QVERIFY(!manutenzione::ripristinaBackup(m_db, file, &errore));
        QVERIFY(!errore.isEmpty());
        if (caso == QLatin1String("collegamento") || caso.startsWith(u'-'))
            QCOMPARE(errore, QStringLiteral("Il file scelto è il DataBase in uso."));
        QCOMPARE(contaMarche(), 2);
        // No safety copy either: nothing was done.
        QCOMPARE(QDir(QFileInfo(m_db).absolutePath()).entryList({QStringLiteral("*_prima_del_ripristino_*")}).size(), 0);
    }

    // A restore while another program is connected: both see the restored
    // data at once, and the live file stays in WAL mode.
    void ripristinoConAltraConnessione()
    {
        const QString copia = m_env->dir() + QStringLiteral("/due.qbf");
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Opzioni WHERE NOME = 'DecimaliDopo'"), QVariantList{}));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES ('DecimaliDopo', '3')"),
                                 QVariantList{}));
        QVERIFY(manutenzione::eseguiBackup(m_db, copia, nullptr));
        QVERIFY(marca(QStringLiteral("M3")));
        cAltroProgramma altro(m_db);
        QCOMPARE(altro.numero(QStringLiteral("SELECT COUNT(*) FROM Marche")), 3);
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answerFiles({copia});
        m.answer(MsgResult::Ok);
        gDecimaliDopo = 7;
        mnuRpristinaBackup_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("Ripristino Backup eseguito."));
        QCOMPARE(contaMarche(), 2);
        QCOMPARE(altro.numero(QStringLiteral("SELECT COUNT(*) FROM Marche")), 2);
        QCOMPARE(altro.numero(QStringLiteral("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'")), 1);
        // The options were read again from the restored database.
        QCOMPARE(gDecimaliDopo, qint16(3));
        // The safety copy holds the database of before.
        const QStringList copie =
            QDir(QFileInfo(m_db).absolutePath()).entryList({QStringLiteral("*_prima_del_ripristino_*.qbf")});
        QCOMPARE(copie.size(), 1);
        cAltroProgramma sicurezza(QFileInfo(m_db).absolutePath() + u'/' + copie.first());
        QCOMPARE(sicurezza.numero(QStringLiteral("SELECT COUNT(*) FROM Marche")), 3);
    }

    // A backup of an older structure is accepted and brought up to date
    // right after restoring.
    void ripristinoStrutturaVecchia()
    {
        const QString copia = m_env->dir() + QStringLiteral("/vecchia.qbf");
        QVERIFY(manutenzione::eseguiBackup(m_db, copia, nullptr));
        {
            cAltroProgramma vecchia(copia);
            QVERIFY(vecchia.esegui(QStringLiteral("DROP INDEX UX_PrimaNota_ANNO_Progressivo; "
                                                  "ALTER TABLE PrimaNota DROP COLUMN ANNO; DROP TABLE AnniPrimaNota; "
                                                  "INSERT INTO PrimaNota (Progressivo, Data) VALUES (4, '2022-06-01 00:00:00');")));
        }
        QVERIFY(manutenzione::verificaCopia(copia, nullptr));
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answerFiles({copia});
        m.answer(MsgResult::Ok);
        mnuRpristinaBackup_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("Ripristino Backup eseguito."));
        QCOMPARE(aggiornaDB::differenze(ado()), QStringList());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT ANNO FROM PrimaNota WHERE Progressivo = 4"), QVariantList{})
                     .toInt(),
                 2022);
    }

    void compattazioneRiduce()
    {
        for (int i = 0; i < 3000; ++i)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                     {QStringLiteral("C%1").arg(i), QString(200, u'z')}));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Marche WHERE CODICE LIKE 'C%'"), QVariantList{}));
        cAltroProgramma(m_db).esegui(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const qint64 prima = QFileInfo(m_db).size();
        auto& m = m_env->msg();
        m.answer(MsgResult::Yes);
        m.answer(MsgResult::Ok);
        mnuDBCompact_Click(nullptr);
        QCOMPARE(m.texts().last(), QStringLiteral("Compattazione eseguita."));
        const qint64 dopo = QFileInfo(m_db).size();
        // The 3,000 deleted rows held some 600 KB.
        QVERIFY2(dopo < prima - 500 * 1024, qPrintable(QStringLiteral("%1 -> %2").arg(prima).arg(dopo)));
        QCOMPARE(contaMarche(), 2);
    }

    // Another program in the middle of a write: the compaction gives up
    // and says so.
    void compattazioneOccupata()
    {
        cAltroProgramma altro(m_db);
        QVERIFY(altro.esegui(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(altro.esegui(QStringLiteral("INSERT INTO Marche (CODICE) VALUES ('X')")));
        QString errore;
        QVERIFY(!manutenzione::compattaDataBase(m_db, &errore, 200));
        QVERIFY(!errore.isEmpty());
        altro.esegui(QStringLiteral("ROLLBACK"));
    }

    // The server kinds: only the message, nothing asked.
    void tipiServer_data()
    {
        QTest::addColumn<int>("comando");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void tipiServer()
    {
        QFETCH(int, comando);
        ado().setTipoServer(2);
        void (*comandi[])(QWidget*) = {mnuDBBackup_Click, mnuRpristinaBackup_Click, mnuDBCompact_Click,
                                       mnuUpdateDB_Click};
        comandi[comando](nullptr);
        QCOMPARE(m_env->msg().texts(), QStringList{kSoloSQLite});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Information);
    }
};

QTEST_MAIN(tst_manutenzione)
#include "tst_manutenzione.moc"
