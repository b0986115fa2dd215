/*
 * Prints one document in a fixed sequence: build its own print database, look up the report for
 * its type, send it to the current printer, then delete the database. The type code found with the
 * report also picks the printer when bStampanteTipo is set.
 */
#include "bStampaElenco.h"

#include "common/bGlobali.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "docgen/bSelezionaDocumento.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/ui/bStampaDocumento.h"

EsitoStampaElenco stampaDocumentoElenco(qint32 lRid, bool bStampanteTipo, const QString& sModulo)
{
    const QString sChiave = QString::number(lRid);
    QString file;
    {
        cClessidraStampa clessidra;
        if (!preparaDocumentoStampa({lRid}, false, -1, &file))
            return EsitoStampaElenco::DatabaseNonCreato;
    }
    QString sCodiceTipo;
    const QString sReport = getNomeReportFromTipoDocumento(lRid, &sCodiceTipo, sModulo);
    if (sReport.isEmpty()) {
        // The database has already been built here, so this early exit must delete it too.
        rimuoviFileStampa(file);
        return EsitoStampaElenco::SenzaReport;
    }
    if (bStampanteTipo)
        setStampante(getStampanteDocumento(sCodiceTipo));
    // The report reads this document's own print database and nothing else.
    const QString corrente = stampanteCorrente();
    stampaReport(kDestinazioneStampante, cPaths::join(gReportPath, sReport),
                 QStringLiteral("{Movimenti.RID}=") + sChiave, QString(), true, QString(), QStringLiteral("DSN=") + file,
                 corrente, portaStampante(corrente), 1, -1, -1);
    // An empty gStampantePredefinita falls back to the default printer name given by
    // reportPrinters().
    if (bStampanteTipo)
        setStampante(gStampantePredefinita.isEmpty() ? reportPrinters().defaultPrinterName() : gStampantePredefinita);
    rimuoviFileStampa(file);
    return EsitoStampaElenco::Stampato;
}
