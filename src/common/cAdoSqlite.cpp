// The access object's embedded kind straight on the SQLite library: the
// statements kept prepared per connection, values bound and read without
// Qt's driver, and the set-up of a newly opened connection to the file (the
// wait for another program's write, foreign keys, the write-ahead log). The
// SQL functions and the collation registered on it stay in
// cSqliteFunzioni.cpp, which also builds the loadable extension. Uses the
// private header and the SQLite library; no window.

#include "cAdoInterno.h"

#include "platform/cSettings.h"

void cAdoSqlServer::setSqliteDiretto(bool on) { gSqliteDiretto = on; }
bool cAdoSqlServer::sqliteDiretto() { return gSqliteDiretto; }

// ---------------------------------------------------------------------------
// The embedded kind straight on the library

namespace adoInterno {
// A column's value as Qt's driver gives it: whole numbers as 64-bit
// integers, reals as doubles, Null as a null text.
// A text column as stored (the file keeps UTF-8): Qt's decoder is several
// times faster than the library's own translation to UTF-16, which also
// allocates a second copy inside the statement for every value.
QString testoSqlite(sqlite3_stmt* st, int i)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}

QVariant valoreSqlite(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* b = sqlite3_column_blob(st, i);
        return QVariant(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st, i)));
    }
    default: return QVariant(testoSqlite(st, i));
    }
}

QStringList nomiSqlite(sqlite3_stmt* st)
{
    QStringList nomi;
    const int n = sqlite3_column_count(st);
    nomi.reserve(n);
    for (int i = 0; i < n; ++i)
        nomi << QString(static_cast<const QChar*>(sqlite3_column_name16(st, i))).remove(u'"');
    return nomi;
}

// Binds the values as Qt's driver binds them (dates and switches are
// already in their stored form).
int legaSqlite(sqlite3_stmt* st, const QVariantList& params)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n)
        sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size() && i < n; ++i) {
        const QVariant& v = params[i];
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, i + 1, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                // The list outlives the run of the statement.
                const QString& s = *static_cast<const QString*>(v.constData());
                rc = sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

QSqlError erroreSqlite(sqlite3* db, const char* cosa, int codice, QSqlError::ErrorType tipo)
{
    const int esteso = sqlite3_extended_errcode(db);
    return QSqlError(QString::fromLatin1(cosa), QString(static_cast<const QChar*>(sqlite3_errmsg16(db))), tipo,
                     QString::number(esteso != 0 ? esteso : codice));
}

// The statement of a text on a connection: the kept one, or one prepared
// now (kept unless the kept one is in use by a cursor).
std::shared_ptr<cStmtSqlite> stmtSqlite(cPhysicalConnection& p, const QString& sql, QSqlError* err)
{
    auto it = p.stmts.constFind(sql);
    if (it != p.stmts.constEnd() && !it.value()->inUso && it.value()->st)
        return it.value();
    const bool tieni = it == p.stmts.constEnd();
    auto h = std::make_shared<cStmtSqlite>();
    const void* coda = nullptr;
    const int rc = sqlite3_prepare16_v3(p.sqlite, sql.utf16(), int(sql.size() * 2),
                                        tieni ? SQLITE_PREPARE_PERSISTENT : 0, &h->st, &coda);
    if (rc != SQLITE_OK) {
        *err = erroreSqlite(p.sqlite, "Unable to execute statement", rc, QSqlError::StatementError);
        return nullptr;
    }
    if (coda) {
        const QString resto = QString(static_cast<const QChar*>(coda)).trimmed();
        if (!resto.isEmpty()) {
            *err = QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                             QStringLiteral("Unable to execute multiple statements at a time"),
                             QSqlError::StatementError, QString::number(SQLITE_MISUSE));
            return nullptr;
        }
    }
    if (tieni) {
        p.stmts.insert(sql, h);
        p.stmtOrder << sql;
        // The oldest go first, unless a cursor still reads through them.
        while (p.stmtOrder.size() > 256) {
            const QString vecchio = p.stmtOrder.takeFirst();
            auto v = p.stmts.find(vecchio);
            if (v != p.stmts.end() && v.value()->inUso) {
                p.stmtOrder << vecchio;
                break;
            }
            p.stmts.remove(vecchio);
        }
    }
    return h;
}

void dimenticaStmt(cPhysicalConnection& p, const QString& sql, const std::shared_ptr<cStmtSqlite>& h)
{
    auto it = p.stmts.find(sql);
    if (it != p.stmts.end() && it.value() == h) {
        p.stmts.erase(it);
        p.stmtOrder.removeOne(sql);
    }
}
}

