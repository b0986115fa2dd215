/*
 * Sends laid-out reports to the system's printers and holds the one printer set in use. Callers
 * reach it through reportPrinters(); print() finds the named printer, sets it up for that single
 * job and hands the drawing to the document.
 */
#include "cReportPrinter.h"

#include "cReportRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class cSystemPrinters : public cReportPrinters
{
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }

    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    int defaultOrientation(const QString& name) override
    {
        // An unknown name has to be turned away before a QPrinter is built, because 0 is the
        // answer for it and a page layout only tells portrait from landscape.
        if (!exists(name))
            return 0;
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        return printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }

    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(job.printer);
        if (info.isNull()) {
            *error = QStringLiteral("Stampante sconosciuta: ") + job.printer;
            return false;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(job.title);
        // Positions in the document count from the paper's edge, margins included, so the
        // painter's origin must lie there too.
        printer.setFullPage(true);
        // Paper and orientation belong to this job only.
        const QSizeF portrait = doc.orientation == 2 ? QSizeF(doc.pageSize.height(), doc.pageSize.width())
                                                     : doc.pageSize;
        // A landscape page of 297 x 210 mm is given as 210 x 297 paper plus Landscape, which turns
        // it once.
        printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                          doc.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0)));
        printer.setCopyCount(qMax(1, job.copies));
        return doc.print(printer, error, job.fromPage, job.toPage);
    }
};

std::unique_ptr<cReportPrinters>& current()
{
    static std::unique_ptr<cReportPrinters> p = std::make_unique<cSystemPrinters>();
    return p;
}

}

cReportPrinters& reportPrinters() { return *current(); }

std::unique_ptr<cReportPrinters> setReportPrinters(std::unique_ptr<cReportPrinters> printers)
{
    if (!printers)
        printers = std::make_unique<cSystemPrinters>();
    // After the swap the parameter holds the former set, and the caller owns it.
    std::swap(current(), printers);
    return printers;
}
