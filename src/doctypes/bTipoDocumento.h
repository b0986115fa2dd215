#pragma once
// A document type as documents, conversions and the wizards use it: the
// type's own switches and numbering together with its causal's settings,
// read in one statement. A type without a causal reads with every causal
// setting at its "none" value (both sides Nessuna, no warehouses, no stock,
// journal or due dates).
//
// Switches are read as the editors write them (type 1/0, causal -1/0): any
// non-zero value is true, Null false. References of 0 or less read as 0.
// The cut is the causal's switch as stored; whether it applies also depends
// on the average-cost option, which the caller checks.

#include "doctypes/bCausale.h"

#include <QList>
#include <QString>
#include <optional>

struct cInfoTipoDocumento {
    qint32 lRid = 0;
    QString sCodice;      // also the key of the type's printer in the user settings
    QString sDescrizione;
    QString sDescStampa;  // title printed on the report
    QString sReport;      // report file
    qint32 lNContatore = 0;

    // The type's switches.
    bool bAccompagnatorio = false;
    bool bMostraVB = false;
    bool bNonStampareVB = false;
    bool bStampaElencoSpeciale = false;
    bool bModificaPrezzoAcquisto = false;
    bool bUsaPrezziIva = false;
    qint32 iUsaPrezziIva = 0;  // the stored whole value (the till takes only 1 and -1)
    bool bFlexCounter = false;
    bool bHideMenu = false;
    bool bHideRicerca = false;
    bool bUsaRda = false;
    double dRda1 = 0;  // withholding rate in percent
    double dRda2 = 0;  // share of the taxable amount in percent

    // The causal's settings (0 / none without a causal).
    qint32 lCausale = 0;
    cLatoCausale origine = cLatoCausale::Nessuna;
    cLatoCausale destinazione = cLatoCausale::Nessuna;
    qint32 lMagazzinoOrig = 0;
    qint32 lMagazzinoDest = 0;
    bool bOperazione = false;
    bool bTaglio = false;
    bool bGeneraPN = false;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
};

// The type of the key; nullopt when no type has that key or the read
// failed (then *bErrore is set and the error has been reported through the
// usual error path).
std::optional<cInfoTipoDocumento> leggiTipoDocumento(qint32 lTipo, bool* bErrore = nullptr);

// The types offered in searches and lists (HIDERICERCA unset), by
// description: the statement, for the look-ups and combo boxes that take
// one, with the columns RID, CODICE, DESCRIZIONE.
QString sqlTipiDocumentoVisibili();

struct cVoceTipoDocumento {
    qint32 lRid = 0;
    QString sCodice;
    QString sDescrizione;
};

// The same list read; empty with *bErrore set when the read failed.
QList<cVoceTipoDocumento> leggiTipiDocumentoVisibili(bool* bErrore = nullptr);
