/*
 * Turns rich text into simple HTML or plain text in a single pass. convert() reads the input by
 * character and keeps the current formatting in a State, which it saves at each opening brace and
 * restores at the closing one. Visible characters go to a Writer together with that State, and the
 * Writer decides where tags open and close. Input without the RTF signature goes through the same
 * Writer as plain lines. finish() has to be the last call, as it closes open tags and wraps the
 * result.
 */
#include "cRtf.h"

#include <QList>
#include <QStringDecoder>

namespace {

struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false; // inside a destination that shows nothing
    int ucSkip = 1;    // characters that follow a \uN as its fallback
};

// Appends a character with the formatting it has, opening and closing tags
// only where the formatting changes.
class Writer
{
public:
    explicit Writer(bool html) : m_html(html) {}

    void put(QChar c, const State& s)
    {
        if (m_html) {
            // Tags are settled before the character is added, so it falls inside the right ones.
            // The characters that HTML would read as markup are escaped below, and a tab becomes
            // four hard spaces because HTML collapses ordinary white space.
            setFormat(s);
            switch (c.unicode()) {
            case '<': m_out += QStringLiteral("&lt;"); break;
            case '>': m_out += QStringLiteral("&gt;"); break;
            case '&': m_out += QStringLiteral("&amp;"); break;
            case '\t': m_out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"); break;
            default: m_out += c;
            }
        } else {
            m_out += c;
        }
    }
    void lineBreak()
    {
        if (m_html) {
            closeFormat();
            m_out += QStringLiteral("<br/>");
        } else {
            m_out += u'\n';
        }
    }
    void paragraph()
    {
        if (m_html) {
            // Inline tags must not span two paragraphs. The next put() opens them again, so bold
            // text stays bold across the break.
            closeFormat();
            m_out += QStringLiteral("</p><p>");
        } else {
            m_out += u'\n';
        }
    }
    QString finish()
    {
        if (!m_html) {
            // A closing \par would otherwise leave empty lines at the end of the plain text.
            while (m_out.endsWith(u'\n'))
                m_out.chop(1);
            return m_out;
        }
        closeFormat();
        QString body = QStringLiteral("<p>") + m_out + QStringLiteral("</p>");
        // Empty paragraphs get a hard space so that they keep their height. Text cannot be hit by
        // this replacement, because put() has escaped its angle brackets.
        body.replace(QStringLiteral("<p></p>"), QStringLiteral("<p>&nbsp;</p>"));
        return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
    }

private:
    bool m_html;
    QString m_out;
    State m_cur;
    bool m_open = false;

    void closeFormat()
    {
        if (!m_open)
            return;
        // Closes in the reverse of the order setFormat() opens, so the tags nest properly.
        if (m_cur.underline) m_out += QStringLiteral("</u>");
        if (m_cur.italic) m_out += QStringLiteral("</i>");
        if (m_cur.bold) m_out += QStringLiteral("</b>");
        m_open = false;
        m_cur = State();
    }
    void setFormat(const State& s)
    {
        // Any change closes all tags and opens the new set: going from bold to bold italic ends
        // the bold and starts it again before the italic.
        if (m_open && s.bold == m_cur.bold && s.italic == m_cur.italic && s.underline == m_cur.underline)
            return;
        closeFormat();
        if (s.bold) m_out += QStringLiteral("<b>");
        if (s.italic) m_out += QStringLiteral("<i>");
        if (s.underline) m_out += QStringLiteral("<u>");
        m_cur = s;
        m_open = true;
    }
};

