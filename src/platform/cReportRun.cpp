/*
 * Turns a report definition and a caller's options into rows in memory, then lets views walk them.
 * Preparation binds field nodes to result columns by slot, reads each body's data, filters and
 * sorts it, and indexes subreport rows by link values, in that order, since each step relies on
 * the one before. A view evaluates formulas at its current position over a list of row numbers;
 * aggregates move that position and put it back. Subreport views point to their parent view, which
 * must outlive them. The CSV export is one walk over the main view.
 */
#include "cReportRun.h"

#include "cRtf.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

using Kind = cExprNode::Kind;

// Backticks let a table or column name that is a reserved word or holds a space stand in the
// statement.
QString q(const QString& ident) { return u'`' + ident + u'`'; }

// Every expression of a body whose fields belong to the body's own data.
void bodyExpressions(const cReportBody& b, std::vector<ExprPtr>& out)
{
    out.push_back(b.data.filter);
    for (const auto& s : b.data.sorts)
        out.push_back(s.expr);
    for (const auto& g : b.groups)
        out.push_back(g.key);
    for (const auto& f : b.formulas)
        out.push_back(f.expr);
    for (const cReportBand* band : b.bands()) {
        out.push_back(band->visible);
        for (const auto& e : band->elements) {
            out.push_back(e.expr);
            out.push_back(e.visible);
            for (const auto& s : e.styles)
                out.push_back(s.when);
            // Just the parent side is taken here, because it is evaluated on this body's rows. The
            // child side belongs to the subreport's data and is added by bodyFields when that
            // subreport is prepared.
            for (const auto& l : e.links)
                out.push_back(l.parent);
        }
    }
}

// The fields a body reads: its own expressions, the child side of its
// links, and the selection that applies to it.
std::vector<cExprNode*> bodyFields(const cReportBody& b, const std::vector<cReportLink>& ownLinks,
                                   const ExprPtr& selection)
{
    std::vector<ExprPtr> exprs;
    bodyExpressions(b, exprs);
    for (const auto& l : ownLinks)
        exprs.push_back(l.child);
    exprs.push_back(selection);
    // The node pointers stay valid after exprs is gone: the body, the links and the selection hold
    // shared pointers to the same trees.
    std::vector<cExprNode*> out;
    for (const auto& e : exprs)
        cReportExpr::fields(e, out);
    return out;
}

// Reads and arranges the data of a report and, by recursion, of its subreports. A step that fails
// sets error and returns null or false, and its callers pass that up at once, so the message is
// that of the first failure.
class Preparer
{
public:
    // Slots of the selection start after those of the definition, so the two never collide. With
    // slotCount 10 and a selection of two fields, the main part gets slots 10 and 11 and the first
    // subreport that parses the selection gets 12 and 13.
    Preparer(const cReportDefinition& def, cReportDataSource& src, const cReportOptions& opt)
        : m_def(def), m_src(src), m_opt(opt), m_nextSlot(def.slotCount) {}

    QString error;

