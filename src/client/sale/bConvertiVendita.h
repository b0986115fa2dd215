#pragma once
// Turning the sale of a bill window into a document of another type (an
// invoice, a delivery note), without the window. One unit of work writes
// the new document through the sale's own save, its delivery data, its
// special-list number and, for a sale that was saved, the deletion of the
// source sale with its stock, entries and due dates: on any failure nothing
// is written and no number is spent. The receipt of a sale already saved
// went out at its first save; only an unsaved sale's conversion sends one.

#include "client/sale/bCancellaVendita.h"
#include "client/sale/cVendita.h"
#include "rules/cEsitoRegola.h"

#include <QDate>
#include <QString>
#include <optional>

namespace client {

class cRegCassa;

// The transport data of an accompanying document, as the dialog of the
// accompanying data gives them.
struct cDatiConsegna {
    QString sVia, sCivico, sCap, sCitta, sProvincia;
    QString sData;                    // dd/MM/yyyy; empty or not a date: none
    QString sOra;
    float sngPeso = 0;
    qint16 iColli = 0;
    qint32 lAspetto = 0, lCausaleTrasporto = 0, lSpedizione = 0;   // 0: none
    QString sAutorizzazione, sDocumento, sDestinazione;
};

struct cParametriConversione {
    qint32 lIDTipoDocumento = 0;      // the target type (the model's type settings are its already)
    QDate oggi = QDate::currentDate();
    cRegCassa* registratore = nullptr;
    // An accompanying type: the delivery data written on the new document.
    std::optional<cDatiConsegna> consegna;
    // A special-list number is drawn for the new document.
    bool bNumeroElencoSpeciale = false;
    // The saved sale the conversion replaces (none for an unsaved sale).
    std::optional<cVenditaDaCancellare> origine;
};

struct cEsitoConversione {
    qint32 lRid = 0;                  // the new document
    qint32 lNumeroElenco = 0;         // its special-list number; 0 none
};

// The model prepared as a new document: no keys, no number, no entries, not
// printed; every line not removed a new line without a stored key; removed
// lines dropped (they belong to the source sale only).
void preparaNuovoDocumento(cVendita& v);

// The weight and packages of the lines (components of a kit left out);
// packages are held as a whole number after each line (halves to even).
void pesoColliVendita(const cVendita& v, qint16& iColli, float& sngPeso);

// A removed line aside, the sale holds a product of the special list.
bool venditaConElencoSpeciale(const cVendita& v);

// The customer's delivery address, authorisation and identity document
// (empty texts for Null); a customer not found leaves the texts as they
// were. False when the read failed (reported).
bool leggiIndirizzoCliente(qint32 lCliente, QString& sVia, QString& sCivico, QString& sCap, QString& sCitta,
                           QString& sProvincia, QString& sAutorizzazione, QString& sDocumento);


// The conversion of the prepared model: questions of the save first, then
// the unit of work, then its message after the roll-back; after the commit
// the model describes the new document. Fatto (chiave() the new document's
// key); otherwise Fallito, told, and the model as it was.
cEsitoRegola convertiVendita(cVendita& v, const cParametriConversione& p, cEsitoConversione* pEsito = nullptr);

} // namespace client
