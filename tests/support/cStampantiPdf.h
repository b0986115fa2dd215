#pragma once
// A stand-in for the printers in print tests: one printer "Ufficio"
// (landscape by default), every job written as a PDF file into a folder,
// and the text of such a file read back with pdftotext.

#include "platform/ui/cReportPrinter.h"

#include <QString>
#include <QStringList>

class cStampantiPdf : public cReportPrinters
{
public:
    // Where the jobs go, as folder/stampaN.pdf in the order printed.
    QString folder;
    QStringList pdfs;

    QStringList printerNames() override;
    QString defaultPrinterName() override;
    int defaultOrientation(const QString& sStampante) override;
    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override;
};

// The text of a PDF file, laid out as printed.
QString testoPdf(const QString& pdf);
