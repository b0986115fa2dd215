/*
 * Turns the text of a report formula into a tree of shared nodes and computes values from that
 * tree. A lexer and a recursive-descent grammar build the tree in parse(), and evaluate() walks
 * it, asking a Context for what the tree cannot know: field values, named formulas, specials and
 * aggregates. Between the two, helpers list the fields, formula references and aggregates of a
 * tree, or cut conditions on unknown tables out of it. Evaluation indexes arguments without
 * checking their number, so it depends on the arity checks made while parsing. A separate small
 * reader at the end handles the "name=value" lists in which callers hand over formula values.
 */
#include "cReportExpr.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using Kind = cExprNode::Kind;
using Op = cExprNode::Op;

// One lexical unit. The lexer resets it to End before reading, so a token that is never filled in
// means the end of the text.
struct Token {
    enum Type { End, Number, Text, Field, FormulaRef, Ident, Sym } type = End;
    QString text;   // Ident/Sym text; Text value; FormulaRef name
    QString table;  // Field
    QString column; // Field
    // Set for Number tokens: an Integer value when the digits fit qint64, otherwise a Currency
    // number.
    cReportValue number;
    // Zero-based offset of the first character, used to place error messages.
    int pos = 0;
};

// Arity of the functions: minimum and maximum arguments.
struct FunctionInfo {
    int minArgs;
    int maxArgs;
    // True when the value comes from Context::aggregate; such a call may name a group as its
    // second argument.
    bool aggregate;
};

// Keys are upper case because primary() looks names up after toUpper(). A function added here also
// needs a branch in call(), or it parses and then evaluates to Null; a new aggregate also has to
// be named in isAggregate().
const QHash<QString, FunctionInfo>& functions()
{
    static const QHash<QString, FunctionInfo> f = {
        {QStringLiteral("DATE"), {3, 3, false}},      {QStringLiteral("IIF"), {3, 3, false}},
        {QStringLiteral("CHOOSE"), {2, 64, false}},   {QStringLiteral("CHR"), {1, 1, false}},
        {QStringLiteral("ISNULL"), {1, 1, false}},    {QStringLiteral("TOTEXT"), {1, 2, false}},
        {QStringLiteral("LEFT"), {2, 2, false}},      {QStringLiteral("RIGHT"), {2, 2, false}},
        {QStringLiteral("MID"), {2, 3, false}},       {QStringLiteral("LEN"), {1, 1, false}},
        {QStringLiteral("TRIM"), {1, 1, false}},      {QStringLiteral("UPPERCASE"), {1, 1, false}},
        {QStringLiteral("LOWERCASE"), {1, 1, false}}, {QStringLiteral("ROUND"), {1, 2, false}},
        {QStringLiteral("ABS"), {1, 1, false}},       {QStringLiteral("YEAR"), {1, 1, false}},
        {QStringLiteral("MONTH"), {1, 1, false}},     {QStringLiteral("DAY"), {1, 1, false}},
        {QStringLiteral("SUM"), {1, 2, true}},        {QStringLiteral("COUNT"), {1, 2, true}},
        {QStringLiteral("RUNNINGSUM"), {1, 2, true}},
    };
    return f;
}

// Words that stand for a value without parentheses. They are tested before the functions, and the
// upper-case form is what Context::special receives.
const QSet<QString>& specials()
{
    static const QSet<QString> s = {QStringLiteral("PAGENUMBER"), QStringLiteral("TOTALPAGECOUNT"),
                                    QStringLiteral("PRINTDATE"), QStringLiteral("PRINTTIME"),
                                    QStringLiteral("RECORDNUMBER")};
    return s;
}

// Letters are Unicode letters, so accented names pass. Blanks and dots do not, which is why a
// second dot in a field reference is rejected.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Recursive descent with one token of lookahead in m_tok. Each grammar method starts on the first
// token of its construct and leaves m_tok on the first token after it. A null result means that an
// error is already recorded in m_error, so callers just pass the null upwards.
class Parser
{
public:
    Parser(const QString& text, int* nextSlot) : m_s(text), m_nextSlot(nextSlot) {}

    // The grammar stops at the first token it cannot use, so a text like "1 2" gives a valid tree
    // for "1" and a leftover token. That leftover is turned into an error here.
    ExprPtr parseAll(QString* error)
    {
        if (!next()) {
            *error = m_error;
            return nullptr;
        }
        ExprPtr e = orExpr();
        if (e && m_tok.type != Token::End)
            fail(QStringLiteral("testo inatteso"));
        // Testing m_error rather than the tree matters: with leftover text the tree exists and
        // must still be refused. The position is shown counting from one.
        if (!m_error.isEmpty()) {
            *error = m_error + QStringLiteral(" (posizione %1)").arg(m_errPos + 1);
            return nullptr;
        }
        return e;
    }

private:
    // A reference, not a copy: the text has to outlive the parser.
    const QString& m_s;
    // Counter shared by the formulas of one definition; null when the caller wants no slots.
    int* m_nextSlot;
    qsizetype m_i = 0;
    Token m_tok;
    QString m_error;
    int m_errPos = 0;

    // Keeps the first message, since later ones are usually consequences of it. Returning a null
    // ExprPtr lets grammar methods report and leave in one statement.
    ExprPtr fail(const QString& msg)
    {
        if (m_error.isEmpty()) {
            m_error = msg;
            m_errPos = m_tok.pos;
        }
        return nullptr;
    }

    // Overwrites without checking for an earlier error. advance() makes that harmless, because it
    // does not call the lexer once an error is recorded.
    bool lexFail(const QString& msg, qsizetype pos)
    {
        m_error = msg;
        m_errPos = int(pos);
        return false;
    }