    // Loads one body and then its subreports, without filtering yet. The links are those that tie
    // this body to its parent; their child fields must be bound here, or the link index would find
    // no column for them.
    std::unique_ptr<cReportRows> prepareBody(const cReportBody& body, const std::vector<cReportLink>& links,
                                             bool isMain)
    {
        auto rows = std::make_unique<cReportRows>();
        // The rows keep a pointer into the definition, so the definition must outlive the run.
        rows->body = &body;
        // The selection: parsed for each part, so that each has its own
        // field slots; a subreport keeps only the terms on its tables.
        if (!m_opt.selection.trimmed().isEmpty() && (isMain || m_opt.selectionToSubreports)) {
            QString err;
            ExprPtr sel = cReportExpr::parse(m_opt.selection, &err, &m_nextSlot);
            if (!err.isEmpty()) {
                error = QStringLiteral("Formula di selezione non valida: ") + err;
                return nullptr;
            }
            // The main part keeps every term, so a field it cannot bind is an error there, while a
            // subreport just loses the terms on tables it does not read.
            if (!isMain)
                sel = cReportExpr::pruneTables(sel, [&](const QString& t) { return readsTable(body, t); });
            std::vector<cExprNode*> aggs;
            cReportExpr::aggregates(sel, aggs);
            // The selection decides which rows remain, so a total over those rows cannot exist yet
            // while it is being tested. The check follows the pruning: a dropped term does not
            // count.
            if (!aggs.empty()) {
                error = QStringLiteral("Formula di selezione non valida: Sum, Count e RunningSum non sono ammessi");
                return nullptr;
            }
            QStringList refs;
            cReportExpr::formulaRefs(sel, refs);
            // A name must be a formula of this body or of the main report. A value in the caller's
            // formula list does not make a name known here.
            for (const QString& r : refs)
                if (!body.formula(r) && !m_def.formula(r)) {
                    error = QStringLiteral("Formula di selezione non valida: formula sconosciuta {@%1}").arg(r);
                    return nullptr;
                }
            rows->selection = sel;
        }
        const std::vector<cExprNode*> fields = bodyFields(body, links, rows->selection);
        // -1 marks a slot with no column; a view reads such a field as null.
        rows->slotColumn.fill(-1, m_nextSlot + 1);
        // The caller's query replaces the data of the main part alone; subreports keep their own
        // query or tables.
        const QString sql = isMain && !m_opt.sql.trimmed().isEmpty() ? m_opt.sql : body.data.sql;
        if (!body.data.empty() || (isMain && !m_opt.sql.trimmed().isEmpty())) {
            const bool ok = sql.trimmed().isEmpty() ? readTables(body, fields, *rows) : readQuery(sql, fields, *rows);
            if (!ok)
                return nullptr;
        } else if (!fields.empty()) {
            // A body without data is accepted as long as it names no field; it then simply has no
            // rows.
            error = QStringLiteral("Il report non legge dati: campo %1").arg(cFieldRef{fields[0]->table, fields[0]->name}.text());
            return nullptr;
        }
        // Subreports first: the main rows' formulas may not need them, but
        // the views do, and a fault there stops the run before any output.
        for (const cReportElement* s : body.subreports()) {
            std::vector<cReportLink> childLinks(s->links.cbegin(), s->links.cend());
            auto sub = prepareBody(*s->sub, childLinks, false);
            if (!sub)
                return nullptr;
            // The order must stay that of body.subreports(): filterAndSort and subView pair rows
            // and elements by the same index.
            rows->subs.push_back(std::move(sub));
        }
        return rows;
    }

    // Parent-side fields of the links bind in the parent's data: done with
    // the parent's own expressions (bodyExpressions includes them).