bool cAdoSqlServer::runSqlite(cPhysicalConnection& p, const QString& prepared, const QVariantList& paramsIn,
                              Lettura lettura, ExecResult& r, QSqlError* err)
{
    std::shared_ptr<cStmtSqlite> h = stmtSqlite(p, prepared, err);
    if (!h)
        return false;
    if (!h->st) {
        // Nothing but blanks or comments: nothing to run.
        r.ok = true;
        r.rowsAffected = 0;
        if (lettura == Lettura::Righe)
            r.rs = std::make_unique<cRecordset>();
        return true;
    }
    sqlite3_stmt* st = h->st;
    QVariantList params;
    params.reserve(paramsIn.size());
    for (const QVariant& v : paramsIn)
        params << bindable(v);
    int rc = legaSqlite(st, params);
    if (rc != SQLITE_OK) {
        *err = erroreSqlite(p.sqlite, "Unable to bind parameters", rc, QSqlError::StatementError);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return false;
    }
    rc = sqlite3_step(st);
    if (lettura == Lettura::Righe && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
        QStringList nomi = nomiSqlite(st);
        const int n = int(nomi.size());
        QVector<QVector<QVariant>> righe;
        while (rc == SQLITE_ROW) {
            QVector<QVariant> riga;
            riga.reserve(n);
            for (int i = 0; i < n; ++i)
                riga.push_back(valoreSqlite(st, i));
            righe.push_back(std::move(riga));
            rc = sqlite3_step(st);
        }
        if (rc == SQLITE_DONE)
            r.rs = std::make_unique<cRecordset>(std::move(nomi), std::move(righe));
    } else if (lettura == Lettura::Valore && rc == SQLITE_ROW) {
        r.valore = valoreSqlite(st, 0);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        *err = erroreSqlite(p.sqlite, "Unable to fetch row", rc, QSqlError::ConnectionError);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // A statement that failed is prepared again at its next use.
        dimenticaStmt(p, prepared, h);
        return false;
    }
    r.ok = true;
    r.rowsAffected = int(sqlite3_changes(p.sqlite));
    if (lettura == Lettura::Nessuna) {
        const qint64 id = sqlite3_last_insert_rowid(p.sqlite);
        if (id != 0)
            r.lastInsertId = id;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return true;
}

// ---------------------------------------------------------------------------
// A new connection to the file: the wait for another program, the pragmas

namespace cSqliteFunzioni {

namespace {

std::function<void()>& avvisoAttesa()
{
    static std::function<void()> f;
    return f;
}

// The pause before the next try of a wait: short sleeps first, then a
// tenth of a second at a time, as SQLite's own busy timeout does.
int passoAttesa(int volte)
{
    static constexpr int kPassi[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int nPassi = int(sizeof(kPassi) / sizeof(kPassi[0]));
    return volte < nPassi ? kPassi[volte] : 100;
}

// Waits for another connection's lock up to the wait given, and tells the
// windows at the first wait of a statement.
int attendiOccupato(void* attesa, int volte)
{
    const qint64 massimo = qint64(reinterpret_cast<quintptr>(attesa));
    qint64 fatto = 0;
    for (int i = 0; i < volte; ++i)
        fatto += passoAttesa(i);
    if (fatto >= massimo)
        return 0;
    if (volte == 0 && avvisoAttesa())
        avvisoAttesa()();
    sqlite3_sleep(int(qMin<qint64>(passoAttesa(volte), massimo - fatto)));
    return 1;
}

}

void attendiAncora(int volte)
{
    if (volte == 0 && avvisoAttesa())
        avvisoAttesa()();
    sqlite3_sleep(passoAttesa(volte));
}

int attesaOccupatoMs()
{
    const QString v = cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"),
                                            QStringLiteral("BusyTimeout"), QString()).trimmed();
    bool ok = false;
    const int secondi = v.toInt(&ok);
    if (!ok || secondi < 0 || secondi > 24 * 3600)
        return kBusyTimeoutMs;
    return secondi * 1000;
}

void impostaAvvisoAttesa(std::function<void()> avviso)
{
    avvisoAttesa() = std::move(avviso);
}

namespace {

// Runs a pragma on the raw handle; its answer's first column in *risposta.
int pragma(sqlite3* h, const char* sql, QByteArray* risposta)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && risposta) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *risposta = QByteArray(t ? reinterpret_cast<const char*>(t) : "");
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

}

bool prepara(QSqlDatabase& db, QString* error)
{
    sqlite3* h = handle(db);
    if (!h) {
        if (error) *error = QStringLiteral("Connessione SQLite non disponibile");
        return false;
    }
    if (registra(h) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    // The wait for another program's write, with the hourglass.
    const int attesa = attesaOccupatoMs();
    sqlite3_busy_handler(h, attendiOccupato, reinterpret_cast<void*>(quintptr(attesa)));
    if (pragma(h, "PRAGMA foreign_keys = ON", nullptr) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    // The write-ahead log, which lets every program read while one writes.
    // A file still in rollback-journal mode is switched by the first
    // connection that gets its lock; the others, opened at the same moment,
    // are refused at once ("database is locked": SQLite does not wait where
    // waiting could deadlock) or told the old mode. They ask again within
    // the same wait as any write, until the file is in WAL mode.
    QElapsedTimer tempo;
    tempo.start();
    for (int volte = 0;; ++volte) {
        QByteArray modo;
        const int rc = pragma(h, "PRAGMA journal_mode = WAL", &modo);
        if (rc == SQLITE_OK && modo.compare("wal", Qt::CaseInsensitive) == 0)
            return true;
        const bool occupato = rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!occupato || tempo.elapsed() >= attesa) {
            if (error)
                *error = rc != SQLITE_OK
                    ? QString::fromUtf8(sqlite3_errmsg(h))
                    : QStringLiteral("Il database non è passato alla modalità WAL (modalità attuale: %1).")
                          .arg(QString::fromUtf8(modo));
            return false;
        }
        attendiAncora(volte);
    }
}

}
