/*
 * Turns a report definition, a selection and a connection into a printed job or a CSV file, and
 * looks after the choice of printer. stampaReport drives the work: connessioneReport settles the
 * connection text, preparaReport loads the definition and runs it over a cAdoReportSource, and the
 * result goes to the CSV writer or through layout to the printer. Faults travel up as an error
 * text plus a flag saying whether the user has already seen them, so that none is shown twice. The
 * printer chosen for the session is held in memory, while printers per document type are kept in
 * the settings.
 */
#include "bStampa.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

// A QPointer turns null by itself when the widget it points to is destroyed, so test it before
// each use.
QPointer<QWidget> gFormReport;

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");
// Error number of the faults the report layer finds itself (a missing or
// faulty definition, a selection that does not parse, a printer that
// refuses the job).
constexpr qint64 kErroreReport = 20500;

// Empty until setStampante accepts a name, and lost when the program ends.
QString& stampanteScelta()
{
    static QString s;
    return s;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    // The canonical path resolves links and relative parts, so two spellings of one file compare
    // equal. It is empty for a file that does not exist, hence the test below: two missing files
    // must not count as the same.
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The database file a connection names ("DSN=" followed by a file path),
// empty when it names none.
QString fileOfConnection(const QString& conn)
{
    const QString t = conn.trimmed();
    if (!t.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return {};
    // The whole rest of the text is tried as a path first, so that "DSN=/dati/a;b.db" finds the
    // file "/dati/a;b.db" before the text is parsed as a list of keys. Only if no such file exists
    // is the DSN value taken alone, for a text with further keys after it.
    const QString whole = t.mid(4).trimmed();
    if (QFileInfo(whole).isFile())
        return whole;
    const QString v = cConnectionString::value(t, QStringLiteral("DSN"));
    if (QFileInfo(v).isFile())
        return v;
    return {};
}

// Rows for a report through the program's access object, or through an
// access object of the report's own for another database (the print
// database, a file named by the connection).
class cAdoReportSource : public cReportDataSource
{
public:
    bool reported = false;

    // Chooses which access object query() will use: neither pointer set means the program's own,
    // m_file a separate database file, m_other another connection text. Null, with *error filled,
    // when the connection cannot serve the report.
    static std::unique_ptr<cAdoReportSource> forConnection(const QString& conn, bool mustBeFile, QString* error)
    {
        auto s = std::unique_ptr<cAdoReportSource>(new cAdoReportSource);
        const QString t = conn.trimmed();
        const QString file = fileOfConnection(t);
        // A slash or backslash shows that a path was meant, so a missing file is an error here. A
        // DSN without them may be a data source name and goes on to the tests below.
        if (file.isEmpty() && t.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive)
            && (t.contains(u'/') || t.contains(u'\\'))) {
            *error = QStringLiteral("Database del report inesistente: ") + t.mid(4).trimmed();
            return nullptr;
        }
        const bool mainFile = !file.isEmpty() && gDBType == 1 && sameFile(file, gPath);
        // A report on the print database must not fall back to the program's data: no file, or the
        // program's own file, is refused.
        if (mustBeFile && (file.isEmpty() || mainFile)) {
            *error = QStringLiteral("Il report legge il database di stampa: la connessione non lo indica.");
            return nullptr;
        }
        if (mainFile)
            return s; // the program's own database file
        if (!file.isEmpty()) {
            s->m_file = std::make_unique<cDatabaseFile>(file);
            return s;
        }
        // An empty text, or one equal to either of the program's connection texts, needs no second
        // access object.
        if (t.isEmpty() || t == gRptConnection.trimmed() || t == gStrConnection.trimmed())
            return s;
        // Another database of the server kind in use.
        s->m_other = std::make_unique<cAdoSqlServer>();
        s->m_other->setTipoServer(short(gDBType));
        s->m_otherText = t;
        return s;
    }

    RecordsetPtr query(const QString& sql, QString* error) override
    {
        const QString source = kModulo + QStringLiteral(".stampaReport");
        auto read = [&](cAdoSqlServer& db) {
            // The connection count tells whether this call opened the connection. Only then is it
            // closed, so a caller already connected, perhaps inside a transaction, keeps its
            // connection. The rows are handed back after the disconnect and are read from then on
            // without it.
            const int before = db.getConnectionCount();
            RecordsetPtr rs = db.getNewRecordset(sql, source);
            if (db.getConnectionCount() > before)
                db.disconnect();
            return rs;
        };
        RecordsetPtr rs;
        if (m_file) {
            rs = m_file->run(read);
        } else if (m_other) {
            // The access object takes the program-wide text when it connects, so the text is
            // replaced just for the read and put back before anything else runs.
            const QString saved = gStrConnection;
            gStrConnection = m_otherText;
            const int before = m_other->getConnectionCount();
            rs = m_other->getNewRecordset(sql, source);
            gStrConnection = saved;
            if (m_other->getConnectionCount() > before)
                m_other->disconnect();
        } else {
            rs = read(ado());
        }
        if (!rs) {
            // The access object has shown the fault already.
            reported = true;
            *error = QStringLiteral("lettura non riuscita");
        }
        return rs;
    }

private:
    // Private, so that forConnection remains the only way to get a source and its checks cannot be
    // skipped.
    cAdoReportSource() = default;
    std::unique_ptr<cDatabaseFile> m_file;
    std::unique_ptr<cAdoSqlServer> m_other;
    QString m_otherText;
};

} // namespace

