#pragma once
// Journal posting from documents: the entry of a document (PrimaNota) and
// its debit and credit lines (PrimaNotaDettagli), derived from the four
// counter-accounts of the document's causal and from its amount, VAT and
// withholding. The document save, the document conversion, the customer
// order conversion and the counter-sale close all post through here.
//
// Every routine runs on the caller's transaction: it never begins, commits
// or rolls back, and it never shows a message. It hands back a cEsitoRegola;
// on anything but "done" the caller rolls back and only then shows the
// message, when there is one.

#include "cEsitoRegola.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// --- The posting plan (no database) ------------------------------------------

// The four counter-accounts of a causal (PianoConti keys; 0 = none).
struct ContiCausale {
    qint32 lDare1 = 0;
    qint32 lDare2 = 0;
    qint32 lAvere1 = 0;
    qint32 lAvere2 = 0;
};

// One line of an entry: an account and an amount on its debit (Dare) or
// credit (Avere) side.
struct RigaPrimaNota {
    qint32 lConto = 0;
    bool bDare = true;
    Currency importo;
};

// The lines of an entry of amount A, VAT V and withholding W on the
// causal's accounts, in the order they are written: first debit, second
// debit, first credit, second credit. A line is there whenever its account
// is above 0, also with amount 0.
//
// Without withholding the VAT goes to the second debit account, or, when
// the causal has none, to the second credit account, and the first line of
// that side carries A - V; the other first line carries A.
// With withholding, the side whose first account is the customers' or the
// suppliers' account (lContoClienti, lContoFornitori) and that has a second
// account posts the withholding there and carries A - W on its first line;
// on the other side the VAT goes to the second account and the first line
// carries A - V, or, with no second account there, A whole (when both
// sides could take it, the credit side does). When neither side can take
// the withholding the plan is the one without withholding.
QList<RigaPrimaNota> righePrimaNota(const ContiCausale& conti, Currency importo, Currency iva, Currency ritenuta,
                                    qint32 lContoClienti, qint32 lContoFornitori);

// True when the debits of the lines equal their credits; the two totals go
// to pDare and pAvere when given.
bool righeBilanciate(const QList<RigaPrimaNota>& righe, Currency* pDare = nullptr, Currency* pAvere = nullptr);

// The refusal of lines whose debits (dare) differ from their credits (avere).
QString messaggioSbilancio(Currency dare, Currency avere);
// The refusal of an update whose entry another program deleted meanwhile.
QString messaggioPrimaNotaInesistente(qint32 lRidPN);

// --- The routines --------------------------------------------------------------

// Writes the entry of a document and posts its lines.
// lRidPN 0 or less creates a new entry numbered with the next number of the
// year of dData; above 0 it rewrites that entry, which keeps its key and its
// number, unless the date moves into another year: the entry then takes the
// next number of the new year. References of 0 or less are written as Null;
// the description and the references are cut to 255 characters, the
// matching code to 20, the counterpart's document number is written whole.
// Done: chiave() is the key of the entry (store it in the document's
// FK_PRIMANOTA when it differs from lRidPN).
cEsitoRegola salvaPrimaNota(qint32 lRidPN, qint32 lCausale, qint32 lAnagrafe, const QString& sDescrizione,
                            const QString& sRiferimenti, Currency importo, const QDate& dData,
                            const QDate& dDataValuta, Currency iva, Currency ritenuta, qint32 lPagamento,
                            const QString& sCodicePartita, const QString& sNumDocumento);

// Replaces all the lines of the entry by those of the causal's accounts
// (righePrimaNota with the program's customers' and suppliers' accounts).
// A missing causal ("Impossibile assegnare i conti DARE/AVERE!") and a plan
// whose debits differ from its credits are messages, and the old lines stay.
cEsitoRegola saveDettagliPrimaNota(qint32 lRidPN, qint32 lCausale, Currency importo, Currency iva,
                                   Currency ritenuta);

// Changes the amount of an existing entry and posts its lines again with
// the entry's own causal (an entry without a causal keeps its lines).
// A key of 0 or less writes nothing and fails without a message.
cEsitoRegola modificaImportoPrimaNota(qint32 lRidPN, Currency importo, Currency iva, Currency ritenuta);
