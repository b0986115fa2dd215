#include "bGlobali.h"

#include "bErrori.h"
#include "bOpzioni.h"
#include "cAdoSqlServer.h"

std::unique_ptr<cAdoSqlServer> gAdoSqlServer;
std::unique_ptr<cError> gCError;
bool gUsaEvtErrore = false;
bool gErroreInCorso = false;
QString gNomeModulo = QStringLiteral("bQuarnelo");
QString gSQLSeparator = QStringLiteral("\u00A4");

int gDBType = 0;
QString gPath;
QString gModelPath;
QString gMySql;
QString gSqlSrv;
QString gReportPathAccess;
QString gReportPathMySql;
QString gReportPathSqlSrv;
QString gRptConnectionAccess;
QString gRptConnectionMySql;
QString gRptConnectionSqlSrv;
QString gStrConnection;
QString gStrConnectionModel;
QString gReportPath;
QString gRptConnection;
QString gDescrizioneServer;

cAdoSqlServer& ado()
{
    if (!gAdoSqlServer)
        gAdoSqlServer = std::make_unique<cAdoSqlServer>();
    return *gAdoSqlServer;
}

void resetGlobali()
{
    gCError.reset();
    gAdoSqlServer.reset();
    gUsaEvtErrore = false;
    gErroreInCorso = false;
    gNomeModulo = QStringLiteral("bQuarnelo");
    gSQLSeparator = QStringLiteral("\u00A4");
    gDBType = 0;
    for (QString* s : {&gPath, &gModelPath, &gMySql, &gSqlSrv, &gReportPathAccess, &gReportPathMySql,
                       &gReportPathSqlSrv, &gRptConnectionAccess, &gRptConnectionMySql, &gRptConnectionSqlSrv,
                       &gStrConnection, &gStrConnectionModel, &gReportPath, &gRptConnection, &gDescrizioneServer})
        s->clear();
    Err::clear();
    resetOpzioni();
}
