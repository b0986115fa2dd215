#pragma once
// One run of a report: its data read through the caller's data source,
// filtered by the report's own filter and the caller's selection formula,
// sorted by groups and sort fields, the subreports' data indexed by their
// link fields, and the formula values the caller set. Views walk the rows
// of the report (or of a subreport for one row of its parent), know where
// groups begin and end, and evaluate formulas, sums and counts there.

#include "cRecordset.h"
#include "cReportDefinition.h"

#include <QDateTime>
#include <QHash>
#include <QVector>
#include <memory>
#include <vector>

// Where the rows come from: the layer above runs the query through the
// program's database access object.
class cReportDataSource
{
public:
    virtual ~cReportDataSource() = default;
    // Runs a dialect-marked query; nullptr with a message on failure.
    virtual RecordsetPtr query(const QString& sql, QString* error) = 0;
};

struct cReportOptions {
    QString selection;                 // the caller's selection formula, empty for all rows
    QString formulas;                  // "NAME = value¤NAME = value"
    bool selectionToSubreports = false;
    QString sql;                       // replaces the report's own query when not empty
    QDateTime printTime;               // PrintDate and PrintTime; now when invalid
};

class cReportRun;

// The rows of one report part (the report or one subreport), in print order.
class cReportRows
{
public:
    const cReportBody* body = nullptr;
    QStringList columns;
    QVector<QVector<cReportValue>> rows;
    QVector<int> slotColumn; // field slot -> column, -1 unbound
    ExprPtr selection;       // the caller's selection as it applies here
    // One entry per subreport element of the body (cReportBody::subreports()).
    std::vector<std::unique_ptr<cReportRows>> subs;
    std::vector<QHash<QString, QVector<int>>> linkIndex;
};

class cReportView : public cReportExpr::Context
{
public:
    // rows: indexes into data.rows, in print order.
    cReportView(const cReportRun& run, const cReportRows& data, QVector<int> rows,
                const cReportView* parent = nullptr, int parentPos = -1, bool withGroups = true);

    const cReportBody& body() const { return *m_data.body; }
    const cReportRows& data() const { return m_data; }
    const cReportRun& run() const { return m_run; }
    int size() const { return int(m_rows.size()); }

    // The row the formulas read (-1: none, fields are Null).
    void setPosition(int pos) const { m_pos = pos; }
    int position() const { return m_pos; }
    // The page number PageNumber gives; the layout sets it.
    void setPage(int page) const { m_page = page; }

    bool groupStarts(int level, int pos) const;
    bool groupEnds(int level, int pos) const;

    cReportValue eval(const ExprPtr& e) const;
    bool test(const ExprPtr& e) const;
    // The shown text of a field element on the current row (pattern,
    // blank-when-zero, rich text reduced to plain text when plain).
    QString fieldText(const cReportElement& e, bool plain = false) const;
    bool visible(const cReportElement& e) const { return !e.visible || test(e.visible); }

    // The view of a subreport for the current row.
    std::unique_ptr<cReportView> subView(int subIndex) const;

    // cReportExpr::Context
    cReportValue field(const cExprNode& n) const override;
    cReportValue formula(const QString& name) const override;
    cReportValue special(const QString& name) const override;
    cReportValue aggregate(const cExprNode& n) const override;

private:
    const cReportRun& m_run;
    const cReportRows& m_data;
    QVector<int> m_rows;
    const cReportView* m_parent;
    int m_parentPos;
    mutable int m_pos = -1;
    mutable int m_page = 1;
    mutable int m_depth = 0;
    // Per group level: first and last position of the group around each position.
    QVector<QVector<int>> m_start;
    QVector<QVector<int>> m_end;
    mutable QHash<QPair<const cExprNode*, int>, cReportValue> m_aggCache;
    mutable QHash<const cExprNode*, QVector<cReportValue>> m_running;
};

class cReportRun
{
public:
    // Reads and prepares the data; nullptr with a message on failure.
    static std::unique_ptr<cReportRun> prepare(const cReportDefinition& def, cReportDataSource& source,
                                               const cReportOptions& options, QString* error);

    const cReportDefinition& definition() const { return m_def; }
    const cReportRows& rows() const { return *m_main; }
    // The view over every row of the report.
    std::unique_ptr<cReportView> mainView() const;
    // A value the caller set, or nothing.
    const cReportValue* callerFormula(const QString& name) const;
    const QDateTime& printTime() const { return m_printTime; }

    // The detail rows as text: a heading line of the detail fields'
    // captions, then one line per detail row; ";" between fields, fields
    // holding ";", quotes or line breaks between double quotes, lines
    // ended by CR LF.
    QString csv() const;
    bool writeCsv(const QString& file, QString* error) const;

    // The text that TotalPageCount gives while pages are laid out; the
    // renderer puts the page count in its place.
    static QString totalPagesMark() { return QStringLiteral("\uE000TP\uE001"); }

private:
    explicit cReportRun(const cReportDefinition& def) : m_def(def) {}
    const cReportDefinition& m_def;
    std::unique_ptr<cReportRows> m_main;
    QHash<QString, cReportValue> m_formulas; // upper-case name
    QDateTime m_printTime;
};
