// The report engine without the program around it: formulas and selection
// formulas, callers' formula values, definition files, EAN-13 bars, RTF
// text, and a report run on an SQLite database read straight through Qt
// (layout, PDF text, CSV).

#include "platform/cEan13.h"
#include "platform/cReportDefinition.h"
#include "platform/cReportExpr.h"
#include "platform/cReportRun.h"
#include "platform/cRtf.h"
#include "platform/ui/cReportRenderer.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A row for formulas: fields by "TABLE.FIELD" (upper case).
class RowContext : public cReportExpr::Context
{
public:
    // Keys must be stored in upper case, because field() looks them up that way. A key inserted in
    // mixed case would read as a missing field.
    QHash<QString, cReportValue> values;
    cReportValue field(const cExprNode& n) const override
    {
        // A formula may spell a field in its own case: {movimenti.data} becomes MOVIMENTI.DATA
        // before the lookup. A key that is not in the hash gives a default-constructed
        // cReportValue, not an error, so a misspelt field in a test shows up as a wrong result.
        return values.value((n.table + u'.' + n.name).toUpper());
    }
    // Formulas, special fields and aggregates yield default values here, so an expression tested
    // on this row can rest on fields and literals alone.
    cReportValue formula(const QString&) const override { return {}; }
    cReportValue special(const QString&) const override { return {}; }
    cReportValue aggregate(const cExprNode&) const override { return {}; }
};

cReportValue dbValue(const QVariant& v) { return cReportValue::fromVariant(v); }

// Runs the engine's statements on an SQLite connection of the test.
class SqliteSource : public cReportDataSource
{
public:
    explicit SqliteSource(const QString& conn) : m_conn(conn) {}
    // Grows with each call and is never cleared, so a test can check afterwards which names
    // reached the SQL. The text is added before it runs, so a statement that fails is listed too.
    QStringList statements;
    RecordsetPtr query(const QString& sql, QString* error) override
    {
        statements << sql;
        // The connection is looked up by name for each query, so it must be registered under that
        // name before the engine asks for data.
        QSqlQuery q(QSqlDatabase::database(m_conn));
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return nullptr;
        }
        return cRecordset::fromQuery(q);
    }

private:
    // A name rather than a QSqlDatabase handle: Qt warns, and the queries on it stop working, when
    // a connection is removed while a handle to it is still alive.
    QString m_conn;
};

// Runs the external pdftotext program and returns what it prints. The option -layout keeps texts
// that stand side by side on one line, which the label test relies on, and the final "-" sends the
// text to standard output. When the program does not start or takes over 30 seconds, a placeholder
// text comes back, so the caller's text checks fail instead of hanging.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext non risponde>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The currency sign U+00A4, which the formula list cases put between entries and after the last
// one.
QString M() { return QStringLiteral("\u00A4"); }

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase() first and
// cleanupTestCase() last. They share one SQLite database in a temporary folder. The tables made in
// initTestCase() serve the grouped report and the unknown field test, while other run tests create
// tables of their own, whose names must therefore differ. A run test goes from XML to a
// definition, then cReportRun::prepare(), then the layout or the CSV.
class TestReport : public QObject
{
    Q_OBJECT

private:
    // Holds the database, the PDFs, the CSV and the test picture. The folder is deleted together
    // with this object.
    QTemporaryDir m_dir;
    QString m_conn = QStringLiteral("tst_report");

    // A failing QVERIFY2 returns from this helper but not from the test that called it. Callers
    // that need the statement's result check QTest::currentTestFailed() and return themselves.
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn));
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + u' ' + sql));
    }

    // Returns null after printing the parser's message, so callers check the pointer with QVERIFY
    // before they use it.
    std::unique_ptr<cReportDefinition> definition(const QString& xml)
    {
        QString err;
        // No file is written at this path. Its folder is where a picture named in the definition
        // is looked for, as with Logo.bmp in pictureFileReadByContent(), and its name appears in
        // parse errors.
        auto d = cReportDefinition::fromText(xml, m_dir.path() + QStringLiteral("/prova.qrp"), &err);
        if (!d)
            qWarning("%s", qPrintable(err));
        return d;
    }