    // Reads one token into m_tok and moves m_i past it. False means a lexical error; the end of
    // the text is a success that leaves an End token.
    bool next()
    {
        const qsizetype n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace())
            ++m_i;
        m_tok = Token();
        m_tok.pos = int(m_i);
        if (m_i >= n)
            return true;
        const QChar c = m_s[m_i];
        // Braces hold either "@name", a formula, or "table.column", a field. "{Anagrafiche.RID}"
        // gives table "Anagrafiche" and column "RID"; blanks around the parts are trimmed.
        if (c == u'{') {
            const qsizetype close = m_s.indexOf(u'}', m_i + 1);
            if (close < 0)
                return lexFail(QStringLiteral("manca la '}'"), m_i);
            const QString inner = m_s.mid(m_i + 1, close - m_i - 1).trimmed();
            m_i = close + 1;
            if (inner.startsWith(u'@')) {
                const QString name = inner.mid(1).trimmed();
                // The empty test is needed on its own because all_of is true for an empty range.
                if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isNameChar))
                    return lexFail(QStringLiteral("nome di formula non valido: {") + inner + u'}', m_tok.pos);
                m_tok.type = Token::FormulaRef;
                m_tok.text = name;
                return true;
            }
            // Without a dot both parts stay empty and the check below refuses the reference, so a
            // column must be written with its table.
            const qsizetype dot = inner.indexOf(u'.');
            const QString t = dot < 0 ? QString() : inner.left(dot).trimmed();
            const QString f = dot < 0 ? QString() : inner.mid(dot + 1).trimmed();
            if (t.isEmpty() || f.isEmpty() || !std::all_of(t.begin(), t.end(), isNameChar)
                || !std::all_of(f.begin(), f.end(), isNameChar))
                return lexFail(QStringLiteral("campo non valido: {") + inner + u'}', m_tok.pos);
            m_tok.type = Token::Field;
            m_tok.table = t;
            m_tok.column = f;
            return true;
        }
        // Either quote character may open a text and the same one must close it; the other kind is
        // an ordinary character inside. A doubled quote stands for one: 'L''Angolo' is read as
        // L'Angolo.
        if (c == u'\'' || c == u'"') {
            QString v;
            qsizetype j = m_i + 1;
            for (;;) {
                if (j >= n)
                    return lexFail(QStringLiteral("testo non chiuso"), m_i);
                if (m_s[j] == c) {
                    if (j + 1 < n && m_s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += m_s[j++];
            }
            m_i = j + 1;
            m_tok.type = Token::Text;
            m_tok.text = v;
            return true;
        }
        // A sign is not part of the number: "-1" arrives as a symbol and a number and is joined in
        // unary(). A leading dot counts only when a digit follows, as in ".5".
        if (c.isDigit() || (c == u'.' && m_i + 1 < n && m_s[m_i + 1].isDigit())) {
            qsizetype j = m_i;
            while (j < n && m_s[j].isDigit())
                ++j;
            bool frac = false;
            if (j < n && m_s[j] == u'.') {
                frac = true;
                ++j;
                while (j < n && m_s[j].isDigit())
                    ++j;
            }
            const QString num = m_s.mid(m_i, j - m_i);
            m_i = j;
            m_tok.type = Token::Number;
            bool ok = false;
            // Digits without a point become an Integer, which keeps whole-number arithmetic exact.
            // If they do not fit qint64, the same digits are tried as Currency below.
            if (!frac) {
                const qint64 v = num.toLongLong(&ok);
                if (ok) {
                    m_tok.number = cReportValue::integer(v);
                    return true;
                }
            }
            const Currency cur = Currency::fromString(num, &ok);
            if (!ok)
                return lexFail(QStringLiteral("numero non valido: ") + num, m_tok.pos);
            m_tok.number = cReportValue::number(cur);
            return true;
        }
        // Keywords, function names and specials all arrive as Ident; the grammar decides by
        // position which of them a word is.
        if (c.isLetter() || c == u'_') {
            qsizetype j = m_i;
            while (j < n && isNameChar(m_s[j]))
                ++j;
            m_tok.type = Token::Ident;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return true;
        }
        // Two-character operators go first, otherwise "<=" would be read as "<" followed by a
        // stray "=".
        static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString& s : two) {
            if (m_s.mid(m_i, 2) == s) {
                m_tok.type = Token::Sym;
                m_tok.text = s;
                m_i += 2;
                return true;
            }
        }
        if (QStringLiteral("=<>+-*/&()[],").contains(c)) {
            m_tok.type = Token::Sym;
            m_tok.text = c;
            ++m_i;
            return true;
        }
        return lexFail(QStringLiteral("carattere non ammesso: ") + c, m_i);
    }

    // Keywords are compared without regard to case, so "AND", "And" and "and" are the same.
    bool isKeyword(const char* kw) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isSym(const char* s) const { return m_tok.type == Token::Sym && m_tok.text == QLatin1String(s); }
    // Refuses to move on after an error, so the first message and its position survive.
    bool advance()
    {
        if (!m_error.isEmpty())
            return false;
        return next();
    }
    // False either because the symbol is missing or because the token after it cannot be read;
    // both cases have recorded a message.
    bool expectSym(const char* s)
    {
        if (!isSym(s)) {
            fail(QStringLiteral("atteso '%1'").arg(QLatin1String(s)));
            return false;
        }
        return advance();
    }

    // The node's other members keep their defaults; the NULL literal in primary() relies on that
    // for its value.
    static ExprPtr node(Kind k)
    {
        auto e = std::make_shared<cExprNode>();
        e->kind = k;
        return e;
    }
    static ExprPtr binary(Op op, ExprPtr a, ExprPtr b)
    {
        auto e = node(Kind::Binary);
        e->op = op;
        e->kids = {std::move(a), std::move(b)};
        return e;
    }

    // Lowest precedence. "a or b and c" becomes Or(a, And(b, c)), because each operand is a whole
    // and-chain. The loop makes repeated operators group from the left.
    ExprPtr orExpr()
    {
        ExprPtr l = andExpr();
        while (l && isKeyword("or")) {
            if (!advance()) return nullptr;
            ExprPtr r = andExpr();
            if (!r) return nullptr;
            l = binary(Op::Or, l, r);
        }
        return l;
    }

    ExprPtr andExpr()
    {
        ExprPtr l = notExpr();
        while (l && isKeyword("and")) {
            if (!advance()) return nullptr;
            ExprPtr r = notExpr();
            if (!r) return nullptr;
            l = binary(Op::And, l, r);
        }
        return l;
    }

    // Sits below "and" and above the comparisons: "not a = b and c" is read as And(Not(a = b), c).
    // The recursion allows "not not a".
    ExprPtr notExpr()
    {
        if (isKeyword("not")) {
            if (!advance()) return nullptr;
            ExprPtr inner = notExpr();
            if (!inner) return nullptr;
            auto e = node(Kind::Not);
            e->kids = {inner};
            return e;
        }
        return comparison();
    }

    // Takes at most one comparison and does not loop. In "a = b = c" the second "=" is left over
    // and parseAll reports it as unexpected text.
    ExprPtr comparison()
    {
        ExprPtr l = additive();
        if (!l)
            return nullptr;
        static const QHash<QString, Op> ops = {{QStringLiteral("="), Op::Eq},  {QStringLiteral("<>"), Op::Ne},
                                               {QStringLiteral("<"), Op::Lt},  {QStringLiteral(">"), Op::Gt},
                                               {QStringLiteral("<="), Op::Le}, {QStringLiteral(">="), Op::Ge}};
        if (m_tok.type == Token::Sym && ops.contains(m_tok.text)) {
            const Op op = ops.value(m_tok.text);
            if (!advance()) return nullptr;
            ExprPtr r = additive();
            if (!r) return nullptr;
            return binary(op, l, r);
        }
        // Two forms share the keyword: "x in [a, b]" for a list and "x in a to b" for a range.
        if (isKeyword("in")) {
            if (!advance()) return nullptr;
            if (isSym("[")) {
                if (!advance()) return nullptr;
                auto e = node(Kind::InList);
                // The tested value is child 0 and the items follow from 1; evaluate() depends on
                // this layout.
                e->kids.push_back(l);
                // An empty list "[]" is accepted and matches nothing when evaluated.
                if (!isSym("]")) {
                    for (;;) {
                        ExprPtr item = additive();
                        if (!item) return nullptr;
                        e->kids.push_back(item);
                        if (isSym(",")) {
                            if (!advance()) return nullptr;
                            continue;
                        }
                        break;
                    }
                }
                if (!expectSym("]")) return nullptr;
                return e;
            }
            // The bounds are additive expressions, so they stop by themselves at "to", which no
            // rule at that level consumes.
            ExprPtr lo = additive();
            if (!lo) return nullptr;
            if (!isKeyword("to"))
                return fail(QStringLiteral("atteso 'to'"));
            if (!advance()) return nullptr;
            ExprPtr hi = additive();
            if (!hi) return nullptr;
            auto e = node(Kind::InRange);
            // Order matters to evaluate(): tested value, lower bound, upper bound.
            e->kids = {l, lo, hi};
            return e;
        }
        if (isKeyword("like")) {
            if (!advance()) return nullptr;
            ExprPtr pat = additive();
            if (!pat) return nullptr;
            auto e = node(Kind::Like);
            e->kids = {l, pat};
            return e;
        }
        return l;
    }

    // "&" has the same rank as "+" and "-", and all group from the left: 1 + 2 & 'a' adds first
    // and then joins, giving the text "3a".
    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        while (l && (isSym("+") || isSym("-") || isSym("&"))) {
            const Op op = isSym("+") ? Op::Add : (isSym("-") ? Op::Sub : Op::Concat);
            if (!advance()) return nullptr;
            ExprPtr r = multiplicative();
            if (!r) return nullptr;
            l = binary(op, l, r);
        }
        return l;
    }

    // Binds tighter than additive(), so 2 + 3 * 4 is Add(2, Mul(3, 4)).
    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        while (l && (isSym("*") || isSym("/"))) {
            const Op op = isSym("*") ? Op::Mul : Op::Div;
            if (!advance()) return nullptr;
            ExprPtr r = unary();
            if (!r) return nullptr;
            l = binary(op, l, r);
        }
        return l;
    }

    // Binds tighter than "*", so -2 * 3 is (-2) * 3. Repeated signs recurse: in "--1" the inner
    // call yields the literal -1 and the outer one turns it back into 1.
    ExprPtr unary()
    {
        if (isSym("-")) {
            if (!advance()) return nullptr;
            ExprPtr inner = unary();
            if (!inner) return nullptr;
            // A negative number is a literal ("{Anagrafiche.RID}=-1").
            if (inner->kind == Kind::Literal && inner->value.isNumeric()) {
                // The literal can be changed in place because this parser has just created it and
                // nobody else holds it yet. An Integer stays an Integer.
                const cReportValue& v = inner->value;
                inner->value = v.type() == cReportValue::Type::Integer ? cReportValue::integer(-v.toInteger())
                                                                       : cReportValue::number(-v.toNumber());
                return inner;
            }
            auto e = node(Kind::Neg);
            e->kids = {inner};
            return e;
        }
        return primary();
    }

    // Handles the operands that need no precedence: literals, fields, formulas, specials, calls
    // and parenthesised expressions. Words that are not symbols or literals in the switch are
    // resolved after it.
    ExprPtr primary()
    {
        switch (m_tok.type) {
        case Token::End:
            return fail(QStringLiteral("formula incompleta"));
        case Token::Number: {
            auto e = node(Kind::Literal);
            e->value = m_tok.number;
            if (!advance()) return nullptr;
            return e;
        }
        case Token::Text: {
            auto e = node(Kind::Literal);
            e->value = cReportValue::text(m_tok.text);
            if (!advance()) return nullptr;
            return e;
        }
        case Token::Field: {
            auto e = node(Kind::Field);
            e->table = m_tok.table;
            e->name = m_tok.column;
            // Numbers are given per occurrence: a field written twice takes two slots. They are
            // taken while parsing, so a formula that fails later has still advanced the counter.
            if (m_nextSlot)
                e->slot = (*m_nextSlot)++;
            if (!advance()) return nullptr;
            return e;
        }
        case Token::FormulaRef: {
            auto e = node(Kind::Formula);
            e->name = m_tok.text;
            if (!advance()) return nullptr;
            return e;
        }
        case Token::Sym:
            if (isSym("(")) {
                if (!advance()) return nullptr;
                // Restarts at the lowest precedence. No node is kept for the parentheses, as the
                // shape of the tree already expresses them.
                ExprPtr e = orExpr();
                if (!e) return nullptr;
                if (!expectSym(")")) return nullptr;
                return e;
            }
            return fail(QStringLiteral("simbolo inatteso: ") + m_tok.text);
        case Token::Ident:
            break;
        }
        // Constants, specials and functions are matched in upper case; error messages show the
        // word as it was typed.
        const QString word = m_tok.text.toUpper();
        if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE")) {
            auto e = node(Kind::Literal);
            e->value = cReportValue::boolean(word == QLatin1String("TRUE"));
            if (!advance()) return nullptr;
            return e;
        }
        if (word == QLatin1String("NULL")) {
            // No value is assigned: a literal with a default cReportValue is the Null.
            auto e = node(Kind::Literal);
            if (!advance()) return nullptr;
            return e;
        }
        if (specials().contains(word)) {
            auto e = node(Kind::Special);
            e->name = word;
            if (!advance()) return nullptr;
            return e;
        }
        // The iterator stays valid while the arguments are parsed, nested calls included, because
        // the table is static and constant.
        const auto fi = functions().constFind(word);
        if (fi == functions().constEnd())
            return fail(QStringLiteral("nome sconosciuto: ") + m_tok.text);
        if (!advance()) return nullptr;
        if (!expectSym("(")) return nullptr;
        auto e = node(Kind::Call);
        e->name = word;
        if (!isSym(")")) {
            for (;;) {
                // Arguments are full expressions, so IIf({T.A} = 1 or {T.B} = 2, ...) needs no
                // inner parentheses.
                ExprPtr a = orExpr();
                if (!a) return nullptr;
                e->kids.push_back(a);
                if (isSym(",")) {
                    if (!advance()) return nullptr;
                    continue;
                }
                break;
            }
        }
        if (!expectSym(")")) return nullptr;
        const int n = int(e->kids.size());
        // This check is what allows call() to read the required children by index. Tables of
        // minimum and maximum must therefore agree with what call() uses.
        if (n < fi->minArgs || n > fi->maxArgs)
            return fail(QStringLiteral("numero di argomenti errato per ") + word);
        // Sum({T.A}, 'G') leaves one child, the field, and moves "G" into groupName. The group has
        // to be a text literal because it is a name fixed when the formula is read, not a value
        // that could change by row.
        if (fi->aggregate && n == 2) {
            const ExprPtr& g = e->kids[1];
            if (g->kind != Kind::Literal || g->value.type() != cReportValue::Type::Text)
                return fail(QStringLiteral("il gruppo di ") + word + QStringLiteral(" va scritto come testo"));
            e->groupName = g->value.toText();
            e->kids.pop_back();
        }
        // Date (y, m, d) of numbers is a literal: an impossible day is an
        // error of the formula, not a silent Null.
        if (word == QLatin1String("DATE")) {
            // Negative arguments count as constants too, since unary() has folded them. Date(2023,
            // 2, 30) is therefore refused here, while a Date with a field among its arguments
            // remains a call and is computed for each evaluation.
            bool constant = true;
            for (const auto& k : e->kids)
                constant = constant && k->kind == Kind::Literal && k->value.type() == cReportValue::Type::Integer;
            if (constant) {
                const QDate d(int(e->kids[0]->value.toInteger()), int(e->kids[1]->value.toInteger()),
                              int(e->kids[2]->value.toInteger()));
                if (!d.isValid())
                    return fail(QStringLiteral("data inesistente"));
                auto lit = node(Kind::Literal);
                lit->value = cReportValue::date(d);
                return lit;
            }
        }
        return e;
    }
};

