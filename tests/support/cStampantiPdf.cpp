/*
 * Turns print jobs into numbered PDF files, so folder must be set before the first job, and reads
 * their text back through the external pdftotext program.
 */
#include "cStampantiPdf.h"

#include "platform/ui/cReportRenderer.h"

#include <QProcess>

QStringList cStampantiPdf::printerNames()
{
    return {QStringLiteral("Ufficio")};
}

QString cStampantiPdf::defaultPrinterName()
{
    return QStringLiteral("Ufficio");
}

int cStampantiPdf::defaultOrientation(const QString& sStampante)
{
    return sStampante == QLatin1String("Ufficio") ? 1 : 0;
}

bool cStampantiPdf::print(const cReportDocument& doc, const cPrintJob& job, QString* error)
{
    // Numbered from the successful jobs, so a failed write leaves its number to the next one.
    const QString pdf = folder + QStringLiteral("/stampa%1.pdf").arg(pdfs.size() + 1);
    if (!doc.writePdf(pdf, error, job.fromPage, job.toPage))
        return false;
    pdfs << pdf;
    return true;
}

QString testoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program cannot be started, so a missing pdftotext gives the same marker
    // text as a timeout.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext non risponde>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
