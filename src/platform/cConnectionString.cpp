#include "cConnectionString.h"

namespace cConnectionString {

namespace {
struct Piece {
    QString key;
    QString value;
    qsizetype valueStart = 0; // position of the value's first character in the text
    qsizetype valueEnd = 0;   // one past its last character
};

QList<Piece> pieces(const QString& text)
{
    QList<Piece> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // key
        qsizetype eq = -1;
        qsizetype j = i;
        while (j < n && text[j] != u';' && text[j] != u'=')
            ++j;
        if (j >= n || text[j] == u';') {
            // an item without "=": keep it as a key with no value
            Piece p;
            p.key = text.mid(i, j - i).trimmed();
            p.valueStart = p.valueEnd = j;
            if (!p.key.isEmpty())
                out << p;
            i = j + 1;
            continue;
        }
        eq = j;
        Piece p;
        p.key = text.mid(i, eq - i).trimmed();
        qsizetype v = eq + 1;
        // skip blanks before a braced value
        qsizetype vs = v;
        while (vs < n && text[vs] == u' ')
            ++vs;
        if (vs < n && text[vs] == u'{') {
            QString val;
            qsizetype k = vs + 1;
            while (k < n) {
                if (text[k] == u'}') {
                    if (k + 1 < n && text[k + 1] == u'}') {
                        val += u'}';
                        k += 2;
                        continue;
                    }
                    break;
                }
                val += text[k];
                ++k;
            }
            p.value = val;
            p.valueStart = vs;
            p.valueEnd = qMin(k + 1, n);
            // up to the next ";"
            qsizetype e = p.valueEnd;
            while (e < n && text[e] != u';')
                ++e;
            out << p;
            i = e + 1;
        } else {
            qsizetype e = v;
            while (e < n && text[e] != u';')
                ++e;
            p.value = text.mid(v, e - v);
            p.valueStart = v;
            p.valueEnd = e;
            out << p;
            i = e + 1;
        }
    }
    return out;
}
}

Attributes parse(const QString& text)
{
    Attributes a;
    for (const Piece& p : pieces(text))
        a << qMakePair(p.key, p.value);
    return a;
}

QString value(const QString& text, const QString& key, bool* found)
{
    for (const Piece& p : pieces(text)) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return p.value;
        }
    }
    if (found) *found = false;
    return {};
}

QString quoteValue(const QString& value)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.startsWith(u' ')
        || value.endsWith(u' ')) {
        QString v = value;
        v.replace(u'}', QStringLiteral("}}"));
        return u'{' + v + u'}';
    }
    return value;
}

QString build(const Attributes& attributes)
{
    QStringList parts;
    for (const auto& a : attributes)
        parts << a.first + u'=' + quoteValue(a.second);
    return parts.join(u';');
}

QString maskPassword(const QString& text)
{
    // The stretches to hide, in text order: each password value whole. A
    // value written between quotes (Pwd="sec;ret4") runs to its closing
    // quote, a doubled quote standing for one, whatever ";" it holds.
    QList<QPair<qsizetype, qsizetype>> nascosti;
    qsizetype oltre = 0;
    for (const Piece& p : pieces(text)) {
        if (p.valueStart < oltre)
            continue;
        if (p.key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) != 0
            && p.key.compare(QLatin1String("Password"), Qt::CaseInsensitive) != 0)
            continue;
        qsizetype inizio = p.valueStart;
        qsizetype fine = p.valueEnd;
        qsizetype q = inizio;
        while (q < text.size() && text[q] == u' ')
            ++q;
        if (q < text.size() && (text[q] == u'"' || text[q] == u'\'')) {
            const QChar apice = text[q];
            qsizetype k = q + 1;
            while (k < text.size()) {
                if (text[k] == apice) {
                    if (k + 1 < text.size() && text[k + 1] == apice) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            // Without a closing quote the rest of the text is the password.
            fine = qMin(k + 1, text.size());
            inizio = q;
        }
        if (fine > inizio)
            nascosti << qMakePair(inizio, fine);
        oltre = fine;
    }
    QString out = text;
    // Replace from the end so that earlier positions stay valid.
    for (qsizetype i = nascosti.size() - 1; i >= 0; --i) {
        const qsizetype len = nascosti[i].second - nascosti[i].first;
        out.replace(nascosti[i].first, len, QString(qMax<qsizetype>(len, 3), u'*'));
    }
    return out;
}

}
