#pragma once
// Report printing shared by both programs: stampaReport runs a report
// definition (reports/*.qrp, found by the name of the report file the
// caller gives) on the main database or on the print database, with the
// caller's selection formula, formula values and SQL, to a printer or to
// a CSV text file. Around it: the subreport names of a report, its paper
// orientation, the current printer, the printer of each document type,
// the reports offered per program function and the logo row of the print
// database.

#include "common/cAdoSqlServer.h"
#include "printing/cDatabaseFile.h"
#include "platform/cReportDefinition.h"
#include "platform/cReportRun.h"

#include <QPointer>
#include <QString>
#include <memory>

class QComboBox;
class QWidget;

// The window that prints (the back office's main window, the client's sale
// screen). The report layer needs no control of it; windows keep setting
// it as they always did.
extern QPointer<QWidget> gFormReport;

// stampaReport destinations.
enum : short { kDestinazioneStampante = 1, kDestinazioneFile = 2 };

// True when the job was handed to the printer (or the CSV file written);
// false when there was no printer ("Periferica di stampa non
// selezionata!"), the cancelled export, or a fault (reported).
bool stampaReport(short iDestination, QString sReportFileName, const QString& sSelFormula, const QString& sFormule,
                  bool bPassSubReport, const QString& sSqlReport, const QString& sConnect, const QString& sPrinterName,
                  QString sPrinterPort, short iCopie, short iFirstPage, short iLastPage);

// The names of the report's subreports, each followed by "¤"; empty when
// it has none or cannot be read (reported).
QString getSubReportName(const QString& sReportFileName);
// Nothing of a report stays open between prints: kept for the callers
// that close the print jobs and the engine after a preview.
void chiudiStampeAperte();
void chiudiMotoreStampa();
// The paper orientation the report asks: 1 portrait, 2 landscape, 0 the
// printer's default or a report that cannot be read.
short getOrientamentoReport(const QString& sReportFileName);

// The orientation a printer gives a job that asks none: 1 portrait,
// 2 landscape; 0 with the message "Cannot open the printer specified (make
// sure the printer name is correct)." for a printer the system does not
// know. Paper orientation is a setting of each print job: the printer's own
// settings, shared by every program and user, are never changed.
int getOrientamentoStampante(const QString& sPrinterName);

// The current printer of the program: the one chosen with setStampante,
// else the system's default printer (empty when there is no printer).
QString stampanteCorrente();
// The port of a printer. The system addresses its printers by name, so the
// port is the printer's name; empty for an unknown printer.
QString portaStampante(const QString& sPrinterName);
// Makes the installed printer with exactly this name current; an empty or
// unknown name changes nothing.
void setStampante(const QString& sPrinterName);

// The printer of a document type (settings section StampantiDocumenti of
// the back office, key the type's code); "Predefinita" and empty mean the
// current printer and are stored as empty.
void setStampanteDocumento(const QString& sCodiceTipo, const QString& sPrinterName);
QString getStampanteDocumento(const QString& sCodiceTipo);

// Appends the report files offered for a program function (1 document
// types, 2 product summary, 3 account statement, 4 sell-out, 5 special
// list) to the combo box, in table order.
void fillCmbReport(short iFunzionalita, QComboBox* cmb);

// The report connection rule: the caller's connection when given;
// otherwise the report connection of the server settings for SQL Server
// and MySQL, "DSN=" and the database file for the embedded kind, nothing
// for another kind.
QString connessioneReport(const QString& sConnect);

// A report ready to be laid out: its definition and its data. Used by
// stampaReport and by the preview.
struct cReportPreparato {
    std::unique_ptr<cReportDefinition> definition;
    std::unique_ptr<cReportRun> run;
};
// Reads the definition of the report file and its data through the
// connection (already passed through connessioneReport). On failure the
// result is empty and *error tells why; *reported is true when the
// database access object has already shown the fault.
cReportPreparato preparaReport(const QString& sReportFileName, const QString& sSelFormula, const QString& sFormule,
                               bool bPassSubReport, const QString& sSqlReport, const QString& sConnection,
                               QString* error, bool* reported);
