// The loadable SQLite extension "quarnelo": the functions and the
// collation that the programs register on every connection to a company
// file, for the sqlite3 shell and other SQLite tools:
//   sqlite3 Quarnelo.db
//   sqlite> .load /path/to/quarnelo
// The registration is the programs' own (common/cSqliteFunzioni.cpp, built
// into this library a second time against the extension interface).

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "common/cSqliteFunzioni.h"

extern "C" {

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
int sqlite3_quarnelo_init(sqlite3* db, char** pzErrMsg, const sqlite3_api_routines* pApi)
{
    SQLITE_EXTENSION_INIT2(pApi);
    const int rc = cSqliteFunzioni::registra(db);
    if (rc != SQLITE_OK && pzErrMsg)
        *pzErrMsg = sqlite3_mprintf("quarnelo: registrazione delle funzioni non riuscita (%d)", rc);
    return rc;
}
}
