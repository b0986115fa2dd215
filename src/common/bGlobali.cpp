/*
 * Holds the storage behind the extern values of bGlobali.h and puts it back to its start state on
 * request. The access object is built on the first call of ado(), while the notifier starts out
 * null. resetGlobali() releases both objects, restores the plain values, clears the error state
 * and the options, and finishes with the client's values. A start value stands twice, in the
 * definition and in the reset routine, so a new or changed default must be entered in both places.
 */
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

namespace client {
class CTextBox;
CTextBox* gCTextBoxCorrente = nullptr;
QString gHelpFile;
qint16 gIDCassa = 255;
qint16 gMultiSel = 0;
qint16 gNuovaRiga = 0;
qint16 gRicercaProdAdv = 0;
qint32 gRitardoGriglia = 500;
qint16 gSottoCosto = 0;
qint16 gDisabilitaInvio = 0;
qint16 gNoBarcode = 0;
qint16 gMonitor = 0;
qint16 gStampa = 0;
qint16 gSimulaStampa = 0;
qint16 gPrdEsistente = 0;
qint16 gDecimaliDopo = 2;
QString gLaserChar = QStringLiteral("$");
QString gClienteChar = QStringLiteral("A");
QString gRegCassa;
qint32 gTCPPort = 4310;
qint16 gPrezzoType = 0;
qint16 gPCType = 0;
qint16 gPrezzoListinoLordo = 0;
qint32 gContoCassa = -1;
qint32 gTipoDocOverride = -1;
qint32 gCausalePagOverride = -1;
quint8 gGiacenzaMagazzino = 0;
qint32 gIDMagazzino = -1;
QString gAltriDocConversione;
qint16 gStampaCopie = 1;

void resetGlobaliClient()
{
    gHelpFile.clear();
    gIDCassa = 255;
    // These share the start value 0 and the type qint16, which the pointer list needs;
    // gGiacenzaMagazzino is a quint8 and is therefore reset on its own below.
    for (qint16* v : {&gMultiSel, &gNuovaRiga, &gRicercaProdAdv, &gSottoCosto, &gDisabilitaInvio, &gNoBarcode,
                      &gMonitor, &gStampa, &gSimulaStampa, &gPrdEsistente, &gPrezzoType, &gPCType,
                      &gPrezzoListinoLordo})
        *v = 0;
    gRitardoGriglia = 500;
    gDecimaliDopo = 2;
    gLaserChar = QStringLiteral("$");
    gClienteChar = QStringLiteral("A");
    gRegCassa.clear();
    gTCPPort = 4310;
    gContoCassa = -1;
    gTipoDocOverride = -1;
    gCausalePagOverride = -1;
    gGiacenzaMagazzino = 0;
    gIDMagazzino = -1;
    gAltriDocConversione.clear();
    gStampaCopie = 1;
    // The wrapper is not owned here, so the pointer is dropped without deleting anything.
    gCTextBoxCorrente = nullptr;
}
}

cAdoSqlServer& ado()
{
    // The reference handed out is valid until resetGlobali() destroys the object; the next call
    // then builds a fresh one, so do not keep it across a reset.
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
    client::resetGlobaliClient();
}
