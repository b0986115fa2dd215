#pragma once
// Saving and deleting a document of the document window, without the
// window: the checks, the number, the header row, the lines with their stock
// effect and the products' statistics, the journal entry with its link and
// the due dates, all in one transaction run by eseguiTransazione (a MariaDB
// deadlock runs the whole unit again; anything else that fails rolls back
// every write). The questions go through the message facade before the
// transaction begins; the messages of a failure are shown after the
// rollback, never while the transaction holds the database. See
// docs/document-model.md.

#include "documents/cDocumento.h"

#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QVariantList>
#include <QString>
#include <QtGlobal>
#include <optional>

// --- The save ----------------------------------------------------------------

// Stores the document of the model. True when everything was written and
// committed. With bRicarica the model is then reloaded from the database
// (refreshRecord): new lines get their keys, every state returns to
// unchanged; without it only the key, the number, the journal keys and bEdit
// of the model are updated (the callers that go on to clear the window or
// load another document). On failure the model is left as it was entered.
// A stored document must still be as the model loaded it
// (improntaCaricata): one another program changed meanwhile is refused with
// a message asking to reload it, one it deleted is reported ("Movimento non
// trovato!").
bool saveRecord(cDocumento& doc, bool bRicarica = true);

// Deletes the stored document of the model with its lines (their stock given
// back as stored), due dates, journal entries and its links in DocGenerati,
// after the question (and, when documents were generated from it, a second
// one naming them). A document another program deleted meanwhile is
// reported ("Movimento non trovato!") and nothing moves. A document never saved starts a new document instead
// (asking about its pending changes) and gives false. True when deleted; the
// model then holds a new document.
bool deleteRecord(cDocumento& doc);

// --- Checks --------------------------------------------------------------------

// True when no other document of the type and of the date's year has the
// number (the document lRid itself excluded). False for a date that is no
// date and when the query fails.
bool checkNumeroDocumento(qint32 lTipo, const QDate& dData, qint32 lNumero, qint32 lRid);

// True when the number lies between the greatest number of the type dated
// before the date's day and the smallest number dated after it, in the
// date's year (the document lRid excluded when above 0). Documents of the
// same day are neighbours of neither side; a missing neighbour sets no
// bound on its side (0 for the lower one: number 0 never passes).
bool checkNumeroData(qint32 lTipo, const QDate& dData, qint32 lNumero, qint32 lRid);

// A printed document: asks whether to change it anyway. True to go on.
bool controllaDataStampa(const cDocumento& doc);

// The missing or inconsistent header fields and the empty grid as one
// message ("Attenzione:" and a line per fault); false after showing it.
bool controllaInserimento(const cDocumento& doc);
// The text controllaInserimento would show after "Attenzione:" and a
// carriage return; empty when the document may be saved.
QString testoControllaInserimento(const cDocumento& doc);

// True when a line not marked deleted is there.
bool checkGriglia(const cDocumento& doc);

// True when a line not marked deleted carries a special-list product.
bool verificaPresenzaProdottiElencoSpeciale(const cDocumento& doc);

// The matching code generated for a blank field: type code, number with at
// least four digits, "/", year (FT0012/2013).
QString codicePartitaGenerato(const QString& sCodiceTipo, qint32 lNumero, qint32 iAnno);

// --- Run inside the save's transaction ----------------------------------------

// The last load of a product from a supplier (counterpart of TIPO "F"): date,
// price and supplier, unless the product records a later load. False only
// when the update failed (reported).
bool aggiornaStatisticaCarico(qint32 lProdotto, Currency prezzo, qint32 lControparte, const QDate& dData);
// The last sale of a product: date and price, unless a later one is recorded.
bool aggiornaStatisticaScarico(qint32 lProdotto, Currency prezzo, const QDate& dData);

// A digest of the stored header (the columns the save writes, and its
// journal links) and of its lines: what a save compares with the model's
// improntaCaricata. With bBlocca the rows stay locked to the end of the
// transaction on MariaDB. Empty when no document has the key; nullopt when a
// query failed (reported).
// With pSalvato the stored values come back too: the header's in the order
// of colonneTestata, each line's (its key first) by its key.
struct cDocumentoSalvato {
    QVariantList testata;
    QHash<qint32, QVariantList> righe;
};
std::optional<QByteArray> improntaDocumento(qint32 lRid, bool bBlocca, cDocumentoSalvato* pSalvato = nullptr);
