#pragma once
// What every connection to the embedded SQLite file gets: the scalar
// functions that the statements of the embedded kind use (NOW, YEAR, IIF,
// FORMAT, NZ, ...), a LIKE and a collation "UNOCASE" that ignore letter case
// for every Unicode letter (SQLite's own fold only A-Z), and the pragmas
// (WAL, busy timeout, foreign keys).
//
// The functions, the collation and the handle are defined in
// cSqliteFunzioni.cpp, which also builds the loadable extension; the wait
// for another program's write and the set-up of a new connection (prepara)
// belong to the access object's connections, in cAdoSqlite.cpp.

#include <QSqlDatabase>
#include <QString>

#include <functional>

struct sqlite3;

namespace cSqliteFunzioni {

inline constexpr const char* kCollation = "UNOCASE";
// Busy timeout: how long a writer waits for another program's write, unless
// the setting "BusyTimeout" (seconds, section [Server]) says otherwise.
inline constexpr int kBusyTimeoutMs = 60000;
// The wait in use: the setting, or kBusyTimeoutMs when it is missing or not
// a whole number of seconds from 0 up.
int attesaOccupatoMs();
// Called in the connection's thread when a statement starts waiting for
// another program's write (at most once a statement): the windows show the
// hourglass. Without one installed nothing is shown.
void impostaAvvisoAttesa(std::function<void()> avviso);
// One pause of a wait that the program runs itself, where SQLite does not
// wait (volte: the pauses made so far; the first tells the windows).
void attendiAncora(int volte);
// A refusal because another connection holds the file (SQLITE_BUSY or
// SQLITE_LOCKED under any extended code).
inline bool occupato(qint64 codice) { return (codice & 0xff) == 5 || (codice & 0xff) == 6; }

// Registers functions and collation on a raw handle; 0 on success.
int registra(sqlite3* db);
// The raw handle of an open Qt SQLite connection, or nullptr.
sqlite3* handle(const QSqlDatabase& db);
// Pragmas and registrations for a newly opened connection; false with an
// error text when something could not be set.
bool prepara(QSqlDatabase& db, QString* error);

// Case-insensitive comparison as the collation does it (<0, 0, >0).
int confronta(const QString& a, const QString& b);
// LIKE with "%" and "_", ignoring case; escape is optional.
bool like(const QString& pattern, const QString& value, QChar escape = QChar());
// Access-style FORMAT of a value with a pattern.
QString format(const QVariant& value, const QString& pattern);

}