// The order of the tests is the rule set: joining, then Null, then text addition, then dates, and
// plain numbers last. Moving the number branch up would bypass the meanings "+" and "-" have for
// texts and days.
cReportValue arithmetic(Op op, const cReportValue& a, const cReportValue& b)
{
    using T = cReportValue::Type;
    if (op == Op::Concat)
        return cReportValue::text(a.toText() + b.toText());
    // Null spreads through arithmetic, with one exception: "+" with a text on either side still
    // joins, so an empty field does not wipe out a composed line.
    if (a.isNull() || b.isNull())
        return op == Op::Add && (a.type() == T::Text || b.type() == T::Text)
            ? cReportValue::text(a.toText() + b.toText())
            : cReportValue();
    if (op == Op::Add && (a.type() == T::Text || b.type() == T::Text))
        return cReportValue::text(a.toText() + b.toText());
    // A day plus or minus a number of days.
    if (a.isDateLike() && b.isNumeric() && (op == Op::Add || op == Op::Sub)) {
        // Whole days are added through a date-time, and the result returns to the left operand's
        // type: a Date stays a Date and a date-time keeps its time of day.
        const qint64 days = b.toInteger();
        const QDateTime dt = a.toDateTime().addDays(op == Op::Add ? days : -days);
        return a.type() == T::Date ? cReportValue::date(dt.date()) : cReportValue::dateTime(dt);
    }
    // The difference counts calendar days and ignores the time: Date(2024, 3, 1) - Date(2024, 2,
    // 28) is 2, because 2024 has a 29 February.
    if (a.isDateLike() && b.isDateLike() && op == Op::Sub)
        return cReportValue::integer(b.toDate().daysTo(a.toDate()));
    bool okA = false, okB = false;
    const Currency x = a.toNumber(&okA);
    const Currency y = b.toNumber(&okB);
    if (!okA || !okB)
        return {};
    // Two Integers give an Integer for "+", "-" and "*"; any other mix is computed in Currency.
    // Division does not use this flag, so 7 / 2 is not cut to a whole number.
    const bool whole = a.type() == T::Integer && b.type() == T::Integer;
    switch (op) {
    case Op::Add:
        return whole ? cReportValue::integer(a.toInteger() + b.toInteger()) : cReportValue::number(x + y);
    case Op::Sub:
        return whole ? cReportValue::integer(a.toInteger() - b.toInteger()) : cReportValue::number(x - y);
    case Op::Mul:
        return whole ? cReportValue::integer(a.toInteger() * b.toInteger()) : cReportValue::number(x * y);
    case Op::Div:
        // Division by zero yields Null, so one bad row leaves a blank value instead of stopping
        // the report.
        if (y.isZero())
            return {};
        return cReportValue::number(x / y);
    default:
        return {};
    }
}