    bool filterAndSort(const cReportRun& run, cReportRows& rows)
    {
        // Must run after the whole tree of bodies is loaded and before a view with groups is made,
        // because groups are found by comparing neighbouring rows.
        const cReportBody& body = *rows.body;
        {
            QVector<int> all(rows.rows.size());
            std::iota(all.begin(), all.end(), 0);
            // This view has no parent and no groups: the filter sees the rows as read, and
            // RecordNumber in it counts rows before filtering.
            cReportView v(run, rows, all, nullptr, -1, false);
            QVector<QVector<cReportValue>> kept;
            kept.reserve(rows.rows.size());
            for (int i = 0; i < all.size(); ++i) {
                v.setPosition(i);
                // The row is moved out as soon as it passes, so the filter and the selection may
                // look only at the current row, not back at earlier ones.
                if (v.test(body.data.filter) && v.test(rows.selection))
                    kept.push_back(std::move(rows.rows[i]));
            }
            rows.rows = std::move(kept);
        }
        struct Key {
            ExprPtr e;
            bool desc;
        };
        QList<Key> keys;
        // Group keys come before the sort expressions so that rows of one group end up adjacent.
        // Left in the order A, B, A, they would make three groups instead of two.
        for (const auto& g : body.groups)
            keys << Key{g.key, g.descending};
        for (const auto& s : body.data.sorts)
            keys << Key{s.expr, s.descending};
        if (!keys.isEmpty() && rows.rows.size() > 1) {
            QVector<int> all(rows.rows.size());
            std::iota(all.begin(), all.end(), 0);
            cReportView v(run, rows, all, nullptr, -1, false);
            // Keys are evaluated once per row up front, so the comparison below neither repeats
            // formulas nor moves the view.
            QVector<QVector<cReportValue>> values(all.size());
            for (int i = 0; i < all.size(); ++i) {
                v.setPosition(i);
                values[i].reserve(keys.size());
                for (const Key& k : std::as_const(keys))
                    values[i] << v.eval(k.e);
            }
            QVector<int> order = all;
            // The stable sort keeps rows with equal keys in the order in which they were read.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                for (int k = 0; k < keys.size(); ++k) {
                    const cReportValue& x = values[a][k];
                    const cReportValue& y = values[b][k];
                    int c;
                    // Two nulls are equal, and a null comes before a value: first when ascending,
                    // last when descending. Values that compareReportValues cannot compare are
                    // ordered by their key texts instead of passing for equal.
                    if (x.isNull() || y.isNull())
                        c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
                    else if (auto r = compareReportValues(x, y))
                        c = *r;
                    else
                        c = x.key().compare(y.key());
                    if (c != 0)
                        return keys[k].desc ? c > 0 : c < 0;
                }
                return false;
            });
            QVector<QVector<cReportValue>> sorted;
            sorted.reserve(order.size());
            // Each index occurs once in order, so moving the rows out is sound.
            for (int i : std::as_const(order))
                sorted.push_back(std::move(rows.rows[i]));
            rows.rows = std::move(sorted);
        }
        // Subreports, then the index of their rows by link values.
        const auto subs = body.subreports();
        for (size_t i = 0; i < rows.subs.size(); ++i) {
            cReportRows& child = *rows.subs[i];
            // The child is filtered and sorted first because the index stores row positions, which
            // those steps change.
            if (!filterAndSort(run, child))
                return false;
            QHash<QString, QVector<int>> index;
            const QList<cReportLink>& links = subs[i]->links;
            for (int r = 0; r < child.rows.size(); ++r) {
                QString key;
                bool nullKey = false;
                for (const cReportLink& l : links) {
                    // The child side of a link is used as a field node: its slot leads to the
                    // column, and an unbound slot counts as null.
                    const int col = child.slotColumn.value(l.child->slot, -1);
                    const cReportValue& v = col >= 0 ? child.rows[r][col] : cReportValue();
                    nullKey = nullKey || v.isNull();
                    // The separator keeps joined keys apart: parts "1" and "23" would otherwise
                    // give the same text as "12" and "3". subView must build its key in exactly
                    // the same way.
                    key += v.key() + QChar(0x1F);
                }
                // A row with a null in any link value is left out of the index, so no parent row
                // finds it, as in an SQL join on equality.
                if (!nullKey)
                    index[key].push_back(r);
            }
            rows.linkIndex.push_back(std::move(index));
        }
        return true;
    }

