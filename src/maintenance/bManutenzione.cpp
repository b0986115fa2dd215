/*
 * Backs up, checks, restores and compacts one SQLite database file while other programs may have
 * it open. The work goes through a short-lived raw connection and one online-copy helper used in
 * both directions: live file to temporary file for a backup, backup to live file for a restore. A
 * restore first verifies the chosen file, then backs up the current data, and only then overwrites
 * the live content. No state is kept between calls, and a caller that does not want the failure
 * text may pass null for it.
 */
#include "bManutenzione.h"

#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <sqlite3.h>

#include <cstdio>

namespace manutenzione {

namespace {

// The tables without which a file is not a company database. Newer tables
// may be missing in an older backup: the structure update adds them.
const char* const kTabelleEssenziali[] = {"Opzioni", "Anagrafiche", "Prodotti", "Movimenti", "DettagliMovimento",
                                          "TipoDocumenti", "Causali", "PianoConti", "PrimaNota", "PrimaNotaDettagli"};

// A raw connection closed on scope exit.
class cFileSqlite
{
public:
    // A negative attesaMs stands for the program's default busy timeout, while 0 makes a locked
    // file fail at once. The outcome is read through aperto(), since a constructor returns
    // nothing; errore, when given, is written only on failure.
    cFileSqlite(const QString& file, int flags, int attesaMs, QString* errore)
    {
        const QByteArray n = QFile::encodeName(file);
        const int rc = sqlite3_open_v2(n.constData(), &m_db, flags | SQLITE_OPEN_URI, nullptr);
        // SQLite can hand back a handle even when the open fails, so the message is read from it
        // first and it is then closed, which leaves m_db null.
        if (rc != SQLITE_OK) {
            if (errore)
                *errore = QStringLiteral("Impossibile aprire il file %1: %2")
                              .arg(file, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
            chiudi();
            return;
        }
        // The company file's columns compare through the program's collation.
        cSqliteFunzioni::registra(m_db);
        sqlite3_busy_timeout(m_db, attesaMs < 0 ? cSqliteFunzioni::kBusyTimeoutMs : attesaMs);
    }
    ~cFileSqlite() { chiudi(); }
    cFileSqlite(const cFileSqlite&) = delete;
    cFileSqlite& operator=(const cFileSqlite&) = delete;
    bool aperto() const { return m_db != nullptr; }
    sqlite3* h() const { return m_db; }
    QString errore() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }
    // May be called twice: the pointer is cleared, so the destructor does nothing after the
    // explicit close that eseguiBackup makes before it renames the file.
    void chiudi()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    bool esegui(const char* sql, QString* errore)
    {
        char* msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            if (errore)
                *errore = QString::fromUtf8(msg ? msg : sqlite3_errmsg(m_db));
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    // The rows of the first column of a query, as text.
    QStringList colonna(const char* sql, bool* ok)
    {
        // Rows read before an error are still returned, so the list is complete only when ok is
        // true. A Null value comes out as an empty string.
        QStringList out;
        sqlite3_stmt* st = nullptr;
        *ok = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (*ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out << QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : "");
        }
        if (*ok && rc != SQLITE_DONE)
            *ok = false;
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

QString uriLettura(const QString& file)
{
    // A URI keeps names with "?" or "#" intact.
    QString p = QFileInfo(file).absoluteFilePath();
    // The percent sign goes first, or it would escape the escapes: "a%b#1.qbf" becomes
    // "a%25b#1.qbf" and then "a%25b%231.qbf".
    p.replace(u'%', QStringLiteral("%25")).replace(u'?', QStringLiteral("%3f")).replace(u'#', QStringLiteral("%23"));
    return QStringLiteral("file:") + p + QStringLiteral("?mode=ro");
}

bool integrita(cFileSqlite& f, QString* errore)
{
    bool ok = false;
    const QStringList r = f.colonna("PRAGMA integrity_check", &ok);
    if (!ok) {
        *errore = QStringLiteral("Verifica di integrità non eseguibile: ") + f.errore();
        return false;
    }
    // A sound file gives exactly one row, "ok"; otherwise the rows describe the damage, and the
    // message quotes the first five at most.
    if (r != QStringList{QStringLiteral("ok")}) {
        *errore = QStringLiteral("Il file non ha superato la verifica di integrità: ") + r.mid(0, 5).join(u'\n');
        return false;
    }
    return true;
}

// Copies the whole content of src into dst through the online backup, in
// one step, so that the copy is one consistent snapshot; waits while the
// other side is busy.
bool copiaOnline(sqlite3* dst, sqlite3* src, int attesaMs, QString* errore)
{
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        *errore = QString::fromUtf8(sqlite3_errmsg(dst));
        return false;
    }
    int rc;
    int atteso = 0;
    // The limit counts only the pauses made here, not the time spent inside a step. With attesaMs
    // 100, a side that stays busy is tried six times, with five pauses of 20 ms between the tries.
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (atteso >= attesaMs)
            break;
        QThread::msleep(20);
        atteso += 20;
    }
    // Finish is called after a failed step too: it releases the backup object and rolls back what
    // the step wrote to dst. The step's own error takes precedence in the message.
    const int fine = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || fine != SQLITE_OK) {
        *errore = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : fine)) + QStringLiteral(": ")
            + QString::fromUtf8(sqlite3_errmsg(dst));
        return false;
    }
    return true;
}

