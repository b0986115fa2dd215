// Report printing end to end: stampaReport on the embedded main database
// and on a print database file, to printers that write PDF files (the only
// stand-in: the system's printers are outside the program), and to CSV;
// the printer per document type, the report lists per function, the logo
// row, subreport names and report orientation.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "printing/ui/bStampa.h"
#include "platform/cSettings.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

// Separator used by the printing module's text lists. It closes a name and value pair in the
// formulas argument, as in documentPrints, and follows each name returned by getSubReportName.
QString M() { return QStringLiteral("\u00A4"); }

// Printers that write each job to a PDF file and remember its settings.
class PdfPrinters : public cReportPrinters
{
public:
    // Snapshot of one print call. The orientation and page count are copied out of the document
    // because it is only lent to print() by reference.
    struct Job {
        cPrintJob job;
        int orientation = 0;
        // Pages in the whole document, even when the job asks for a narrower range.
        int pages = 0;
        QString pdf;
    };
    // Must be set before the first job, since the PDF paths are built from it. init() points it at
    // the test environment's directory.
    QString folder;
    // Successful jobs in printing order. Its size also numbers the next PDF, so removing entries
    // would make a later job reuse a file name.
    QList<Job> jobs;

    QStringList printerNames() override { return {QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}; }
    QString defaultPrinterName() override { return QStringLiteral("Ufficio"); }
    // Follows the module's orientation codes: 1 is portrait, 2 is landscape and 0 means the
    // printer is unknown. The two printers differ on purpose, so a test can tell the printer's
    // default from the report's own setting.
    int defaultOrientation(const QString& p) override
    {
        return p == QLatin1String("Magazzino") ? 2 : (p == QLatin1String("Ufficio") ? 1 : 0);
    }
    // Writes the PDF first and records the job only if that worked. An empty job list therefore
    // means that nothing was printed, whether the module refused the request or the file could not
    // be written.
    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override
    {
        Job j;
        j.job = job;
        j.orientation = doc.orientation;
        j.pages = doc.pageCount();
        // Counted from 1: with an empty list the first job goes to job1.pdf, the next to job2.pdf.
        j.pdf = folder + QStringLiteral("/job%1.pdf").arg(jobs.size() + 1);
        if (!doc.writePdf(j.pdf, error, job.fromPage, job.toPage))
            return false;
        jobs << j;
        return true;
    }
};

// Runs an external tool and returns what it wrote to standard output. The exit code and standard
// error are not examined, so a tool that fails shows up as missing text in the caller's
// comparison.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // False after 30 seconds, and also when the program cannot be started. The marker text
    // returned then names the tool, so it appears in the failure message of tests that print the
    // text they got.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<%1 non risponde>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The layout option keeps text placed as on the page, which documentPrints relies on when it
// checks the order of the pieces. The final dash sends the result to standard output, where run()
// reads it.
QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// "Page size:      841.89 x 595.276 pts (A4)" -> "842x595"
QString pdfPageSize(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = re.match(info);
    // Without a match the tool's raw output is returned, so the failed comparison shows what it
    // really said.
    if (!m.hasMatch())
        return info;
    // Rounding to whole points keeps small fractional differences in the page size from failing
    // the comparison.
    return QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
}

// The print database of the tests: a document with lines, due dates and
// the logo, like the one the document print builds.
const schema::Schema& printSchema()
{
    // Built once, on first use, and kept for the whole run, so the returned reference stays valid
    // for each init() that creates a database from it.
    static const schema::Schema s = [] {
        schema::Schema t(QStringLiteral("test print"));
        t.table(QStringLiteral("Movimenti"), QStringLiteral("header"))
            .key()
            .integer(QStringLiteral("NUMERO"))
            .text(QStringLiteral("CLIENTE"), 100)
            .integer(QStringLiteral("FK_LOGO"));
        t.table(QStringLiteral("DettagliMovimento"), QStringLiteral("lines"))
            .key()
            .integer(QStringLiteral("FK_MOVIMENTO"))
            .integer(QStringLiteral("POS"))
            .text(QStringLiteral("DESCRIZIONE"), 100)
            .text(QStringLiteral("CODIVA"), 10)
            .real(QStringLiteral("QUANTITA"))
            .money(QStringLiteral("PREZZO"))
            .smallint(QStringLiteral("ElencoSpeciale"));
        t.table(QStringLiteral("Scadenze"), QStringLiteral("due dates"))
            .key()
            .integer(QStringLiteral("FK_MOVIMENTO"))
            .date(QStringLiteral("DATA"))
            .money(QStringLiteral("IMPORTO"));
        t.table(QStringLiteral("Logo"), QStringLiteral("logo")).key().blob(QStringLiteral("Logo"));
        return t;
    }();
    return s;
}

