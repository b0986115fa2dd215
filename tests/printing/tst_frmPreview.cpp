// The report preview driven like a user: page moves and the page label,
// the zoom list and the mouse zoom with its limits, the copies box and the
// copies reaching the printer, the printer choice, printing to printers
// that write PDF files, the CSV export, the printer of the start-up made
// current again on close, and the faults: the selection reaching the
// subreports as the caller asked, no password in an error text.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

namespace {

// Printers that write each job to a PDF file and remember its settings.
class PdfPrinters : public cReportPrinters
{
public:
    // One accepted print: the settings as the preview sent them and the PDF they produced, so a
    // test can check both the request and the printed content.
    struct Job {
        cPrintJob job;
        QString pdf;
    };
    // Must be set before the first print, since the PDF paths are built from it; init points it at
    // the test environment's folder.
    QString folder;
    QList<Job> jobs;

    QStringList printerNames() override { return {QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}; }
    QString defaultPrinterName() override { return QStringLiteral("Ufficio"); }
    // The two printers of this fake give 1; a name outside the list, such as the "Sala" of
    // callersPrinter, gives 0.
    int defaultOrientation(const QString& p) override { return printerNames().contains(p) ? 1 : 0; }
    // The page range goes on to the PDF, while the number of copies is just recorded: three copies
    // still make one file and one entry in jobs.
    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override
    {
        // The number comes from the jobs already accepted, so the first file is job1.pdf. A write
        // that fails adds no entry and the next job takes the same name again.
        Job j{job, folder + QStringLiteral("/job%1.pdf").arg(jobs.size() + 1)};
        if (!doc.writePdf(j.pdf, error, job.fromPage, job.toPage))
            return false;
        jobs << j;
        return true;
    }
};

// Reads a printed PDF back as text through the external pdftotext tool; "-" sends the result to
// standard output and -layout keeps the columns in place.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Reached also when the tool cannot be started. The marker returned holds none of the texts
    // looked for, so the calling test fails and, where it prints the text, shows the reason.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext non risponde>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Two salesmen a page (13 rows: 7 pages), and under the last row a list of
// every salesman's code as an unlinked subreport.
const char* kElenco = R"(<report name="Elenco" paper="A4" orientation="portrait" margins="10">
  <data><table name="Venditori"/><sort field="{Venditori.RID}"/></data>
  <detail height="130">
    <field x="0" y="0" w="100" h="6" caption="Codice">{Venditori.CODICE}</field>
    <field x="100" y="0" w="80" h="6" caption="Nome">{Venditori.DESCRIZIONE}</field>
  </detail>
  <reportFooter height="6">
    <subreport name="Tutti" x="0">
      <data><table name="Venditori"/><sort field="{Venditori.RID}"/></data>
      <detail height="6"><field x="0" y="0" w="100" h="6">'Sub ' &amp; {Venditori.CODICE}</field></detail>
    </subreport>
  </reportFooter>
</report>
)";

// No data and a single header band, hence one page: the page count alone tells this definition
// from the seven pages of kElenco.
const char* kLocale = R"(<report name="Locale"><reportHeader height="8"><text w="60" h="6">Copia del programma</text></reportHeader></report>
)";

} // namespace

