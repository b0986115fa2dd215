#pragma once
// Loading a saved counter sale into the sale model, and finding the sales
// of this till one step before or after the sale shown. Window-free: the
// bill window (ui/frmMainCarica.cpp) shows what these read.
//
// A sale is one sub-number (EXTRAPROG) of the lines of a document of the
// till's counter-sale type (gTipoDocVb) recorded on this till (gIDCassa).
// Every value is bound; a year is a date range on Movimenti.DATA, so that
// the document indexes serve.

#include "client/sale/cVendita.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace client {

// The header of a stored sale as the load shows it.
struct cTestataCaricata {
    qint32 lRid = -1;
    qint32 lProgressivo = 0;
    QDate data;
    qint32 lIDCliente = -1;
    QString sNumeroCliente;
    QString sDenominazione;
    qint32 lIDPrimaNota = 0;       // Null reads 0
    qint32 lIDPNPagamento = 0;     // Null reads 0
    QDateTime dtDataStampa;        // invalid: never printed
    int iUsaPrezziIva = 0;         // absolute value, Null 0
};

enum class EsitoLettura { Trovata, NonTrovata, Errore };

// The header by document key (lRid 1 or more: any document), else by
// number lProg of the till's counter-sale type dated in year iAnno. A
// document whose customer row is missing is not found. None of the two
// given: NonTrovata without reading.
EsitoLettura leggiTestataVendita(qint32 lRid, qint32 lProg, int iAnno, cTestataCaricata& t);

// The lines of sub-number lSottoProg of document lRid, in position order,
// appended to the model's lines as stored: quantities, prices, layer cost
// and amounts at full precision, state unchanged. A kit line shows the
// sums of its components (list price and net price x quantity, and with
// their VAT); a component is hidden and points at its kit line; a line
// stored with a total of 0 or less and a positive quantity takes
// quantity x (net price + unit VAT) as its amount. A line whose product is
// gone is not loaded. False when the read failed (reported).
bool caricaRigheVendita(cVendita& v, qint32 lRid, qint32 lSottoProg);

// The edit rule of a loaded sale: a sale not yet saved (number or
// sub-number below 1) is never locked; a named customer's sale is locked
// once printed; the counter-sale customer's saved sale always is.
bool venditaBloccata(qint32 lProg, qint32 lSottoProg, bool bClienteNominativo, bool bStampata);
// The edit flag after a load: only option LockVBEdit 1 changes it.
bool modificaAbilitataDopoCaricamento(int iLockVBEdit, bool bAttuale, bool bBloccata);

// --- The previous and next sale -------------------------------------------------

enum class DirezionePasso { Successiva = 0, Precedente = 1 };

// Where a step looks, from the sale shown: number P and sub-number S (0 for
// "(Auto)" or none).
enum class CasoPasso {
    PrimaDellAnno,          // next from a new sale: the first sale of the year
    DopoNelDocumento,       // next: a later sale of P, else of a later document
    PrimaNelDocumento,      // previous with S > 1: an earlier sale of P, else of an earlier document
    DocumentoPrecedente,    // previous with S = 1: the last sale of an earlier document
    FinoAlDocumento,        // previous from a new sale joining P: the last sale of P or earlier
    UltimaDellAnno          // previous from a new sale without a number: the last of the year
};
CasoPasso casoPasso(DirezionePasso d, qint32 P, qint32 S);

struct cVenditaTrovata {
    qint32 lRid = -1;          // -1: none
    qint32 lProgressivo = 0;
    qint32 lSottoProgressivo = 0;
    bool trovata() const { return lRid > 0; }
};

// The neighbouring sale of this till of the counter-sale type in year
// iAnno, by (number, sub-number); sub-numbers without lines do not exist.
// *bErrore set when a read failed (reported).
cVenditaTrovata venditaVicina(DirezionePasso d, qint32 P, qint32 S, int iAnno, bool* bErrore = nullptr);

} // namespace client
