#pragma once
// What the files of the access object (cAdo*.cpp, the implementation of
// cAdoSqlServer) share and no caller sees: the markers of the dialect, the
// driver under a physical connection, the physical connection with the
// statements it keeps, and the helpers one of the files defines for the
// others. Included by those files only; callers include cAdoSqlServer.h.

#include "cAdoSqlServer.h"

#include "bErrori.h"
#include "cCursore.h"
#include "bFormattazione.h"
#include "bGlobali.h"
#include "cSchema.h"
#include "cSqliteFunzioni.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace adoInterno {
inline const QString kModulo = QStringLiteral("cAdoSqlServer");
inline const QChar kMarker = QChar(0x00A4);     // ¤
inline const QChar kComma = QChar(0x2021);      // ‡
inline const QChar kAs = QChar(0x00BF);         // ¿
inline const QChar kPhOpen = QChar(0xE000);     // literal placeholder
inline const QChar kPhClose = QChar(0xE001);

enum class Driver { None, Sqlite, MySql, Odbc };

inline std::atomic<int> gObjectCounter{0};

inline QString crlf() { return QStringLiteral("\r\n"); }

inline bool gSqliteDiretto = qgetenv("QUARNELO_SQLITE_QT") != "1";


}

using namespace adoInterno;

// A statement kept prepared on an SQLite connection. In use while a cursor
// reads through it: a second user of the same text gets a statement of its
// own.
struct cStmtSqlite {
    sqlite3_stmt* st = nullptr;
    bool inUso = false;
    ~cStmtSqlite()
    {
        if (st)
            sqlite3_finalize(st);
    }
};

struct cPhysicalConnection {
    QString name;        // Qt connection name
    QString connText;
    Driver driver = Driver::None;
    short kind = 1;
    int users = 0;       // handles on the stack that use it
    bool inTransaction = false;
    // Prepared statements kept per text for bound statements.
    QHash<QString, std::shared_ptr<QSqlQuery>> cache;
    QStringList cacheOrder;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // The Qt connection, kept so that a statement needs no look-up by name,
    // and one query object reused for statements without parameters.
    QSqlDatabase handle;
    std::unique_ptr<QSqlQuery> scratch;
    // MariaDB/MySQL: the collation of texts chosen for the server's version.
    QString collation;
    // The provider's last error with a text, carried into reports whose
    // own error came without one.
    cProviderError lastError;
    // The embedded kind run straight on the library: the handle under Qt's
    // connection and the statements kept per text.
    sqlite3* sqlite = nullptr;
    QHash<QString, std::shared_ptr<cStmtSqlite>> stmts;
    QStringList stmtOrder;
    // MariaDB/ODBC: the texts without parameters met once; met again, they
    // are prepared and kept.
    QSet<QString> visti;

    // Forgets every prepared statement: before the connection closes or is
    // opened again.
    void svuota()
    {
        cache.clear();
        cacheOrder.clear();
        scratch.reset();
        visti.clear();
        for (auto& h : stmts) {
            if (h->st)
                sqlite3_finalize(h->st);
            h->st = nullptr;
        }
        stmts.clear();
        stmtOrder.clear();
    }
};

// What one file of the access object defines for the others.
namespace adoInterno {

// cAdoDialetto.cpp
QString conRigheTrovate(const QString& text);

// cAdoErrori.cpp
bool connessionePersa(const QSqlError& e, Driver d, qint64 native);
qint64 codiceNativo(const QSqlError& e);
bool erroreRitentabile(const cProviderError& e, short kind);
bool scriveRiferimento(const QString& sql);
bool riferimentoViolato(const cProviderError& e, Driver d, short kind);
void descriviRiferimentoMancante(const QString& sql, const QVariantList& params, cProviderError& e,
                                 const std::function<std::optional<bool>(const QString&, const QString&, qlonglong)>& esiste);
void descriviTroppoLungo(const QString& sql, cProviderError& e, Driver d);

// cAdoTransazioni.cpp
extern int gTransazioniAperte;
QList<std::function<void()>>& rinviati();

// cAdoComandi.cpp
void testiInLinea(QString& sql, QVariantList& params, short kind);

// cAdoSqlite.cpp
QString testoSqlite(sqlite3_stmt* st, int i);
QVariant valoreSqlite(sqlite3_stmt* st, int i);
QStringList nomiSqlite(sqlite3_stmt* st);
int legaSqlite(sqlite3_stmt* st, const QVariantList& params);
QSqlError erroreSqlite(sqlite3* db, const char* cosa, int codice, QSqlError::ErrorType tipo);
std::shared_ptr<cStmtSqlite> stmtSqlite(cPhysicalConnection& p, const QString& sql, QSqlError* err);
void dimenticaStmt(cPhysicalConnection& p, const QString& sql, const std::shared_ptr<cStmtSqlite>& h);

}
