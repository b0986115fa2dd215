#pragma once
// The document window's prints: the print database of the document (see
// printing/bStampaDocumento.h), then its report in a preview or straight
// to the printer of its type.

#include "printing/bStampaDocumento.h"

#include <QDate>
#include <QtGlobal>

class QMdiArea;

// The hourglass while a print database is built and its report laid out
// (nothing without a window system).
class cClessidraStampa
{
public:
    cClessidraStampa();
    ~cClessidraStampa();
    cClessidraStampa(const cClessidraStampa&) = delete;
    cClessidraStampa& operator=(const cClessidraStampa&) = delete;

private:
    bool m_attiva = true;
};

// The print of a saved document (F12 of the document window): its print
// database, then the report of its document type (TipoDocumenti.REPORT),
// shown in a preview (bNonMostrareAnteprima false, the window's check box
// "Non mostrare Anteprima" unticked) or sent at once to the printer set for
// the type. A key of 0 or less does nothing. The first print records its
// date (DATASTAMPA); the result is the document's print date after the
// call, invalid when the document was not printed or the date could not be
// recorded. The preview opens in mdi (the main window's area when null).
QDate printRecord(qint32 lRid, bool bNonMostrareAnteprima, QMdiArea* mdi = nullptr);
// The special list of the same document ("Stampa Elenco Speciale"): only
// the lines of products marked for it, with the report of the option
// ReportElencoSpeciale. It records no print date.
void printElencoSpeciale(qint32 lRid, bool bNonMostrareAnteprima, QMdiArea* mdi = nullptr);