QString convert(const QString& rtf, bool html)
{
    Writer w(html);
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        // Plain text: lines as they are.
        for (QChar c : rtf) {
            // Dropping CR makes a CR LF pair count as one line break.
            if (c == u'\r')
                continue;
            if (c == u'\n')
                w.lineBreak();
            else
                w.put(c, State());
        }
        return w.finish();
    }
    QList<State> stack;
    State st;
    QStringDecoder cp1252("windows-1252");
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    int pendingSkip = 0; // fallback characters of a \uN still to drop
    while (i < n) {
        const QChar c = rtf[i];
        if (c == u'{') {
            // The group starts with a copy of the outer state, so a skipped group hides its nested
            // groups too, and changes made inside it end at its brace.
            stack << st;
            ++i;
            // "{\*\dest ...}" and the tables never show.
            if (i + 1 < n && rtf[i] == u'\\' && rtf[i + 1] == u'*')
                st.skip = true;
            continue;
        }
        if (c == u'}') {
            // A closing brace without an opening one resets the formatting instead of reading an
            // empty stack.
            st = stack.isEmpty() ? State() : stack.takeLast();
            ++i;
            continue;
        }
        // Line ends in the source are only layout of the RTF itself; visible breaks come from
        // control words or an escaped line end.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            if (pendingSkip > 0)
                --pendingSkip;
            else if (!st.skip)
                w.put(c, st);
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n)
            break;
        const QChar d = rtf[i];
        if (d == u'\\' || d == u'{' || d == u'}') {
            if (!st.skip)
                w.put(d, st);
            ++i;
            continue;
        }
        if (d == u'\'') {
            // Two hex digits must follow the quote, and the step of three passes over quote and
            // digits even when they are unusable. The whole escape counts as one fallback
            // character.
            const bool ok = i + 2 < n;
            bool hexOk = false;
            const int code = ok ? rtf.mid(i + 1, 2).toInt(&hexOk, 16) : 0;
            i += 3;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (hexOk && !st.skip) {
                const char b = char(code);
                const QString s = cp1252.decode(QByteArray(&b, 1));
                for (QChar ch : s)
                    w.put(ch, st);
            }
            continue;
        }
        if (d == u'~') {
            if (!st.skip) w.put(QChar(0xA0), st);
            ++i;
            continue;
        }
        if (d == u'-' || d == u'_') {
            ++i;
            continue;
        }
        if (d == u'\r' || d == u'\n') {
            if (!st.skip) w.paragraph();
            ++i;
            continue;
        }
        // Other symbols are ignored. The star of "{\*" ends up here too, its group having been
        // marked as skipped at the brace.
        if (!d.isLetter()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && rtf[j].isLetter())
            ++j;
        const QString word = rtf.mid(i, j - i);
        QString param;
        bool hasParam = false;
        // The parameter is an optional minus and digits attached to the word, so "\b0" reads as
        // word "b" with 0.
        if (j < n && (rtf[j] == u'-' || rtf[j].isDigit())) {
            qsizetype k = j + 1;
            while (k < n && rtf[k].isDigit())
                ++k;
            param = rtf.mid(j, k - j);
            hasParam = true;
            j = k;
        }
        // One space after a control word is its delimiter and not text; a second one would be
        // shown.
        if (j < n && rtf[j] == u' ')
            ++j;
        i = j;
        const int p = param.toInt();
        // These destinations hide the rest of their group. They are tested before st.skip, whose
        // branch then ignores every other word, so nothing inside a hidden group writes text or
        // changes formatting.
        if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")
            || word == QLatin1String("stylesheet") || word == QLatin1String("info") || word == QLatin1String("pict")
            || word == QLatin1String("header") || word == QLatin1String("footer") || word == QLatin1String("generator"))
            st.skip = true;
        else if (st.skip)
            continue;
        else if (word == QLatin1String("par"))
            w.paragraph();
        else if (word == QLatin1String("line"))
            w.lineBreak();
        else if (word == QLatin1String("tab"))
            w.put(u'\t', st);
        else if (word == QLatin1String("b"))
            st.bold = !hasParam || p != 0;
        else if (word == QLatin1String("i"))
            st.italic = !hasParam || p != 0;
        else if (word == QLatin1String("ul"))
            st.underline = !hasParam || p != 0;
        else if (word == QLatin1String("ulnone"))
            st.underline = false;
        else if (word == QLatin1String("plain"))
            st.bold = st.italic = st.underline = false;
        else if (word == QLatin1String("uc"))
            st.ucSkip = qMax(0, p);
        else if (word == QLatin1String("u") && hasParam) {
            // RTF writes the code as a signed 16-bit number, so values above 32767 arrive
            // negative: -4000 stands for 61536.
            const int code = p < 0 ? p + 65536 : p;
            w.put(QChar(code), st);
            pendingSkip = st.ucSkip;
        }
    }
    return w.finish();
}

} // namespace

namespace cRtf {

QString toHtml(const QString& rtf) { return convert(rtf, true); }
QString toPlainText(const QString& rtf) { return convert(rtf, false); }

}