// The document report: groups by document and VAT code, sums, a formula
// value, the due dates of each document as a linked subreport and a
// summary of every due date as an unlinked one.
const char* kDocumento = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Documento" paper="A4" orientation="portrait" margins="10">
  <data source="print">
    <table name="Movimenti"/>
    <table name="DettagliMovimento" join="inner" on="DettagliMovimento.FK_MOVIMENTO = Movimenti.RID"/>
    <table name="Logo" join="left" on="Logo.RID = Movimenti.FK_LOGO"/>
    <sort field="{DettagliMovimento.POS}"/>
  </data>
  <formula name="INFO"/>
  <formula name="Importo">{DettagliMovimento.QUANTITA} * {DettagliMovimento.PREZZO}</formula>
  <pageHeader height="30">
    <image x="0" y="0" w="30" h="15" expr="{Logo.Logo}"/>
    <field x="40" y="0" w="150" h="6" grow="true">{@INFO}</field>
  </pageHeader>
  <group name="Doc" key="{Movimenti.RID}">
    <header height="7"><field x="0" y="0" w="150" h="6" bold="true">'Documento n. ' &amp; {Movimenti.NUMERO} &amp; ' - ' &amp; {Movimenti.CLIENTE}</field></header>
    <footer height="7">
      <field x="0" y="0" w="150" h="6">'Totale documento ' &amp; ToText(Sum({@Importo}, 'Doc'), '#,##0.00')</field>
      <subreport name="Scadenze" x="10">
        <link parent="{Movimenti.RID}" child="{Scadenze.FK_MOVIMENTO}"/>
        <data><table name="Scadenze"/><sort field="{Scadenze.DATA}"/></data>
        <detail height="6"><field x="0" y="0" w="120" h="6">'Scadenza del ' &amp; ToText({Scadenze.DATA}) &amp; ': ' &amp; ToText({Scadenze.IMPORTO}, '#,##0.00')</field></detail>
      </subreport>
    </footer>
  </group>
  <group name="Iva" key="{DettagliMovimento.CODIVA}">
    <footer height="6"><field x="60" y="0" w="120" h="6">'Imponibile Iva ' &amp; {DettagliMovimento.CODIVA} &amp; ': ' &amp; ToText(Sum({@Importo}, 'Iva'), '#,##0.00')</field></footer>
  </group>
  <detail height="6">
    <field x="0" y="0" w="10" h="6" caption="Pos">{DettagliMovimento.POS}</field>
    <field x="12" y="0" w="80" h="6" caption="Descrizione">{DettagliMovimento.DESCRIZIONE}</field>
    <field x="95" y="0" w="25" h="6" align="right" format="#,##0.00" caption="Quantita">{DettagliMovimento.QUANTITA}</field>
    <field x="125" y="0" w="30" h="6" align="right" format="#,##0.00" caption="Importo">{@Importo}</field>
  </detail>
  <reportFooter height="8">
    <field x="0" y="0" w="150" h="6">'Totale stampa ' &amp; ToText(Sum({@Importo}), '#,##0.00')</field>
    <subreport name="Riepilogo" x="0" y="8">
      <data>
        <table name="Scadenze"/>
        <table name="Movimenti" join="inner" on="Movimenti.RID = Scadenze.FK_MOVIMENTO"/>
        <sort field="{Scadenze.RID}"/>
      </data>
      <detail height="6"><field x="0" y="0" w="150" h="6">'Riepilogo doc. ' &amp; {Movimenti.NUMERO} &amp; ' ' &amp; ToText({Scadenze.IMPORTO}, '#,##0.00')</field></detail>
    </subreport>
  </reportFooter>
  <pageFooter height="8"><field x="0" y="0" w="80" h="6">'Pag. ' &amp; PageNumber &amp; ' di ' &amp; TotalPageCount</field></pageFooter>
</report>
)";

// Its data element names no print source, and Venditori is not a table of printSchema(), so this
// report reads the main database. Landscape is set here to differ from the default of Ufficio.
const char* kVenditore = R"(<report name="SchedaVenditore" orientation="landscape">
  <data><table name="Venditori"/><sort field="{Venditori.CODICE}"/></data>
  <detail height="8">
    <field x="0" y="0" w="40" h="6" caption="Codice">{Venditori.CODICE}</field>
    <field x="45" y="0" w="100" h="6" caption="Nome">{Venditori.DESCRIZIONE}</field>
  </detail>
</report>
)";

// No orientation attribute, so the printer's default has to decide. It has no data element either,
// which lets it print without any rows, and it has no subreports.
const char* kSenzaOrientamento = R"(<report name="Libero">
  <detail height="8"><text w="40" h="6">Testo fisso</text></detail>
  <reportHeader height="8"><text w="40" h="6">Intestazione</text></reportHeader>
</report>
)";

// States portrait explicitly. Printed on Magazzino, whose default is landscape, it shows that the
// report's own setting wins.
const char* kVerticale = R"(<report name="Verticale" orientation="portrait">
  <reportHeader height="8"><text w="40" h="6">Verticale</text></reportHeader>
</report>
)";

} // namespace