private Q_SLOTS:
    // If a check fails here, QtTest skips the test functions, so they can count on an open
    // database.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The local handle ends with this function, but the connection stays registered under
        // m_conn, and the other methods fetch it by that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
        db.setDatabaseName(m_dir.path() + QStringLiteral("/dati.db"));
        QVERIFY(db.open());
        // SQLite has no date type, so dates are kept as text in the form '2024-03-05 00:00:00',
        // and the engine has to recognise them as dates for ToText() to print 05/03/2024.
        exec(QStringLiteral("CREATE TABLE Documenti (RID INTEGER PRIMARY KEY, NUMERO INTEGER, CLIENTE TEXT, DATA TEXT)"));
        exec(QStringLiteral("CREATE TABLE Righe (RID INTEGER PRIMARY KEY, FK_DOC INTEGER, POS INTEGER, DESCRIZIONE TEXT, "
                            "CODIVA TEXT, QUANTITA REAL, PREZZO NUMERIC(19,4))"));
        exec(QStringLiteral("CREATE TABLE Scadenze (RID INTEGER PRIMARY KEY, FK_DOC INTEGER, DATA TEXT, IMPORTO NUMERIC(19,4))"));
        // Both documents are used by the group checks: the rows of document 1 come to 10 x 0.5 + 4
        // x 1.25 + 2 x 3 = 16, and the one row of document 2 to 1234.5, so the grand total is
        // 1250.5.
        exec(QStringLiteral("INSERT INTO Documenti VALUES (1, 101, 'Bar dell''Angolo', '2024-03-05 00:00:00'), "
                            "(2, 102, 'Rossi Srl', '2024-03-06 00:00:00')"));
        // Rows arrive out of order: the report sorts them by POS.
        exec(QStringLiteral("INSERT INTO Righe VALUES (10, 1, 2, 'Vite M4', '22', 10, 0.5), "
                            "(11, 1, 1, 'Dado M4', '22', 4, 1.25), (12, 1, 3, 'Pane', '04', 2, 3), "
                            "(13, 2, 1, 'Olio', '10', 1, 1234.5)"));
        // Both documents have a due date on 2024-04-30. A subreport that ignored its link would
        // print three lines under each document, six in all instead of three.
        exec(QStringLiteral("INSERT INTO Scadenze VALUES (1, 1, '2024-04-30 00:00:00', 20), "
                            "(2, 1, '2024-05-31 00:00:00', 21.5), (3, 2, '2024-04-30 00:00:00', 1234.5)"));
    }

    void cleanupTestCase()
    {
        // The handle is a temporary that is gone at the end of this statement, so removeDatabase()
        // finds no copy of it still in use.
        QSqlDatabase::database(m_conn).close();
        QSqlDatabase::removeDatabase(m_conn);
    }

    // --- selection formulas -------------------------------------------------

    void selection_data()
    {
        // QtTest calls this function first and then runs selection() once for each row. The column
        // types given here must match those in QFETCH, otherwise the test aborts.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("expected");
        // The row every formula is tested on.
        QTest::newRow("key") << "{Venditori.RID}=7" << true;
        QTest::newRow("key other") << "{Venditori.RID}=8" << false;
        QTest::newRow("negative key") << "{Anagrafiche.RID}=-1" << true;
        QTest::newRow("blanks around =") << "{PrimaNota.RID} = 31" << true;
        QTest::newRow("switch -1 is True") << "{Movimenti.RID}=12 And {DettagliMovimento.ElencoSpeciale}=True" << true;
        QTest::newRow("switch 0 is not True") << "{Movimenti.RID}=12 And {DettagliMovimento.ElencoNormale}=True" << false;
        QTest::newRow("flag <> 0") << "{Prodotti.PrintFlagRiepilogo} <> 0" << true;
        // Together with the -1 and 0 cases this fixes how a number compares with True: 1 and -1
        // both equal it and 0 does not, so what counts is being other than zero.
        QTest::newRow("flag = True") << "{Prodotti.PrintFlagRiepilogo} = True" << true;
        QTest::newRow("text") << "{TMP_ESTRATTO.COMPUTER} = 'PC01'" << true;
        QTest::newRow("text ignores case") << "{TMP_ESTRATTO.COMPUTER} = 'pc01'" << true;
        // Two apostrophes inside the quotes stand for one, so the text compared is AB'1, as stored
        // in the row.
        QTest::newRow("doubled apostrophe") << "{PrimaNota.CODICEPARTITA}='AB''1'" << true;
        QTest::newRow("date range with blanks")
            << "({Movimenti.Data} in Date (2013, 3, 1) to Date (2013, 3, 31)) AND {Movimenti.FK_TIPODOCUMENTO} = 5"
            << true;
        // The field holds 2013-03-31 23:59:59. An upper bound read as midnight of the 31st would
        // leave it out, so a day that ends a range has to cover its 24 hours.
        QTest::newRow("range takes the whole last day") << "{Movimenti.Fine} IN Date(2013,3,1) TO Date(2013,3,31)" << true;
        // The other side of that limit: 2013-04-01 00:00:00 is one second later than the last
        // accepted time and must be refused.
        QTest::newRow("range ends with the last day") << "{Movimenti.Dopo} IN Date(2013,3,1) TO Date(2013,3,31)" << false;
        // The field holds 14:30 on that day, yet it equals the bare date, so the time of day is
        // left out of this comparison. The blank at the end of the formula must be accepted too.
        QTest::newRow("day against date-time") << "{PrimaNota.DATA} = Date (2013, 3, 5) AND {PrimaNotaDettagli.FK_CONTO} = 7 "
                                              << true;
        QTest::newRow("null range matches nothing") << "({Movimenti.Data} in Null to Null)" << false;
        QTest::newRow("= Null matches nothing") << "{PrimaNota.DATA} = Null" << false;
        // A comparison with a null field is false even for <>, as in SQL. Reading null as 0 would
        // make 0 <> 5 true and let the row through.
        QTest::newRow("null field matches nothing") << "{Prodotti.Vuoto} <> 5" << false;
        QTest::newRow("in list") << "{DettagliProdotto.FK_Prodotto} in [12,15,20] AND {DettagliProdotto.FK_MAGAZZINO} = 2"
                                 << true;
        QTest::newRow("not in list") << "{DettagliProdotto.FK_Prodotto} in [1,2]" << false;
        // In a LIKE pattern * stands for a run of characters and ? for a single one. The doubled
        // apostrophe is resolved before matching, so the pattern looks for l'olio anywhere in the
        // text.
        QTest::newRow("like with apostrophe") << "{Prodotti.Descrizione} LIKE '*l''olio*'" << true;
        // The stored text begins with "Bottiglia", so this matches only if LIKE ignores case, as =
        // does for text.
        QTest::newRow("like prefix") << "{Prodotti.Descrizione} like 'BOTT*'" << true;
        QTest::newRow("like one char") << "{Prodotti.Descrizione} like 'Bottiglia d?ll''olio'" << true;
        QTest::newRow("like no match") << "{Prodotti.Descrizione} LIKE 'vite*'" << false;
        QTest::newRow("or") << "{Venditori.RID}=1 or {Venditori.RID}=7" << true;
        QTest::newRow("not") << "not {Venditori.RID}=7" << false;
        QTest::newRow("field names ignore case") << "{movimenti.data} in Date(2013,3,5) to Date(2013,3,5)" << true;
        QTest::newRow("number with decimals") << "{DettagliProdotto.QUANTITA} = 2.5" << true;
        // Comparing the text PC01 with a number gives false. It must neither stop with an error
        // nor read the text as 0.
        QTest::newRow("text that is not a number") << "{TMP_ESTRATTO.COMPUTER} = 5" << false;
    }

    void selection()
    {
        QFETCH(QString, formula);
        QFETCH(bool, expected);
        RowContext row;
        // Upper-cases the key, as RowContext::field() expects, so the names below can be spelt as
        // in the formulas.
        auto set = [&](const char* k, const QVariant& v) { row.values.insert(QString::fromLatin1(k).toUpper(), dbValue(v)); };
        set("Venditori.RID", 7);
        set("Anagrafiche.RID", -1);
        set("PrimaNota.RID", 31);
        set("Movimenti.RID", 12);
        set("DettagliMovimento.ElencoSpeciale", -1);
        set("DettagliMovimento.ElencoNormale", 0);
        set("Prodotti.PrintFlagRiepilogo", 1);
        set("TMP_ESTRATTO.COMPUTER", "PC01");
        set("PrimaNota.CODICEPARTITA", "AB'1");
        set("Movimenti.Data", "2013-03-05 00:00:00");
        set("Movimenti.Fine", "2013-03-31 23:59:59");
        set("Movimenti.Dopo", "2013-04-01 00:00:00");
        set("Movimenti.FK_TIPODOCUMENTO", 5);
        set("PrimaNota.DATA", "2013-03-05 14:30:00");
        set("PrimaNotaDettagli.FK_CONTO", 7);
        set("Prodotti.Vuoto", QVariant());
        set("DettagliProdotto.FK_Prodotto", 15);
        set("DettagliProdotto.FK_MAGAZZINO", 2);
        set("DettagliProdotto.QUANTITA", 2.5);
        set("Prodotti.Descrizione", "Bottiglia dell'olio");
        QString err;
        // parse() returns null both for an error and for a blank formula. No case here is blank,
        // so a null pointer means a refused formula, and err says why.
        ExprPtr e = cReportExpr::parse(formula, &err);
        QVERIFY2(e, qPrintable(err));
        QCOMPARE(cReportExpr::test(e, row), expected);
    }

    // A blank formula gives a null expression with no message, and test() accepts each row for a
    // null expression. Null alone is therefore not an error: the message tells the two cases
    // apart.
    void selectionEmptyMeansAll()
    {
        QString err;
        QVERIFY(!cReportExpr::parse(QStringLiteral("   "), &err));
        QVERIFY(err.isEmpty());
        RowContext row;
        QVERIFY(cReportExpr::test(nullptr, row));
    }

    void selectionRefused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::newRow("no value") << "{Movimenti.RID} =";
        QTest::newRow("open text") << "{TMP_ESTRATTO.COMPUTER} = 'PC01";
        // The date is checked while parsing: February 30 must not roll over into March and quietly
        // select other days.
        QTest::newRow("impossible day") << "{Movimenti.Data} = Date (2013, 2, 30)";
        QTest::newRow("field without table") << "{RID} = 1";
        // The text up to the semicolon is a valid formula. The whole input must be used up, so the
        // rest makes the parser refuse it instead of dropping the tail.
        QTest::newRow("SQL tail") << "{Venditori.RID}=7; DROP TABLE Venditori";
        QTest::newRow("unknown word") << "{Venditori.RID}=7 OR 1=1 --";
        QTest::newRow("in without to") << "{Movimenti.Data} in Date(2013,3,1)";
        QTest::newRow("open list") << "{Movimenti.RID} in [1,2";
    }

    void selectionRefused()
    {
        QFETCH(QString, formula);
        QString err;
        QVERIFY(!cReportExpr::parse(formula, &err));
        // The message matters as much as the null pointer. Null with an empty message means "no
        // selection", so a refused formula without one would let through all the rows.
        QVERIFY(!err.isEmpty());
    }

    void selectionForSubreport_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("kept"); // a formula with the same meaning, empty for none
        // A term of an And that names a table the subreport lacks can be dropped: what is left is
        // a looser condition, and no row that should appear is lost.
        QTest::newRow("foreign term dropped") << "{Movimenti.RID}=12 And {DettagliMovimento.ElencoSpeciale}=True"
                                              << QStringList{"Movimenti"} << "{Movimenti.RID}=12";
        QTest::newRow("nothing left") << "{Movimenti.RID}=12" << QStringList{"Scadenze"} << QString();
        // An Or cannot lose one side. Keeping {Movimenti.RID}=1 alone would throw away rows that
        // match through {Scadenze.RID}=2, so the whole Or goes.
        QTest::newRow("or losing a term goes") << "{Movimenti.RID}=1 or {Scadenze.RID}=2" << QStringList{"Movimenti"}
                                               << QString();
        // The table names are in lower case here, while the formula writes them with capitals.
        // Pruning must ask the callback and leave the expression whole.
        QTest::newRow("all known") << "{Movimenti.RID}=1 or {Scadenze.RID}=2" << QStringList{"movimenti", "scadenze"}
                                   << "{Movimenti.RID}=1 or {Scadenze.RID}=2";
    }

    void selectionForSubreport()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, tables);
        QFETCH(QString, kept);
        QString err;
        ExprPtr e = cReportExpr::parse(formula, &err);
        QVERIFY(e);
        // The callback answers true for the tables to keep. It ignores case, as the field lookup
        // does.
        ExprPtr p = cReportExpr::pruneTables(e, [&](const QString& t) { return tables.contains(t, Qt::CaseInsensitive); });
        if (kept.isEmpty()) {
            // Nothing left is a null expression, which test() reads as accepting each row.
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        // Same answer as the expected formula on rows that tell them apart.
        ExprPtr k = cReportExpr::parse(kept, &err);
        // The two expressions are compared by their answers, not by their form. With these numbers
        // each kept formula gives both answers: {Movimenti.RID}=12 is true for 12 alone, and the
        // Or is true for 1 and 2 but false for 12.
        for (int rid : {1, 2, 12}) {
            RowContext row;
            row.values.insert(QStringLiteral("MOVIMENTI.RID"), cReportValue::integer(rid));
            row.values.insert(QStringLiteral("SCADENZE.RID"), cReportValue::integer(rid));
            QCOMPARE(cReportExpr::test(p, row), cReportExpr::test(k, row));
        }
    }

    // --- formula values -------------------------------------------------------

    void formulaValues_data()
    {
        // One text holds a list of NAME = 'value' entries. The columns names and values are
        // parallel lists with one element for each entry expected.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("single") << "SALDO = '12,50'" << QStringList{"SALDO"} << QStringList{"12,50"};
        // An entry with an empty value still counts. It sets the formula to empty text and is not
        // skipped.
        QTest::newRow("empty, spacing kept by caller") << "COD_CLIENTE= ''" << QStringList{"COD_CLIENTE"} << QStringList{""};
        // An apostrophe that is not doubled does not end the value when more text follows it, so
        // L'Angolo Srl comes through whole.
        QTest::newRow("raw apostrophe") << "RAGIONE_SOCIALE = 'L'Angolo Srl'" << QStringList{"RAGIONE_SOCIALE"}
                                        << QStringList{"L'Angolo Srl"};
        // The quoted parts and CHR(13) are joined with +, and CHR(13) becomes a carriage return.
        // The last part is an empty text, so the value ends with that carriage return.
        QTest::newRow("doubled apostrophes and lines")
            << "INFO = 'Data inizio: 01/05/2024' + CHR(13) + 'Contropartita: Bar dell''Angolo' + CHR(13) + ''"
            << QStringList{"INFO"} << QStringList{"Data inizio: 01/05/2024\rContropartita: Bar dell'Angolo\r"};
        QTest::newRow("ending with CHR(13)") << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13)"
                                             << QStringList{"FILTRO"}
                                             << QStringList{"Periodo   : 01/03/2013 - 31/03/2013\r"};
        // The marker after the last entry adds no third, empty entry.
        QTest::newRow("several, trailing marker")
            << "fTotQuantita='1.234,50'" + M() + "fTOTALE='0,00'" + M() << QStringList{"fTotQuantita", "fTOTALE"}
            << QStringList{"1.234,50", "0,00"};
        QTest::newRow("marker inside no entry") << M() + M() << QStringList{} << QStringList{};
        // Here the marker is also part of a quoted text. Splitting the list at each marker would
        // cut this value in two, so the parser has to know whether it stands inside quotes.
        QTest::newRow("marker inside a quoted value")
            << "FILTRO = 'Marca     : AB - Caff\u00E8 L''Aroma \u00A4 Bio' + CHR(13)" + M() + "TOTVENDITE = '3'"
            << QStringList{"FILTRO", "TOTVENDITE"} << QStringList{"Marca     : AB - Caff\u00E8 L'Aroma \u00A4 Bio\r", "3"};
        // The first value holds three apostrophes, so a parser that simply toggled at each one
        // would think the marker still quoted and swallow the second entry.
        QTest::newRow("raw apostrophe, then another entry")
            << "RAGIONE_SOCIALE = 'L'Angolo Srl'" + M() + "X = '1'" << QStringList{"RAGIONE_SOCIALE", "X"}
            << QStringList{"L'Angolo Srl", "1"};
    }

    void formulaValues()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        const QList<cFormulaValue> got = parseFormulaList(list);
        // The sizes are compared first, because the loop indexes names with positions of got. A
        // mismatch ends the test here, before any index runs past the end.
        QCOMPARE(got.size(), names.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].name, names[i]);
            QCOMPARE(got[i].value.toText(), values[i]);
        }
    }

    // --- definitions ---------------------------------------------------------

    void definitionPath_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rpt") << "/opt/q/AccessReports/SchedaVenditore.rpt" << "/opt/q/AccessReports/SchedaVenditore.qrp";
        // The extension is recognised in either case. Otherwise the result would be
        // SellOutEsteso.RPT.qrp.
        QTest::newRow("upper case RPT") << "/opt/q/SellOutEsteso.RPT" << "/opt/q/SellOutEsteso.qrp";
        QTest::newRow("no extension") << "/opt/q/Rubrica" << "/opt/q/Rubrica.qrp";
        QTest::newRow("ours") << "/opt/q/Rubrica.qrp" << "/opt/q/Rubrica.qrp";
        QTest::newRow("backslashes") << "C:\\q\\AccessReports\\Rubrica.rpt" << "C:/q/AccessReports/Rubrica.qrp";
        // Only the last suffix is replaced: "Doc.v2" stays whole and does not become "Doc.qrp".
        QTest::newRow("dots in the name") << "/opt/q/Doc.v2.rpt" << "/opt/q/Doc.v2.qrp";
    }

    void definitionPath()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(cReportDefinition::definitionPath(given), expected);
    }

    void definitionRefused_data()
    {
        QTest::addColumn<QString>("xml");
        // A fragment the error must contain, so that a definition refused for some other reason
        // does not pass the test.
        QTest::addColumn<QString>("message");
        QTest::newRow("misspelt attribute") << "<report><detail heigth='5'/></report>" << "heigth";
        QTest::newRow("unknown element") << "<report><detail><circle/></detail></report>" << "circle";
        QTest::newRow("unknown formula") << "<report><detail><field>{@Manca}</field></detail></report>" << "Manca";
        // The formula itself is well formed, but the report has no group G to sum over, so names
        // of groups must be checked against the definition.
        QTest::newRow("unknown group in Sum") << "<report><reportFooter><field>Sum({T.X}, 'G')</field></reportFooter></report>"
                                              << "gruppo sconosciuto";
        // A needs B and B needs A, so evaluating either would never end. The loop is found when
        // the definition loads, before any data is read.
        QTest::newRow("circular formulas") << "<report><formula name='A'>{@B}</formula><formula name='B'>{@A} + 1</formula></report>"
                                           << "circolare";
        // Table names become part of the SQL text, so a name with other characters in it is
        // refused at load time.
        QTest::newRow("bad table name") << "<report><data><table name='T; DROP'/></data></report>" << "tabella";
        QTest::newRow("bad join") << "<report><data><table name='A'/><table name='B' on='A.x = 1'/></data></report>"
                                  << "join";
        QTest::newRow("image path") << "<report><detail><image file='../etc/passwd' w='1' h='1'/></detail></report>"
                                    << "image";
        // A5 is 148 mm wide, and two margins of 80 mm take 160, which leaves no room to print.
        QTest::newRow("margins off the page") << "<report paper='A5' margins='80'/>" << "margini";
        QTest::newRow("aggregate in sort") << "<report><data><table name='T'/><sort field='Sum({T.X})'/></data></report>"
                                           << "sort";
        // An XML error names the file it comes from, here the path handed to fromText().
        QTest::newRow("not xml") << "<report><detail></report>" << "prova.qrp";
    }

    void definitionRefused()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        QString err;
        QVERIFY(!cReportDefinition::fromText(xml, m_dir.path() + QStringLiteral("/prova.qrp"), &err));
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    // Ties the documentation to the parser: a change in the format that breaks an example there
    // fails here. The test is skipped when the document cannot be opened.
    void documentedExampleLoads()
    {
        // The complete examples of the format's documentation stay valid.
        const QString docs = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../docs/report-format.md"));
        QFile f(docs);
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("documentazione non trovata (QUARNELO_TEST_DATA)");
        const QString md = QString::fromUtf8(f.readAll());
        // The capture is lazy, so each match ends at the nearest closing fence. A greedy one would
        // run from the first block to the last. The option lets the dot match line breaks, which
        // the examples contain.
        static const QRegularExpression block(QStringLiteral("```xml\\n(.*?)```"),
                                              QRegularExpression::DotMatchesEverythingOption);
        int complete = 0;
        for (auto it = block.globalMatch(md); it.hasNext();) {
            const QString xml = it.next().captured(1);
            // Fragments that show a single element are not reports on their own, so they are
            // passed over.
            if (!xml.trimmed().startsWith(QLatin1String("<?xml")) && !xml.trimmed().startsWith(QLatin1String("<report")))
                continue;
            ++complete;
            QString err;
            QVERIFY2(cReportDefinition::fromText(xml, QStringLiteral("esempio.qrp"), &err), qPrintable(err));
        }
        // Without this count the test would also pass if no example were found, for instance after
        // a change of the fence style.
        QVERIFY(complete > 0);
    }

    void definitionPaper()
    {
        auto d = definition(QStringLiteral("<report name='E' paper='70x37' orientation='landscape' margins='1,2,3,4'/>"));
        QVERIFY(d);
        QCOMPARE(d->orientation, cReportDefinition::Landscape);
        // The paper is given as 70 x 37, and landscape exchanges the two sides, so pageSize() is
        // already turned and the layout must not turn it again.
        QCOMPARE(d->pageSize(), QSizeF(37, 70));
        // Of the four margins the last, 4, is the bottom one.
        QCOMPARE(d->marginBottom, 4.0);
        auto a4 = definition(QStringLiteral("<report name='E'/>"));
        QVERIFY(a4);
        // A report that gives no orientation keeps the value Default, distinct from Landscape,
        // while the page falls back to upright A4.
        QCOMPARE(a4->orientation, cReportDefinition::Default);
        QCOMPARE(a4->pageSize(), QSizeF(210, 297));
    }

    // --- EAN-13 and RTF -------------------------------------------------------

    void ean13_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("digits");
        QTest::newRow("13 digits") << "1234567890128" << "1234567890128";
        // The check digit is worked out with weights 1 and 3 in turn: 1+3+5+7+9+1 = 26, and 3 x
        // (2+4+6+8+0+2) = 66. Together they make 92, and 8 is missing to the next ten.
        QTest::newRow("12 digits get the check digit") << "123456789012" << "1234567890128";
        // The value may also be text already encoded for a barcode font: the first digit as it is,
        // six letters, *, six letters and +. It must give back the same digits.
        QTest::newRow("font text") << "1CDOFQR*ijabci+" << "1234567890128";
        QTest::newRow("font text of zeros") << "0AAAAAA*aaaaaa+" << "0000000000000";
        QTest::newRow("empty") << "" << "";
        // One letter that stands for no digit spoils the whole value. The result is an invalid
        // barcode, not one with a digit missing.
        QTest::newRow("broken font text") << "1CDOFQR*ijabcz+" << "";
        QTest::newRow("letters") << "12345678901ab" << "";
    }

    void ean13()
    {
        QFETCH(QString, value);
        QFETCH(QString, digits);
        const cEan13::Barcode b = cEan13::fromValue(value);
        QCOMPARE(b.digits, digits);
        // Invalid input is reported through empty digits, and valid() must agree with that.
        QCOMPARE(b.valid(), !digits.isEmpty());
        if (b.valid()) {
            // Guards where the standard puts them, 30 dark bars in all.
            QCOMPARE(b.modules.left(3), QStringLiteral("101"));
            // The centre guard begins after the start guard and six digits of seven modules: 3 + 6
            // x 7 = 45. With the other half and the end guard the total is 95 modules.
            QCOMPARE(b.modules.mid(45, 5), QStringLiteral("01010"));
            QCOMPARE(b.modules.right(3), QStringLiteral("101"));
            int bars = 0;
            // A bar begins where a 1 follows a 0, or at the very first module. Testing i == 0
            // first keeps the index from reaching -1.
            for (int i = 0; i < 95; ++i)
                if (b.modules[i] == u'1' && (i == 0 || b.modules[i - 1] == u'0'))
                    ++bars;
            // The three guards have two dark bars each, which makes 6, and the twelve drawn digits
            // have two each, which makes 24.
            QCOMPARE(bars, 30);
        }
    }

    void ean13FontTextDrawsItsOwnSets()
    {
        // The first digit 1 asks sets A,A,B,A,B,B; the font draws what the
        // text says even so, and the digits read the same.
        const cEan13::Barcode fromDigits = cEan13::fromValue(QStringLiteral("1234567890128"));
        const cEan13::Barcode fromText = cEan13::fromValue(QStringLiteral("1CDOFQR*ijabci+"));
        // Comparing the whole strings covers the choice of set for each digit, which a check on
        // the digits alone would miss.
        QCOMPARE(fromText.modules, fromDigits.modules);
        // Digit 2 in set A is 0010011.
        QCOMPARE(fromDigits.modules.mid(3, 7), QStringLiteral("0010011"));
    }

    void rtf()
    {
        // The blank after a control word belongs to that word, so the two blanks after \b0 leave
        // one in the text. The font table and the \* group are data for the reader and must not
        // turn up as text.
        const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\f0 "
                                           "Informativa \\b privacy\\b0  per il trattamento\\par "
                                           "dei dati \\'e8 obbligatoria\\line fine \\{x\\}}");
        QCOMPARE(cRtf::toPlainText(rtf),
                 QStringLiteral("Informativa privacy per il trattamento\ndei dati \u00E8 obbligatoria\nfine {x}"));
        const QString html = cRtf::toHtml(rtf);
        QVERIFY(html.contains(QStringLiteral("<b>privacy</b>")));
        QVERIFY(!html.contains(QStringLiteral("Arial")));
        // Input that is not RTF comes back unchanged, and its angle brackets are not taken for
        // markup.
        QCOMPARE(cRtf::toPlainText(QStringLiteral("testo <semplice>")), QStringLiteral("testo <semplice>"));
    }

    // --- a report run -----------------------------------------------------------

    void runGroupsSumsSubreportPdf()
    {
        // The sort names POS alone, yet the output must come out by document, then VAT code, then
        // POS, so the group keys have to order the rows ahead of the sort. The subreport is linked
        // to the document and stands in its footer, so it prints once for each document.
        auto d = definition(QStringLiteral(R"(
<report name="Prova" margins="10">
  <data>
    <table name="Documenti"/>
    <table name="Righe" join="inner" on="Righe.FK_DOC = Documenti.RID"/>
    <sort field="{Righe.POS}"/>
  </data>
  <formula name="INFO"/>
  <formula name="Importo">{Righe.QUANTITA} * {Righe.PREZZO}</formula>
  <pageHeader height="8"><field x="0" y="0" w="150" h="6" grow="true">{@INFO}</field></pageHeader>
  <group name="Doc" key="{Documenti.RID}">
    <header height="6"><field x="0" y="0" w="100" h="5">'Documento ' &amp; {Documenti.NUMERO} &amp; ' - ' &amp; {Documenti.CLIENTE}</field></header>
    <footer height="6">
      <field x="0" y="0" w="100" h="5">'Totale documento ' &amp; ToText(Sum({@Importo}, 'Doc'), '#,##0.00')</field>
      <subreport name="Scadenze" x="10" y="6">
        <link parent="{Documenti.RID}" child="{Scadenze.FK_DOC}"/>
        <data><table name="Scadenze"/><sort field="{Scadenze.DATA}"/></data>
        <detail height="5"><field x="0" y="0" w="60" h="5">'Scadenza ' &amp; ToText({Scadenze.DATA}) &amp; ' ' &amp; ToText({Scadenze.IMPORTO}, '#,##0.00')</field></detail>
      </subreport>
    </footer>
  </group>
  <group name="Iva" key="{Righe.CODIVA}">
    <footer height="6"><field x="20" y="0" w="100" h="5">'Iva ' &amp; {Righe.CODIVA} &amp; ': ' &amp; ToText(Sum({@Importo}, 'Iva'), '#,##0.00') &amp; ' righe ' &amp; Count({Righe.RID}, 'Iva')</field></footer>
  </group>
  <detail height="5">
    <field x="0" y="0" w="10" h="5" caption="Pos">{Righe.POS}</field>
    <field x="12" y="0" w="50" h="5" caption="Descrizione">{Righe.DESCRIZIONE}</field>
    <field x="70" y="0" w="30" h="5" align="right" format="#,##0.00" caption="Importo">{@Importo}</field>
  </detail>
  <reportFooter height="6"><field x="0" y="0" w="100" h="5">'Totale generale ' &amp; ToText(Sum({@Importo}), '#,##0.00')</field></reportFooter>
  <pageFooter height="6"><field x="0" y="0" w="100" h="5">'Pag. ' &amp; PageNumber &amp; ' di ' &amp; TotalPageCount</field></pageFooter>
</report>)"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        cReportOptions opt;
        // The definition declares INFO without an expression, and the value arrives here from the
        // caller. CHR(13) splits it over two lines, for which the header field is allowed to grow.
        opt.formulas = QStringLiteral("INFO = 'Clienti: Bar dell''Angolo' + CHR(13) + 'Periodo: marzo'");
        QString err;
        auto run = cReportRun::prepare(*d, src, opt, &err);
        QVERIFY2(run, qPrintable(err));
        auto doc = cReportRenderer::layout(*run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        QCOMPARE(doc->pageCount(), 1);
        const QString pdf = m_dir.path() + QStringLiteral("/prova.pdf");
        QVERIFY2(doc->writePdf(pdf, &err), qPrintable(err));
        const QString text = pdfText(pdf);
        // The texts are listed in the order they must be printed. Code 04 gives 2 x 3 = 6,00, code
        // 22 gives 4 x 1.25 + 10 x 0.5 = 10,00, and the document 16,00. The format '#,##0.00'
        // prints with Italian separators, so 1234.5 shows as 1.234,50.
        const QStringList expected = {
            QStringLiteral("Clienti: Bar dell'Angolo"), QStringLiteral("Periodo: marzo"),
            QStringLiteral("Documento 101 - Bar dell'Angolo"),
            // Rows by VAT code, then by POS (the data arrived unsorted).
            QStringLiteral("Pane"), QStringLiteral("Iva 04: 6,00 righe 1"), QStringLiteral("Dado M4"),
            QStringLiteral("Vite M4"), QStringLiteral("Iva 22: 10,00 righe 2"), QStringLiteral("Totale documento 16,00"),
            QStringLiteral("Scadenza 30/04/2024 20,00"), QStringLiteral("Scadenza 31/05/2024 21,50"),
            QStringLiteral("Documento 102 - Rossi Srl"), QStringLiteral("1.234,50"), QStringLiteral("Totale documento 1.234,50"),
            QStringLiteral("Scadenza 30/04/2024 1.234,50"), QStringLiteral("Totale generale 1.250,50"),
            QStringLiteral("Pag. 1 di 1")};
        qsizetype at = 0;
        for (const QString& e : expected) {
            // The search starts where the previous text ended, so a text printed too early counts
            // as missing. This checks the order and not just the presence.
            const qsizetype i = text.indexOf(e, at);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("manca, o fuori posto: ") + e + QStringLiteral("\n") + text));
            at = i + e.size();
        }
        // Document 2's due date under document 2 only.
        QCOMPARE(text.count(QStringLiteral("Scadenza")), 3);
        // Only the named columns were read, each checked against the table.
        QVERIFY(src.statements.join(u' ').contains(QStringLiteral("`Righe`.`POS`")));
        // INFO is a formula filled by the caller, not a column, so it has no place in a statement.
        QVERIFY(!src.statements.join(u' ').contains(QStringLiteral("INFO")));

        // The CSV: the detail fields, in print order.
        const QString csv = run->csv();
        // Column titles come from the captions of the detail fields, and the separator is a
        // semicolon because the decimals use a comma.
        QCOMPARE(csv.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Pos;Descrizione;Importo"));
        QCOMPARE(csv.section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("3;Pane;6,00"));
        QCOMPARE(csv.section(QStringLiteral("\r\n"), 4, 4), QStringLiteral("1;Olio;1.234,50"));
        // One title line and four rows, each closed by a line end. Headers, footers and the
        // subreport add no lines to the CSV.
        QCOMPARE(csv.count(QStringLiteral("\r\n")), 5);
    }

    void csvQuotesWhatNeedsIt()
    {
        exec(QStringLiteral("CREATE TABLE Note (RID INTEGER PRIMARY KEY, TESTO TEXT)"));
        exec(QStringLiteral("INSERT INTO Note VALUES (1, 'a;b'), (2, 'detto \"ciao\"'), (3, 'riga1\nriga2'), (4, NULL)"));
        // Without this the test would go on with a missing table and report a second, misleading
        // failure.
        if (QTest::currentTestFailed())
            return;
        auto d = definition(QStringLiteral("<report><data><table name='Note'/><sort field='{Note.RID}'/></data>"
                                           "<detail height='5'><field w='50' h='5'>{Note.TESTO}</field>"
                                           "<field x='60' w='10' h='5' visible='{Note.RID} &lt;&gt; 2'>{Note.RID}</field>"
                                           "</detail></report>"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        QString err;
        auto run = cReportRun::prepare(*d, src, cReportOptions(), &err);
        QVERIFY2(run, qPrintable(err));
        // These fields have no caption, so the titles are the column names. Quotes go around a
        // semicolon, a quote (itself doubled) and a line break. In row 2 the hidden field leaves
        // an empty cell instead of vanishing, so the columns stay aligned, and in row 4 NULL gives
        // an empty cell.
        QCOMPARE(run->csv(), QStringLiteral("TESTO;RID\r\n\"a;b\";1\r\n\"detto \"\"ciao\"\"\";\r\n\"riga1\nriga2\";3\r\n;4\r\n"));
        const QString file = m_dir.path() + QStringLiteral("/note.csv");
        QVERIFY(run->writeCsv(file, &err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file begins with the UTF-8 byte order mark, which csv() does not include. The
        // literal works because T is not a hexadecimal digit: a title beginning with A to F would
        // be taken into the \xBF escape.
        QVERIFY(f.readAll().startsWith("\xEF\xBB\xBFTESTO;RID\r\n"));
    }

    void unknownFieldIsAnError()
    {
        auto d = definition(QStringLiteral("<report><data><table name='Documenti'/></data>"
                                           "<detail height='5'><field w='50' h='5'>{Documenti.NUMERO}</field></detail></report>"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        cReportOptions opt;
        // The column does not exist in Documenti. prepare() has to notice this itself and name the
        // field in the message.
        opt.selection = QStringLiteral("{Documenti.NONCE} = 1");
        QString err;
        QVERIFY(!cReportRun::prepare(*d, src, opt, &err));
        QVERIFY2(err.contains(QStringLiteral("{Documenti.NONCE}")), qPrintable(err));
        // The name never reached a statement.
        QVERIFY(!src.statements.join(u' ').contains(QStringLiteral("NONCE")));
    }

    void pagesBreakAndCount()
    {
        exec(QStringLiteral("CREATE TABLE Molte (RID INTEGER PRIMARY KEY, GRUPPO INTEGER)"));
        if (QTest::currentTestFailed())
            return;
        QSqlDatabase db = QSqlDatabase::database(m_conn);
        // One transaction for the 200 rows, as SQLite would otherwise commit each insert on its
        // own, which is slow on a file.
        db.transaction();
        // The integer division puts rows 1 to 50 in group 0, 51 to 100 in group 1 and so on, four
        // groups of 50.
        for (int i = 1; i <= 200; ++i)
            exec(QStringLiteral("INSERT INTO Molte VALUES (%1, %2)").arg(i).arg((i - 1) / 50));
        if (QTest::currentTestFailed())
            return;
        db.commit();
        auto d = definition(QStringLiteral(R"(
<report margins="10">
  <data><table name="Molte"/><sort field="{Molte.RID}"/></data>
  <group name="G" key="{Molte.GRUPPO}" keepTogether="true">
    <header height="8"><field w="80" h="6">'Gruppo ' &amp; {Molte.GRUPPO}</field></header>
    <footer height="8"><field w="80" h="6">'Righe ' &amp; Count({Molte.RID}, 'G') &amp; ' progressivo ' &amp; RunningSum(1)</field></footer>
  </group>
  <detail height="5"><field w="30" h="5">{Molte.RID}</field></detail>
  <pageFooter height="6"><field w="60" h="5">'Pag. ' &amp; PageNumber &amp; ' di ' &amp; TotalPageCount</field></pageFooter>
</report>)"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        QString err;
        auto run = cReportRun::prepare(*d, src, cReportOptions(), &err);
        QVERIFY2(run, qPrintable(err));
        auto doc = cReportRenderer::layout(*run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        // 50 rows of 5 mm with header and footer fit a page of 277 - 6 mm
        // body; a group that keeps together starts on a page of its own.
        QCOMPARE(doc->pageCount(), 4);
        const QString pdf = m_dir.path() + QStringLiteral("/molte.pdf");
        QVERIFY2(doc->writePdf(pdf, &err), qPrintable(err));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Pag. 1 di 4")));
        QVERIFY(text.contains(QStringLiteral("Pag. 4 di 4")));
        // Count starts again with each group, while RunningSum(1) adds one for each row across
        // groups: 50, 100, 150 and 200 in the last footer.
        QVERIFY(text.contains(QStringLiteral("Righe 50 progressivo 200")));
        // Page images for the screen: the page's shape at the chosen resolution.
        const QImage img = doc->pageImage(0, 50);
        // At 50 dots per inch a width of 210 mm gives 413.4 pixels, rounded to 413, and a height
        // of 297 mm gives 584.6, rounded to 585.
        QCOMPARE(img.width(), qRound(210 * 50 / 25.4));
        QCOMPARE(img.height(), qRound(297 * 50 / 25.4));
    }

    void labelsAcrossWithBarcodes()
    {
        exec(QStringLiteral("CREATE TABLE BARCODE (NUMERO INTEGER, EAN13CODE TEXT, TESTO1 TEXT, PLISTINO NUMERIC(19,4))"));
        // The four labels cover a code as font text, a code as plain digits, an empty code and a
        // missing price. Each of them must still take its place on the sheet.
        exec(QStringLiteral("INSERT INTO BARCODE VALUES (1, '1CDOFQR*ijabci+', 'Etichetta 1', 12.5), "
                            "(2, '8001234567897', 'Etichetta 2', NULL), (3, '', 'Etichetta 3', 1), "
                            "(4, '0AAAAAA*aaaaaa+', 'Etichetta 4', 2)"));
        if (QTest::currentTestFailed())
            return;
        // The raw string needs the delimiter X, because the visible attribute below contains a
        // closing bracket followed by a quote, which would end a plain R"( string.
        auto d = definition(QStringLiteral(R"X(
<report margins="5">
  <data source="print"><table name="BARCODE"/><sort field="{BARCODE.NUMERO}"/></data>
  <detail height="37" columns="3" columnWidth="66" columnGap="2">
    <box x="0" y="0" w="66" h="36" width="0.1"/>
    <barcode x="4" y="2" w="50" h="20" expr="{BARCODE.EAN13CODE}" size="8"/>
    <field x="4" y="24" w="58" h="5">{BARCODE.TESTO1}</field>
    <field x="4" y="30" w="58" h="5" visible="not IsNull({BARCODE.PLISTINO})">'Euro ' &amp; ToText({BARCODE.PLISTINO}, '#,##0.00')</field>
  </detail>
</report>)X"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        QString err;
        auto run = cReportRun::prepare(*d, src, cReportOptions(), &err);
        QVERIFY2(run, qPrintable(err));
        auto doc = cReportRenderer::layout(*run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        QCOMPARE(doc->pageCount(), 1);
        const QString pdf = m_dir.path() + QStringLiteral("/etichette.pdf");
        QVERIFY(doc->writePdf(pdf, &err));
        // The temporary folder disappears after the run. Setting this variable to a folder keeps a
        // copy of the PDF to look at. QFile::copy() does not overwrite, so a copy left by an
        // earlier run stays.
        if (!qEnvironmentVariableIsEmpty("QUARNELO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("QUARNELO_KEEP_PDF") + QStringLiteral("/etichette.pdf"));
        const QString text = pdfText(pdf);
        // Three labels across, the fourth below the first.
        const QStringList lines = text.split(u'\n');
        // Gives the first line that contains the text, or -1 when there is none.
        auto lineOf = [&](const QString& t) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(t))
                    return i;
            return -1;
        };
        // Checked first, since two missing labels would both give -1 and pass the comparisons
        // below as if they stood on one line.
        QVERIFY(lineOf(QStringLiteral("Etichetta 1")) >= 0);
        QCOMPARE(lineOf(QStringLiteral("Etichetta 2")), lineOf(QStringLiteral("Etichetta 1")));
        QCOMPARE(lineOf(QStringLiteral("Etichetta 3")), lineOf(QStringLiteral("Etichetta 1")));
        QVERIFY(lineOf(QStringLiteral("Etichetta 4")) > lineOf(QStringLiteral("Etichetta 1")));
        // The fourth label begins further left than the second, so it went back to the first
        // column and did not just move down.
        QVERIFY(lines[lineOf(QStringLiteral("Etichetta 4"))].indexOf(QStringLiteral("Etichetta 4"))
                < lines[lineOf(QStringLiteral("Etichetta 2"))].indexOf(QStringLiteral("Etichetta 2")));
        // The digits under the bars, from the font text and from the digits.
        QVERIFY(text.contains(QStringLiteral("234567")) && text.contains(QStringLiteral("890128")));
        // Under the bars the first digit stands apart from two groups of six: 8, 001234 and
        // 567897.
        QVERIFY(text.contains(QStringLiteral("001234")) && text.contains(QStringLiteral("567897")));
        QVERIFY(text.contains(QStringLiteral("Euro 12,50")));
        QVERIFY(!text.contains(QStringLiteral("Euro \n")));
        // Three of the four labels show a price. Label 2 has NULL there, and its visible condition
        // drops the whole field, including the word Euro.
        QCOMPARE(text.count(QStringLiteral("Euro")), 3);
        // Bars: 30 dark bars a barcode, three barcodes, plus the label boxes.
        int bars = 0, boxes = 0;
        for (const cReportItem& it : doc->pages[0].items) {
            // Bars are filled rectangles, while the box drawn around a label is a rectangle
            // without a fill.
            if (it.kind == cReportItem::Kind::Rect && it.fill.isValid())
                ++bars;
            if (it.kind == cReportItem::Kind::Rect && !it.fill.isValid())
                ++boxes;
        }
        // Label 3 has an empty code and draws no bars, so three barcodes of 30 bars are left.
        QCOMPARE(bars, 90);
        QCOMPARE(boxes, 4);
    }

    void pictureFileReadByContent()
    {
        // "Logo.bmp" holding a TIFF picture.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The format argument overrides the extension, so the file is a TIFF in spite of its name.
        // Saving it needs Qt's TIFF image plugin, without which the test fails here.
        QVERIFY(img.save(m_dir.path() + QStringLiteral("/Logo.bmp"), "TIFF"));
        auto d = definition(QStringLiteral("<report><reportHeader height='30'>"
                                           "<image x='0' y='0' w='40' h='40' file='Logo.bmp'/>"
                                           "<image x='50' y='0' w='40' h='40' file='Manca.bmp'/>"
                                           "</reportHeader></report>"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        QString err;
        auto run = cReportRun::prepare(*d, src, cReportOptions(), &err);
        QVERIFY2(run, qPrintable(err));
        auto doc = cReportRenderer::layout(*run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        QCOMPARE(doc->pages[0].items.size(), 1); // the missing picture draws nothing
        const cReportItem& it = doc->pages[0].items[0];
        QCOMPARE(it.kind, cReportItem::Kind::Image);
        // The size in pixels is that of the file. It shows that the picture was decoded and not
        // scaled to its box when loaded.
        QCOMPARE(it.image.size(), QSize(40, 20));
        // Drawn keeping its shape: 40 x 20 mm in a 40 x 40 box.
        const QImage page = doc->pageImage(0, 25.4);
        // At 25.4 dots per inch a pixel is one millimetre, so the coordinates are the default
        // margin of 10 plus the place in the box. The picture covers the upper 20 mm: the point 5
        // mm down is blue, and the one 30 mm down is still inside the box but white.
        QCOMPARE(page.pixelColor(10 + 20, 10 + 5), QColor(Qt::blue));
        QCOMPARE(page.pixelColor(10 + 20, 10 + 30), QColor(Qt::white));
    }

    void longRichTextGoesOnOverPages()
    {
        QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
        // 120 numbered paragraphs, enough for at least three pages, with numbers that let each one
        // be found again in the PDF text.
        for (int i = 1; i <= 120; ++i)
            rtf += QStringLiteral("\\b Paragrafo %1\\b0  dell'informativa sul trattamento dei dati personali, "
                                  "testo abbastanza lungo da andare a capo.\\par ").arg(i);
        rtf += u'}';
        exec(QStringLiteral("CREATE TABLE Anagrafiche (RID INTEGER PRIMARY KEY, INFORMATIVA TEXT)"));
        if (QTest::currentTestFailed())
            return;
        QSqlQuery q(QSqlDatabase::database(m_conn));
        // The text is bound as a parameter because it holds apostrophes, which would end a quoted
        // SQL literal.
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche VALUES (1, ?)"));
        q.addBindValue(rtf);
        QVERIFY(q.exec());
        auto d = definition(QStringLiteral(R"(
<report margins="10">
  <data><table name="Anagrafiche"/></data>
  <pageHeader height="8"><text w="100" h="6">Informativa</text></pageHeader>
  <detail height="10"><field x="0" y="0" w="190" h="10" grow="true" rich="rtf">{Anagrafiche.INFORMATIVA}</field></detail>
  <pageFooter height="6"><field w="60" h="5">'Pag. ' &amp; PageNumber &amp; ' di ' &amp; TotalPageCount</field></pageFooter>
</report>)"));
        QVERIFY(d);
        SqliteSource src(m_conn);
        QString err;
        cReportOptions opt;
        opt.selection = QStringLiteral("{Anagrafiche.RID}=1");
        auto run = cReportRun::prepare(*d, src, opt, &err);
        QVERIFY2(run, qPrintable(err));
        auto doc = cReportRenderer::layout(*run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        // The detail is declared 10 mm high, but its field grows past a full page, so the layout
        // has to split one field over several pages.
        QVERIFY(doc->pageCount() >= 3);
        const QString pdf = m_dir.path() + QStringLiteral("/informativa.pdf");
        QVERIFY(doc->writePdf(pdf, &err));
        if (!qEnvironmentVariableIsEmpty("QUARNELO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("QUARNELO_KEEP_PDF") + QStringLiteral("/informativa.pdf"));
        const QString text = pdfText(pdf);
        // Every paragraph once, in order, none lost or cut twice at a page end.
        qsizetype at = 0;
        for (int i = 1; i <= 120; ++i) {
            // The blank at the end keeps "Paragrafo 1 " from also matching "Paragrafo 10" or
            // "Paragrafo 100".
            const QString p = QStringLiteral("Paragrafo %1 ").arg(i);
            QCOMPARE(text.count(p), 1);
            const qsizetype k = text.indexOf(p, at);
            QVERIFY2(k >= 0, qPrintable(p));
            // Each paragraph must be found at or after the one before it. The position need not
            // move past the match, since the next text searched for is a different one.
            at = k;
        }
        // The page header prints "Informativa" once on each page. The count is case-sensitive, so
        // "informativa" in the paragraphs does not add to it.
        QCOMPARE(text.count(QStringLiteral("Informativa")), doc->pageCount());
        QVERIFY(text.contains(QStringLiteral("Pag. %1 di %1").arg(doc->pageCount())));
    }
};

// The generated main() creates the application object before the slots run, which Qt needs for
// fonts. The moc file is included after it because the Q_OBJECT class is declared in a source
// file, not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
