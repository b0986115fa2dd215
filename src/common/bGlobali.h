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

// The counter-sales client's own values: its till settings and the two
// barcode marker characters it reads from the back office's settings. They
// live in the client's namespace: the back office has values of the same
// names (gDecimaliDopo, gLaserChar, gClienteChar) that mean something else.
// The start values are the defaults of the till settings.
namespace client {
extern QString gHelpFile;
extern qint16 gIDCassa;
extern qint16 gMultiSel;
extern qint16 gNuovaRiga;
extern qint16 gRicercaProdAdv;
extern qint32 gRitardoGriglia;
extern qint16 gSottoCosto;
extern qint16 gDisabilitaInvio;
extern qint16 gNoBarcode;
extern qint16 gMonitor;
extern qint16 gStampa;
extern qint16 gSimulaStampa;
extern qint16 gPrdEsistente;
// Decimals of prices and quantities on screen, 0 to 4.
extern qint16 gDecimaliDopo;
extern QString gLaserChar;
extern QString gClienteChar;
// Register model; empty: no register.
extern QString gRegCassa;
// Port of the register driver, 1 to 65535.
extern qint32 gTCPPort;
extern qint16 gPrezzoType;
extern qint16 gPCType;
extern qint16 gPrezzoListinoLordo;
// The keys below are -1 when not set.
extern qint32 gContoCassa;
extern qint32 gTipoDocOverride;
extern qint32 gCausalePagOverride;
extern quint8 gGiacenzaMagazzino;
extern qint32 gIDMagazzino;
extern QString gAltriDocConversione;
extern qint16 gStampaCopie;
// The entry-field wrapper that has the focus (client/startup/ui/CTextBox.h),
// where the on-screen keypad types; cleared when that wrapper is destroyed.
class CTextBox;
extern CTextBox* gCTextBoxCorrente;

// Every value above back to its start value; resetGlobali() calls it.
void resetGlobaliClient();
}

// The database access object, created when missing.
cAdoSqlServer& ado();

// Puts every value above back to its start state (the access object and
// the notifier released). Tests call it between cases.
void resetGlobali();