// The live database itself, under whatever name (a link, a relative path),
// or one of the files SQLite keeps beside it: a file that only SQLite may
// open, because closing any other descriptor of it drops this program's
// locks, and that a copy must never replace.
bool fileDelDatabase(const QString& sFile, const QString& sDatabase)
{
    const QFileInfo scelto(sFile);
    // canonicalFilePath is empty for a missing file, so a target not yet written is compared by
    // its absolute path.
    const QString vero = scelto.exists() ? scelto.canonicalFilePath() : scelto.absoluteFilePath();
    const QFileInfo db(sDatabase);
    const QString base = db.exists() ? db.canonicalFilePath() : db.absoluteFilePath();
    for (const char* s : {"", "-wal", "-shm", "-journal"}) {
        const QString f = base + QLatin1String(s);
        const QFileInfo fi(f);
        if (vero == f || (fi.exists() && vero == fi.canonicalFilePath()))
            return true;
    }
    return false;
}

} // namespace

bool verificaCopia(const QString& sFile, QString* sErrore)
{
    QString tmp;
    QString& errore = sErrore ? *sErrore : tmp;
    QFile f(sFile);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile leggere il file ") + sFile;
        return false;
    }
    // A file shorter than 16 bytes gives a shorter array and fails the comparison; the sixteenth
    // byte is the zero that ends the header text.
    const QByteArray testa = f.read(16);
    f.close();
    if (testa != QByteArray("SQLite format 3\0", 16)) {
        errore = QStringLiteral("Il file %1 non è un DataBase di Quarnelo.").arg(sFile);
        return false;
    }
    cFileSqlite db(uriLettura(sFile), SQLITE_OPEN_READONLY, 0, &errore);
    if (!db.aperto())
        return false;
    bool ok = false;
    const QStringList tab = db.colonna("SELECT name FROM sqlite_master WHERE type = 'table'", &ok);
    if (!ok) {
        errore = QStringLiteral("Il file %1 non è leggibile: %2").arg(sFile, db.errore());
        return false;
    }
    QSet<QString> presenti;
    for (const QString& t : tab)
        presenti.insert(t.toLower());
    QStringList mancanti;
    for (const char* t : kTabelleEssenziali)
        if (!presenti.contains(QString::fromLatin1(t).toLower()))
            mancanti << QString::fromLatin1(t);
    if (!mancanti.isEmpty()) {
        errore = QStringLiteral("Il file %1 non è un DataBase di Quarnelo (tabelle mancanti: %2).")
                     .arg(sFile, mancanti.join(QStringLiteral(", ")));
        return false;
    }
    return integrita(db, &errore);
}

