#pragma once
// The program-wide values shared by both programs. Each program (and each
// test) sets them up at start and releases them at the end; they live here
// and nowhere else.

#include <QString>
#include <memory>

class cAdoSqlServer;
class cError;

// The database access object; created on first use by ado().
extern std::unique_ptr<cAdoSqlServer> gAdoSqlServer;
// The error notifier.
extern std::unique_ptr<cError> gCError;
// True once the back office's main window listens to the notifier.
extern bool gUsaEvtErrore;
// True while the error window of logErrore is up.
extern bool gErroreInCorso;
// Module name that procedure modules pass to the error routine.
extern QString gNomeModulo;
// The quote marker of dialect-marked SQL ("¤").
extern QString gSQLSeparator;

// Server settings and the values derived from them.
extern int gDBType;
extern QString gPath;
extern QString gModelPath;
extern QString gMySql;
extern QString gSqlSrv;
extern QString gReportPathAccess;
extern QString gReportPathMySql;
extern QString gReportPathSqlSrv;
extern QString gRptConnectionAccess;
extern QString gRptConnectionMySql;
extern QString gRptConnectionSqlSrv;
extern QString gStrConnection;
extern QString gStrConnectionModel;
extern QString gReportPath;
extern QString gRptConnection;
extern QString gDescrizioneServer;

// The database access object, created when missing.
cAdoSqlServer& ado();

// Puts every value above back to its start state (the access object and
// the notifier released). Tests call it between cases.
void resetGlobali();
