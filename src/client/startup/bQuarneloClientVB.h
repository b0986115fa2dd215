#pragma once
// The counter-sales client's settings: the back office's server settings
// (read, never written), the till's own settings in the client's settings
// store (read, normalised and written back at every start), the two
// barcode marker characters of the back office's settings, and the company
// options the till uses. The values land in the program-wide values of
// common/bGlobali.h and common/bOpzioni.h.
//
// A value that cannot be read never stops the start of the till: it is
// reported once through the error path, naming its key, and takes its
// default, so that the options window can still be reached to repair it.

#include <QString>

namespace client {

inline const QString kAppClient = QStringLiteral("prgQuarneloClientVB");
inline const QString kSezioneClient = QStringLiteral("Client");
inline const QString kNomeModuloClient = QStringLiteral("bQuarneloClientVB");

// The folder of the back office: the client lives in a subfolder of it and
// reaches the database, the report folders and the help through it.
QString cartellaBackOffice();

// The back office's server settings, with the defaults starting from its
// folder; sets the access object's kind and the connection texts.
void getImpostazioniServer();
// getImpostazioniServer, then the till settings and the two marker
// characters; writes "ver", "path" and the till settings back.
void getImpostazioniClient();
// Writes the till settings of the options window from the program-wide
// values, in this order: ID, MultiSel, NuovaRiga, RicercaProdAdv,
// SottoCosto, DisabilitaInvio, NoBarcode, Monitor, Stampa, SimulaStampa,
// PrdEsistente, DecimaliDopo, RitardoGriglia, RegCassa, TCPPort,
// PrezzoType, PCType, PrezzoListinoLordo, GiacenzaMagazzino, IDMagazzino,
// ContoCassa, TipoDocOverride, CausalePagOverride, AltriDocConversione,
// StampaCopie. Nothing is normalised here: the next start does it.
void salvaImpostazioniClient();
// The 28 company options the till uses, with the till's own document type
// and payment causal taking over from the company's after the twelfth.
void getAllOpzioni();

// Read after the company options: what the till lacks to save a sale (the
// counter-sale customer, document type and payment causal: a key not above
// 0, or one whose record is gone), one line per setting with the place
// where it is set. Empty when the till can sell.
QString messaggioImpostazioniVendita();
// While the till number is still the default 255: every till on one
// database needs its own. Given once until the number changes (the till
// keeps the number it warned about, and forgets it once the number is
// another), so a shop with one till is not told at every start. Empty when
// there is nothing to say.
QString messaggioIdentificativoCassa();

}