// When the two values have no order between them the answer is false for all six operators, "<>"
// included. So "a <> b" and "not (a = b)" can differ: in that case the first is false and the
// second true.
bool compareOp(Op op, const cReportValue& a, const cReportValue& b)
{
    const std::optional<int> c = compareReportValues(a, b);
    if (!c)
        return false;
    switch (op) {
    case Op::Eq: return *c == 0;
    case Op::Ne: return *c != 0;
    case Op::Lt: return *c < 0;
    case Op::Gt: return *c > 0;
    case Op::Le: return *c <= 0;
    case Op::Ge: return *c >= 0;
    default: return false;
    }
}

QString textArg(const cExprNode& e, int i, const cReportExpr::Context& ctx)
{
    return cReportExpr::evaluate(*e.kids[size_t(i)], ctx).toText();
}

// The caller must look at ok before using the result, as a value that cannot be converted still
// returns a number.
qint64 intArg(const cExprNode& e, int i, const cReportExpr::Context& ctx, bool* ok)
{
    return cReportExpr::evaluate(*e.kids[size_t(i)], ctx).toInteger(ok);
}

// Expects a node that passed the parser: upper-case name and checked number of arguments.
// Arguments that cannot be converted generally end in Null rather than an error, since evaluation
// has no channel for messages.
cReportValue call(const cExprNode& e, const cReportExpr::Context& ctx)
{
    const QString& f = e.name;
    // Aggregates are handed over as whole nodes, not evaluated arguments, because the context has
    // to apply the argument to rows other than the current one.
    if (f == QLatin1String("SUM") || f == QLatin1String("COUNT") || f == QLatin1String("RUNNINGSUM"))
        return ctx.aggregate(e);
    // Just the chosen branch is evaluated, so IIf can guard an expression that makes no sense for
    // the other case.
    if (f == QLatin1String("IIF"))
        return cReportExpr::test(e.kids[0], ctx) ? cReportExpr::evaluate(*e.kids[1], ctx)
                                                  : cReportExpr::evaluate(*e.kids[2], ctx);
    if (f == QLatin1String("CHOOSE")) {
        bool ok = false;
        const qint64 i = intArg(e, 0, ctx, &ok);
        // Child 0 is the selector, so the one-based choice is also the child index: Choose(2, 'a',
        // 'b') reads child 2, "b". A selector of 0 or 3 there gives Null.
        if (!ok || i < 1 || i >= qint64(e.kids.size()))
            return {};
        return cReportExpr::evaluate(*e.kids[size_t(i)], ctx);
    }
    if (f == QLatin1String("ISNULL"))
        return cReportValue::boolean(cReportExpr::evaluate(*e.kids[0], ctx).isNull());
    if (f == QLatin1String("DATE")) {
        bool a = false, b = false, c = false;
        const qint64 y = intArg(e, 0, ctx, &a), m = intArg(e, 1, ctx, &b), d = intArg(e, 2, ctx, &c);
        if (!a || !b || !c)
            return {};
        return cReportValue::date(QDate(int(y), int(m), int(d)));
    }
    if (f == QLatin1String("CHR")) {
        bool ok = false;
        const qint64 code = intArg(e, 0, ctx, &ok);
        // The upper limit is the last Unicode code point. Building the text from UCS-4 lets codes
        // above 0xFFFF become a surrogate pair.
        if (!ok || code < 0 || code > 0x10FFFF)
            return {};
        const char32_t ch = char32_t(code);
        return cReportValue::text(QString::fromUcs4(&ch, 1));
    }
    if (f == QLatin1String("TOTEXT")) {
        const cReportValue v = cReportExpr::evaluate(*e.kids[0], ctx);
        return cReportValue::text(e.kids.size() > 1 ? v.format(textArg(e, 1, ctx)) : v.format());
    }
    if (f == QLatin1String("LEFT") || f == QLatin1String("RIGHT")) {
        bool ok = false;
        const QString s = textArg(e, 0, ctx);
        const qint64 n = intArg(e, 1, ctx, &ok);
        // A negative count gives Null. A count longer than the text returns the whole text, as
        // QString's left() and right() do.
        if (!ok || n < 0)
            return {};
        return cReportValue::text(f == QLatin1String("LEFT") ? s.left(n) : s.right(n));
    }
    if (f == QLatin1String("MID")) {
        bool ok = false, ok2 = true;
        const QString s = textArg(e, 0, ctx);
        const qint64 start = intArg(e, 1, ctx, &ok);
        // -1 marks an omitted length and means "to the end"; ok2 starts true so that the missing
        // argument does not count as a failed conversion.
        const qint64 n = e.kids.size() > 2 ? intArg(e, 2, ctx, &ok2) : -1;
        if (!ok || !ok2 || start < 1)
            return {};
        // Positions count from one in formulas and from zero in QString: Mid('abcdef', 3, 2)
        // becomes mid(2, 2), which is "cd". A start beyond the end gives an empty text.
        return cReportValue::text(s.mid(start - 1, n < 0 ? -1 : n));
    }
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    if (f == QLatin1String("LEN"))
        return cReportValue::integer(textArg(e, 0, ctx).size());
    if (f == QLatin1String("TRIM"))
        return cReportValue::text(textArg(e, 0, ctx).trimmed());
    if (f == QLatin1String("UPPERCASE"))
        return cReportValue::text(textArg(e, 0, ctx).toUpper());
    if (f == QLatin1String("LOWERCASE"))
        return cReportValue::text(textArg(e, 0, ctx).toLower());
    if (f == QLatin1String("ROUND") || f == QLatin1String("ABS")) {
        const cReportValue v = cReportExpr::evaluate(*e.kids[0], ctx);
        bool ok = false;
        Currency c = v.toNumber(&ok);
        if (!ok || v.isNull())
            return {};
        if (f == QLatin1String("ABS")) {
            // Keeps the Integer type, so later arithmetic on the result stays whole.
            if (v.type() == cReportValue::Type::Integer)
                return cReportValue::integer(qAbs(v.toInteger()));
            return cReportValue::number(c < Currency(0) ? -c : c);
        }
        bool okN = true;
        const qint64 n = e.kids.size() > 1 ? intArg(e, 1, ctx, &okN) : 0;
        if (!okN)
            return {};
        // The number of decimals is brought into 0 to 4 rather than refused: Round(x, 9) rounds to
        // 4 and Round(x, -1) to 0. Without a second argument it rounds to units.
        return cReportValue::number(c.rounded(int(qBound(qint64(0), n, qint64(4)))));
    }
    if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
        const QDate d = cReportExpr::evaluate(*e.kids[0], ctx).toDate();
        if (!d.isValid())
            return {};
        return cReportValue::integer(f == QLatin1String("YEAR") ? d.year()
                                     : f == QLatin1String("MONTH") ? d.month() : d.day());
    }
    return {};
}

} // namespace