bool eseguiBackup(const QString& sDatabase, const QString& sDestinazione, QString* sErrore)
{
    QString tmp;
    QString& errore = sErrore ? *sErrore : tmp;
    if (!QFileInfo(sDatabase).isFile()) {
        errore = QStringLiteral("DataBase inesistente: ") + sDatabase;
        return false;
    }
    const QFileInfo dest(sDestinazione);
    if (fileDelDatabase(sDestinazione, sDatabase)) {
        errore = QStringLiteral("La copia non può sostituire il DataBase stesso.");
        return false;
    }
    // Placed in the target's folder so that the final rename stays within one file system; the
    // random part keeps two backups to the same target from sharing a temporary file.
    const QString parziale = dest.absolutePath() + QStringLiteral("/.") + dest.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    bool ok = false;
    {
        // Opened without SQLITE_OPEN_CREATE, so a file that vanished after the check above is not
        // made anew as an empty database.
        cFileSqlite src(sDatabase, SQLITE_OPEN_READWRITE, -1, &errore);
        if (!src.aperto())
            return false;
        cFileSqlite dst(parziale, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, -1, &errore);
        if (!dst.aperto()) {
            QFile::remove(parziale);
            return false;
        }
        ok = copiaOnline(dst.h(), src.h(), cSqliteFunzioni::kBusyTimeoutMs, &errore);
        src.chiudi();
        // The copy is one self-contained file: no write-ahead log beside it.
        if (ok)
            ok = dst.esegui("PRAGMA journal_mode = DELETE", &errore);
        if (ok)
            ok = integrita(dst, &errore);
        dst.chiudi();
    }
    if (ok && std::rename(QFile::encodeName(parziale).constData(), QFile::encodeName(sDestinazione).constData()) != 0) {
        errore = QStringLiteral("Impossibile scrivere il file ") + sDestinazione;
        ok = false;
    }
    if (!ok)
        QFile::remove(parziale);
    return ok;
}

QString nomeCopiaSicurezza(const QString& sDatabase)
{
    // Only the last suffix is cut: "ditta.2.db" gives "ditta.2_prima_del_ripristino_" followed by
    // the moment, to the second.
    const QFileInfo fi(sDatabase);
    return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("_prima_del_ripristino_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".qbf");
}

bool ripristinaBackup(const QString& sDatabase, const QString& sBackup, QString* sErrore, QString* sCopia)
{
    QString tmp;
    QString& errore = sErrore ? *sErrore : tmp;
    if (fileDelDatabase(sBackup, sDatabase)) {
        errore = QStringLiteral("Il file scelto è il DataBase in uso.");
        return false;
    }
    // An unusable backup ends the restore here, before a safety copy is written or the live
    // database is opened.
    if (!verificaCopia(sBackup, &errore))
        return false;
    const QString copia = nomeCopiaSicurezza(sDatabase);
    if (!eseguiBackup(sDatabase, copia, &errore)) {
        errore = QStringLiteral("Copia di sicurezza del DataBase non riuscita: ") + errore;
        return false;
    }
    // Handed out before the overwrite, so the caller knows the copy's name even when a later step
    // fails.
    if (sCopia)
        *sCopia = copia;
    cFileSqlite src(uriLettura(sBackup), SQLITE_OPEN_READONLY, 0, &errore);
    if (!src.aperto())
        return false;
    cFileSqlite live(sDatabase, SQLITE_OPEN_READWRITE, -1, &errore);
    if (!live.aperto())
        return false;
    if (!copiaOnline(live.h(), src.h(), cSqliteFunzioni::kBusyTimeoutMs, &errore))
        return false;
    // The backup's header names the rollback journal; the live file goes on
    // with the write-ahead log that the programs expect.
    live.esegui("PRAGMA journal_mode = WAL", nullptr);
    // A failure to switch the journal mode is not reported, as the content has already been
    // committed by then.
    return true;
}

bool compattaDataBase(const QString& sDatabase, QString* sErrore, int iAttesaMs)
{
    QString tmp;
    QString& errore = sErrore ? *sErrore : tmp;
    if (!QFileInfo(sDatabase).isFile()) {
        errore = QStringLiteral("DataBase inesistente: ") + sDatabase;
        return false;
    }
    cFileSqlite db(sDatabase, SQLITE_OPEN_READWRITE, iAttesaMs, &errore);
    if (!db.aperto())
        return false;
    if (!db.esegui("VACUUM", &errore))
        return false;
    // The rewritten pages go back into the file, which then shrinks.
    db.esegui("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    // The checkpoint's result is ignored: VACUUM has committed, and a reader still using the log
    // only delays the shrinking of the file.
    return true;
}

}
