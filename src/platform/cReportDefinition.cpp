/*
 * Turns the XML text of a report into a cReportDefinition, or into one error message carrying a
 * file name and a line. load() reads the file and hands its text to fromText(), which runs a
 * Loader once. The Loader walks the XML a single time, filling bodies, bands, elements and parsed
 * expressions as the tags come, and only then checks the references between them. The first error
 * is kept in m_error, stops the reading and makes the result null. A subreport is a body held by
 * an element, so reading and checking both recurse. The cReportBody lookups serve the Loader as
 * well as later users.
 */
#include "cReportDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

using E = cReportElement;

// Plain ASCII identifiers only: "Order_2" passes, while "2nd", "a b" and an empty string do not.
// Tables, aliases, formulas, groups and subreports all go through this test.
bool validName(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Six hex digits after the hash, in either case: "#1a2B3c" passes, the short form "#fff" and
// colour names do not.
bool validColor(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return re.match(s).hasMatch();
}

// One known paper, in millimetres, width first and measured upright; turning the sheet is left to
// pageSize().
struct PaperInfo {
    const char* name;
    double w, h;
};
// The name is both what the 'paper' attribute is matched against and what ends up in paperName, so
// a new size needs only a new row here.
const PaperInfo kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                             {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

// Good for one run, since the reader, the slot counter and the error are not reset. The functions
// that read a whole tag share a contract: they start with the reader on their start tag, take the
// attributes before moving on, and on success leave the reader on the matching end tag.
// readNextStartElement() counts on this: if a function stopped short, its caller would take the
// inner end tag for its own and lose the tags after it.
class Loader
{
public:
    Loader(const QString& xml, const QString& fileName) : m_xml(xml), m_file(fileName) {}

    // Writes to *error only on failure, so the pointer must be valid but its content says nothing
    // after a success. The result is null exactly when a message was written.
    std::unique_ptr<cReportDefinition> run(QString* error)
    {
        auto def = std::make_unique<cReportDefinition>();
        def->fileName = m_file;
        // The folder comes from the file name alone; text loaded without a file has none.
        def->folder = m_file.isEmpty() ? QString() : QFileInfo(m_file).absolutePath();
        m_def = def.get();
        // Passes over the XML declaration and comments until the first start tag. Whatever follows
        // the closing </report> is not read, because the loop ends after readReport().
        while (!m_xml.atEnd() && m_error.isEmpty()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report")) {
                    fail(QStringLiteral("l'elemento principale deve essere <report>"));
                    break;
                }
                readReport(*def);
                break;
            }
        }
        // Malformed XML makes the reading loops end quietly, as if the element were complete, so
        // the reader's own error has to be picked up here.
        if (m_error.isEmpty() && m_xml.hasError())
            fail(m_xml.errorString());
        if (m_error.isEmpty() && def->name.isEmpty() && !m_seenReport)
            fail(QStringLiteral("manca l'elemento <report>"));
        // Runs after the whole tree is read, so a formula may use another one that is defined
        // further down. Validation also sets the level of each aggregate, so it is more than a
        // check.
        if (m_error.isEmpty())
            validateBody(*def, {});
        // The half-filled definition is still owned by def and is destroyed on this return.
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        // The counter went through every parse of the report and its subreports, so its last value
        // covers them all.
        def->slotCount = m_nextSlot;
        return def;
    }

private:
    QXmlStreamReader m_xml;
    QString m_file;
    // Empty means no error so far. The reading loops test it, which is how a failure deep in a
    // band stops the callers although most read functions return nothing.
    QString m_error;
    cReportDefinition* m_def = nullptr;
    // Handed by address to each cReportExpr::parse() call, so that one numbering runs through the
    // whole report instead of starting again in each body.
    int m_nextSlot = 0;
    bool m_seenReport = false;

    int line() const { return int(m_xml.lineNumber()); }

    // Only the first message counts: later ones are often just consequences of it, and callers may
    // go on for a few lines after a failure. A negative atLine means the reader's present line;
    // the checks after reading pass 0, because by then the reader is no longer near the culprit.
    void fail(const QString& msg, int atLine = -1)
    {
        if (!m_error.isEmpty())
            return;
        const QString where = QFileInfo(m_file).fileName();
        // Gives for instance "invoice.xml:12: message". The message is put in last, so a percent
        // sign within it is not taken for a place marker.
        m_error = QStringLiteral("%1:%2: %3").arg(where.isEmpty() ? QStringLiteral("report") : where)
                      .arg(atLine < 0 ? line() : atLine)
                      .arg(msg);
    }

    // Refuses attributes a tag does not know: a misspelt attribute would
    // otherwise be ignored without a word.
    bool checkAttributes(const QStringList& allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (!allowed.contains(a.name().toString())) {
                fail(QStringLiteral("attributo sconosciuto '%1' in <%2>").arg(a.name().toString(), m_xml.name().toString()));
                return false;
            }
        }
        return true;
    }

    // Gives an empty string both for a missing attribute and for an empty one; use has() where the
    // two must be told apart.
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // A missing attribute gives def silently. An unreadable one, such as "12mm", records an error
    // and still gives def, so the caller can carry on with a usable value until m_error is tested.
    double number(const char* name, double def)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("numero non valido in '%1': %2").arg(QLatin1String(name), attr(name)));
            return def;
        }
        return v;
    }

    // Takes true, 1 or yes and false, 0 or no in any case; another word, or an empty value, is an
    // error and not a silent false.
    bool flag(const char* name, bool def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("valore non valido in '%1': %2 (true o false)").arg(QLatin1String(name), attr(name)));
        return def;
    }

    // The default is returned as it is, without the format test, which lets callers pass an empty
    // string for "not given".
    QString color(const char* name, const QString& def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed();
        if (!validColor(v)) {
            fail(QStringLiteral("colore non valido in '%1': %2 (#rrggbb)").arg(QLatin1String(name), v));
            return def;
        }
        return v;
    }

    // Reports a bad formula at the line where the reader stands, so it suits attributes. Formulas
    // in element content are parsed separately, because reading the content moves the reader on.
    ExprPtr expression(const QString& text, const char* what)
    {
        QString err;
        ExprPtr e = cReportExpr::parse(text, &err, &m_nextSlot);
        if (!err.isEmpty())
            fail(QStringLiteral("formula non valida in %1: %2").arg(QLatin1String(what), err));
        return e;
    }

    // Null means either that the attribute is missing, with no error recorded, or that it is
    // empty, with one. Callers that need the expression add their own failure on null; since
    // fail() keeps the first message, the more exact one survives.
    ExprPtr exprAttr(const char* name)
    {
        if (!has(name))
            return nullptr;
        const QString t = attr(name);
        if (t.trimmed().isEmpty()) {
            fail(QStringLiteral("'%1' vuoto").arg(QLatin1String(name)));
            return nullptr;
        }
        return expression(t, name);
    }

    // Changes only what the tag states and leaves the rest of f alone. This is how fonts are
    // inherited: the caller first copies the outer font into f, so a body set to size 10 and an
    // element with only bold="true" give size 10 in bold.
    void readFont(cReportFont& f)
    {
        if (has("font"))
            f.family = attr("font");
        f.size = number("size", f.size);
        if (f.size <= 0)
            fail(QStringLiteral("dimensione del carattere non valida"));
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
    }

    // Moves to the end tag of the current element and ignores whatever it contains. Leaf elements
    // need it even when written as <line/>, since the reader reports an end tag for those too.
    void skipToEnd()
    {
        m_xml.skipCurrentElement();
    }

    // The attributes must be complete before the children are read: elements copy the body's font
    // as they are created, and the attributes cannot be read once the reader has moved.
    void readReport(cReportDefinition& d)
    {
        m_seenReport = true;
        if (!checkAttributes({QStringLiteral("name"), QStringLiteral("paper"), QStringLiteral("orientation"),
                              QStringLiteral("margins"), QStringLiteral("marginLeft"), QStringLiteral("marginTop"),
                              QStringLiteral("marginRight"), QStringLiteral("marginBottom"), QStringLiteral("font"),
                              QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
                              QStringLiteral("underline")}))
            return;
        d.name = attr("name");
        // Set before readFont(), so the family has a value when the tag gives no 'font'.
        d.font.family = QStringLiteral("DejaVu Sans");
        readFont(d.font);
        if (has("paper")) {
            const QString p = attr("paper").trimmed();
            bool found = false;
            for (const PaperInfo& pi : kPapers) {
                if (p.compare(QLatin1String(pi.name), Qt::CaseInsensitive) == 0) {
                    // Takes the table's spelling and not the user's: paper="a4" is stored as "A4".
                    d.paperName = QLatin1String(pi.name);
                    d.paperSize = QSizeF(pi.w, pi.h);
                    found = true;
                }
            }
            if (!found) {
                // Label stock and other sizes: "width x height" in mm.
                static const QRegularExpression re(QStringLiteral("^\\s*([0-9.]+)\\s*[xX]\\s*([0-9.]+)\\s*$"));
                const auto m = re.match(p);
                // Text that does not match gives 0 and falls to the range check below, as does a
                // match that is no number: "1.2.3x50" passes the pattern, but its width converts
                // to 0. "100x50" becomes a Custom sheet of 100 by 50.
                const double w = m.hasMatch() ? m.captured(1).toDouble() : 0;
                const double h = m.hasMatch() ? m.captured(2).toDouble() : 0;
                if (w < 10 || h < 10 || w > 2000 || h > 2000)
                    return fail(QStringLiteral("formato carta sconosciuto: ") + p);
                d.paperName = QStringLiteral("Custom");
                d.paperSize = QSizeF(w, h);
            }
        }
        if (has("orientation")) {
            const QString o = attr("orientation").trimmed().toLower();
            if (o == QLatin1String("portrait"))
                d.orientation = cReportDefinition::Portrait;
            else if (o == QLatin1String("landscape"))
                d.orientation = cReportDefinition::Landscape;
            else if (o == QLatin1String("default"))
                d.orientation = cReportDefinition::Default;
            else
                return fail(QStringLiteral("orientamento sconosciuto: ") + o);
        }
        // One number sets all four sides; four go left, top, right, bottom, so "10,15,10,20"
        // leaves 20 at the foot. Two or three numbers are refused. Empty parts are dropped before
        // counting.
        if (has("margins")) {
            const QStringList parts = attr("margins").split(u',', Qt::SkipEmptyParts);
            QList<double> v;
            for (const QString& s : parts) {
                bool ok = false;
                v << s.trimmed().toDouble(&ok);
                if (!ok)
                    return fail(QStringLiteral("margini non validi: ") + attr("margins"));
            }
            if (v.size() == 1)
                d.marginLeft = d.marginTop = d.marginRight = d.marginBottom = v[0];
            else if (v.size() == 4) {
                d.marginLeft = v[0];
                d.marginTop = v[1];
                d.marginRight = v[2];
                d.marginBottom = v[3];
            } else
                return fail(QStringLiteral("margini: uno o quattro numeri (sinistro, alto, destro, basso)"));
        }
        // Read after 'margins' and with its values as defaults, so a single side can override the
        // short form: margins="10" with marginTop="25" gives 10, 25, 10, 10.
        d.marginLeft = number("marginLeft", d.marginLeft);
        d.marginTop = number("marginTop", d.marginTop);
        d.marginRight = number("marginRight", d.marginRight);
        d.marginBottom = number("marginBottom", d.marginBottom);
        readBodyChildren(d, true);
        // Measured on the turned page, hence after the orientation is known. On A4 landscape, left
        // plus right must stay below 297 and top plus bottom below 210; equality is refused
        // because no room would be left to print.
        const QSizeF ps = d.pageSize();
        if (d.marginLeft < 0 || d.marginTop < 0 || d.marginRight < 0 || d.marginBottom < 0
            || d.marginLeft + d.marginRight >= ps.width() || d.marginTop + d.marginBottom >= ps.height())
            fail(QStringLiteral("margini fuori dalla pagina"));
    }

    // The children of <report> or <subreport>.
    void readBodyChildren(cReportBody& b, bool main)
    {
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString();
            if (tag == QLatin1String("data"))
                readData(b.data);
            else if (tag == QLatin1String("formula"))
                readFormula(b);
            else if (tag == QLatin1String("group"))
                readGroup(b);
            else if (tag == QLatin1String("reportHeader"))
                readBand(b, b.reportHeader, false);
            else if (tag == QLatin1String("pageHeader") && main)
                readBand(b, b.pageHeader, false);
            else if (tag == QLatin1String("detail"))
                readBand(b, b.detail, true);
            else if (tag == QLatin1String("pageFooter") && main)
                readBand(b, b.pageFooter, false);
            else if (tag == QLatin1String("reportFooter"))
                readBand(b, b.reportFooter, false);
            else if (tag == QLatin1String("link") && !main)
                return; // handled by the caller
            else
                return fail(QStringLiteral("elemento non ammesso qui: <%1>").arg(tag));
        }
    }

    // Fills tables with their joins, or a free SQL text, plus the filter and the sorts. The tags
    // may come in any order, but the order of tables and of sorts among themselves is kept.
    void readData(cReportData& data)
    {
        if (!checkAttributes({QStringLiteral("source")}))
            return;
        if (has("source")) {
            const QString s = attr("source").trimmed().toLower();
            if (s == QLatin1String("main"))
                data.source = cReportData::Source::Main;
            else if (s == QLatin1String("print"))
                data.source = cReportData::Source::Print;
            else
                return fail(QStringLiteral("origine dati sconosciuta: ") + s + QStringLiteral(" (main o print)"));
        }
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString();
            if (tag == QLatin1String("table")) {
                if (!checkAttributes({QStringLiteral("name"), QStringLiteral("alias"), QStringLiteral("join"),
                                      QStringLiteral("on")}))
                    return;
                cReportTable t;
                t.table = attr("name").trimmed();
                t.alias = attr("alias").trimmed();
                if (!validName(t.table) || (!t.alias.isEmpty() && !validName(t.alias)))
                    return fail(QStringLiteral("nome di tabella non valido: ") + t.table + u' ' + t.alias);
                const QString j = attr("join").trimmed().toLower();
                // The first table starts the chain and has nothing to be joined to. Each later one
                // needs an 'on' condition; without 'join' it is an inner join.
                if (data.tables.isEmpty()) {
                    if (has("join") || has("on"))
                        return fail(QStringLiteral("la prima tabella non ha join"));
                } else {
                    if (j == QLatin1String("left"))
                        t.join = cReportTable::Join::Left;
                    else if (j == QLatin1String("inner") || j.isEmpty())
                        t.join = cReportTable::Join::Inner;
                    else
                        return fail(QStringLiteral("join sconosciuto: ") + j + QStringLiteral(" (inner o left)"));
                    if (!readJoin(attr("on"), t))
                        return;
                }
                // Compares name() without regard to case, so "Orders" and "ORDERS" clash. This
                // keeps a Table.Field reference from meaning two tables.
                for (const cReportTable& o : std::as_const(data.tables))
                    if (o.name().compare(t.name(), Qt::CaseInsensitive) == 0)
                        return fail(QStringLiteral("tabella ripetuta senza alias: ") + t.name());
                data.tables << t;
                // The attributes are all taken by now; this brings the reader to the end tag that
                // the loop expects.
                skipToEnd();
            } else if (tag == QLatin1String("sql")) {
                if (!checkAttributes({}))
                    return;
                // readElementText() accepts text only. A tag inside it raises a reader error,
                // which ends the loop and is reported by run().
                data.sql = m_xml.readElementText();
            } else if (tag == QLatin1String("filter")) {
                if (!checkAttributes({}))
                    return;
                // Noted before readElementText(), which moves the reader to the end tag; a filter
                // of several lines would otherwise be reported at its last one.
                const int l = line();
                const QString t = m_xml.readElementText();
                QString err;
                data.filter = cReportExpr::parse(t, &err, &m_nextSlot);
                if (!err.isEmpty())
                    return fail(QStringLiteral("filtro non valido: ") + err, l);
            } else if (tag == QLatin1String("sort")) {
                if (!checkAttributes({QStringLiteral("field"), QStringLiteral("order")}))
                    return;
                cReportSort s;
                s.expr = exprAttr("field");
                if (!s.expr)
                    return fail(QStringLiteral("<sort> senza 'field'"));
                s.descending = readOrder();
                data.sorts << s;
                skipToEnd();
            } else {
                return fail(QStringLiteral("elemento non ammesso in <data>: <%1>").arg(tag));
            }
        }
        // Checked at the end because the two may come in either order. Having neither is accepted
        // here.
        if (m_error.isEmpty() && !data.tables.isEmpty() && !data.sql.trimmed().isEmpty())
            fail(QStringLiteral("<data> ha tabelle oppure <sql>, non entrambi"));
    }

    // Returns true for descending. A missing 'order' means ascending; an unknown word is an error
    // and also returns false.
    bool readOrder()
    {
        const QString o = attr("order").trimmed().toLower();
        if (o.isEmpty() || o == QLatin1String("asc"))
            return false;
        if (o == QLatin1String("desc"))
            return true;
        fail(QStringLiteral("ordine sconosciuto: ") + o + QStringLiteral(" (asc o desc)"));
        return false;
    }

    // "A.x = B.y and C.z = D.w": equal fields, braces optional.
    bool readJoin(const QString& text, cReportTable& t)
    {
        if (text.trimmed().isEmpty()) {
            fail(QStringLiteral("join senza 'on'"));
            return false;
        }
        // Needs white space on both sides, so the letters "and" inside a name like Brand do not
        // cut the condition.
        static const QRegularExpression andRe(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression pairRe(
            QStringLiteral("^\\s*\\{?\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\}?\\s*=\\s*"
                           "\\{?\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\}?\\s*$"));
        for (const QString& part : text.split(andRe)) {
            const auto m = pairRe.match(part);
            if (!m.hasMatch()) {
                fail(QStringLiteral("condizione di join non valida: ") + part.trimmed());
                return false;
            }
            t.on << qMakePair(cFieldRef{m.captured(1), m.captured(2)}, cFieldRef{m.captured(3), m.captured(4)});
        }
        return true;
    }

    void readFormula(cReportBody& b)
    {
        if (!checkAttributes({QStringLiteral("name")}))
            return;
        cReportFormula f;
        f.name = attr("name").trimmed();
        if (!validName(f.name))
            return fail(QStringLiteral("nome di formula non valido: ") + f.name);
        // formula() ignores case, so "Total" and "TOTAL" count as the same formula. A subreport
        // may reuse a name of its parent, because only this body is searched.
        if (b.formula(f.name))
            return fail(QStringLiteral("formula ripetuta: ") + f.name);
        // The line of the start tag, kept because reading the text moves the reader past the
        // formula.
        const int l = line();
        const QString t = m_xml.readElementText();
        QString err;
        f.expr = cReportExpr::parse(t, &err, &m_nextSlot);
        if (!err.isEmpty())
            return fail(QStringLiteral("formula %1 non valida: %2").arg(f.name, err), l);
        b.formulas << f;
    }

    // Groups are kept in the order they are read, outermost first: the position becomes the level
    // of the aggregates that name the group, and bands() nests headers and footers by it.
    void readGroup(cReportBody& b)
    {
        if (!checkAttributes({QStringLiteral("name"), QStringLiteral("key"), QStringLiteral("order"),
                              QStringLiteral("keepTogether")}))
            return;
        cReportGroup g;
        g.name = attr("name").trimmed();
        if (!validName(g.name))
            return fail(QStringLiteral("nome di gruppo non valido: ") + g.name);
        if (b.groupIndex(g.name) >= 0)
            return fail(QStringLiteral("gruppo ripetuto: ") + g.name);
        g.key = exprAttr("key");
        if (!g.key)
            return fail(QStringLiteral("<group> senza 'key'"));
        g.descending = readOrder();
        g.keepTogether = flag("keepTogether", false);
        b.groups << g;
        // A reference into the list, valid only while b.groups does not grow. That holds in the
        // loop below: bands add no groups to this body, and a subreport inside them fills a body
        // of its own.
        cReportGroup& gr = b.groups.last();
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString();
            if (tag == QLatin1String("header"))
                readBand(b, gr.header, false);
            else if (tag == QLatin1String("footer"))
                readBand(b, gr.footer, false);
            else
                return fail(QStringLiteral("elemento non ammesso in <group>: <%1>").arg(tag));
        }
    }

    // Fills a band that already exists in the body or group. The body is passed along for its
    // font, which the elements inherit; 'detail' opens the column attributes.
    void readBand(cReportBody& b, cReportBand& band, bool detail)
    {
        QStringList allowed = {QStringLiteral("height"), QStringLiteral("visible")};
        if (detail)
            allowed << QStringLiteral("columns") << QStringLiteral("columnWidth") << QStringLiteral("columnGap");
        if (!checkAttributes(allowed))
            return;
        // The flag is what tells a band that was written from one that was left out, even if it is
        // written empty, and so also catches a second tag of the same kind.
        if (band.present)
            return fail(QStringLiteral("banda ripetuta: <%1>").arg(m_xml.name().toString()));
        band.present = true;
        band.height = number("height", 0);
        if (band.height < 0)
            return fail(QStringLiteral("altezza negativa"));
        band.visible = exprAttr("visible");
        if (detail) {
            // Fractions are cut off, so "2.9" counts as 2. A single column needs no width, while
            // two or more need a positive 'columnWidth'.
            band.columns = int(number("columns", 1));
            band.columnWidth = number("columnWidth", 0);
            band.columnGap = number("columnGap", 0);
            if (band.columns < 1 || band.columns > 50 || (band.columns > 1 && band.columnWidth <= 0))
                return fail(QStringLiteral("colonne: 'columns' da 1 a 50 e 'columnWidth' positivo"));
        }
        while (m_error.isEmpty() && m_xml.readNextStartElement())
            readElement(b, band);
    }

    // Position and size default to 0. Negative positions are let through, negative sizes are not.
    void readBox(cReportElement& e)
    {
        e.x = number("x", 0);
        e.y = number("y", 0);
        e.w = number("w", 0);
        e.h = number("h", 0);
        if (e.w < 0 || e.h < 0)
            fail(QStringLiteral("larghezza e altezza non possono essere negative"));
    }

    // Builds one element and adds it to the band only if nothing failed. Each branch sets the
    // kind, refuses unknown attributes, reads its own and brings the reader to the end tag. A new
    // element type needs all four steps here, and its expressions must be listed in collect() to
    // be validated.
    void readElement(cReportBody& b, cReportBand& band)
    {
        const QString tag = m_xml.name().toString();
        cReportElement e;
        // The start tag's line, kept because errors in a field's content are found after the
        // reader has moved on.
        e.line = line();
        // The starting point for the inherited font; readFont() later changes only what the tag
        // states.
        e.font = b.font;
        const QStringList boxAttrs = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"),
                                      QStringLiteral("h"), QStringLiteral("visible")};
        const QStringList textAttrs = {QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("bold"),
                                       QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("color"),
                                       QStringLiteral("background"), QStringLiteral("align"), QStringLiteral("valign")};
        if (tag == QLatin1String("text") || tag == QLatin1String("field")) {
            e.kind = tag == QLatin1String("text") ? E::Kind::Text : E::Kind::Field;
            QStringList allowed = boxAttrs + textAttrs;
            allowed << QStringLiteral("grow") << QStringLiteral("wrap");
            if (e.kind == E::Kind::Field)
                allowed << QStringLiteral("expr") << QStringLiteral("format") << QStringLiteral("caption")
                        << QStringLiteral("blankWhenZero") << QStringLiteral("rich");
            if (!checkAttributes(allowed))
                return;
            readBox(e);
            readTextAttrs(e);
            e.grow = flag("grow", false);
            // Wrapping follows 'grow' unless stated: grow="true" alone also wraps, while
            // grow="true" wrap="false" grows without wrapping.
            e.wrap = flag("wrap", e.grow);
            e.visible = exprAttr("visible");
            QString content;
            ExprPtr attrExpr;
            if (e.kind == E::Kind::Field) {
                e.format = attr("format");
                e.caption = attr("caption");
                e.blankWhenZero = flag("blankWhenZero", false);
                if (has("rich")) {
                    const QString r = attr("rich").trimmed().toLower();
                    if (r != QLatin1String("rtf"))
                        return fail(QStringLiteral("testo formattato sconosciuto: ") + r + QStringLiteral(" (rtf)"));
                    e.rtf = true;
                }
                if (has("expr")) {
                    e.exprText = attr("expr");
                    attrExpr = exprAttr("expr");
                }
            }
            // Content: the literal of <text>, the formula of <field>;
            // <style> children in between.
            while (m_error.isEmpty()) {
                m_xml.readNext();
                if (m_xml.isCharacters()) {
                    content += m_xml.text();
                } else if (m_xml.isStartElement()) {
                    if (m_xml.name() != QLatin1String("style"))
                        return fail(QStringLiteral("elemento non ammesso in <%1>: <%2>").arg(tag, m_xml.name().toString()));
                    readStyle(e);
                } else if (m_xml.isEndElement() || m_xml.atEnd()) {
                    break;
                }
            }
            if (!m_error.isEmpty())
                return;
            if (e.kind == E::Kind::Text) {
                e.text = content.trimmed();
            } else {
                // Blank content next to 'expr' is only layout, such as the line breaks around
                // <style> tags, and is not a second formula.
                if (attrExpr && !content.trimmed().isEmpty())
                    return fail(QStringLiteral("<field> con 'expr' e formula nel contenuto"), e.line);
                // No attribute: the content is the formula. It is parsed only now, once all the
                // pieces are joined, and reported at the line of the start tag.
                if (!attrExpr) {
                    e.exprText = content.trimmed();
                    if (e.exprText.isEmpty())
                        return fail(QStringLiteral("<field> senza formula"), e.line);
                    QString err;
                    attrExpr = cReportExpr::parse(e.exprText, &err, &m_nextSlot);
                    if (!err.isEmpty())
                        return fail(QStringLiteral("formula non valida: ") + err, e.line);
                }
                e.expr = attrExpr;
            }
        } else if (tag == QLatin1String("line")) {
            e.kind = E::Kind::Line;
            if (!checkAttributes({QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                                  QStringLiteral("width"), QStringLiteral("color"), QStringLiteral("visible")}))
                return;
            e.x = number("x1", 0);
            e.y = number("y1", 0);
            // The end point defaults to the start, so x1="10" y1="5" x2="100" is a horizontal line
            // from 10,5 to 100,5 without a 'y2'.
            e.x2 = number("x2", e.x);
            e.y2 = number("y2", e.y);
            e.lineWidth = number("width", 0.2);
            e.color = color("color", e.color);
            e.visible = exprAttr("visible");
            skipToEnd();
        } else if (tag == QLatin1String("box")) {
            e.kind = E::Kind::Box;
            if (!checkAttributes(boxAttrs + QStringList{QStringLiteral("width"), QStringLiteral("color"),
                                                        QStringLiteral("fill")}))
                return;
            readBox(e);
            e.lineWidth = number("width", 0.2);
            e.color = color("color", e.color);
            e.fill = color("fill", QString());
            e.visible = exprAttr("visible");
            skipToEnd();
        } else if (tag == QLatin1String("image")) {
            e.kind = E::Kind::Image;
            if (!checkAttributes(boxAttrs + QStringList{QStringLiteral("file"), QStringLiteral("expr"),
                                                        QStringLiteral("keepAspect")}))
                return;
            readBox(e);
            e.file = attr("file").trimmed();
            e.expr = exprAttr("expr");
            // True when both or neither are given: with neither, it compares true with true; with
            // both, false with false. Exactly one source gets past.
            if (e.file.isEmpty() == !e.expr)
                return fail(QStringLiteral("<image> vuole 'file' oppure 'expr'"));
            // A bare file name is required: "logo.png" passes, "img/logo.png" and "../logo.png" do
            // not.
            if (!e.file.isEmpty() && (e.file.contains(u'/') || e.file.contains(u'\\') || e.file.startsWith(u'.')))
                return fail(QStringLiteral("<image>: 'file' è un nome di file accanto alla definizione"));
            e.keepAspect = flag("keepAspect", true);
            e.visible = exprAttr("visible");
            skipToEnd();
        } else if (tag == QLatin1String("barcode")) {
            e.kind = E::Kind::Barcode;
            if (!checkAttributes(boxAttrs + QStringList{QStringLiteral("expr"), QStringLiteral("digits"),
                                                        QStringLiteral("font"), QStringLiteral("size")}))
                return;
            readBox(e);
            readFont(e.font);
            e.expr = exprAttr("expr");
            // Unlike an image, a barcode has no second source for its content, so the expression
            // is required.
            if (!e.expr)
                return fail(QStringLiteral("<barcode> senza 'expr'"));
            e.showDigits = flag("digits", true);
            e.visible = exprAttr("visible");
            skipToEnd();
        } else if (tag == QLatin1String("subreport")) {
            e.kind = E::Kind::Subreport;
            if (!checkAttributes({QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                                  QStringLiteral("w"), QStringLiteral("font"), QStringLiteral("size"),
                                  QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline")}))
                return;
            e.name = attr("name").trimmed();
            if (!validName(e.name))
                return fail(QStringLiteral("nome di sottoreport non valido: ") + e.name);
            e.x = number("x", 0);
            e.y = number("y", 0);
            e.w = number("w", 0);
            // Held by a shared pointer: the element is copied into the band's list, and the copies
            // go on pointing to the same body.
            auto sub = std::make_shared<cReportBody>();
            sub->name = e.name;
            // Must be set before the children are read, since they copy the font of this new body.
            // It starts from the enclosing body, so fonts pass down through nested subreports.
            sub->font = b.font;
            readFont(sub->font);
            // <link> elements may stand anywhere among the body's children.
            for (;;) {
                readBodyChildren(*sub, false);
                if (!m_error.isEmpty())
                    return;
                if (m_xml.isStartElement() && m_xml.name() == QLatin1String("link")) {
                    if (!checkAttributes({QStringLiteral("parent"), QStringLiteral("child")}))
                        return;
                    cReportLink l;
                    l.parent = exprAttr("parent");
                    l.child = exprAttr("child");
                    // Each side must be a single field; a calculation or a constant is refused.
                    // The null tests come first since the kinds are read through the pointers.
                    if (!l.parent || !l.child || l.parent->kind != cExprNode::Kind::Field
                        || l.child->kind != cExprNode::Kind::Field)
                        return fail(QStringLiteral("<link>: 'parent' e 'child' sono campi {Tabella.Campo}"));
                    e.links << l;
                    skipToEnd();
                    continue;
                }
                break;
            }
            e.sub = sub;
        } else {
            return fail(QStringLiteral("elemento sconosciuto: <%1>").arg(tag));
        }
        if (m_error.isEmpty())
            band.elements << e;
    }

    // A missing 'align' or 'valign' reads as empty and, like "left" and "top", leaves the
    // element's initial value in place.
    void readTextAttrs(cReportElement& e)
    {
        readFont(e.font);
        e.color = color("color", e.color);
        e.background = color("background", QString());
        const QString a = attr("align").trimmed().toLower();
        if (a == QLatin1String("center"))
            e.align = E::HAlign::Center;
        else if (a == QLatin1String("right"))
            e.align = E::HAlign::Right;
        else if (a == QLatin1String("justify"))
            e.align = E::HAlign::Justify;
        else if (!a.isEmpty() && a != QLatin1String("left"))
            fail(QStringLiteral("allineamento sconosciuto: ") + a);
        const QString v = attr("valign").trimmed().toLower();
        if (v == QLatin1String("middle"))
            e.valign = E::VAlign::Middle;
        else if (v == QLatin1String("bottom"))
            e.valign = E::VAlign::Bottom;
        else if (!v.isEmpty() && v != QLatin1String("top"))
            fail(QStringLiteral("allineamento verticale sconosciuto: ") + v);
    }

    // Adds one conditional style; several are kept in the order written. The condition is
    // required.
    void readStyle(cReportElement& e)
    {
        if (!checkAttributes({QStringLiteral("when"), QStringLiteral("color"), QStringLiteral("background"),
                              QStringLiteral("bold"), QStringLiteral("italic")}))
            return;
        cReportStyle s;
        s.when = exprAttr("when");
        if (!s.when)
            return fail(QStringLiteral("<style> senza 'when'"));
        s.color = color("color", QString());
        s.background = color("background", QString());
        // Written only if the attribute is there, so that bold="false" is stored as 0 while a
        // style that does not mention it keeps the struct's initial value.
        if (has("bold"))
            s.bold = flag("bold", false) ? 1 : 0;
        if (has("italic"))
            s.italic = flag("italic", false) ? 1 : 0;
        e.styles << s;
        skipToEnd();
    }

    // --- checks after reading ------------------------------------------------

    // Every expression of a body, with what it may use.
    struct Use {
        ExprPtr e;
        // False where the expression helps to choose, order or group the rows, or to link a
        // subreport to its parent: Sum, Count and RunningSum are refused there.
        bool aggregatesAllowed;
        const char* what;
    };

    // Lists the expressions of this body only; a subreport's own are collected when validateBody()
    // recurses into it. Optional expressions come in as null and are skipped there.
    void collect(const cReportBody& b, std::vector<Use>& out)
    {
        out.push_back({b.data.filter, false, "<filter>"});
        for (const auto& s : b.data.sorts)
            out.push_back({s.expr, false, "<sort>"});
        for (const auto& g : b.groups)
            out.push_back({g.key, false, "chiave di gruppo"});
        for (const auto& f : b.formulas)
            out.push_back({f.expr, true, "formula"});
        for (const cReportBand* band : b.bands()) {
            out.push_back({band->visible, true, "visible"});
            for (const auto& e : band->elements) {
                out.push_back({e.expr, true, "elemento"});
                out.push_back({e.visible, true, "visible"});
                for (const auto& s : e.styles)
                    out.push_back({s.when, true, "<style>"});
                for (const auto& l : e.links)
                    out.push_back({l.parent, false, "<link>"});
            }
        }
    }

    // Checks one body, then its subreports. 'parents' holds the enclosing bodies, nearest first,
    // and is passed by value so that each branch of the recursion extends its own copy.
    void validateBody(const cReportBody& b, QList<const cReportBody*> parents)
    {
        std::vector<Use> uses;
        collect(b, uses);
        // A subreport may use the formulas of the bodies around it, but a parent cannot use those
        // of its subreports.
        auto knownFormula = [&](const QString& name) {
            if (b.formula(name))
                return true;
            for (const cReportBody* p : parents)
                if (p->formula(name))
                    return true;
            return false;
        };
        for (const Use& u : uses) {
            if (!u.e)
                continue;
            QStringList refs;
            cReportExpr::formulaRefs(u.e, refs);
            for (const QString& r : refs)
                if (!knownFormula(r))
                    return fail(QStringLiteral("formula sconosciuta: {@%1}").arg(r), 0);
            std::vector<cExprNode*> aggs;
            cReportExpr::aggregates(u.e, aggs);
            if (!aggs.empty() && !u.aggregatesAllowed)
                return fail(QStringLiteral("Sum, Count e RunningSum non sono ammessi in %1").arg(QLatin1String(u.what)), 0);
            for (cExprNode* a : aggs) {
                // Level -1 stands for an aggregate without a group; otherwise it is the group's
                // index. With groups Region and Customer, one that names Customer gets 1. The
                // level is written into the expression node itself, although the body is const.
                // Only this body's groups are searched, so a subreport cannot total over a group
                // of its parent.
                if (a->groupName.isEmpty()) {
                    a->level = -1;
                } else {
                    a->level = b.groupIndex(a->groupName);
                    if (a->level < 0)
                        return fail(QStringLiteral("gruppo sconosciuto in %1: %2").arg(a->name, a->groupName), 0);
                }
                // Looks below the aggregate, starting from its children, because starting from the
                // node itself would find that same aggregate again.
                std::vector<cExprNode*> nested;
                for (const auto& k : a->kids)
                    cReportExpr::aggregates(k, nested);
                if (!nested.empty())
                    return fail(QStringLiteral("aggregati annidati in ") + a->name, 0);
            }
        }
        // Formulas that refer to themselves through others never end.
        for (const cReportFormula& f : b.formulas) {
            QSet<QString> seen;
            QStringList stack{f.name.toUpper()};
            while (!stack.isEmpty()) {
                const QString n = stack.takeLast();
                const cReportFormula* cur = b.formula(n);
                // A name not found here belongs to an enclosing body. It need not be followed:
                // formulas there cannot refer back into this one.
                if (!cur || !cur->expr)
                    continue;
                QStringList refs;
                cReportExpr::formulaRefs(cur->expr, refs);
                for (const QString& r : refs) {
                    if (r.compare(f.name, Qt::CaseInsensitive) == 0)
                        return fail(QStringLiteral("formula circolare: ") + f.name, 0);
                    if (!seen.contains(r.toUpper())) {
                        seen.insert(r.toUpper());
                        stack << r.toUpper();
                    }
                }
            }
        }
        // Done after this body's own checks, so that the subreports see it as their nearest
        // parent.
        parents.prepend(&b);
        for (const cReportElement* s : b.subreports())
            validateBody(*s->sub, parents);
    }
};

} // namespace