namespace cReportExpr {

// A blank text returns null with an empty error, while a faulty one returns null with a message.
// Callers have to look at the message to tell "no condition" from "wrong condition".
ExprPtr parse(const QString& text, QString* error, int* nextSlot)
{
    QString dummy;
    QString& err = error ? *error : dummy;
    err.clear();
    if (text.trimmed().isEmpty())
        return nullptr;
    Parser p(text, nextSlot);
    return p.parseAll(&err);
}

// Lists the nodes depth first, one entry per occurrence, including fields inside aggregate
// arguments. The pointers are owned by the tree and must not outlive it; out is appended to, not
// cleared.
void fields(const ExprPtr& e, std::vector<cExprNode*>& out)
{
    if (!e)
        return;
    if (e->kind == Kind::Field)
        out.push_back(e.get());
    for (const auto& k : e->kids)
        fields(k, out);
}

// Collects the names written in this tree, repeats included, and does not follow them into the
// formulas they name. A search for cycles or indirect use has to do that itself.
void formulaRefs(const ExprPtr& e, QStringList& out)
{
    if (!e)
        return;
    if (e->kind == Kind::Formula)
        out << e->name;
    for (const auto& k : e->kids)
        formulaRefs(k, out);
}

bool isAggregate(const cExprNode& n)
{
    return n.kind == Kind::Call
        && (n.name == QLatin1String("SUM") || n.name == QLatin1String("COUNT") || n.name == QLatin1String("RUNNINGSUM"));
}

// An outer aggregate comes before one nested in its argument, since the node is listed before its
// children are visited.
void aggregates(const ExprPtr& e, std::vector<cExprNode*>& out)
{
    if (!e)
        return;
    if (isAggregate(*e))
        out.push_back(e.get());
    for (const auto& k : e->kids)
        aggregates(k, out);
}

// Keeps the part of a condition that can be judged with the known tables. With A known and B not,
// "{A.x} = 1 and {B.y} = 2" becomes "{A.x} = 1", while the same with "or" becomes null, because
// the missing half might have been true. A null result means no condition, which test() takes as
// true.
ExprPtr pruneTables(const ExprPtr& e, const std::function<bool(const QString&)>& known)
{
    if (!e)
        return nullptr;
    if (e->kind == Kind::Binary && (e->op == Op::And || e->op == Op::Or)) {
        ExprPtr a = pruneTables(e->kids[0], known);
        ExprPtr b = pruneTables(e->kids[1], known);
        if (e->op == Op::And) {
            if (!a) return b;
            if (!b) return a;
        } else if (!a || !b) {
            return nullptr;
        }
        // Copying keeps the caller's tree unchanged. The copy is shallow: untouched branches, with
        // their field nodes and slots, are shared by both trees.
        auto copy = std::make_shared<cExprNode>(*e);
        copy->kids = {a, b};
        return copy;
    }
    if (e->kind == Kind::Not) {
        ExprPtr a = pruneTables(e->kids[0], known);
        if (!a)
            return nullptr;
        auto copy = std::make_shared<cExprNode>(*e);
        copy->kids = {a};
        return copy;
    }
    // Anything other than and, or and not is kept or dropped as a whole, so one unknown field
    // removes the entire comparison. References to named formulas are not looked into here.
    std::vector<cExprNode*> fs;
    fields(e, fs);
    for (const cExprNode* f : fs)
        if (!known(f->table))
            return nullptr;
    return e;
}

// Recursive and without side effects of its own; the tree is not modified, so one tree can be
// evaluated again for each row with a different context state.
cReportValue evaluate(const cExprNode& e, const Context& ctx)
{
    switch (e.kind) {
    case Kind::Literal:
        return e.value;
    case Kind::Field:
        return ctx.field(e);
    case Kind::Formula:
        return ctx.formula(e.name);
    case Kind::Special:
        return ctx.special(e.name);
    case Kind::Not:
        return cReportValue::boolean(!test(e.kids[0], ctx));
    case Kind::Neg: {
        const cReportValue v = evaluate(*e.kids[0], ctx);
        // Integers are negated as such; other types go through Currency, and whatever is Null or
        // not a number gives Null.
        if (v.type() == cReportValue::Type::Integer)
            return cReportValue::integer(-v.toInteger());
        bool ok = false;
        const Currency c = v.toNumber(&ok);
        return ok && !v.isNull() ? cReportValue::number(-c) : cReportValue();
    }
    case Kind::Binary:
        switch (e.op) {
        case Op::Or:
            // C++ short-circuiting applies: the right side is not evaluated when the left one
            // decides, and the context is not asked for its fields. The same holds for "and"
            // below.
            return cReportValue::boolean(test(e.kids[0], ctx) || test(e.kids[1], ctx));
        case Op::And:
            return cReportValue::boolean(test(e.kids[0], ctx) && test(e.kids[1], ctx));
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge:
            return cReportValue::boolean(compareOp(e.op, evaluate(*e.kids[0], ctx), evaluate(*e.kids[1], ctx)));
        default:
            return arithmetic(e.op, evaluate(*e.kids[0], ctx), evaluate(*e.kids[1], ctx));
        }
    case Kind::InList: {
        const cReportValue v = evaluate(*e.kids[0], ctx);
        // Items start at 1, after the tested value. The search stops at the first match, so later
        // items are not evaluated.
        for (size_t i = 1; i < e.kids.size(); ++i)
            if (compareOp(Op::Eq, v, evaluate(*e.kids[i], ctx)))
                return cReportValue::boolean(true);
        return cReportValue::boolean(false);
    }
    case Kind::InRange: {
        const cReportValue v = evaluate(*e.kids[0], ctx);
        // Both ends belong to the range: 5 in 1 to 5 is true. The bounds are not swapped, so 3 in
        // 5 to 1 is false.
        return cReportValue::boolean(compareOp(Op::Ge, v, evaluate(*e.kids[1], ctx))
                                     && compareOp(Op::Le, v, evaluate(*e.kids[2], ctx)));
    }
    case Kind::Like: {
        const cReportValue v = evaluate(*e.kids[0], ctx);
        const cReportValue p = evaluate(*e.kids[1], ctx);
        // Handled before the match because a pattern such as "*" would otherwise also accept a
        // missing value.
        if (v.isNull() || p.isNull())
            return cReportValue::boolean(false);
        return cReportValue::boolean(likeMatch(v.toText(), p.toText()));
    }
    case Kind::Call:
        return call(e, ctx);
    }
    return {};
}

bool test(const ExprPtr& e, const Context& ctx)
{
    // A missing condition counts as fulfilled, so an element without "visible" is shown and a
    // report without a filter keeps its rows.
    if (!e)
        return true;
    return evaluate(*e, ctx).toBool();
}

// "*" stands for any run of characters, even none, and "?" for exactly one. The whole text must
// match, without regard to case.
bool likeMatch(const QString& text, const QString& pattern)
{
    // Iterative glob with backtracking to the last '*'.
    const QString t = text.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    // star is the position of the last "*" in the pattern, -1 before any; mark is where the text
    // it swallows currently ends.
    qsizetype ti = 0, pi = 0, star = -1, mark = 0;
    while (ti < t.size()) {
        // A "*" in the pattern is kept out of the literal comparison, otherwise it would be used
        // up by a real "*" in the text and lose its meaning.
        if (pi < p.size() && (p[pi] == u'?' || (p[pi] != u'*' && p[pi] == t[ti]))) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'*') {
            star = pi++;
            mark = ti;
        } else if (star >= 0) {
            // Mismatch after a star: the star takes one more character and the rest of the pattern
            // is tried again. With "abcbd" and "a*bd" the "b" at 1 fails on "c", so the star grows
            // to "bc" and "bd" then matches at 3. Earlier stars need no retry, as the last one can
            // absorb whatever they could.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest; any other leftover pattern character makes the
    // match fail.
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

} // namespace cReportExpr

namespace {

// value := segment { '+' segment }, segment := 'text' | CHR(n) | number.
bool parseValueExpression(const QString& s, cReportValue* out)
{
    // False means the text does not follow the grammar as a whole. The output is written only on
    // success, so the caller can then try a looser reading.
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skip = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    // Two results are built side by side: acc joins all segments as text, single keeps the last
    // one with its type. A lone 12 thus stays an Integer, while 1+2 is joined into the text "12"
    // and not added.
    QString acc;
    int segments = 0;
    cReportValue single;
    for (;;) {
        skip();
        if (i >= n)
            return false;
        if (s[i] == u'\'') {
            QString v;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return false;
                // Within the value two apostrophes stand for one; a single one ends the segment.
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        v += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            i = j + 1;
            acc += v;
            single = cReportValue::text(v);
        } else if (s.mid(i, 3).compare(QLatin1String("CHR"), Qt::CaseInsensitive) == 0) {
            i += 3;
            skip();
            if (i >= n || s[i] != u'(')
                return false;
            const qsizetype close = s.indexOf(u')', i);
            if (close < 0)
                return false;
            bool ok = false;
            const int code = s.mid(i + 1, close - i - 1).trimmed().toInt(&ok);
            // The limit is one UTF-16 unit, because the code becomes a single QChar. The CHR of
            // formulas accepts the full Unicode range instead.
            if (!ok || code < 0 || code > 0xFFFF)
                return false;
            acc += QChar(code);
            single = cReportValue::text(QString(QChar(code)));
            i = close + 1;
        } else if (s[i].isDigit() || s[i] == u'-') {
            // The first character may be a minus sign; after it only digits and points are taken,
            // and Currency::fromString decides whether they form a number.
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            bool ok = false;
            const Currency c = Currency::fromString(s.mid(i, j - i), &ok);
            if (!ok)
                return false;
            // The point decides the type: "12" gives an Integer and "12.50" a Currency number. The
            // joined text keeps the digits as written.
            single = s.mid(i, j - i).contains(u'.') ? cReportValue::number(c)
                                                     : cReportValue::integer(s.mid(i, j - i).toLongLong());
            acc += s.mid(i, j - i);
            i = j;
        } else {
            return false;
        }
        ++segments;
        skip();
        if (i >= n)
            break;
        if (s[i] != u'+')
            return false;
        // After a "+" another segment is required: a trailing one brings the loop to the end of
        // the text and fails there.
        ++i;
    }
    *out = segments == 1 ? single : cReportValue::text(acc);
    return true;
}

} // namespace

// Never reports an error. It tries the strict grammar first, then the text between the outermost
// apostrophes, and at last takes the trimmed text as it stands.
cReportValue parseFormulaValue(const QString& valueText)
{
    cReportValue v;
    if (parseValueExpression(valueText, &v))
        return v;
    // A text whose own apostrophes were not doubled ('L'Angolo Srl').
    const qsizetype first = valueText.indexOf(u'\'');
    // Using the outermost pair keeps inner apostrophes: 'L'Angolo Srl' gives L'Angolo Srl. A
    // single apostrophe is no pair, so such a text falls through to the plain reading.
    const qsizetype last = valueText.lastIndexOf(u'\'');
    if (first >= 0 && last > first)
        return cReportValue::text(valueText.mid(first + 1, last - first - 1));
    return cReportValue::text(valueText.trimmed());
}

// Works in two passes: the first cuts the list into entries, the second splits each entry into
// name and value. Faulty entries are left out without a message; repeated names are all returned,
// in the order written.
QList<cFormulaValue> parseFormulaList(const QString& list)
{
    QList<cFormulaValue> out;
    // The entries are separated by the quote marker, but only outside a
    // quoted value: a description may hold the marker itself. Inside a value
    // a doubled apostrophe is an apostrophe; an apostrophe followed by
    // anything but an operator, the marker or the end is a raw one (the
    // callers double them, older texts may not) and stays in the value.
    QStringList entries;
    QString corrente;
    // The quote character that opened the current value; a null QChar means outside any quotes.
    QChar quote;
    // Tells whether the quote at i really closes the value, by looking at the next character that
    // is not a blank. In 'L'Angolo' the second apostrophe is followed by "A" and stays in the
    // value; the last one is followed by the end and closes it.
    const auto chiude = [&](qsizetype i) {
        qsizetype k = i + 1;
        while (k < list.size() && list.at(k).isSpace())
            ++k;
        return k >= list.size() || list.at(k) == u'+' || list.at(k) == u'&' || list.at(k) == QChar(0x00A4);
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (quote.isNull()) {
            if (c == QChar(0x00A4)) {
                entries << corrente;
                corrente.clear();
                continue;
            }
            if (c == u'\'' || c == u'"')
                quote = c;
        } else if (c == quote) {
            // Both quotes are copied and stepped over together. They must stay doubled here,
            // because parseFormulaValue turns them into one later.
            if (i + 1 < list.size() && list.at(i + 1) == quote) {
                corrente += c;
                corrente += list.at(++i);
                continue;
            }
            if (chiude(i))
                quote = QChar();
        }
        corrente += c;
    }
    // The last entry has no marker after it and would be lost without this line. For an empty list
    // it adds an empty entry, which is skipped below.
    entries << corrente;
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        // The first "=" divides the entry, so the value may contain further ones. An entry without
        // "=", or starting with it, has no name and is skipped.
        const qsizetype eq = entry.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = entry.left(eq).trimmed();
        // Names follow the same rule as in "{@name}", so an accepted name is one that a formula
        // can refer to.
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isNameChar))
            continue;
        out << cFormulaValue{name, parseFormulaValue(entry.mid(eq + 1))};
    }
    return out;
}