// Each test runs between init(), which builds a fresh environment, print database and set of
// definitions, and cleanup(), which undoes them. Tests call the printing functions, then inspect
// the recorded jobs, the PDF text and the messages collected by the environment.
class TestStampa : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cTestEnv> m_env;
    // Borrowed pointer to the printers handed to setReportPrinters. It is valid only from init()
    // until cleanup() swaps them out.
    PdfPrinters* m_printers = nullptr;
    // The printers that were installed before the test, held here so that cleanup() can put them
    // back.
    std::unique_ptr<cReportPrinters> m_saved;
    QString m_reports; // the report folder
    // Path of the SQLite print database that init() creates and fills. dsn() turns it into the
    // connection text for the reports.
    QString m_printDb;

    // Saves a definition under the .qrp extension, while the tests ask for reports by their .rpt
    // name. A failed QVERIFY returns from this helper only, so the caller has to check for failure
    // itself.
    void writeDefinition(const QString& name, const char* xml)
    {
        QFile f(m_reports + u'/' + name + QStringLiteral(".qrp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    // Opens the print database for this one statement and lets go of it on return, so no handle of
    // the test's stays open while a report reads the same file.
    bool printExec(const QString& sql, const QVariantList& params = {})
    {
        cDatabaseFile db(m_printDb);
        return db.run([&](cAdoSqlServer& a) { return a.executeSQL(sql, params, QStringLiteral("test")); });
    }

    // Only Documento.qrp exists on disk. The .rpt name is the one callers use, and the definition
    // is found from it.
    QString documento() const { return m_reports + QStringLiteral("/Documento.rpt"); }
    QString dsn() const { return QStringLiteral("DSN=") + m_printDb; }

    // Prints to a printer, destination 1, with defaults for what a test does not care about. A
    // null connection means the print database, while an empty but non-null one,
    // QStringLiteral(""), is passed on as it is and leads to the main database. Replacing isNull()
    // with isEmpty() would remove that distinction.
    void print(const QString& file, const QString& sel, const QString& formule = QString(), bool passSub = true,
               const QString& conn = QString(), const QString& printer = QStringLiteral("Ufficio"), short copies = 1,
               short first = 0, short last = 0)
    {
        stampaReport(1, file, sel, formule, passSub, QString(), conn.isNull() ? dsn() : conn, printer,
                     portaStampante(printer).isEmpty() ? QStringLiteral("x") : portaStampante(printer), copies, first,
                     last);
    }

    // Counts error windows only. Plain messages, such as the one for a missing printer, are
    // checked through texts() instead.
    int errorWindows() const { return m_env->msg().count(cScriptedCall::ErrorWindow); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        auto p = std::make_unique<PdfPrinters>();
        p->folder = m_env->dir();
        // Taken before the move below, which leaves p empty.
        m_printers = p.get();
        m_saved = setReportPrinters(std::move(p));
        m_reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(m_reports);
        // The global folder ends with a slash, unlike m_reports, to which the tests add their own.
        gReportPath = m_reports + u'/';
        m_printDb = m_env->programFolder() + QStringLiteral("/printdb.db");
        QString err;
        QVERIFY2(schema::creaFileSQLite(m_printDb, printSchema(), &err), qPrintable(err));
        writeDefinition(QStringLiteral("Documento"), kDocumento);
        writeDefinition(QStringLiteral("SchedaVenditore"), kVenditore);
        writeDefinition(QStringLiteral("Libero"), kSenzaOrientamento);
        writeDefinition(QStringLiteral("Verticale"), kVerticale);
        // A QVERIFY that fails inside writeDefinition does not leave init(), so the failure is
        // picked up here before rows are inserted.
        if (QTest::currentTestFailed())
            return;
        // Both documents point to logo 1, which does not exist yet. The report joins Logo with a
        // left join, so they still print, and logoRow() adds the picture later.
        QVERIFY(printExec(QStringLiteral("INSERT INTO Movimenti (RID, NUMERO, CLIENTE, FK_LOGO) VALUES "
                                         "(1, 101, 'Bar dell''Angolo', 1), (2, 102, 'Rossi Srl', 1)")));
        // Document 1 amounts to 10 x 0.5 = 5 and 4 x 1.25 = 5 under VAT code 22, plus 2 x 3 = 6
        // under 04, 16 in all. RID 10 has position 2 and RID 11 position 1, so printing in key
        // order instead of by POS would be noticed. ElencoSpeciale holds -1 for true.
        QVERIFY(printExec(QStringLiteral(
            "INSERT INTO DettagliMovimento (RID, FK_MOVIMENTO, POS, DESCRIZIONE, CODIVA, QUANTITA, PREZZO, ElencoSpeciale) "
            "VALUES (10, 1, 2, 'Vite M4', '22', 10, 0.5, 0), (11, 1, 1, 'Dado M4', '22', 4, 1.25, -1), "
            "(12, 1, 3, 'Pane', '04', 2, 3, -1), (13, 2, 1, 'Olio', '10', 1, 1234.5, 0)")));
        // Two due dates for document 1 and one for document 2. An unfiltered summary therefore has
        // three rows, and one limited to document 1 has two.
        QVERIFY(printExec(QStringLiteral("INSERT INTO Scadenze (RID, FK_MOVIMENTO, DATA, IMPORTO) VALUES "
                                         "(1, 1, '2024-04-30 00:00:00', 20), (2, 1, '2024-05-31 00:00:00', 21.5), "
                                         "(3, 2, '2024-04-30 00:00:00', 1234.5)")));
        // Tests compare error window counts with absolute numbers, so the setup must leave the
        // count at zero.
        QCOMPARE(errorWindows(), 0);
    }

    // Qt Test calls this after each test, failed ones included. The old printers go back before
    // the environment is destroyed, because the test's printers write into its directory. The
    // borrowed pointer is cleared since its object has just been replaced.
    void cleanup()
    {
        setReportPrinters(std::move(m_saved));
        m_printers = nullptr;
        m_env.reset();
    }

    void noPrinterNoPrint_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("port");
        QTest::newRow("empty name") << "" << "Ufficio";
        QTest::newRow("empty port") << "Ufficio" << "";
        QTest::newRow("printer the system does not know") << "Sala" << "Sala";
    }

    void noPrinterNoPrint()
    {
        QFETCH(QString, printer);
        QFETCH(QString, port);
        // Called directly because print() would replace an empty port with a dummy one. In the
        // third row the port is filled in, so the refusal can only come from the unknown printer
        // name.
        stampaReport(1, documento(), QString(), QString(), true, QString(), dsn(), printer, port, 1, 0, 0);
        // Compares the whole list, so a second message, or a different one, fails too.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Periferica di stampa non selezionata!")});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
        QVERIFY(m_printers->jobs.isEmpty());
    }

    void documentPrints()
    {
        // The caller's value keeps its single apostrophe; the selection
        // takes document 1 only.
        print(documento(), QStringLiteral("{Movimenti.RID}=1"),
              QStringLiteral("INFO = 'L'Angolo Srl - copia cliente'") + M());
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 1);
        const PdfPrinters::Job& j = m_printers->jobs.first();
        QCOMPARE(j.job.printer, QStringLiteral("Ufficio"));
        QCOMPARE(j.job.copies, 1);
        QCOMPARE(j.pages, 1);
        const QString text = pdfText(j.pdf);
        // Listed in page order. VAT group 04 comes before 22, and inside 22 position 1 (Dado M4)
        // comes before position 2 (Vite M4), whatever the order of the rows in the table. Amounts
        // use the Italian format, with a decimal comma.
        const QStringList expected = {
            QStringLiteral("L'Angolo Srl - copia cliente"), QStringLiteral("Documento n. 101 - Bar dell'Angolo"),
            QStringLiteral("Pane"), QStringLiteral("Imponibile Iva 04: 6,00"), QStringLiteral("Dado M4"),
            QStringLiteral("Vite M4"), QStringLiteral("Imponibile Iva 22: 10,00"),
            QStringLiteral("Totale documento 16,00"), QStringLiteral("Scadenza del 30/04/2024: 20,00"),
            QStringLiteral("Scadenza del 31/05/2024: 21,50"), QStringLiteral("Totale stampa 16,00"),
            QStringLiteral("Pag. 1 di 1")};
        qsizetype at = 0;
        for (const QString& e : expected) {
            // The search starts where the previous match ended, so a text that is present but
            // printed too early counts as missing. This makes the loop a check of order as well as
            // content.
            const qsizetype i = text.indexOf(e, at);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("manca, o fuori posto: ") + e + u'\n' + text));
            at = i + e.size();
        }
        QVERIFY(!text.contains(QStringLiteral("Rossi")));
        // The amount of document 2 would appear in the unlinked summary if the selection did not
        // reach the subreports, which print() asks for by default.
        QVERIFY(!text.contains(QStringLiteral("1.234,50")));
    }

    void selectionOnSubreports_data()
    {
        QTest::addColumn<bool>("passSub");
        QTest::addColumn<int>("summaryRows");
        // The summary reads every due date; the selection narrows it only
        // when the caller asks for subreports too.
        QTest::newRow("applied") << true << 2;
        QTest::newRow("not applied") << false << 3;
    }

    void selectionOnSubreports()
    {
        QFETCH(bool, passSub);
        QFETCH(int, summaryRows);
        // Neither subreport reads DettagliMovimento, yet the summary must still be narrowed by the
        // Movimenti part of the selection. The comparison with True has to match the stored -1.
        print(documento(), QStringLiteral("{Movimenti.RID}=1 And {DettagliMovimento.ElencoSpeciale}=True"), QString(),
              passSub);
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 1);
        const QString text = pdfText(m_printers->jobs.first().pdf);
        // With the selection applied only the due dates of document 1 remain, 2 rows. Without it
        // the one of document 2 is added, making 3.
        QCOMPARE(text.count(QStringLiteral("Riepilogo doc.")), summaryRows);
        // The special-list lines only, whatever happens to the subreports.
        QVERIFY(text.contains(QStringLiteral("Dado M4")));
        QVERIFY(!text.contains(QStringLiteral("Vite M4")));
        // The linked due dates follow their document either way.
        QCOMPARE(text.count(QStringLiteral("Scadenza del")), 2);
    }

    void orientationIsTheJobs_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("pageSize");
        // Sizes are A4 in points, width first, so a landscape page reads 842x595. These
        // definitions name no paper, and A4 is still expected.
        QTest::newRow("landscape report") << "SchedaVenditore" << "Ufficio" << 2 << "842x595";
        QTest::newRow("portrait report on a landscape printer") << "Verticale" << "Magazzino" << 1 << "595x842";
        QTest::newRow("printer's default, portrait") << "Libero" << "Ufficio" << 1 << "595x842";
        QTest::newRow("printer's default, landscape") << "Libero" << "Magazzino" << 2 << "842x595";
    }

    void orientationIsTheJobs()
    {
        QFETCH(QString, report);
        QFETCH(QString, printer);
        QFETCH(int, orientation);
        QFETCH(QString, pageSize);
        // The empty, non-null connection stops print() from substituting the print database.
        print(m_reports + u'/' + report + QStringLiteral(".rpt"), QString(), QString(), true, QStringLiteral(""), printer);
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 1);
        // The orientation recorded from the document and the real page size of the PDF are checked
        // separately, since either could be right without the other.
        QCOMPARE(m_printers->jobs.first().orientation, orientation);
        QCOMPARE(pdfPageSize(m_printers->jobs.first().pdf), pageSize);
        // The printers' own defaults are what they were.
        QCOMPARE(m_printers->defaultOrientation(QStringLiteral("Magazzino")), 2);
        QCOMPARE(m_printers->defaultOrientation(QStringLiteral("Ufficio")), 1);
    }

    void printerOrientation()
    {
        QCOMPARE(getOrientamentoStampante(QStringLiteral("Magazzino")), 2);
        QCOMPARE(getOrientamentoStampante(QStringLiteral("Ufficio")), 1);
        // Known printers must raise no message. This also ensures that the single text expected
        // below comes from the unknown one.
        QVERIFY(m_env->msg().texts().isEmpty());
        // Zero is the answer for a printer that cannot be opened, and it comes with a message to
        // the user.
        QCOMPARE(getOrientamentoStampante(QStringLiteral("Sala")), 0);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Cannot open the printer specified (make sure the printer name is correct).")});
    }

    void copiesAndPages_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("jobCopies");
        QTest::addColumn<int>("jobFirst");
        QTest::addColumn<int>("jobLast");
        // The first three columns are what the caller passes, the last three what the job must
        // hold. A range counts only when both ends are set: 2 to 3 is kept, while 0 to 3 and 2 to
        // 0 both become 0 to 0.
        QTest::newRow("range") << 3 << 2 << 3 << 3 << 2 << 3;
        QTest::newRow("first page 0 leaves the range unset") << 1 << 0 << 3 << 1 << 0 << 0;
        QTest::newRow("last page 0 leaves the range unset") << 1 << 2 << 0 << 1 << 0 << 0;
        QTest::newRow("no copies prints one") << 0 << 0 << 0 << 1 << 0 << 0;
    }

    void copiesAndPages()
    {
        QFETCH(int, copies);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, jobCopies);
        QFETCH(int, jobFirst);
        QFETCH(int, jobLast);
        print(documento(), QString(), QString(), true, QString(), QStringLiteral("Ufficio"), short(copies), short(first),
              short(last));
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 1);
        // Only the settings that reach the printer are compared, not the pages written to the PDF.
        const cPrintJob& j = m_printers->jobs.first().job;
        QCOMPARE(j.copies, jobCopies);
        QCOMPARE(j.fromPage, jobFirst);
        QCOMPARE(j.toPage, jobLast);
    }

    void csvExport()
    {
        const QString file = m_env->dir() + QStringLiteral("/righe.csv");
        // Queues the reply for the file dialog that the export opens. Each queued answer serves
        // one call, so the second export below queues its own.
        m_env->msg().answerFiles({file});
        stampaReport(2, documento(), QStringLiteral("{Movimenti.RID}=1"), QString(), true, QString(), dsn(),
                     QStringLiteral("Ufficio"), portaStampante(QStringLiteral("Ufficio")), 1, 0, 0);
        QCOMPARE(errorWindows(), 0);
        QVERIFY(m_printers->jobs.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Drops a byte order mark if there is one, so that the comparison covers the text alone.
        const QString csv = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF));
        // The header comes from the captions of the detail fields and the rows follow the print
        // order, VAT group 04 first and then 22 by position. Values carry their print format, so 2
        // becomes 2,00. Group texts, totals and subreports are left out.
        QCOMPARE(csv, QStringLiteral("Pos;Descrizione;Quantita;Importo\r\n3;Pane;2,00;6,00\r\n1;Dado M4;4,00;5,00\r\n"
                                     "2;Vite M4;10,00;5,00\r\n"));
        // The same QFile is opened again below, and open() fails on a file that is already open.
        f.close();

        // An existing file is kept when the user says No.
        m_env->msg().answerFiles({file});
        m_env->msg().answer(MsgResult::No);
        // Document 2 is chosen because its only line, Olio, is not in the first export. Finding it
        // in the file would prove that the file was overwritten.
        stampaReport(2, documento(), QStringLiteral("{Movimenti.RID}=2"), QString(), true, QString(), dsn(),
                     QStringLiteral("Ufficio"), QStringLiteral("Ufficio"), 1, 0, 0);
        QVERIFY(m_env->msg().texts().contains(QStringLiteral("File già esistente. Sovrascrivere?")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("Olio"));
        f.close();

        // No file chosen: nothing happens.
        stampaReport(2, documento(), QString(), QString(), true, QString(), dsn(), QStringLiteral("Ufficio"),
                     QStringLiteral("Ufficio"), 1, 0, 0);
        // Neither the refusal to overwrite nor the missing file choice counts as a fault, so no
        // error window may have been opened.
        QCOMPARE(errorWindows(), 0);
    }

    void faultsGoToTheErrorPath_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<short>("destination");
        QTest::addColumn<QString>("description");
        // The numbers are cast to short because the column is declared as short, and Qt Test does
        // not convert the type of a value streamed into a row.
        QTest::newRow("no definition") << "Manca.rpt" << "" << short(1) << "Manca.qrp";
        QTest::newRow("selection that does not parse") << "Documento.rpt" << "{Movimenti.RID}=1 And" << short(1)
                                                       << "selezione";
        QTest::newRow("field the report does not read") << "Documento.rpt" << "{Movimenti.NONCE}=1" << short(1)
                                                        << "{Movimenti.NONCE}";
        QTest::newRow("unknown destination") << "Documento.rpt" << "" << short(0) << "Destinazione";
    }

    void faultsGoToTheErrorPath()
    {
        QFETCH(QString, report);
        QFETCH(QString, selection);
        QFETCH(short, destination);
        QFETCH(QString, description);
        const QString file = m_reports + u'/' + report;
        const QString formule = QStringLiteral("INFO = 'x'");
        stampaReport(destination, file, selection, formule, true, QString(), dsn(), QStringLiteral("Ufficio"),
                     QStringLiteral("Ufficio"), 1, 0, 0);
        QVERIFY(m_printers->jobs.isEmpty());
        // Exactly one window: a fault must not be reported again by an outer level.
        QCOMPARE(errorWindows(), 1);
        const ErrorWindowData& e = m_env->msg().calls().last().error;
        QCOMPARE(e.modulo, QStringLiteral("bQuarneloCommon"));
        QCOMPARE(e.routine, QStringLiteral("stampaReport"));
        QVERIFY2(e.descrizione.contains(description), qPrintable(e.descrizione));
        const QString crlf = QStringLiteral("\r\n");
        // The advanced details repeat the call's arguments, one per line, with no line break after
        // the last. An empty selection still gets its line, as SelFormula= with nothing after it.
        QCOMPARE(e.avanzate, QStringLiteral("ReportFileName=") + file + crlf + QStringLiteral("SelFormula=") + selection
                                 + crlf + QStringLiteral("Formule=") + formule + crlf + QStringLiteral("Destination=")
                                 + QString::number(destination) + crlf + QStringLiteral("PrinterName=Ufficio") + crlf
                                 + QStringLiteral("PrinterPort=Ufficio"));
    }

    // What triggers the refusal is the print source named in the definition's data element,
    // together with a connection that is not a print database.
    void printDatabaseReportNeedsItsFile()
    {
        // The document report on the main database's connection: refused
        // before any query, instead of a report of someone else's tables.
        print(documento(), QString(), QString(), true, QStringLiteral(""));
        QCOMPARE(errorWindows(), 1);
        QVERIFY(m_env->msg().calls().last().error.descrizione.contains(QStringLiteral("database di stampa")));
        QVERIFY(m_printers->jobs.isEmpty());
    }

    // Prints the same report in two ways. First the report's own query runs with a selection on
    // the main database. Then the caller's query is used, with a null connection and a report path
    // without extension, both of which must be accepted.
    void mainDatabaseAndCallersSql()
    {
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES "
                                                "(7, 'V07', 'Mario Bianchi'), (8, 'V08', 'Anna D''Amico')")));
        // No connection: the embedded main database through the rule.
        print(m_reports + QStringLiteral("/SchedaVenditore.rpt"), QStringLiteral("{Venditori.RID}=8"), QString(), true,
              QStringLiteral(""));
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 1);
        QString text = pdfText(m_printers->jobs.last().pdf);
        QVERIFY2(text.contains(QStringLiteral("Anna D'Amico")), qPrintable(text));
        // The other salesman is in the same table, so his absence shows that the selection was
        // applied.
        QVERIFY(!text.contains(QStringLiteral("Mario")));
        // The caller's query replaces the report's; fields by column name.
        stampaReport(1, m_reports + QStringLiteral("/SchedaVenditore"), QString(), QString(), true,
                     QStringLiteral("SELECT V.CODICE, V.DESCRIZIONE FROM Venditori V WHERE V.RID = 7"), QString(),
                     QStringLiteral("Ufficio"), QStringLiteral("Ufficio"), 1, 0, 0);
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->jobs.size(), 2);
        text = pdfText(m_printers->jobs.last().pdf);
        QVERIFY(text.contains(QStringLiteral("Mario Bianchi")));
        QVERIFY(!text.contains(QStringLiteral("Anna")));
        // The program's own connection is untouched by the report's.
        QCOMPARE(ado().getConnectionCount(), 0);
        QVERIFY(gStrConnection.contains(QStringLiteral("Quarnelo.db")));
    }

    void connectionRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // A connection given by the caller wins over the database kind. Otherwise kinds 0 and 2
        // use gRptConnection, kind 1 builds one from gPath, and other kinds give an empty text.
        QTest::newRow("caller's") << 1 << "DSN=/x/printdb.db" << "DSN=/x/printdb.db";
        QTest::newRow("SQL Server") << 0 << "" << "DSN=Quarnelo;UID=sa";
        QTest::newRow("MySQL") << 2 << "" << "DSN=Quarnelo;UID=sa";
        QTest::newRow("embedded") << 1 << "" << "DSN=/dati/Quarnelo.db";
        QTest::newRow("other kind") << 5 << "" << "";
    }

    void connectionRule()
    {
        QFETCH(int, kind);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        // The rule reads these globals, so all three are set to make each row independent of what
        // init() configured. The test creates neither path, as only the returned text is compared.
        gDBType = kind;
        gRptConnection = QStringLiteral("DSN=Quarnelo;UID=sa");
        gPath = QStringLiteral("/dati/Quarnelo.db");
        QCOMPARE(connessioneReport(given), expected);
    }

    void currentPrinter()
    {
        // With nothing chosen yet, the current printer is the system's default.
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        setStampante(QStringLiteral("Magazzino"));
        QCOMPARE(stampanteCorrente(), QStringLiteral("Magazzino"));
        // The empty name, the wrong case and the unknown name must each be ignored, leaving
        // Magazzino chosen.
        setStampante(QString());
        setStampante(QStringLiteral("magazzino")); // exactly that name, or nothing
        setStampante(QStringLiteral("Sala"));
        QCOMPARE(stampanteCorrente(), QStringLiteral("Magazzino"));
        // The port of a known printer equals its name, which is why other tests pass the name for
        // both. An unknown printer gives an empty text.
        QCOMPARE(portaStampante(QStringLiteral("Magazzino")), QStringLiteral("Magazzino"));
        QCOMPARE(portaStampante(QStringLiteral("Sala")), QString());
        // Puts the current printer back to the one found when the test began.
        setStampante(QStringLiteral("Ufficio"));
    }

    void documentTypePrinter()
    {
        setStampanteDocumento(QStringLiteral("FT"), QStringLiteral("Magazzino"));
        // Predefinita stands for the default printer and is stored as an empty value, so reading
        // it back gives an empty name.
        setStampanteDocumento(QStringLiteral("DDT"), QStringLiteral("Predefinita"));
        QCOMPARE(getStampanteDocumento(QStringLiteral("FT")), QStringLiteral("Magazzino"));
        QCOMPARE(getStampanteDocumento(QStringLiteral("DDT")), QString());
        // An empty result alone could also mean that nothing was saved. The key must exist, and
        // reading it with "?" as fallback must give the empty text, not the fallback.
        QVERIFY(cSettings::hasKey(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"), QStringLiteral("DDT")));
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"),
                                       QStringLiteral("DDT"), QStringLiteral("?")),
                 QString());
        // A type that was never set also reads as empty, so callers cannot tell it from one set to
        // the default.
        QCOMPARE(getStampanteDocumento(QStringLiteral("BOLLA")), QString());
    }

    void reportsPerFunction()
    {
        // RID order, not the order the rows were written in; the rows the
        // database comes with give way to the test's own.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM FunzionalitaReport")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO FunzionalitaReport (RID, Funzionalita, Report) VALUES "
                                                "(5, 4, 'SellOutSintetico.rpt'), (2, 4, 'SellOutEsteso.rpt'), "
                                                "(3, 3, 'EstrattoConto.rpt')")));
        QComboBox cmb;
        cmb.addItem(QStringLiteral("Già presente"));
        // Function 4 owns RIDs 5 and 2, so RID 2, SellOutEsteso.rpt, must come first. The items
        // are appended without clearing the box, and function 9 has no rows: 1 + 2 + 0 gives the
        // count of 3.
        fillCmbReport(4, &cmb);
        fillCmbReport(9, &cmb);
        QCOMPARE(cmb.count(), 3);
        QCOMPARE(cmb.itemText(0), QStringLiteral("Già presente"));
        QCOMPARE(cmb.itemText(1), QStringLiteral("SellOutEsteso.rpt"));
        QCOMPARE(cmb.itemText(2), QStringLiteral("SellOutSintetico.rpt"));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(errorWindows(), 0);
    }

    void logoRow_data()
    {
        // The negative size is a marker, not a length. It selects the picture branch in logoRow(),
        // including the final check on the printed page.
        QTest::addColumn<int>("size"); // -1: a JPEG picture
        QTest::newRow("picture named .bmp") << -1;
        QTest::newRow("empty file") << 0;
        QTest::newRow("25000 bytes") << 25000;
    }

    void logoRow()
    {
        QFETCH(int, size);
        QByteArray bytes;
        if (size < 0) {
            QImage img(120, 60, QImage::Format_RGB32);
            img.fill(QColor(200, 30, 30));
            // The buffer writes straight into bytes, which then holds the complete JPEG to compare
            // with the stored column.
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            QVERIFY(img.save(&b, "JPG"));
        } else {
            // The values run 0, 7, 14 and so on, wrap at 251, and do not repeat within 251 bytes,
            // so a lost or misplaced piece would change the comparison. For size 0 the loop does
            // not run and the file stays empty.
            for (int i = 0; i < size; ++i)
                bytes.append(char(i * 7 % 251));
        }
        const QString file = m_reports + QStringLiteral("/Logo.bmp");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the content to disk before getByteFromPicture reads the file.
        f.close();
        cDatabaseFile db(m_printDb);
        QVERIFY(db.run([&](cAdoSqlServer& a) { return getByteFromPicture(file, a); }));
        RecordsetPtr rs = db.run([&](cAdoSqlServer& a) {
            RecordsetPtr r = a.getNewRecordset(QStringLiteral("SELECT RID, Logo FROM Logo"), QStringLiteral("test"));
            // Disconnecting before the return detaches the recordset, which is then read after
            // db.run() has finished.
            a.disconnect();
            return r;
        });
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 1);
        // The row must get key 1, the value that FK_LOGO holds in both documents. With another key
        // the join would find no picture.
        QCOMPARE(rs->integer(QStringLiteral("RID")), 1);
        // Checked for the empty file too: it must be stored as a value of zero bytes, not as NULL.
        QVERIFY(!rs->isNull(QStringLiteral("Logo")));
        QCOMPARE(rs->value(QStringLiteral("Logo")).toByteArray(), bytes);
        if (size < 0) {
            // The document's page header shows it, read by its content.
            print(documento(), QStringLiteral("{Movimenti.RID}=2"));
            QCOMPARE(errorWindows(), 0);
            const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_printers->jobs.last().pdf});
            // Matches the width and height columns of the listing. The white space on both sides
            // keeps 120 from matching inside a longer number such as 1120.
            static const QRegularExpression size(QStringLiteral("\\s120\\s+60\\s"));
            QVERIFY2(images.contains(size), qPrintable(images));
        }
    }

    void logoFileMissing()
    {
        cDatabaseFile db(m_printDb);
        // Failure is reported twice, by the false result and by an error window naming the
        // routine.
        QVERIFY(!db.run([&](cAdoSqlServer& a) { return getByteFromPicture(m_reports + QStringLiteral("/Manca.bmp"), a); }));
        QCOMPARE(errorWindows(), 1);
        QCOMPARE(m_env->msg().calls().last().error.routine, QStringLiteral("getByteFromPicture"));
        RecordsetPtr rs = db.run([&](cAdoSqlServer& a) {
            RecordsetPtr r = a.getNewRecordset(QStringLiteral("SELECT RID FROM Logo"), QStringLiteral("test"));
            a.disconnect();
            return r;
        });
        // The query itself must succeed and find nothing, so a failed load leaves no half-made row
        // behind.
        QVERIFY(rs && rs->isEmpty());
    }

    void subreportNamesAndOrientation()
    {
        // Names come in the order of the definition, though one subreport sits in a group footer
        // and the other in the report footer. Each name is followed by the separator, the last one
        // included.
        QCOMPARE(getSubReportName(documento()), QStringLiteral("Scadenze") + M() + QStringLiteral("Riepilogo") + M());
        QCOMPARE(getSubReportName(m_reports + QStringLiteral("/Libero.rpt")), QString());
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(getOrientamentoReport(m_reports + QStringLiteral("/SchedaVenditore.rpt")), short(2));
        QCOMPARE(getOrientamentoReport(documento()), short(1));
        // Zero means that the report does not state an orientation.
        QCOMPARE(getOrientamentoReport(m_reports + QStringLiteral("/Libero.rpt")), short(0));
        // A missing definition also gives 0 and opens no window, so the caller cannot tell it from
        // a report without orientation. getSubReportName, below, treats the same missing file as
        // an error.
        QCOMPARE(getOrientamentoReport(m_reports + QStringLiteral("/Manca.rpt")), short(0));
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(getSubReportName(m_reports + QStringLiteral("/Manca.rpt")), QString());
        QCOMPARE(errorWindows(), 1);
        QCOMPARE(m_env->msg().calls().last().error.routine, QStringLiteral("getSubReportName"));
    }
};

// Supplies main() with an application object, which the QComboBox in reportsPerFunction needs. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestStampa)
#include "tst_stampa.moc"