// ---------------------------------------------------------------------------

QString connessioneReport(const QString& sConnect)
{
    // An explicit connection wins. For type 1 the text built from gPath is recognised by
    // forConnection as the program's own file, so the report reads through ado() and not through a
    // second connection. An unknown type gives an empty text, which also leads to ado().
    if (!sConnect.isEmpty())
        return sConnect;
    switch (gDBType) {
    case 0:
    case 2:
        return gRptConnection;
    case 1:
        return QStringLiteral("DSN=") + gPath;
    default:
        return QString();
    }
}

// Success shows in the result's run member, which stays empty on any failure. *reported becomes
// true only when a query failed and the access object has shown it; otherwise the caller must show
// *error itself. The data source is local and destroyed on return, so the finished run must not
// query through it later.
cReportPreparato preparaReport(const QString& sReportFileName, const QString& sSelFormula, const QString& sFormule,
                               bool bPassSubReport, const QString& sSqlReport, const QString& sConnection,
                               QString* error, bool* reported)
{
    *reported = false;
    cReportPreparato out;
    auto def = cReportDefinition::load(cReportDefinition::definitionPath(sReportFileName), error);
    if (!def)
        return out;
    auto source = cAdoReportSource::forConnection(sConnection, def->data.source == cReportData::Source::Print, error);
    if (!source)
        return out;
    cReportOptions opt;
    opt.selection = sSelFormula;
    opt.formulas = sFormule;
    opt.selectionToSubreports = bPassSubReport;
    opt.sql = sSqlReport;
    auto run = cReportRun::prepare(*def, *source, opt, error);
    if (!run) {
        *reported = source->reported;
        return out;
    }
    // The definition goes out together with the run because stampaReport still needs its
    // orientation and name.
    out.definition = std::move(def);
    out.run = std::move(run);
    return out;
}

