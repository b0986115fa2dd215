#pragma once
// Saving the sale of a bill window, without the window. One unit of work
// (eseguiTransazione: a MariaDB deadlock runs it again whole) writes the
// document header (a new number, or the day's document the sale joins),
// the sale's lines with their stock and the products' last-sale figures,
// the header totals summed from the stored lines, the sale's journal entry
// and its collection entry, and the due dates of a named customer. The
// questions come before the transaction begins; every message is shown
// after it has ended; the receipt goes to the cash register only once the
// commit has succeeded, so a save that fails prints nothing and a second
// attempt prints once.
//
// The model is changed only by a save that committed: its keys, number,
// sub-number, journal keys and payment terms then describe the stored
// sale. A failed save leaves the model exactly as it was.

#include "client/sale/cVendita.h"
#include "platform/Currency.h"
#include "rules/cEsitoRegola.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace client {

class cRegCassa;

// What a save needs beside the sale.
struct cParametriSalvataggio {
    // A conversion: the sale becomes a new document of type
    // lIDTipoDocumento dated oggi (the model's document-type settings are
    // those of that type already).
    bool bConversione = false;
    qint32 lIDTipoDocumento = 0;
    QDate oggi = QDate::currentDate();
    // The cash-register link (none while its window was never started);
    // with no register model (gRegCassa empty) no receipt is made.
    cRegCassa* registratore = nullptr;
    // The receipt goes to the register after the commit. Off for a sale
    // whose receipt went out at an earlier save (a saved sale converted
    // into another document).
    bool bScontrino = true;
};

// The message of an empty sale.
QString messaggioVenditaVuota();
// The message of a save whose counter-sale document type is not stored.
QString messaggioTipoVenditaMancante();

// The fields missing for a save (" - Campo [Cliente] Obbligatorio." and
// " - Campo [Data] Obbligatorio.", each ended by a carriage return), in
// that order; empty when the sale may be saved.
QString testoControllaInserimento(const cVendita& v);
// Shows "Attenzione:" and the missing fields; false when something is
// missing.
bool controllaInserimento(const cVendita& v);
// A named customer's document that was printed: asks whether to change it
// anyway. No clears the sale's modified flag and gives false.
bool controllaDataStampa(cVendita& v);

// The VAT total and the total of every line of the document (the sums of
// TOTALEIVA and TOTALERIGA, 0 without lines); none when the read failed
// (reported).
std::optional<Currency> getTotIva(qint32 lIDMovimento);
std::optional<Currency> getTotaleConto(qint32 lIDMovimento);
// Weight and packages of an accompanying document. False when the update
// failed (reported).
bool updatePesoColli(qint32 lIDMovimento, double dPeso, qint32 iColli);

// The matching code of a counter-sale document: the type's code, "/" and
// the number with the Italian thousands separator ("VB/12.345").
QString codicePartitaVendita(const QString& sCodiceTipo, qint32 lNumero);

// Saves the sale: the empty-sale message, controllaInserimento and
// controllaDataStampa first, then the unit of work, then the messages
// (a failure after the roll-back; after the commit, a receipt that could
// not reach the register: link not connected, sending switched off) and the
// receipt. Fatto (chiave() the document key) when saved and committed;
// otherwise Fallito, everything already told.
cEsitoRegola salvaVendita(cVendita& v, const cParametriSalvataggio& p = cParametriSalvataggio());

// A save in its three steps, for a unit of work that writes more than the
// sale (a conversion writes the new document, its delivery data and the
// deletion of the source sale as one): prepara asks and checks before the
// transaction, esegui writes on the caller's transaction and may run again
// whole after a deadlock, concludi takes the stored keys into the model and
// sends the receipt once the caller has committed. salvaVendita is these
// three around its own eseguiTransazione.
class cSalvataggioVendita
{
public:
    cSalvataggioVendita(cVendita& v, const cParametriSalvataggio& p);
    ~cSalvataggioVendita();
    cSalvataggioVendita(const cSalvataggioVendita&) = delete;
    cSalvataggioVendita& operator=(const cSalvataggioVendita&) = delete;

    // The empty-sale message, controllaInserimento, controllaDataStampa.
    // False: told; nothing to write.
    bool prepara();
    // The save's statements. False: the caller rolls back and then shows
    // messaggio() when it is not empty (everything else was reported).
    bool esegui();
    const QString& messaggio() const;
    // The document key and number the last esegui wrote.
    qint32 chiave() const;
    qint32 numero() const;
    // After the commit: the model describes the stored sale; the receipt.
    void concludi();

private:
    struct Stato;
    std::unique_ptr<Stato> m;
};

// The text told when the receipt of a saved sale could not be sent because
// the link is not connected.
QString messaggioScontrinoNonInviato(qint32 lNumero, qint32 lSottoNumero);
// The lines of a saved sale changed or removed since it was stored, told
// before the save when a register is set: their receipt stands. A line
// marked changed whose product, quantity and price with VAT at the cent
// are still those stored (its receipt still true) is not named; a kit is
// named when it or one of its components differs. Empty when there are
// none.
QString messaggioRigheGiaInviate(const cVendita& v);
// The text of a save refused because another till changed or deleted the
// sale since it was loaded.
QString messaggioVenditaModificataAltrove();

} // namespace client