private:
    const cReportDefinition& m_def;
    cReportDataSource& m_src;
    const cReportOptions& m_opt;
    // One counter for all parts, so a slot number is not given twice within a run.
    int m_nextSlot;
    QHash<QString, QStringList> m_catalog; // table (upper case) -> columns

    static bool readsTable(const cReportBody& b, const QString& t)
    {
        for (const cReportTable& tab : b.data.tables)
            if (tab.name().compare(t, Qt::CaseInsensitive) == 0)
                return true;
        // A report on a query of its own names its fields freely: keep the
        // terms and let the binding decide.
        return b.data.tables.isEmpty() && !b.data.sql.trimmed().isEmpty();
    }

    // Gives a table's column names as the database spells them. They are cached by upper-case
    // name, so a table used under two aliases is asked for once.
    bool catalog(const QString& table, QStringList* cols)
    {
        const QString k = table.toUpper();
        auto it = m_catalog.constFind(k);
        if (it != m_catalog.constEnd()) {
            *cols = it.value();
            return true;
        }
        QString err;
        // The condition is false for every row: the result carries the column names and no data.
        RecordsetPtr rs = m_src.query(QStringLiteral("SELECT * FROM ") + q(table) + QStringLiteral(" WHERE 1=0"), &err);
        if (!rs) {
            error = QStringLiteral("Tabella %1 non leggibile: %2").arg(table, err);
            return false;
        }
        *cols = rs->fieldNames();
        m_catalog.insert(k, *cols);
        return true;
    }

    // The tables of a body: the select list holds exactly the fields the
    // report and the selection name, each checked against the columns the
    // database reports for its table, so no name from a formula reaches
    // the statement unchecked.
    bool readTables(const cReportBody& body, const std::vector<cExprNode*>& fields, cReportRows& rows)
    {
        struct Src {
            const cReportTable* t;
            QStringList cols;
        };
        QList<Src> srcs;
        for (const cReportTable& t : body.data.tables) {
            Src s{&t, {}};
            if (!catalog(t.table, &s.cols))
                return false;
            srcs << s;
        }
        // Finds a column by table name or alias, ignoring case, and returns the database's own
        // spelling. The first table with that name settles the matter: if it lacks the column, no
        // later table is tried.
        auto find = [&](const QString& table, const QString& col, int* si, QString* realCol) {
            for (int i = 0; i < srcs.size(); ++i) {
                if (srcs[i].t->name().compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                for (const QString& c : std::as_const(srcs[i].cols)) {
                    if (c.compare(col, Qt::CaseInsensitive) == 0) {
                        *si = i;
                        *realCol = c;
                        return true;
                    }
                }
                return false;
            }
            return false;
        };
        QStringList select;
        // Fields naming the same column share one select entry. If slots 3 and 8 both name
        // Orders.Total and it comes first, both map to column 0 and the statement reads it once.
        QHash<QString, int> colOf; // "ALIAS.COL" -> column
        for (cExprNode* f : fields) {
            int si = -1;
            QString real;
            if (!find(f->table, f->name, &si, &real)) {
                error = QStringLiteral("Campo sconosciuto nel report %1: %2")
                            .arg(body.name, cFieldRef{f->table, f->name}.text());
                return false;
            }
            const QString key = (srcs[si].t->name() + u'.' + real).toUpper();
            int col = colOf.value(key, -1);
            if (col < 0) {
                col = int(select.size());
                colOf.insert(key, col);
                // Numbered aliases keep the result names distinct when two tables have a column of
                // the same name. The readable name goes to rows.columns.
                select << q(srcs[si].t->name()) + u'.' + q(real) + QStringLiteral(" AS c") + QString::number(col);
                rows.columns << srcs[si].t->name() + u'.' + real;
            }
            if (f->slot >= rows.slotColumn.size())
                rows.slotColumn.resize(f->slot + 1, -1);
            rows.slotColumn[f->slot] = col;
        }
        // With no field in use, a constant is selected so that the rows still come back and can be
        // counted and printed.
        if (select.isEmpty())
            select << QStringLiteral("1 AS c0");
        QString from = q(srcs[0].t->table) + u' ' + q(srcs[0].t->name());
        for (int i = 1; i < srcs.size(); ++i) {
            const cReportTable& t = *srcs[i].t;
            from += t.join == cReportTable::Join::Left ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ");
            from += q(t.table) + u' ' + q(t.name()) + QStringLiteral(" ON ");
            QStringList conds;
            for (const auto& pair : t.on) {
                QString sides[2];
                const cFieldRef refs[2] = {pair.first, pair.second};
                for (int s = 0; s < 2; ++s) {
                    int si = -1;
                    QString real;
                    // A join condition may use just the tables up to and including the one being
                    // joined. With A, B and C in that order, the condition for B (i = 1) that
                    // names C (index 2) is refused.
                    if (!find(refs[s].table, refs[s].name, &si, &real) || si > i) {
                        error = QStringLiteral("Join non valido nel report %1: %2").arg(body.name, refs[s].text());
                        return false;
                    }
                    sides[s] = q(srcs[si].t->name()) + u'.' + q(real);
                }
                conds << sides[0] + QStringLiteral(" = ") + sides[1];
            }
            from += conds.join(QStringLiteral(" AND "));
        }
        return runQuery(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from,
                        rows, false);
    }

    // A query of the report or of the caller: fields by column name
    // ("Table.Field" as a column name, else the bare field name).
    bool readQuery(const QString& sql, const std::vector<cExprNode*>& fields, cReportRows& rows)
    {
        // The query runs before the binding because its columns are known only from its result.
        if (!runQuery(sql, rows, true))
            return false;
        for (cExprNode* f : fields) {
            int col = -1;
            const QString full = f->table + u'.' + f->name;
            // The full name is tried on all columns before the bare one. With columns Total and
            // Orders.Total, {Orders.Total} binds to the second and {Items.Total} falls back to the
            // first. Among equal names the first column wins.
            for (int i = 0; i < rows.columns.size() && col < 0; ++i)
                if (rows.columns[i].compare(full, Qt::CaseInsensitive) == 0)
                    col = i;
            for (int i = 0; i < rows.columns.size() && col < 0; ++i)
                if (rows.columns[i].compare(f->name, Qt::CaseInsensitive) == 0)
                    col = i;
            if (col < 0) {
                error = QStringLiteral("Campo sconosciuto nel report %1: %2")
                            .arg(rows.body->name, cFieldRef{f->table, f->name}.text());
                return false;
            }
            if (f->slot >= rows.slotColumn.size())
                rows.slotColumn.resize(f->slot + 1, -1);
            rows.slotColumn[f->slot] = col;
        }
        return true;
    }

    // Copies the whole result into memory, converting each value. takeNames is false for
    // statements built from tables, whose columns already hold Table.Column names that the aliases
    // c0, c1 would overwrite.
    bool runQuery(const QString& sql, cReportRows& rows, bool takeNames)
    {
        QString err;
        RecordsetPtr rs = m_src.query(sql, &err);
        if (!rs) {
            error = QStringLiteral("Lettura dei dati del report %1 non riuscita: %2").arg(rows.body->name, err);
            return false;
        }
        if (takeNames)
            rows.columns = rs->fieldNames();
        const int n = rs->fieldCount();
        rows.rows.reserve(rs->RecordCount());
        for (const auto& r : rs->rows()) {
            QVector<cReportValue> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(cReportValue::fromVariant(r.value(i)));
            rows.rows.push_back(std::move(row));
        }
        return true;
    }
};

