#pragma once
// The program-wide values of the counter-sales client, beside those of
// bGlobali.h and defined with them (bGlobali.cpp): resetGlobali() puts
// these back to their start values too.
//
// The client's own values: its till settings and the two
// barcode marker characters it reads from the back office's settings. They
// live in the client's namespace: the back office has values of the same
// names (gDecimaliDopo, gLaserChar, gClienteChar) that mean something else.
// The start values are the defaults of the till settings.

#include <QString>

namespace clientvb {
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
// gCTextBoxCorrente, the current entry-field wrapper, is defined and reset
// with these values; it is declared with its class (client/startup/ui/CTextBox.h).

// Every value above back to its start value; resetGlobali() calls it.
void resetGlobaliClient();
}

// Ends the program the way setTerminaProgramma (bErrori.h) made it end
// (defined with it in bErrori.cpp): the till's shutdown calls it after
// releasing the program-wide objects.
void terminaProgramma();
