#pragma once
// The printers reports go to. The program uses the system's printers (CUPS
// through QPrinter); tests put printers of their own in place, which write
// what they are given to PDF files.
//
// A print job carries its own paper orientation: the printer's settings,
// shared by every program and user, are never changed.

#include <QString>
#include <QStringList>
#include <memory>

class cReportDocument;

struct cPrintJob {
    QString printer;     // device name
    int copies = 1;
    int fromPage = 0;    // 1-based; 0 with toPage 0: every page
    int toPage = 0;
    QString title;
};

class cReportPrinters
{
public:
    virtual ~cReportPrinters() = default;
    virtual QStringList printerNames() = 0;
    // The system's default printer, empty when there is none.
    virtual QString defaultPrinterName() = 0;
    // The orientation the printer uses when a job asks none: 1 portrait,
    // 2 landscape, 0 unknown printer.
    virtual int defaultOrientation(const QString& printer) = 0;
    // Prints the document's pages in the document's own orientation.
    virtual bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) = 0;

    bool exists(const QString& printer) { return !printer.isEmpty() && printerNames().contains(printer); }
};

cReportPrinters& reportPrinters();
// Puts other printers in place; returns the previous ones (nullptr puts
// the system's back).
std::unique_ptr<cReportPrinters> setReportPrinters(std::unique_ptr<cReportPrinters> printers);