// Adds to a running total that starts as null. Values that are not numeric are passed over, and
// integers stay integers until a non-integer number comes in: null, 2, 'x', 3 gives the integer 5,
// and 0.5 more gives the number 5.5. With nothing numeric the total stays null.
cReportValue addValues(const cReportValue& a, const cReportValue& b)
{
    if (a.isNull())
        return b.isNumeric() ? b : cReportValue();
    if (!b.isNumeric())
        return a;
    if (a.type() == cReportValue::Type::Integer && b.type() == cReportValue::Type::Integer)
        return cReportValue::integer(a.toInteger() + b.toInteger());
    return cReportValue::number(a.toNumber() + b.toNumber());
}

// Quotes a field only if it holds the separator, a quote or a line break, doubling the quotes
// inside: 5" pipe becomes "5"" pipe".
QString csvField(const QString& s)
{
    if (s.contains(u';') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

} // namespace

// ---------------------------------------------------------------------------

cReportView::cReportView(const cReportRun& run, const cReportRows& data, QVector<int> rows, const cReportView* parent,
                         int parentPos, bool withGroups)
    : m_run(run), m_data(data), m_rows(std::move(rows)), m_parent(parent), m_parentPos(parentPos)
{
    // Without groups the start and end tables stay empty; groupStarts and groupEnds must not be
    // asked on such a view.
    if (!withGroups)
        return;
    const int levels = int(data.body->groups.size());
    const int n = int(m_rows.size());
    m_start.resize(levels);
    m_end.resize(levels);
    // Shared by all levels, outermost first, so that a change outside also breaks the groups
    // inside. For the keys (A,1), (A,1), (B,1) the inner key never changes, yet row 2 starts a new
    // inner group because the outer one does.
    QVector<bool> newAt(n, false); // a group of an outer level starts here
    for (int l = 0; l < levels; ++l) {
        m_start[l].resize(n);
        m_end[l].resize(n);
        QString prev;
        int start = 0;
        for (int p = 0; p < n; ++p) {
            // The key is evaluated through the view itself, so the position has to be on the row
            // in question.
            m_pos = p;
            const QString k = eval(data.body->groups[l].key).key();
            if (p == 0 || newAt[p] || k != prev) {
                newAt[p] = true;
                start = p;
            }
            prev = k;
            m_start[l][p] = start;
        }
        // Walking backwards, each group's last row is known before its other rows. With starts 0,
        // 0, 2 the ends become 1, 1, 2.
        int end = n - 1;
        for (int p = n - 1; p >= 0; --p) {
            m_end[l][p] = end;
            if (m_start[l][p] == p)
                end = p - 1;
        }
    }
    // -1 stands before the first row, where fields and RecordNumber are null; setPosition must
    // come before reading a row.
    m_pos = -1;
}

// Positions outside the rows answer false, so the neighbours of the first and last row can be
// asked about too.
bool cReportView::groupStarts(int level, int pos) const
{
    return pos >= 0 && pos < size() && m_start[level][pos] == pos;
}

bool cReportView::groupEnds(int level, int pos) const
{
    return pos >= 0 && pos < size() && m_end[level][pos] == pos;
}

cReportValue cReportView::eval(const ExprPtr& e) const
{
    return e ? cReportExpr::evaluate(*e, *this) : cReportValue();
}

bool cReportView::test(const ExprPtr& e) const
{
    return cReportExpr::test(e, *this);
}

// The zero test comes first, so a zero is blank whatever the format. RTF text skips the format and
// comes back as markup unless plain is asked for, as the CSV export does.
QString cReportView::fieldText(const cReportElement& e, bool plain) const
{
    const cReportValue v = eval(e.expr);
    if (e.blankWhenZero && v.isNumeric() && v.toNumber().isZero())
        return {};
    if (e.rtf)
        return plain ? cRtf::toPlainText(v.toText()) : v.toText();
    return v.format(e.format);
}

// Goes from the node's slot to a column, and from the view's position through m_rows to a row of
// the shared data. A missing link in that chain gives null.
cReportValue cReportView::field(const cExprNode& n) const
{
    if (m_pos < 0 || m_pos >= m_rows.size())
        return {};
    const int col = m_data.slotColumn.value(n.slot, -1);
    if (col < 0)
        return {};
    return m_data.rows[m_rows[m_pos]].value(col);
}

cReportValue cReportView::formula(const QString& name) const
{
    // Caller values are looked up only in a view without a parent, where they override the
    // report's own formula. In a subreport view its own formula comes first, and an unknown name
    // climbs through the parents until it meets the caller values at the top.
    if (!m_parent) {
        if (const cReportValue* v = m_run.callerFormula(name))
            return *v;
    }
    if (const cReportFormula* f = m_data.body->formula(name)) {
        // The depth limit ends formulas that refer to each other in a circle: the innermost call
        // yields an empty text instead of exhausting the stack. A formula without an expression
        // gives an empty text too, not null.
        if (!f->expr || m_depth > 64)
            return cReportValue::text(QString());
        ++m_depth;
        const cReportValue v = cReportExpr::evaluate(*f->expr, *this);
        --m_depth;
        return v;
    }
    if (m_parent) {
        // The parent may have moved since this view was made, so it is set to the row the
        // subreport belongs to and then put back for whoever is walking it.
        const int saved = m_parent->position();
        m_parent->setPosition(m_parentPos);
        const cReportValue v = m_parent->formula(name);
        m_parent->setPosition(saved);
        return v;
    }
    return {};
}

cReportValue cReportView::special(const QString& name) const
{
    if (name == QLatin1String("PAGENUMBER"))
        return cReportValue::integer(m_page);
    // The view knows its current page but no total, so it hands out a mark as text, not a number.
    if (name == QLatin1String("TOTALPAGECOUNT"))
        return cReportValue::text(cReportRun::totalPagesMark());
    if (name == QLatin1String("PRINTDATE"))
        return cReportValue::date(m_run.printTime().date());
    if (name == QLatin1String("PRINTTIME"))
        return cReportValue::text(m_run.printTime().time().toString(QStringLiteral("HH:mm:ss")));
    // Counts within this view, so it begins again at 1 in each subreport view.
    if (name == QLatin1String("RECORDNUMBER"))
        return m_pos < 0 ? cReportValue() : cReportValue::integer(m_pos + 1);
    return {};
}

cReportValue cReportView::aggregate(const cExprNode& n) const
{
    const int total = size();
    // With no rows, or a group level in a view without groups, Count is 0 and the sums are null.
    if (total == 0 || (m_start.isEmpty() && n.level >= 0))
        return n.name == QLatin1String("COUNT") ? cReportValue::integer(0) : cReportValue();
    // A position before the first row or past the last is moved to the nearest row, so totals
    // asked for there still belong to a group.
    const int pos = qBound(0, m_pos < 0 ? 0 : m_pos, total - 1);
    const int level = n.level;
    const int start = level < 0 ? 0 : m_start[level][pos];
    const int end = level < 0 ? total - 1 : m_end[level][pos];
    const ExprPtr& x = n.kids[0];
    // eval below reads through m_pos, which the expression around this aggregate is also using;
    // each path must restore it before returning.
    const int saved = m_pos;
    // The sums for all rows are worked out on first use and kept per node, so reading every row
    // stays linear. Values 10, 20 in one group and 5 in the next give 10, 30, 5.
    if (n.name == QLatin1String("RUNNINGSUM")) {
        auto it = m_running.find(&n);
        if (it == m_running.end()) {
            QVector<cReportValue> run(total);
            cReportValue acc;
            for (int p = 0; p < total; ++p) {
                if (level >= 0 && m_start[level][p] == p)
                    acc = cReportValue();
                m_pos = p;
                acc = addValues(acc, eval(x));
                run[p] = acc;
            }
            m_pos = saved;
            it = m_running.insert(&n, run);
        }
        return it.value()[pos];
    }
    // The node fixes the level, so the node and the group's first row identify a total. Each group
    // is summed once however many rows ask for it.
    const auto key = qMakePair(&n, start);
    auto it = m_aggCache.constFind(key);
    if (it != m_aggCache.constEnd())
        return it.value();
    cReportValue result;
    qint64 count = 0;
    for (int p = start; p <= end; ++p) {
        m_pos = p;
        const cReportValue v = eval(x);
        // Nulls count for nothing, while texts are counted but not summed: 4, null, 'x' gives
        // Count 2 and Sum 4.
        if (v.isNull())
            continue;
        ++count;
        result = addValues(result, v);
    }
    m_pos = saved;
    if (n.name == QLatin1String("COUNT"))
        result = cReportValue::integer(count);
    m_aggCache.insert(key, result);
    return result;
}

// Opens a subreport for the row this view stands on. An index out of range gives null; a row with
// no matching child rows gives an empty view.
std::unique_ptr<cReportView> cReportView::subView(int subIndex) const
{
    const auto subs = body().subreports();
    if (subIndex < 0 || size_t(subIndex) >= subs.size() || size_t(subIndex) >= m_data.subs.size())
        return nullptr;
    const cReportElement& el = *subs[size_t(subIndex)];
    const cReportRows& child = *m_data.subs[size_t(subIndex)];
    QVector<int> rows;
    // Without links the subreport shows its full data for each parent row.
    if (el.links.isEmpty()) {
        rows.resize(child.rows.size());
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        QString key;
        bool nullKey = false;
        for (const cReportLink& l : el.links) {
            const cReportValue v = eval(l.parent);
            nullKey = nullKey || v.isNull();
            key += v.key() + QChar(0x1F);
        }
        // A null link value matches nothing, the same rule the index follows for child rows.
        if (!nullKey)
            rows = m_data.linkIndex[size_t(subIndex)].value(key);
    }
    // The child keeps this view and the present position, which its formula lookups return to.
    return std::make_unique<cReportView>(m_run, child, rows, this, m_pos);
}

// ---------------------------------------------------------------------------

std::unique_ptr<cReportRun> cReportRun::prepare(const cReportDefinition& def, cReportDataSource& source,
                                                const cReportOptions& options, QString* error)
{
    std::unique_ptr<cReportRun> run(new cReportRun(def));
    // Print time and caller formulas are set before the data is filtered, since filters and sort
    // keys may read them. The time is taken once, so it is the same throughout the run.
    run->m_printTime = options.printTime.isValid() ? options.printTime : QDateTime::currentDateTime();
    // Names are stored in upper case to match callerFormula; when a name is repeated, the last
    // value wins.
    for (const cFormulaValue& f : parseFormulaList(options.formulas))
        run->m_formulas.insert(f.name.toUpper(), f.value);
    Preparer p(def, source, options);
    run->m_main = p.prepareBody(def, {}, true);
    if (!run->m_main || !p.filterAndSort(*run, *run->m_main)) {
        *error = p.error;
        return nullptr;
    }
    return run;
}

std::unique_ptr<cReportView> cReportRun::mainView() const
{
    // Each call gives a separate view over all main rows, with its own position and cached totals.
    QVector<int> all(m_main->rows.size());
    std::iota(all.begin(), all.end(), 0);
    return std::make_unique<cReportView>(*this, *m_main, all);
}

// A null pointer means the caller gave no such formula, which differs from one given with a null
// value. The pointer leads into the run's own table.
const cReportValue* cReportRun::callerFormula(const QString& name) const
{
    auto it = m_formulas.constFind(name.toUpper());
    return it == m_formulas.constEnd() ? nullptr : &it.value();
}

QString cReportRun::csv() const
{
    std::vector<const cReportElement*> cols;
    for (const cReportElement& e : m_def.detail.elements)
        if (e.kind == cReportElement::Kind::Field)
            cols.push_back(&e);
    std::stable_sort(cols.begin(), cols.end(), [](const cReportElement* a, const cReportElement* b) {
        // Elements whose tops differ by at most 0.5 count as one line and go left to right: y 10.0
        // at x 50 comes after y 10.3 at x 5.
        if (qAbs(a->y - b->y) > 0.5)
            return a->y < b->y;
        return a->x < b->x;
    });
    const QString crlf = QStringLiteral("\r\n");
    QStringList head;
    for (const cReportElement* e : cols) {
        // The heading is the caption, else the name of a plain field or formula, else the
        // expression as written.
        QString c = e->caption;
        if (c.isEmpty() && e->expr && e->expr->kind == Kind::Field)
            c = e->expr->name;
        if (c.isEmpty() && e->expr && e->expr->kind == Kind::Formula)
            c = e->expr->name;
        if (c.isEmpty())
            c = e->exprText;
        head << csvField(c);
    }
    QString out = head.join(u';') + crlf;
    auto view = mainView();
    for (int p = 0; p < view->size(); ++p) {
        view->setPosition(p);
        // A hidden detail band drops the whole row, whereas a hidden element leaves an empty field
        // so that later columns stay under their headings.
        if (!view->test(m_def.detail.visible))
            continue;
        QStringList line;
        for (const cReportElement* e : cols)
            line << csvField(view->visible(*e) ? view->fieldText(*e, true) : QString());
        out += line.join(u';') + crlf;
    }
    return out;
}

bool cReportRun::writeCsv(const QString& file, QString* error) const
{
    // The text goes to a temporary file that replaces the target on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    // UTF-8 with its mark, so that spreadsheets read the accents right.
    f.write("\xEF\xBB\xBF");
    f.write(csv().toUtf8());
    // Errors of the writes above surface here, which is why their results are not tested one by
    // one.
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}
