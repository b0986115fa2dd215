#pragma once
// The till's collection of a customer's payment without the window: a
// journal entry of the counter-sale payment causal, read by key or by
// number, searched, checked, written in one unit of work through the
// journal posting rule, deleted with its lines, and the customer's whole
// balance on the customers' account.

#include "common/cAdoSqlServer.h"
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace client {

// A statement with its bound values.
struct cSqlIncasso {
    QString sql;
    QVariantList valori;
};

// The entries with their customers: by key when lRid is 1 or more, else
// the entries of the collection causal lCausale numbered lProg (one per
// year that has the number). Entries without a customer are never found.
// Fields RID, PROGRESSIVO, DATA, NUMERO, DENOMINAZIONE, IMPORTO,
// DESCRIZIONE, FK_ANAGRAFE, newest first.
cSqlIncasso sqlIncassi(qint32 lRid, qint32 lProg, qint32 lCausale);

// The columns of the chooser when a number matches several entries.
QString colonneSceltaIncasso();

// The entry search: this year's entries of the causal dated after
// 1 January, without the counter-sale customer.
cSqlIncasso sqlRicercaIncassi(qint32 lCausale, qint32 lClientePredefinito, int iAnno);
// The customer search: customers other than the counter-sale customer.
cSqlIncasso sqlRicercaClientiIncasso(qint32 lClientePredefinito);
// The column layout of the entry search.
QString colonneRicercaIncassi();

// The mandatory-field lines of a collection: a customer (key above 0) and
// a date that reads as a date.
QStringList righeObbligatorieIncasso(qint32 lCliente, const QString& sData);

// The customer's balance on the customers' account: every entry, whatever
// its date and causal. 0 for no customer.
Currency saldoIncasso(qint32 lCliente);

// The document a collection entry belongs to (Movimenti.FK_PNPAGAMENTO).
struct cDocumentoIncasso {
    qint32 lNumero = 0;
    QDate data;
};

// The refusal to save or delete a document's collection, naming the
// document by number and date.
QString messaggioIncassoDiDocumento(bool bEliminazione, const cDocumentoIncasso& d);

struct cEsitoIncasso {
    qint32 lRid = -1;       // the entry written; -1 when nothing was written
    qint32 lProgressivo = 0;
};

// Writes the collection (lRid 0 or less: a new entry with the next number
// of the date's year) and its lines in one transaction; a failure leaves
// nothing, and the rule's message is shown once the transaction is over.
// The collection of a document is refused (messaggioIncassoDiDocumento).
cEsitoIncasso salvaIncasso(qint32 lRid, qint32 lCausale, qint32 lCliente, const QString& sDescrizione,
                           Currency importo, const QDate& dData);

// Deletes the entry with its lines and due dates in one transaction; the
// collection of a document is refused (messaggioIncassoDiDocumento). False
// when nothing was deleted (reported).
bool eliminaIncasso(qint32 lRid);

// The print's formula list: the balance as the window shows it.
QString formuleIncasso(const QString& sSaldo);

} // namespace client
