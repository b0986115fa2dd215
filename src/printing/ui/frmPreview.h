#pragma once
// The report preview: one report shown page by page before it is printed.
// A child window of the main window (a window of its own when there is
// none); several can be open at once. The back office opens it with one
// call:
//   auto* f = new frmPreview;
//   f->startReport(QStringLiteral("SchedaVenditore.rpt"), QStringLiteral("{Venditori.RID}=7"),
//                  QStringLiteral("Stampa Scheda Venditore"));
// The tool strip, left to right: first, previous, next and last page, the
// page label "Pag.x di y", the copies, the zoom toggle (in zoom mode a left
// click on the page zooms in one step of the zoom list, a right click out),
// printer setup, CSV export, PDF export (never enabled), print, the zoom
// list 25..400 and close; then the printer label "STAMPANTE: name".
// Printing and the CSV export run the report again through stampaReport
// with what the window holds (file, selection, formulas, SQL, connection,
// printer, copies).
// Closing the window makes the printer that was current at start-up
// (gStampantePredefinita) current again.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QScrollArea;
class QToolButton;
class cReportDocument;
class cTextBox;

// The printer that was current when the back office started; the start-up
// sets it. Empty: the system's default printer.
extern QString gStampantePredefinita;

// The printer choice behind "Imposta Stampante": the chosen printer's
// device name, nothing when the user cancels. The program's choice is a
// modal dialog over the installed printers; tests put their own in place.
using cSceltaStampante = std::function<std::optional<QString>(QWidget* parent, const QString& sAttuale)>;
// Puts a choice in place; returns the previous one (an empty function puts
// the program's dialog back).
cSceltaStampante setSceltaStampante(cSceltaStampante scelta);

class frmPreview : public QWidget
{
    Q_OBJECT
public:
    // The window shows itself at once (in the MDI area given, else the main
    // window's). A stand-alone preview deletes itself when closed.
    explicit frmPreview(QMdiArea* mdi = nullptr);
    ~frmPreview() override;

    // Shows the report file (a name relative to the report folder; with
    // sConnect given, a definition of that name in the program folder comes
    // first) with the selection formula and the caption. m_sFormule: the
    // formula values joined by "¤"; m_bPassSubReport: the selection applies
    // to the subreports too; sSqlReport: the caller's query; sConnect: the
    // connection ("DSN=" + print database); m_sPrinterDriver: the printer's
    // device name ("Predefinita" or empty: the current printer). May run
    // again on an open window: the report is replaced, the printer chosen
    // in the window and the zoom mode stay.
    void startReport(QString sReportFileName, const QString& sSelFormula, const QString& sCaption,
                     const QString& m_sFormule = QString(), bool m_bPassSubReport = false,
                     const QString& sSqlReport = QString(), const QString& sConnect = QString(),
                     const QString& m_sPrinterDriver = QString());

    // Page moves: 0 first, 1 previous, 2 next, 3 last.
    void changePage(int n);
    // Zooms the page to the percentage.
    void zoomReport(int iPercentuale);

    // What the window holds (for its callers and tests).
    int pageCount() const { return m_lPageCount; }
    int currentPage() const { return m_iPagina + 1; }
    int zoom() const { return m_iZoom; }
    bool zoomMode() const { return m_bZoom; }
    QString printerName() const { return m_sPrinterName; }
    QString reportFile() const { return m_sReportFile; }
    const cReportDocument* document() const { return m_doc.get(); }

    // The controls.
    QScrollArea* pctPreview;
    QLabel* imgPagina; // the page inside the preview area
    QWidget* pctTools;
    QToolButton* cmdAction[9];
    QToolButton* chkZoom;
    QComboBox* CmbZoom;
    QLineEdit* txtNumCopie;
    QLabel* lblPages;
    QLabel* lblPrinter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void inizializza();
    void cmdAction_Click(int index);
    void impostaStampante();
    void stampa(short iDestinazione);
    void chkZoom_Click(bool bAttivo);
    void mostraPagina();
    void aggiornaStampante();
    void txtNumCopie_LostFocus();
    QString origine() const { return QStringLiteral("frmPreview"); }

    QString m_sReportFile;    // the definition's full name as given to stampaReport
    QString m_sSelFormula;
    QString m_sFormule;
    bool m_bPassSubReport = false;
    QString m_sSqlReport;
    QString m_sConnection;    // after the report connection rule
    QString m_sPrinterDriver; // the printer the caller asked
    QString m_sPrinterName;   // the printer the window prints on, and its port
    QString m_sPrinterPort;
    bool m_bPrinterChosen = false;
    int m_lPageCount = 0;
    int m_iPagina = 0; // 0-based
    int m_iZoom = 100;
    bool m_bZoom = false;
    bool m_bChiuso = false;
    std::unique_ptr<cReportDocument> m_doc;
    QPointer<cTextBox> m_wCopie;
};
