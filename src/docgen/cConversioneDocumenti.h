#pragma once
// The engine behind the wizard's "Fine": the ticked source documents become
// one new document of the target type per run of rows of the same
// counterpart, with their lines, stock, totals, journal entry, due dates and
// DocGenerati links, all in one transaction. Nothing here shows a window:
// the messages come back in the result and are shown once the transaction
// has been rolled back.

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class cWizardDocumenti;

// One ticked row of the list, with the values the conversion reads.
struct cRigaConversione {
    qint32 lIdMovimento = 0;    // the source document
    qint32 lIdControparte = 0;
    qint32 lIdPagamento = 0;
    qint32 lIdBanca = 0;
    QString sTesto;             // description of the source type
    QString sNumero;            // "0012"
    QString sData;              // "05/03/2013"
    int iIndice = 0;            // the row's index in the list (progress)
};

struct cParametriConversione {
    qint32 lIdTipo = 0;         // target type key
    QString sCodiceTipo;        // target type code
    QDate data;                 // date of the new documents
    QString sData;              // the same as typed, "DD/MM/YYYY"
    qint32 lOrigine = -1;       // origin warehouse, -1 none
    qint32 lDestinazione = -1;  // destination warehouse, -1 none
    bool bIncludiRiferimenti = true;
    qint32 lNContatore = -1;
    qint32 lIDCausale = -1;
    bool bGeneraPN = false;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
    bool bOperazione = false;
    bool bTaglio = false;
    bool bAccompagnatorio = false;
    qint32 lIDProdottoDescrittivo = 0;
    int iRigheTotali = 0;       // rows of the list, for the progress bar
    QList<cRigaConversione> righe; // ticked rows, in list order
};

struct cEsitoConversioneDocumenti {
    bool bOk = false;
    QList<qint32> chiavi;       // the new documents, committed
    QStringList messaggi;       // to show, after the rollback
    bool bRicaricaElenco = false; // a source was converted or deleted meanwhile
    // The new documents that got no due dates, though the causal generates
    // them, because they have no payment terms ("FT N° 0003 - Rossi").
    QStringList senzaScadenze;
};

// Builds and saves the new documents. progresso (may be empty) receives the
// index of the row being worked and the number of rows.
cEsitoConversioneDocumenti convertiDocumenti(const cParametriConversione& p,
                                             const std::function<void(int, int)>& progresso = {});

// The wizard's values as the conversion reads them.
cParametriConversione parametriDaWizard(const cWizardDocumenti& w);

// The wizard's "Fine" conversion: runs convertiDocumenti, shows its messages,
// appends the committed keys to sDocGenerati, hands the documents left
// without due dates to the result panel and reloads the list when a source
// changed meanwhile. True when the run committed.
bool generaDocumentiWizard(cWizardDocumenti& w);

// Installs generaDocumentiWizard as the wizard's conversion.
void installaConversioneDocumenti();