// Ignores case and returns null if there is none. The pointer leads into the formulas list and
// must not be kept across a change to it.
const cReportFormula* cReportBody::formula(const QString& n) const
{
    for (const cReportFormula& f : formulas)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Returns the nesting level, 0 for the outermost group, or -1 for an unknown name. Case is
// ignored.
int cReportBody::groupIndex(const QString& n) const
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Headers go from the outer group to the inner one and footers the other way. With groups A and B:
// report header, page header, A header, B header, detail, B footer, A footer, report footer, page
// footer. Bands that were not written are included too, so check 'present' where that matters. The
// pointers lead into this body and hold only while it and its groups stay unchanged.
std::vector<const cReportBand*> cReportBody::bands() const
{
    std::vector<const cReportBand*> out{&reportHeader, &pageHeader};
    for (const cReportGroup& g : groups)
        out.push_back(&g.header);
    out.push_back(&detail);
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        out.push_back(&it->footer);
    out.push_back(&reportFooter);
    out.push_back(&pageFooter);
    return out;
}

// Direct subreports only, in the order of bands(); those nested deeper are reached through each
// one's own body.
std::vector<const cReportElement*> cReportBody::subreports() const
{
    std::vector<const cReportElement*> out;
    for (const cReportBand* b : bands())
        for (const cReportElement& e : b->elements)
            if (e.kind == cReportElement::Kind::Subreport)
                out.push_back(&e);
    return out;
}

// Landscape swaps the sides whatever their lengths: A4 becomes 297 by 210, and a custom 100x50
// becomes 50 by 100. Portrait and Default both leave the paper as given.
QSizeF cReportDefinition::pageSize() const
{
    return orientation == Landscape ? QSizeF(paperSize.height(), paperSize.width()) : paperSize;
}

// The file name is not opened; it only supplies the folder and the name shown in messages, and may
// be empty.
std::unique_ptr<cReportDefinition> cReportDefinition::fromText(const QString& xml, const QString& fileName,
                                                               QString* error)
{
    Loader l(xml, fileName);
    return l.run(error);
}

std::unique_ptr<cReportDefinition> cReportDefinition::load(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Definizione del report non trovata: ") + file;
        return nullptr;
    }
    const QByteArray bytes = f.readAll();
    // The text is decoded as UTF-8 before the XML reader sees it, so definitions must be saved
    // that way. The path is made absolute so that the folder does not depend on a later change of
    // the working directory.
    return fromText(QString::fromUtf8(bytes), QFileInfo(file).absoluteFilePath(), error);
}

// Keeps the folder and swaps the report suffix for extension(): "C:\rep\Invoice.RPT" gives
// "C:/rep/Invoice" plus the extension. Other suffixes are kept as part of the name, so "list.v2"
// gets the extension added after "v2". The file is not checked for existence.
QString cReportDefinition::definitionPath(const QString& reportFile)
{
    // Backslashes are turned first, so that the split into folder and name also works on systems
    // where they are not separators.
    const QString path = QString(reportFile).replace(u'\\', u'/').trimmed();
    const QFileInfo fi(path);
    QString name = fi.fileName();
    const QString suffix = fi.suffix().toLower();
    // The extra 1 takes the dot away with the suffix.
    if (suffix == QLatin1String("rpt") || suffix == QLatin1String("qrp"))
        name.chop(suffix.size() + 1);
    const QString folder = path.contains(u'/') ? path.left(path.lastIndexOf(u'/') + 1) : QString();
    return folder + name + extension();
}
