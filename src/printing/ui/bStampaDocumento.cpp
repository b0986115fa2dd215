/*
 * Prints a saved document or its special list: it looks up the document's type, builds a print
 * database file and runs a report on it. Both public functions go through datiDocumento and then
 * stampaDocumento, with a different report, selection formula and title; printRecord alone then
 * records the print date. The print file is removed by the path that used it, right after a direct
 * print or when the preview is destroyed.
 */
#include "bStampaDocumento.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"

#include <QApplication>

cClessidraStampa::cClessidraStampa()
{
    // Without a QApplication there is no cursor to override; m_attiva then goes false so the
    // destructor does not pop what was never pushed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        m_attiva = false;
}

cClessidraStampa::~cClessidraStampa()
{
    if (m_attiva)
        QApplication::restoreOverrideCursor();
}

namespace {

const QString kModuloFinestra = QStringLiteral("frmMovimento");

struct cDatiStampa {
    bool trovato = false;
    QString codiceTipo;
    QString descTipo;
    QString report;
    QString codPartita;
};

// Because of the inner join, a document with no matching type gives no row: trovato stays false
// and the callers print nothing.
cDatiStampa datiDocumento(qint32 lRid, const QString& routine)
{
    cDatiStampa d;
    cAdoSqlServer& db = ado();
    const int prima = db.getConnectionCount();
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT TD.CODICE, TD.DESCRIZIONE, TD.REPORT, M.CODPARTITA FROM Movimenti M "
                       "INNER JOIN TipoDocumenti TD ON TD.RID = M.FK_TIPODOCUMENTO WHERE M.RID = ?"),
        {lRid}, kModuloFinestra + u'.' + routine);
    // Disconnects only if this query opened the connection: a count going from 0 to 1 closes it, 1
    // staying 1 leaves the caller's open. The fields are read after this, so the recordset must
    // keep its rows without the connection.
    if (db.getConnectionCount() > prima)
        db.disconnect();
    if (rs && !rs->isEOF()) {
        d.trovato = true;
        d.codiceTipo = rs->text(QStringLiteral("CODICE"));
        d.descTipo = rs->text(QStringLiteral("DESCRIZIONE"));
        d.report = rs->text(QStringLiteral("REPORT"));
        d.codPartita = rs->text(QStringLiteral("CODPARTITA"));
    }
    return d;
}

// One print of the document: its print database, then the report in a
// preview (which removes the file when it closes) or straight to the
// type's printer (the file goes once printed). False when nothing was
// printed.
bool stampaDocumento(qint32 lRid, const cDatiStampa& d, const QString& sReport, const QString& sSelezione,
                     const QString& sTitolo, bool bNonMostrareAnteprima, QMdiArea* mdi)
{
    cClessidraStampa clessidra;
    QString file;
    if (!preparaDocumentoStampa({lRid}, false, -1, &file))
        return false;
    const QString conn = QStringLiteral("DSN=") + file;
    const QString stampante = getStampanteDocumento(d.codiceTipo);
    if (bNonMostrareAnteprima) {
        // An empty name changes nothing, so the printer really in force is read back before
        // printing.
        setStampante(stampante);
        const QString corrente = stampanteCorrente();
        stampaReport(kDestinazioneStampante, cPaths::join(gReportPath, sReport), sSelezione, QString(), true, QString(),
                     conn, corrente, portaStampante(corrente), 1, 0, 0);
        // The current printer is shared by the whole program, so the type's printer must not stay
        // selected for later jobs.
        setStampante(gStampantePredefinita.isEmpty() ? reportPrinters().defaultPrinterName() : gStampantePredefinita);
        rimuoviFileStampa(file);
    } else {
        auto* f = new frmPreview(mdi);
        // The preview reads the file again whenever the user prints from
        // it: the file stays until the preview is gone.
        QObject::connect(f, &QObject::destroyed, [file] { rimuoviFileStampa(file); });
        f->startReport(sReport, sSelezione, sTitolo, QString(), false, QString(), conn, stampante);
    }
    return true;
}

} // namespace

QDate printRecord(qint32 lRid, bool bNonMostrareAnteprima, QMdiArea* mdi)
{
    if (lRid <= 0)
        return QDate();
    try {
        const cDatiStampa d = datiDocumento(lRid, QStringLiteral("printRecord"));
        if (!d.trovato)
            return QDate();
        // The date is recorded only after a true result; for a preview that means once startReport
        // has returned, whether or not the user prints from it.
        if (!stampaDocumento(lRid, d, d.report, QStringLiteral("{Movimenti.RID}=") + QString::number(lRid),
                             QStringLiteral("Stampa ") + d.descTipo + u' ' + d.codPartita, bNonMostrareAnteprima, mdi))
            return QDate();
        return updateDataStampa(lRid);
    } catch (...) {
        // Rolls back before reporting, so a transaction left by a failed step does not stay open
        // behind the message.
        ado().rollbackTrasaction(kModuloFinestra + QStringLiteral(".printRecord"));
        segnalaEccezione(kModuloFinestra, QStringLiteral("printRecord"));
        return QDate();
    }
}

void printElencoSpeciale(qint32 lRid, bool bNonMostrareAnteprima, QMdiArea* mdi)
{
    if (lRid <= 0)
        return;
    try {
        const cDatiStampa d = datiDocumento(lRid, QStringLiteral("printElencoSpeciale"));
        if (!d.trovato)
            return;
        // For lRid 42 the formula is {Movimenti.RID}=42 And
        // {DettagliMovimento.ElencoSpeciale}=True, so a line must meet both conditions.
        stampaDocumento(lRid, d, gReportElencoSpeciale,
                        QStringLiteral("{Movimenti.RID}=") + QString::number(lRid)
                            + QStringLiteral(" And {DettagliMovimento.ElencoSpeciale}=True"),
                        QStringLiteral("Stampa Elenco Speciale - ") + d.codPartita, bNonMostrareAnteprima, mdi);
    } catch (...) {
        ado().rollbackTrasaction(kModuloFinestra + QStringLiteral(".printElencoSpeciale"));
        segnalaEccezione(kModuloFinestra, QStringLiteral("printElencoSpeciale"));
    }
}

