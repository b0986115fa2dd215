// Printing a sale from the bill window: the document of its type on the
// type's printer with only this sale's lines, the print date, the print
// sign and the print request.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bStampaVendita.h"
#include "client/startup/ui/frmPrintDialog.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/bStampaDocumento.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/bStampaDocumento.h"
#include "printing/ui/frmPreview.h"

#include <QLabel>
#include <QStyle>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

// The printer that was current when the program started is current again
// when the print ends, however it ends.
struct cRipristinaStampante {
    ~cRipristinaStampante()
    {
        setStampante(gStampantePredefinita.isEmpty() ? reportPrinters().defaultPrinterName() : gStampantePredefinita);
    }
};

// One report of the sale's document on the printer of its type; true when
// the job was handed to the printer.
bool stampaSuStampanteTipo(const QString& sCodiceTipo, const QString& sReport, const QString& sSelezione,
                           const QString& sFileStampa, int iCopie)
{
    setStampante(getStampanteDocumento(sCodiceTipo));
    const QString corrente = stampanteCorrente();
    // The report is found by the report layer in the report folder.
    return stampaReport(kDestinazioneStampante, cPaths::join(gReportPath, sReport), sSelezione, QString(), true,
                        QString(), QStringLiteral("DSN=") + sFileStampa, corrente, portaStampante(corrente),
                        short(qMax(1, iCopie)), 0, 0);
}

} // namespace

void frmMain::cFileStampa::sostituisci(const QString& s)
{
    if (!sFile.isEmpty() && sFile != s)
        rimuoviFileStampa(sFile);
    sFile = s;
}

frmMain::cFileStampa::~cFileStampa()
{
    if (!sFile.isEmpty())
        rimuoviFileStampa(sFile);
}

bool frmMain::printRecord(int iCopie)
{
    try {
        if (m_vendita.testata().lRid <= 0) {
            if (MsgBox(QStringLiteral("Attenzione! salvare la vendita prima di procedere con la stampa?"),
                       MsgButtons::YesNo, MsgIcon::Information)
                != MsgResult::Yes)
                return false;
            if (!salvaPerComando() || m_vendita.testata().lRid <= 0)
                return false;
        }
        const cTestataVendita& t = m_vendita.testata();
        const qint32 lRid = t.lRid;
        gFormReport = this;
        cRipristinaStampante ripristina;
        // Only this sale's lines, with its own totals and VAT summary: the
        // header of the document holds every sale of the day.
        QString sFile;
        if (!preparaDocumentoStampa({lRid}, true, t.lSottoProgressivo, &sFile))
            return false;
        m_fileStampa.sostituisci(sFile);
        cClessidraStampa clessidra;
        const bool bStampata = stampaSuStampanteTipo(t.tipoDocumento.sCodice, t.tipoDocumento.sReport,
                                                     selezioneDocumento(lRid), sFile, iCopie);
        // Marked printed only when the job reached the printer: a refused
        // or failed print would lock the sale with LockVBEdit.
        if (bStampata)
            updateDataStampa(true);
        return bStampata;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printRecord"));
        return false;
    }
}

bool frmMain::printElencoSpeciale(int iCopie)
{
    try {
        const qint32 lRid = m_vendita.testata().lRid;
        if (lRid <= 0 || m_fileStampa.sFile.isEmpty())
            return false;
        gFormReport = this;
        cRipristinaStampante ripristina;
        cClessidraStampa clessidra;
        return stampaSuStampanteTipo(m_vendita.testata().tipoDocumento.sCodice, gReportElencoSpeciale,
                                     selezioneElencoSpeciale(lRid), m_fileStampa.sFile, iCopie);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printElencoSpeciale"));
        return false;
    }
}

void frmMain::updateDataStampa(bool bImposta)
{
    try {
        const QDate oggi = QDate::currentDate();
        if (!scriviDataStampa(m_vendita.testata().lRid, bImposta, oggi))
            return;
        m_vendita.testata().dtDataStampa = bImposta ? QDateTime(oggi, QTime(0, 0)) : QDateTime();
        showStatoStampa();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("updateDataStampa"));
    }
}

void frmMain::showStatoStampa()
{
    const cTestataVendita& t = m_vendita.testata();
    lblDataStampa->setText(t.dtDataStampa.isValid() ? formattaData(t.dtDataStampa) : QString());
    if (!pctPrint)
        return;
    const bool bStampata = !lblDataStampa->text().isEmpty();
    pctPrint->setPixmap(style()
                            ->standardIcon(bStampata ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton)
                            .pixmap(24, 24));
    pctPrint->setToolTip(bStampata ? QStringLiteral("Vendita gia stampata") : QStringLiteral("Vendita non stampata"));
    pctPrint->setVisible(t.lIDCliente > 0 && t.lIDCliente != gClientePredefinito);
}

void frmMain::setMessaggioStampa(bool& bSalvata, bool bSimula, bool& bNuovaVendita)
{
    try {
        int iScelta = 2;
        if (!bSimula) {
            frmPrintDialog d(this);
            d.startMe(bSalvata);
            iScelta = d.iRetValue;
        }
        bool bSalvataOra = bSalvata;
        if (!bSalvata) {
            if (iScelta == 3)
                return;
            bSalvataOra = salvaPerComando();
        }
        if (iScelta == 1) {
            if (m_azioni.printRecord)
                m_azioni.printRecord(1);
            else
                printRecord(1);
        } else if (iScelta == 2) {
            updateDataStampa(true);
        }
        if (!bSalvataOra)
            return;
        lblUltimaVendita->setText(lblMainDisplay->text());
        if (m_iThisConto >= 1) {
            close();
            return;
        }
        // By the document's key and sub-number: the number with the
        // current year would reload another document for a sale dated in
        // another year.
        if (!bNuovaVendita)
            ricaricaVendita();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setMessaggioStampa"));
    }
}

} // namespace client