// True only when the job was accepted or the CSV file written. False covers faults, which have
// been shown by then, and a cancelled export, which gives no message. The printer check comes
// before the destination is looked at, so an export to file needs a known printer and a non-empty
// port too.
bool stampaReport(short iDestination, QString sReportFileName, const QString& sSelFormula, const QString& sFormule,
                  bool bPassSubReport, const QString& sSqlReport, const QString& sConnect, const QString& sPrinterName,
                  QString sPrinterPort, short iCopie, short iFirstPage, short iLastPage)
{
    // A printer the system does not know is no printer either.
    if (sPrinterName.isEmpty() || sPrinterPort.isEmpty() || !reportPrinters().exists(sPrinterName)) {
        MsgBox(QStringLiteral("Periferica di stampa non selezionata!"), MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    const QString crlf = QStringLiteral("\r\n");
    // Built before the try block so that the handler at the end can attach the call's parameters
    // to any fault.
    const QString info = QStringLiteral("ReportFileName=") + sReportFileName + crlf + QStringLiteral("SelFormula=")
        + sSelFormula + crlf + QStringLiteral("Formule=") + sFormule + crlf + QStringLiteral("Destination=")
        + QString::number(iDestination) + crlf + QStringLiteral("PrinterName=") + sPrinterName + crlf
        + QStringLiteral("PrinterPort=") + sPrinterPort;
    try {
        if (iDestination != kDestinazioneStampante && iDestination != kDestinazioneFile)
            throw cErrore(kErroreReport, QStringLiteral("Destinazione di stampa non valida: ") + QString::number(iDestination),
                          kModulo);
        QString error;
        bool reported = false;
        cReportPreparato r = preparaReport(sReportFileName, sSelFormula, sFormule, bPassSubReport, sSqlReport,
                                           connessioneReport(sConnect), &error, &reported);
        if (!r.run) {
            // Throwing here would show the user a second message for the same fault.
            if (reported)
                return false;
            throw cErrore(kErroreReport, error, kModulo);
        }
        if (iDestination == kDestinazioneFile) {
            const QStringList files = messages().fileDialog(FileDialogKind::Save,
                                                            QStringLiteral("Esporta in CSV - Formato Testo"),
                                                            QString(), QStringLiteral("File CSV standard (*.csv)"));
            if (files.isEmpty() || files.first().isEmpty())
                return false;
            QString file = files.first();
            // The suffix is added before the existence test, so the overwrite question concerns
            // the file really written: "elenco" is tested as "elenco.csv", while "elenco.txt"
            // keeps its name.
            if (QFileInfo(file).suffix().isEmpty())
                file += QStringLiteral(".csv");
            if (QFileInfo::exists(file)
                && MsgBox(QStringLiteral("File già esistente. Sovrascrivere?"), MsgButtons::YesNo, MsgIcon::Question)
                    != MsgResult::Yes)
                return false;
            if (!r.run->writeCsv(file, &error))
                throw cErrore(kErroreReport, QStringLiteral("Esportazione non riuscita: ") + error, kModulo);
            return true;
        }
        // The paper orientation is the job's: the report's own, or the
        // printer's default when the report leaves it to the printer. The
        // printer's settings stay as they are.
        int orientation = r.definition->orientation;
        // May still be 0 afterwards, when the printer gives no usable orientation; a message has
        // then been shown and layout receives the 0.
        if (orientation == cReportDefinition::Default)
            orientation = getOrientamentoStampante(sPrinterName);
        auto doc = cReportRenderer::layout(*r.run, orientation, &error);
        if (!doc)
            throw cErrore(kErroreReport, error, kModulo);
        cPrintJob job;
        job.printer = sPrinterName;
        // Zero or negative counts print one copy.
        job.copies = qMax<short>(1, iCopie);
        // A range needs both ends: first page 2 with last page 0 sets neither, and the job keeps
        // its own defaults.
        if (iFirstPage >= 1 && iLastPage >= 1) {
            job.fromPage = iFirstPage;
            job.toPage = iLastPage;
        }
        job.title = r.definition->name.isEmpty() ? QFileInfo(sReportFileName).completeBaseName() : r.definition->name;
        if (!reportPrinters().print(*doc, job, &error))
            throw cErrore(kErroreReport, error, kModulo);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("stampaReport"), info);
    }
    return false;
}

// Each name is followed by the character U+00A4, the last one included: subreports A and B give
// "A¤B¤", so splitting the text leaves an empty last part. An empty result means no subreports or
// a definition that did not load; only the second shows a message.
QString getSubReportName(const QString& sReportFileName)
{
    QString error;
    auto def = cReportDefinition::load(cReportDefinition::definitionPath(sReportFileName), &error);
    if (!def) {
        segnalaErrore(kErroreReport, error, kModulo, kModulo, QStringLiteral("getSubReportName"), QString());
        return QString();
    }
    QString out;
    for (const cReportElement* e : def->subreports())
        out += e->name + QChar(0x00A4);
    return out;
}

void chiudiStampeAperte() {}

void chiudiMotoreStampa() {}

// A definition that does not load gives 0 without any message, unlike getSubReportName.
short getOrientamentoReport(const QString& sReportFileName)
{
    QString error;
    auto def = cReportDefinition::load(cReportDefinition::definitionPath(sReportFileName), &error);
    return def ? short(def->orientation) : short(0);
}

// Returns 1 or 2 as the printer reports it. An unknown printer and any other value both end in the
// message and 0.
int getOrientamentoStampante(const QString& sPrinterName)
{
    const int o = reportPrinters().exists(sPrinterName) ? reportPrinters().defaultOrientation(sPrinterName) : 0;
    if (o != 1 && o != 2) {
        MsgBox(QStringLiteral("Cannot open the printer specified (make sure the printer name is correct)."));
        return 0;
    }
    return o;
}

QString stampanteCorrente()
{
    // The choice is checked again at each call because a printer can disappear while the program
    // runs. It is not cleared then, so it applies again once the printer is back.
    const QString& s = stampanteScelta();
    if (!s.isEmpty() && reportPrinters().exists(s))
        return s;
    return reportPrinters().defaultPrinterName();
}

QString portaStampante(const QString& sPrinterName)
{
    // The port of a known printer is simply its name, which is enough for the non-empty port that
    // stampaReport asks for; an unknown printer gives an empty port and is refused there.
    return reportPrinters().exists(sPrinterName) ? sPrinterName : QString();
}

void setStampante(const QString& sPrinterName)
{
    // An unknown name is ignored and the earlier choice stays.
    if (reportPrinters().exists(sPrinterName))
        stampanteScelta() = sPrinterName;
}

void setStampanteDocumento(const QString& sCodiceTipo, const QString& sPrinterName)
{
    if (sCodiceTipo.isEmpty())
        return;
    // The default printer is stored as an empty value, so a document type set back to it loses its
    // earlier printer.
    const QString value = sPrinterName == QLatin1String("Predefinita") ? QString() : sPrinterName;
    cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"), sCodiceTipo, value);
}

QString getStampanteDocumento(const QString& sCodiceTipo)
{
    if (sCodiceTipo.isEmpty())
        return QString();
    const QString v = cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"),
                                            sCodiceTipo, QString());
    // A stored "Predefinita" reads the same as an empty or missing value: empty, meaning no
    // printer of its own for this type.
    return v == QLatin1String("Predefinita") ? QString() : v;
}

// Appends to the items already in the box, so a caller wanting a fresh list clears it first.
// Exceptions are reported here and do not reach the caller.
void fillCmbReport(short iFunzionalita, QComboBox* cmb)
{
    try {
        cAdoSqlServer& db = ado();
        const int before = db.getConnectionCount();
        RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT Report from FunzionalitaReport where Funzionalita = ")
                                                 + QString::number(iFunzionalita) + QStringLiteral(" ORDER BY RID"),
                                             kModulo + QStringLiteral(".fillCmbReport"));
        if (rs && cmb) {
            while (!rs->isEOF()) {
                cmb->addItem(rs->text(QStringLiteral("Report")));
                rs->MoveNext();
            }
        }
        // The recordset is closed before the connection, which is dropped only if this call opened
        // it.
        chiudiRecordset(rs);
        if (db.getConnectionCount() > before)
            db.disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("fillCmbReport"));
    }
}