class TestFrmPreview : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cTestEnv> m_env;
    // Not owned: setReportPrinters takes the object in init, and this pointer stays good until
    // cleanup hands the saved printers back.
    PdfPrinters* m_printers = nullptr;
    // The printers in force before the test, kept here while the fake ones stand in for them.
    std::unique_ptr<cReportPrinters> m_saved;
    cSceltaStampante m_savedChoice;
    QString m_reports;
    // A preview can delete itself on close, or go with its main window; the QPointer then turns
    // null, and cleanup can tell whether a window is left to delete.
    QPointer<frmPreview> m_f;

    // A failed QVERIFY leaves this helper but not its caller, so callers test currentTestFailed()
    // before going on.
    void writeDefinition(const QString& folder, const QString& name, const char* xml)
    {
        QFile f(folder + u'/' + name + QStringLiteral(".qrp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    int errorWindows() const { return m_env->msg().count(cScriptedCall::ErrorWindow); }

    // Shows the thirteen-row report with no connection given. The window is held by m_f; the plain
    // pointer returned does not turn null when the window goes, so a test that outlives the window
    // has to ask m_f.
    frmPreview* open(const QString& sel = QString(), bool passSub = false, const QString& printer = QString())
    {
        m_f = new frmPreview;
        m_f->startReport(QStringLiteral("Elenco.rpt"), sel, QStringLiteral("Elenco venditori"), QString(), passSub,
                         QString(), QString(), printer);
        return m_f;
    }

    // The box losing the focus to another field of the window.
    static void leave(QLineEdit* box)
    {
        // Sent straight to the box, so the test needs no active window. The reason matters:
        // QLineEdit does not take a focus lost to a popup or to another window as the end of
        // editing.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }

private Q_SLOTS:
    // Runs before each test and each data row, so no row sees the jobs, printer or window of
    // another. The environment comes first because the folders and the database used below belong
    // to it.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        auto p = std::make_unique<PdfPrinters>();
        p->folder = m_env->dir();
        // Taken before the move, after which p is empty.
        m_printers = p.get();
        m_saved = setReportPrinters(std::move(p));
        // By default the printer choice answers as if cancelled, without opening a window; a test
        // that needs an answer puts in its own function.
        m_savedChoice = setSceltaStampante([](QWidget*, const QString&) { return std::optional<QString>(); });
        // The current and the start-up printer begin equal; startUpPrinterRestored sets them apart
        // to see which one comes back.
        setStampante(QStringLiteral("Ufficio"));
        gStampantePredefinita = QStringLiteral("Ufficio");
        m_reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(m_reports);
        // The closing slash is part of the value: definitionBesideTheProgram appends the file name
        // directly to it.
        gReportPath = m_reports + u'/';
        // Saved as Elenco.qrp although the tests ask for Elenco.rpt: the preview has to get from
        // the one name to the other.
        writeDefinition(m_reports, QStringLiteral("Elenco"), kElenco);
        if (QTest::currentTestFailed())
            return;
        // Key 1 comes with the database; twelve more.
        for (int i = 2; i <= 13; ++i)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (%1, "
                                                    "'V%2', 'Venditore %1')")
                                         .arg(i)
                                         .arg(i, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("test")));
    }

    void cleanup()
    {
        // The window goes first, while the printers, the globals and the database it may use are
        // still in place.
        if (m_f)
            delete m_f;
        setSceltaStampante(m_savedChoice);
        // Puts the earlier printers back; the fake ones come out as the discarded result and are
        // destroyed, which is why m_printers is cleared next.
        setReportPrinters(std::move(m_saved));
        m_printers = nullptr;
        gStampantePredefinita.clear();
        m_env.reset();
    }

    void opensOnFirstPage()
    {
        frmPreview* f = open();
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(f->windowTitle(), QStringLiteral("Elenco venditori"));
        // With 10 mm margins an A4 page has 277 mm: two rows of 130 fit, a third does not. Page 7
        // takes row 13 and the subreport's thirteen lines of 6 mm, 130 + 78 = 208 mm, so no eighth
        // page is needed.
        QCOMPARE(f->lblPages->text(), QStringLiteral("Pag.1 di 7"));
        QCOMPARE(f->lblPrinter->text(), QStringLiteral("STAMPANTE: Ufficio"));
        QCOMPARE(f->txtNumCopie->text(), QStringLiteral("1"));
        QVERIFY(!f->imgPagina->pixmap().isNull());
        // The PDF export cannot be pressed.
        QVERIFY(!f->cmdAction[8]->isEnabled());
        QCOMPARE(f->cmdAction[8]->toolTip(), QStringLiteral("Esporta in PDF"));
    }

    void pageMoves_data()
    {
        // The numbers are indexes into cmdAction: 0 first page, 1 previous, 2 next, 3 last. The
        // other tests use 4 for the printer choice, 5 for the CSV export, 6 to print and 7 to
        // close.
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<QString>("label");
        QTest::newRow("last") << QList<int>{3} << "Pag.7 di 7";
        QTest::newRow("next, next") << QList<int>{2, 2} << "Pag.3 di 7";
        QTest::newRow("next, previous") << QList<int>{2, 1} << "Pag.1 di 7";
        QTest::newRow("previous on the first page stays") << QList<int>{1} << "Pag.1 di 7";
        QTest::newRow("next on the last page stays") << QList<int>{3, 2} << "Pag.7 di 7";
        QTest::newRow("last, previous") << QList<int>{3, 1} << "Pag.6 di 7";
        QTest::newRow("last, first") << QList<int>{3, 0} << "Pag.1 di 7";
    }

    void pageMoves()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(QString, label);
        frmPreview* f = open();
        for (int b : buttons)
            QTest::mouseClick(f->cmdAction[b], Qt::LeftButton);
        QCOMPARE(f->lblPages->text(), label);
        QCOMPARE(errorWindows(), 0);
    }

    void pageShownIsThePageNamed()
    {
        // The picture changes with the page: page 7 holds only salesman 13.
        frmPreview* f = open();
        // A copy of the picture taken before the move; comparing the pixels catches a page number
        // that changes while the old page stays on view.
        const QImage first = f->imgPagina->pixmap().toImage();
        QTest::mouseClick(f->cmdAction[3], Qt::LeftButton);
        QVERIFY(f->imgPagina->pixmap().toImage() != first);
        QCOMPARE(f->currentPage(), 7);
    }

    void zoomList()
    {
        frmPreview* f = open();
        QCOMPARE(f->CmbZoom->count(), 16);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(f->CmbZoom->itemText(i), QString::number((i + 1) * 25));
            QCOMPARE(f->CmbZoom->itemData(i).toInt(), (i + 1) * 25);
        }
        QCOMPARE(f->CmbZoom->currentText(), QStringLiteral("100"));
        // Measured in device-independent pixels, so that the screen's scale factor does not enter
        // the comparison.
        const int w100 = f->imgPagina->pixmap().deviceIndependentSize().toSize().width();
        f->CmbZoom->setCurrentIndex(7); // 200
        QCOMPARE(f->zoom(), 200);
        const int w200 = f->imgPagina->pixmap().deviceIndependentSize().toSize().width();
        // Both widths are whole pixels. Rounding can shift w100 by half a pixel, doubled to one,
        // and w200 by another half, so exact equality would be too strict.
        QVERIFY2(qAbs(w200 - 2 * w100) <= 2, qPrintable(QStringLiteral("%1 %2").arg(w100).arg(w200)));
        QCOMPARE(errorWindows(), 0);
    }

    void mouseZoom_data()
    {
        // One click moves one entry of the list, 25 points; at either end, 25 or 400, it stays put
        // instead of wrapping round.
        QTest::addColumn<bool>("zoomMode");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("to");
        QTest::newRow("left zooms in") << true << "100" << int(Qt::LeftButton) << "125";
        QTest::newRow("right zooms out") << true << "100" << int(Qt::RightButton) << "75";
        QTest::newRow("left at 400 stays") << true << "400" << int(Qt::LeftButton) << "400";
        QTest::newRow("right at 25 stays") << true << "25" << int(Qt::RightButton) << "25";
        QTest::newRow("middle does nothing") << true << "100" << int(Qt::MiddleButton) << "100";
        QTest::newRow("outside zoom mode nothing") << false << "100" << int(Qt::LeftButton) << "100";
    }

    void mouseZoom()
    {
        QFETCH(bool, zoomMode);
        QFETCH(QString, from);
        QFETCH(int, button);
        QFETCH(QString, to);
        frmPreview* f = open();
        if (zoomMode)
            QTest::mouseClick(f->chkZoom, Qt::LeftButton);
        QCOMPARE(f->zoomMode(), zoomMode);
        f->CmbZoom->setCurrentText(from);
        const QString title = f->windowTitle();
        QTest::mouseClick(f->imgPagina, Qt::MouseButton(button), {}, QPoint(50, 50));
        QCOMPARE(f->CmbZoom->currentText(), to);
        // The list and the zoom in use are checked separately, since one could move without the
        // other.
        QCOMPARE(f->zoom(), to.toInt());
        QCOMPARE(f->windowTitle(), title);
    }

    void zoomToggleOff()
    {
        frmPreview* f = open();
        QTest::mouseClick(f->chkZoom, Qt::LeftButton);
        // Qt sets this attribute when a widget is given its own cursor and clears it on
        // unsetCursor, so it shows whether the zoom cursor is on the picture.
        QVERIFY(f->imgPagina->testAttribute(Qt::WA_SetCursor));
        QTest::mouseClick(f->chkZoom, Qt::LeftButton);
        QVERIFY(!f->zoomMode());
        QVERIFY(!f->imgPagina->testAttribute(Qt::WA_SetCursor));
        QTest::mouseClick(f->imgPagina, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(f->zoom(), 100);
    }

    void copiesBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "1";
        QTest::newRow("blanks") << "  " << "1";
        QTest::newRow("zero") << "0" << "1";
        QTest::newRow("negative") << "-2" << "1";
        QTest::newRow("three") << "3" << "3";
    }

    void copiesBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmPreview* f = open();
        f->txtNumCopie->setText(typed);
        // The text is put right when the box is left, so the check comes after this step and not
        // straight after setText.
        leave(f->txtNumCopie);
        QCOMPARE(f->txtNumCopie->text(), shown);
    }

    void printsToPdf_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("printed");
        QTest::newRow("one copy") << "1" << 1;
        QTest::newRow("three copies") << "3" << 3;
        // Typed but not yet left: the box is read as it will show.
        QTest::newRow("zero still in the box") << "0" << 1;
    }

    void printsToPdf()
    {
        QFETCH(QString, copies);
        QFETCH(int, printed);
        frmPreview* f = open(QStringLiteral("{Venditori.RID} in [2, 3]"));
        f->txtNumCopie->setText(copies);
        QTest::mouseClick(f->cmdAction[6], Qt::LeftButton);
        QCOMPARE(errorWindows(), 0);
        // Several copies travel as a number inside one job; three separate jobs would fail here.
        QCOMPARE(m_printers->jobs.size(), 1);
        const PdfPrinters::Job& j = m_printers->jobs.first();
        QCOMPARE(j.job.printer, QStringLiteral("Ufficio"));
        QCOMPARE(j.job.copies, printed);
        QCOMPARE(j.job.fromPage, 0);
        const QString text = pdfText(j.pdf);
        QVERIFY2(text.contains(QStringLiteral("Venditore 2")) && text.contains(QStringLiteral("Venditore 3")),
                 qPrintable(text));
        // The subreport still lists salesman 4, but by code, as "Sub V04". The name appears in the
        // main rows alone, so its absence shows that the selection reached them.
        QVERIFY(!text.contains(QStringLiteral("Venditore 4")));
    }

    void selectionOnSubreportsAsAsked_data()
    {
        QTest::addColumn<bool>("passSub");
        QTest::addColumn<int>("subRows");
        // Printing from the preview used to narrow the subreports always,
        // whatever the caller had asked for the preview itself.
        QTest::newRow("asked") << true << 1;
        QTest::newRow("not asked") << false << 13;
    }

    void selectionOnSubreportsAsAsked()
    {
        QFETCH(bool, passSub);
        QFETCH(int, subRows);
        frmPreview* f = open(QStringLiteral("{Venditori.RID}=5"), passSub);
        QTest::mouseClick(f->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_printers->jobs.size(), 1);
        const QString text = pdfText(m_printers->jobs.first().pdf);
        // Each line of the subreport starts with "Sub ", so the count is its number of rows: 1
        // when narrowed to key 5, 13 when left whole.
        QCOMPARE(text.count(QStringLiteral("Sub ")), subRows);
        QVERIFY(text.contains(QStringLiteral("Sub V05")));
    }

    void printerChosenInTheWindow()
    {
        frmPreview* f = open();
        QString offered;
        // Holds a reference to the local variable offered, so it must not be called after this
        // test; the cancelling function below, or cleanup, replaces it.
        setSceltaStampante([&](QWidget*, const QString& current) {
            offered = current;
            return std::optional<QString>(QStringLiteral("Magazzino"));
        });
        QTest::mouseClick(f->cmdAction[4], Qt::LeftButton);
        QCOMPARE(offered, QStringLiteral("Ufficio"));
        QCOMPARE(f->lblPrinter->text(), QStringLiteral("STAMPANTE: Magazzino"));
        // The choice holds for this window: printing, and a new report in
        // it that names another printer.
        f->startReport(QStringLiteral("Elenco.rpt"), QStringLiteral("{Venditori.RID}=2"), QStringLiteral("Uno"),
                       QString(), false, QString(), QString(), QStringLiteral("Ufficio"));
        QCOMPARE(f->lblPrinter->text(), QStringLiteral("STAMPANTE: Magazzino"));
        QTest::mouseClick(f->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_printers->jobs.size(), 1);
        QCOMPARE(m_printers->jobs.first().job.printer, QStringLiteral("Magazzino"));
        // The program's current printer is not the window's choice.
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));

        // Cancelled: nothing changes.
        setSceltaStampante([](QWidget*, const QString&) { return std::optional<QString>(); });
        QTest::mouseClick(f->cmdAction[4], Qt::LeftButton);
        QCOMPARE(f->lblPrinter->text(), QStringLiteral("STAMPANTE: Magazzino"));
    }

    void callersPrinter_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty keeps the current") << "" << "Ufficio";
        QTest::newRow("Predefinita keeps the current") << "Predefinita" << "Ufficio";
        QTest::newRow("an installed printer") << "Magazzino" << "Magazzino";
        QTest::newRow("an unknown printer keeps the current") << "Sala" << "Ufficio";
    }

    void callersPrinter()
    {
        QFETCH(QString, asked);
        QFETCH(QString, shown);
        frmPreview* f = open(QString(), false, asked);
        QCOMPARE(f->lblPrinter->text(), QStringLiteral("STAMPANTE: ") + shown);
        // Unlike a choice made in the window, a printer named by the caller becomes the program's
        // current one, and so has to be undone on closing.
        QCOMPARE(stampanteCorrente(), shown);
        QTest::mouseClick(f->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_printers->jobs.size(), 1);
        QCOMPARE(m_printers->jobs.first().job.printer, shown);
        // Closing makes the start-up printer current again.
        QTest::mouseClick(f->cmdAction[7], Qt::LeftButton);
        // f is read before control returns to the event loop, where Qt carries out the deferred
        // deletion of a closed window.
        QVERIFY(!f->isVisible());
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
    }

    void startUpPrinterRestored()
    {
        // The start-up printer is the one restored, not the system default.
        gStampantePredefinita = QStringLiteral("Magazzino");
        // Three printers play a part here: Ufficio is the system default and the one asked for,
        // Magazzino the start-up one. Restoring the wrong one would leave Ufficio current.
        frmPreview* f = open(QString(), false, QStringLiteral("Ufficio"));
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        f->close();
        QCOMPARE(stampanteCorrente(), QStringLiteral("Magazzino"));
    }

    void closingInZoomMode()
    {
        frmPreview* f = open();
        QTest::mouseClick(f->chkZoom, Qt::LeftButton);
        f->close();
        // The deletion is deferred, hence the wait with events running. From here f may point at a
        // destroyed window, so the check goes through m_f.
        QTRY_VERIFY(m_f.isNull()); // a stand-alone preview deletes itself
        QCOMPARE(errorWindows(), 0);
    }

    // Esc and Ctrl+F4 close the preview from whichever control has the
    // focus, stand-alone or as a child of the main window (whose menu
    // shortcuts must not take the keys); F4 alone and Ctrl+Esc do not.
    void keysClose_data()
    {
        QTest::addColumn<bool>("inMdi");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("closes");
        const QKeyCombination esc(Qt::Key_Escape), ctrlF4(Qt::ControlModifier, Qt::Key_F4);
        QTest::newRow("Esc in the copies box") << false << "txtNumCopie" << esc << true;
        QTest::newRow("Ctrl+F4 in the zoom list") << false << "CmbZoom" << ctrlF4 << true;
        QTest::newRow("Esc on the page") << false << "pctPreview" << esc << true;
        QTest::newRow("F4 alone") << false << "txtNumCopie" << QKeyCombination(Qt::Key_F4) << false;
        QTest::newRow("Ctrl+Esc") << false << "txtNumCopie" << QKeyCombination(Qt::ControlModifier, Qt::Key_Escape)
                                  << false;
        QTest::newRow("Esc, main window") << true << "txtNumCopie" << esc << true;
        QTest::newRow("Ctrl+F4, main window") << true << "CmbZoom" << ctrlF4 << true;
    }
    void keysClose()
    {
        QFETCH(bool, inMdi);
        QFETCH(QString, control);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, closes);
        // A main window only for the child preview: a stand-alone one would
        // otherwise go into the main window's area.
        std::unique_ptr<QMainWindow> main;
        QMdiArea* mdi = nullptr;
        // Counts the menu actions set off by the key; it must stay 0 even in the rows where the
        // preview closes.
        int menuShortcuts = 0;
        if (inMdi) {
            main = std::make_unique<QMainWindow>();
            main->setObjectName(QStringLiteral("frmMain"));
            mdi = new QMdiArea;
            main->setCentralWidget(mdi);
            // A menu shortcut on Esc and one on Ctrl+F4, as a main window may have.
            for (const QKeySequence& s :
                 {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ControlModifier | Qt::Key_F4)}) {
                auto* a = main->menuBar()->addMenu(QStringLiteral("Menu"))->addAction(QStringLiteral("Voce"));
                a->setShortcut(s);
                connect(a, &QAction::triggered, this, [&menuShortcuts] { ++menuShortcuts; });
            }
            main->resize(1000, 800);
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        }
        // With a null area the preview stands alone. Otherwise it belongs to the main window and
        // is destroyed with it when this function ends; m_f is then null and cleanup does not
        // delete it again.
        m_f = new frmPreview(mdi);
        m_f->startReport(QStringLiteral("Elenco.rpt"), QString(), QStringLiteral("Elenco venditori"));
        QCOMPARE(errorWindows(), 0);
        // The top-level window: the preview itself when alone, the main window when inside it.
        // That is the one to activate, as a control gets the keyboard focus only in an active
        // window.
        QWidget* window = m_f->window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The data rows give object names, so renaming a control of the form makes this lookup
        // return null.
        auto* w = m_f->findChild<QWidget*>(control);
        QVERIFY(w);
        w->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        // QTest offers the key to the shortcuts before the widget, as a real key press would be,
        // so the menu actions above do compete for it.
        QTest::keyClick(w, key.key(), key.keyboardModifiers());
        if (closes) {
            // A closed preview may be already deleted or just hidden, so either state counts.
            QTRY_VERIFY(m_f.isNull() || !m_f->isVisible());
            // Closing restores the start-up printer like the close button.
            QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        } else {
            // Time for a wrongly started close to take effect; checked at once, the window could
            // still look open.
            QTest::qWait(50);
            QVERIFY(m_f && m_f->isVisible());
        }
        QCOMPARE(menuShortcuts, 0);
        QCOMPARE(errorWindows(), 0);
    }

    void csvExport()
    {
        frmPreview* f = open(QStringLiteral("{Venditori.RID}=4"));
        const QString file = m_env->dir() + QStringLiteral("/elenco.csv");
        // The file name must be waiting before the click, because the export asks for it while the
        // click is handled.
        m_env->msg().answerFiles({file});
        QTest::mouseClick(f->cmdAction[5], Qt::LeftButton);
        QCOMPARE(errorWindows(), 0);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(in.readAll());
        // The heading line comes from the captions of the fields, separated by semicolons with
        // CRLF line ends. The check is on a part of the file, so it does not fix what else is
        // written around it.
        QVERIFY2(csv.contains(QStringLiteral("Codice;Nome\r\nV04;Venditore 4\r\n")), qPrintable(csv));
        QVERIFY(m_printers->jobs.isEmpty());
    }

    void definitionBesideTheProgram()
    {
        // With a connection given, a definition of that name in the program
        // folder comes before the report folder's.
        writeDefinition(m_env->programFolder(), QStringLiteral("Elenco"), kLocale);
        if (QTest::currentTestFailed())
            return;
        m_f = new frmPreview;
        m_f->startReport(QStringLiteral("Elenco.rpt"), QString(), QStringLiteral("X"), QString(), false, QString(),
                         QStringLiteral("DSN=") + gPath);
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_f->reportFile(), cPaths::join(m_env->programFolder(), QStringLiteral("Elenco.rpt")));
        QCOMPARE(m_f->pageCount(), 1);
        // Leaves m_f null before open() assigns it again; otherwise the first window would stay
        // alive with nothing to delete it.
        delete m_f;
        // Without a connection the report folder's, always.
        open();
        // The one-page definition is still in the program folder, so the missing connection alone
        // makes the difference.
        QCOMPARE(m_f->reportFile(), gReportPath + QStringLiteral("Elenco.rpt"));
        QCOMPARE(m_f->pageCount(), 7);
    }

    void noPasswordInErrors_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("connection");
        QTest::newRow("missing definition") << "Manca.rpt" << "DSN=Stampa;UID=admin;PWD=Segreto42";
        QTest::newRow("missing print database")
            << "Elenco.rpt" << "DSN=/percorso/inesistente/printdb.db;PWD=Segreto42";
    }

    void noPasswordInErrors()
    {
        QFETCH(QString, report);
        QFETCH(QString, connection);
        m_f = new frmPreview;
        m_f->startReport(report, QString(), QStringLiteral("X"), QString(), false, QString(), connection);
        // Checked before calls().last() is read, which needs at least one recorded call.
        QCOMPARE(errorWindows(), 1);
        const ErrorWindowData e = m_env->msg().calls().last().error;
        QCOMPARE(e.routine, QStringLiteral("startReport"));
        // The connection must still be named in the details: an error text that simply dropped it
        // would pass the password check without proving anything.
        QVERIFY2(e.avanzate.contains(QStringLiteral("CrystalConn=")), qPrintable(e.avanzate));
        QVERIFY2(e.avanzate.startsWith(QStringLiteral("ReportFileName=")), qPrintable(e.avanzate));
        for (const QString& t : {e.descrizione, e.avanzate, e.origine})
            QVERIFY2(!t.contains(QStringLiteral("Segreto42")), qPrintable(t));
        // The log is a second way out for the same text. The routine name is looked for first, to
        // be sure that this error was written there at all.
        QFile log(cPaths::writableFile(QStringLiteral("Err.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY(logged.contains(QStringLiteral("startReport")));
        QVERIFY2(!logged.contains(QStringLiteral("Segreto42")), qPrintable(logged));
        // The window stays open as far as it got.
        QVERIFY(m_f->isVisible());
        // The label is empty because the start stopped before there were pages to count.
        QCOMPARE(m_f->lblPages->text(), QString());
    }
};

QTEST_MAIN(TestFrmPreview)
#include "tst_frmPreview.moc"
