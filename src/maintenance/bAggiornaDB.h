#pragma once
// The structure update of the embedded database: brings a live SQLite file
// to the structure of the schema description (new tables with their seed
// rows, new columns, new indexes) in one transaction, and fills what a new
// column needs from the data already there (the year of journal entries).
// What it does goes to "DBUpdate.log", why it failed to "DBUpdateErr.log",
// both beside the program (cPaths::writableFile), rewritten by each run.

#include <QString>
#include <QStringList>

class cAdoSqlServer;

namespace aggiornaDB {

// The two log files.
QString fileLog();
QString fileLogErrori();

// What the update would change on the database the access object points
// at: one line per table, column and index to add, and one for links
// between documents (DocGenerati) that name a document no longer there,
// which the update removes. Empty when the database already has the
// structure of the schema description and no such link.
QStringList differenze(cAdoSqlServer& db);

// Runs the update in one transaction on the database the access object
// points at (embedded kind only). True when committed; on failure nothing
// stays changed and the reason is in the error log.
bool UpdateAccessDataBase(cAdoSqlServer& db);

}
