#pragma once
// Report formulas: the expressions of report definitions (fields, named
// formulas, group keys, conditions) and the callers' selection formulas.
// A formula is parsed into a tree and evaluated in memory on each row; it
// never reaches SQL.
//
// Language (keywords and names in any letter case):
//   {Table.Field}            a field of the report's data (table or alias)
//   {@Name}                  a named formula of the report
//   123  -4  12.50           numbers; 'text' with '' for an apostrophe
//   True False Null          Date (2024, 3, 5)
//   or  and  not             = <> < > <= >=
//   x in [1, 2, 3]           x in a to b (inclusive)
//   x like 'ab*c?'           '*' any run, '?' one character, ignoring case
//   + - * /  &               arithmetic; + and & join texts
//   IIf(c, a, b)  Choose(i, a, b, ...)  Chr(n)  IsNull(x)  ToText(x[, pattern])
//   Left(s, n)  Right(s, n)  Mid(s, start[, n])  Len(s)  Trim(s)
//   UpperCase(s)  LowerCase(s)  Round(x[, n])  Abs(x)  Year(d)  Month(d)  Day(d)
//   Sum(x[, 'Group'])  Count(x[, 'Group'])  RunningSum(x[, 'Group'])
//   PageNumber  TotalPageCount  PrintDate  PrintTime  RecordNumber
// A comparison with Null is never true; a day compared with a date-time
// compares the day, so "= Date (…)" and "in Date (…) to Date (…)" take
// whole days.

#include "cReportValue.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct cExprNode;
using ExprPtr = std::shared_ptr<cExprNode>;

struct cExprNode {
    enum class Kind { Literal, Field, Formula, Special, Not, Neg, Binary, InList, InRange, Like, Call };
    enum class Op { Or, And, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div, Concat };

    Kind kind = Kind::Literal;
    Op op = Op::Eq;
    cReportValue value;   // Literal
    QString table;        // Field: table or alias as written
    QString name;         // Field: column; Formula, Special, Call: name (upper case for Special/Call)
    std::vector<ExprPtr> kids;
    // Field: the slot the report's data binds to a column. Call of an
    // aggregate: the group level it runs over (-1 the whole report), set
    // when the report is loaded.
    int slot = -1;
    int level = -1;
    QString groupName;    // aggregate: the group named, empty for the report
};

struct cFieldRef {
    QString table;
    QString name;
    QString text() const { return u'{' + table + u'.' + name + u'}'; }
};

namespace cReportExpr {

// Parses a formula. Empty text gives a null pointer and no error. Each
// field node gets the next slot of *nextSlot (when given).
ExprPtr parse(const QString& text, QString* error, int* nextSlot = nullptr);

// Every field node of a tree, in order.
void fields(const ExprPtr& e, std::vector<cExprNode*>& out);
// Every formula name a tree refers to.
void formulaRefs(const ExprPtr& e, QStringList& out);
// Every aggregate call of a tree.
void aggregates(const ExprPtr& e, std::vector<cExprNode*>& out);
bool isAggregate(const cExprNode& n);

// A selection formula for a report part that reads only some tables: the
// comparisons on other tables are dropped (an "and" keeps its other
// terms; an "or" or "not" that loses a term is dropped whole). Null when
// nothing is left. The tree given is not changed.
ExprPtr pruneTables(const ExprPtr& e, const std::function<bool(const QString& table)>& known);

// What an evaluation reads from its surroundings.
class Context
{
public:
    virtual ~Context() = default;
    virtual cReportValue field(const cExprNode& n) const = 0;
    virtual cReportValue formula(const QString& name) const = 0;
    virtual cReportValue special(const QString& name) const = 0;
    virtual cReportValue aggregate(const cExprNode& n) const = 0;
};

cReportValue evaluate(const cExprNode& e, const Context& ctx);
// True only for a value that is true (Null is false).
bool test(const ExprPtr& e, const Context& ctx);

// '*' and '?' wildcards, ignoring case.
bool likeMatch(const QString& text, const QString& pattern);

}

// The callers' formula values: "NAME = value" entries separated by the
// quote marker "¤". A value is texts between apostrophes ('' inside for
// one apostrophe) and CHR(n) joined by "+", or a number; when an entry
// does not read that way (an apostrophe left single inside the text) its
// value is the text between the first apostrophe after "=" and the last
// one of the entry. Empty entries are skipped.
struct cFormulaValue {
    QString name;
    cReportValue value;
};
QList<cFormulaValue> parseFormulaList(const QString& list);
cReportValue parseFormulaValue(const QString& valueText);
