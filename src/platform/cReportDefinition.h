#pragma once
// A report definition: the banded description of one report, read from a
// ".qrp" file (XML, described in docs/report-format.md). It says where the
// data comes from (tables and joins, or a query), how rows are filtered,
// sorted and grouped, which named formulas exist, and what each band
// draws: texts, fields, lines, boxes, images, EAN-13 barcodes and
// subreports. Measures are millimetres.

#include "cReportExpr.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct cReportBody;

struct cReportFont {
    QString family;
    double size = 9;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A formatting change that applies while its condition is true.
struct cReportStyle {
    ExprPtr when;
    QString color;      // "#rrggbb", empty: unchanged
    QString background; // "#rrggbb", empty: unchanged
    int bold = -1;      // -1 unchanged, 0 off, 1 on
    int italic = -1;
};

struct cReportLink {
    ExprPtr parent; // a field of the report that holds the subreport
    ExprPtr child;  // the field of the subreport it must equal
};

struct cReportElement {
    enum class Kind { Text, Field, Line, Box, Image, Barcode, Subreport };
    enum class HAlign { Left, Center, Right, Justify };
    enum class VAlign { Top, Middle, Bottom };

    Kind kind = Kind::Text;
    int line = 0; // line of the definition file, for messages
    double x = 0, y = 0, w = 0, h = 0;
    double x2 = 0, y2 = 0; // Line: end point

    QString text;     // Text: the literal
    ExprPtr expr;     // Field, Image (blob), Barcode: the value
    QString exprText; // as written, for the CSV caption default
    QString caption;  // Field: the CSV column heading
    QString format;   // Field: number or date pattern
    bool grow = false;
    bool wrap = false;
    bool blankWhenZero = false;
    bool rtf = false; // Field: the value is rich text (RTF)

    cReportFont font;
    QString color = QStringLiteral("#000000");
    QString background; // empty: transparent
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    ExprPtr visible;
    QList<cReportStyle> styles;

    double lineWidth = 0.2; // Line, Box; 0 for a box without border
    QString fill;           // Box

    QString file;            // Image: a file beside the definition
    bool keepAspect = true;  // Image
    bool showDigits = true;  // Barcode

    std::shared_ptr<cReportBody> sub; // Subreport
    QList<cReportLink> links;         // Subreport
    QString name;                     // Subreport
};

struct cReportBand {
    bool present = false;
    double height = 0;
    ExprPtr visible;
    // Detail only: labels across the page, filled left to right.
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    QList<cReportElement> elements;
};

struct cReportGroup {
    QString name;
    ExprPtr key;
    bool descending = false;
    bool keepTogether = false;
    cReportBand header;
    cReportBand footer;
};

struct cReportTable {
    QString table;
    QString alias; // the name fields use; the table name when none
    enum class Join { None, Inner, Left } join = Join::None;
    // Join condition: pairs of fields that must be equal.
    QList<QPair<cFieldRef, cFieldRef>> on;
    QString name() const { return alias.isEmpty() ? table : alias; }
};

struct cReportSort {
    ExprPtr expr;
    bool descending = false;
};

struct cReportData {
    enum class Source { Main, Print } source = Source::Main;
    QList<cReportTable> tables; // either tables ...
    QString sql;                // ... or a query of its own (dialect-marked SQL)
    ExprPtr filter;             // the report's own record filter
    QList<cReportSort> sorts;
    bool empty() const { return tables.isEmpty() && sql.trimmed().isEmpty(); }
};

struct cReportFormula {
    QString name;
    ExprPtr expr; // null: a value the caller sets (empty text by default)
};

// What a report and a subreport have in common.
struct cReportBody {
    QString name;
    cReportData data;
    QList<cReportFormula> formulas;
    QList<cReportGroup> groups;
    cReportBand reportHeader;
    cReportBand pageHeader; // main report only
    cReportBand detail;
    cReportBand pageFooter; // main report only
    cReportBand reportFooter;
    cReportFont font;       // the default font of the elements

    const cReportFormula* formula(const QString& name) const;
    int groupIndex(const QString& name) const;
    // The subreport elements of every band, in band order.
    std::vector<const cReportElement*> subreports() const;
    // Every band with its role, for walking the elements.
    std::vector<const cReportBand*> bands() const;
};

class cReportDefinition : public cReportBody
{
public:
    enum Orientation { Default = 0, Portrait = 1, Landscape = 2 };

    // Reads a definition file; nullptr with a message ("file:line: text")
    // on any fault.
    static std::unique_ptr<cReportDefinition> load(const QString& file, QString* error);
    static std::unique_ptr<cReportDefinition> fromText(const QString& xml, const QString& fileName, QString* error);

    // The definition file that stands for a report file name: same folder
    // and base name, our extension. "…/SchedaVenditore.rpt",
    // "…/SchedaVenditore" and "…/SchedaVenditore.qrp" all give
    // "…/SchedaVenditore.qrp".
    static QString definitionPath(const QString& reportFile);
    static QString extension() { return QStringLiteral(".qrp"); }

    QString fileName;   // the file it was read from
    QString folder;     // its folder: images named by file are looked up there
    QString paperName = QStringLiteral("A4");
    QSizeF paperSize{210, 297}; // portrait width and height, mm
    Orientation orientation = Default;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    // The slots the definition's fields use (see cReportExpr::parse).
    int slotCount = 0;

    // Page size as printed (landscape swaps the sides).
    QSizeF pageSize() const;
};
