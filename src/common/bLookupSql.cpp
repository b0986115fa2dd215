/*
 * Turns the base SELECT of a lookup into the statement to run: it adds a search condition, caps
 * the number of rows in the server's dialect, and finds the expression behind a column. Nothing is
 * parsed in full; positions are sought in a masked copy of the same length and then used to cut
 * the untouched text. sqlRicerca chains the steps: condizioneFiltro writes the condition,
 * inserisciCondizione puts it into each UNION part, and applicaLimite comes last so that LIMIT
 * closes the statement. Bound values must follow the order and repetition of their "?".
 */
#include "bLookupSql.h"

#include "cAdoSqlServer.h"
#include "cSchema.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace lookupSql {

namespace {

const QChar kMarker = QChar(0x00A4);  // ¤
// As a control character it is neither a word character nor a blank, so \b still finds a keyword
// right after a hidden part and \s+ cannot run across one.
const QChar kCoperto = QChar(0x0001); // stands for a hidden character in a mask

// A copy of the statement of the same length in which the text of literals
// ('...', ¤...¤), of quoted names ("...", `...`, [...]) and, with
// bProfondita, everything inside parentheses is hidden, so that keywords and
// commas are sought only where they belong to the statement itself.
QString maschera(const QString& sql, bool bProfondita)
{
    // Characters are replaced one for one, never removed, so an index found in the mask is valid
    // in sql too.
    QString m = sql;
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    auto copri = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            m[k] = kCoperto;
    };
    while (i < n) {
        const QChar c = sql[i];
        QChar chiusura;
        if (c == kMarker || c == u'\'' || c == u'"' || c == u'`')
            chiusura = c;
        else if (c == u'[')
            chiusura = u']';
        if (!chiusura.isNull()) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == chiusura) {
                    // A doubled closing character stands for itself.
                    if (chiusura != u']' && j + 1 < n && sql[j + 1] == chiusura) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A literal that is never closed is hidden up to the end of the statement.
            const qsizetype fine = j < n ? j + 1 : n;
            copri(i, fine);
            i = fine;
            continue;
        }
        if (bProfondita) {
            if (c == u'(') {
                ++depth;
                m[i] = kCoperto;
                ++i;
                continue;
            }
            if (c == u')') {
                // A stray closing parenthesis leaves the depth at 0, so the text after it still
                // counts as top level.
                if (depth > 0)
                    --depth;
                m[i] = kCoperto;
                ++i;
                continue;
            }
            if (depth > 0)
                m[i] = kCoperto;
        }
        ++i;
    }
    return m;
}

// The pattern goes in unescaped, so alternatives must come in their own group, as in reFine;
// otherwise each \b would bind to the outer alternative alone.
QRegularExpression parola(const QString& sModello)
{
    return QRegularExpression(QStringLiteral("\\b") + sModello + QStringLiteral("\\b"),
                              QRegularExpression::CaseInsensitiveOption);
}

qsizetype trova(const QString& m, const QRegularExpression& re, qsizetype da = 0, qsizetype* lunghezza = nullptr)
{
    const QRegularExpressionMatch r = re.match(m, da);
    if (!r.hasMatch())
        return -1;
    if (lunghezza)
        *lunghezza = r.capturedLength();
    return r.capturedStart();
}

QString senzaSpaziFinali(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// A statement without its closing ";" (kept in *pFine to be put back).
QString senzaTerminatore(const QString& sql, QString* pFine)
{
    QString s = senzaSpaziFinali(sql);
    if (s.endsWith(u';')) {
        s.chop(1);
        s = senzaSpaziFinali(s);
        *pFine = QStringLiteral(";");
    } else {
        pFine->clear();
    }
    return s;
}

// The condition added to one part of a statement (see inserisciCondizione).
QString aggiungiAParte(const QString& parte, const QString& cond)
{
    static const QRegularExpression reWhere = parola(QStringLiteral("WHERE"));
    static const QRegularExpression reFine =
        parola(QStringLiteral("(?:GROUP\\s+BY|HAVING|ORDER\\s+BY|LIMIT)"));
    const QString m = maschera(parte, true);
    const qsizetype where = trova(m, reWhere);
    // The first of these clauses ends the stretch where a condition may stand; without one, the
    // part runs to its end.
    qsizetype fine = trova(m, reFine, where >= 0 ? where : 0);
    if (fine < 0)
        fine = parte.size();
    const QString testa = parte.left(fine);
    const QString coda = parte.mid(fine);
    QString t = senzaSpaziFinali(testa);
    QString spazi = testa.mid(t.size());
    // With N = 1 as the condition, "WHERE A = 1 OR B = 2 ORDER BY A" becomes "WHERE (A = 1 OR B =
    // 2) AND N = 1 ORDER BY A". The 5 below is the length of WHERE.
    if (where >= 0) {
        // The caller's own condition between parentheses, so that an OR in
        // it cannot swallow the filter.
        const QString corpo = t.mid(where + 5).trimmed();
        t = t.left(where) + QStringLiteral("WHERE (") + corpo + QStringLiteral(") AND ") + cond;
    } else {
        t += QStringLiteral(" WHERE ") + cond;
    }
    // The tail may follow without a blank, as in "(A = 1)ORDER BY A"; one is added so that the new
    // condition does not merge with the keyword.
    if (!coda.isEmpty() && spazi.isEmpty())
        spazi = QStringLiteral(" ");
    return t + spazi + coda;
}

} // namespace

int limiteRighe(const QString& sTesto)
{
    // The whole number the text starts with (blanks skipped); anything that
    // is not a positive number is the default.
    const QString s = sTesto.trimmed();
    qsizetype i = 0;
    QString cifre;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        cifre += s[i++];
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        cifre += s[i++];
    bool ok = false;
    // A double takes digit strings too long for an int: "50 rows" gives 50, "-3" and an empty text
    // give the default, and "3000000000" is held to the int maximum.
    const double v = cifre.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1)
        return kMaxRighePredefinito;
    if (v > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

// Escapes what the server's LIKE would treat as special: the backslash on MySQL, and "[" on SQL
// Server, where "a[1" with bContiene gives "%a[[]1%". A "%" or "_" in the text is left alone and
// keeps working as a wildcard.
QString modelloLike(const QString& sTesto, bool bContiene, int iTipoServer)
{
    QString t = sTesto;
    if (iTipoServer == cAdoSqlServer::MySql)
        t.replace(u'\\', QStringLiteral("\\\\"));
    else if (iTipoServer == cAdoSqlServer::SqlServer)
        t.replace(u'[', QStringLiteral("[[]"));
    return (bContiene ? QStringLiteral("%") : QString()) + t + QStringLiteral("%");
}

QString condizioneFiltro(const QString& sCampo, const QString& sTesto, bool bContiene, int iTipoServer,
                         bool bIntervallo, QVariantList* pParametri)
{
    const QString c = sCampo.trimmed();
    if (c.isEmpty())
        return {};
    auto valore = [pParametri](const QString& v) {
        if (!pParametri)
            return cAdoSqlServer::quoteText(v);
        *pParametri << v;
        return QStringLiteral("?");
    };
    // One value at a time: the bound values must be listed in the order of
    // their "?".
    QString cond;
    // For "AB" this adds c >= "AB" AND c < "AB" plus U+FFFF, bounds that enclose the texts
    // starting with AB, and LIKE still follows. A leading "%" or a wildcard in the text could
    // match values outside those bounds, so such searches get LIKE alone. With binding, this
    // branch yields three values instead of one.
    if (bIntervallo && iTipoServer == cAdoSqlServer::Access && !bContiene && !sTesto.isEmpty()
        && !sTesto.contains(u'%') && !sTesto.contains(u'_')) {
        cond += c + QStringLiteral(" >= ");
        cond += valore(sTesto);
        cond += QStringLiteral(" AND ") + c + QStringLiteral(" < ");
        cond += valore(sTesto + QChar(0xFFFF));
        cond += QStringLiteral(" AND ");
    }
    cond += c + QStringLiteral(" LIKE ");
    cond += valore(modelloLike(sTesto, bContiene, iTipoServer));
    return cond;
}

// Splits the statement at its top-level UNIONs and filters each part, since a WHERE reaches just
// its own SELECT. *pParti receives the number of copies inserted, at least 1, or 0 when the
// condition is blank and the statement returns unchanged.
QString inserisciCondizione(const QString& sBase, const QString& sCondizione, int* pParti)
{
    if (pParti)
        *pParti = 0;
    if (sCondizione.trimmed().isEmpty())
        return sBase;
    static const QRegularExpression reUnion = parola(QStringLiteral("UNION"));
    QString fine;
    const QString base = senzaTerminatore(sBase, &fine);
    const QString m = maschera(base, true);
    QString out;
    qsizetype inizio = 0;
    qsizetype lung = 0;
    qsizetype p = trova(m, reUnion, 0, &lung);
    while (p >= 0) {
        // The keyword is copied as written; an ALL after it falls at the start of the next part
        // and passes through untouched.
        out += aggiungiAParte(base.mid(inizio, p - inizio), sCondizione) + base.mid(p, lung);
        if (pParti)
            ++*pParti;
        inizio = p + lung;
        p = trova(m, reUnion, inizio, &lung);
    }
    out += aggiungiAParte(base.mid(inizio), sCondizione);
    if (pParti)
        ++*pParti;
    return out + fine;
}

QString applicaLimite(const QString& sSql, int iMax, int iTipoServer)
{
    const QString n = QString::number(iMax);
    // One LIMIT at the end, ahead of a closing ";", caps the combined rows of a union.
    if (iTipoServer == cAdoSqlServer::Access || iTipoServer == cAdoSqlServer::MySql) {
        QString fine;
        const QString s = senzaTerminatore(sSql, &fine);
        return s + QStringLiteral(" LIMIT ") + n + fine;
    }
    // SQL Server: TOP on every SELECT, subqueries and union parts included.
    static const QRegularExpression reDistinct(QStringLiteral("^DISTINCT\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Parentheses stay visible here so that subqueries are reached, while a SELECT inside a
    // literal is still skipped.
    const QString m = maschera(sSql, false);
    const QString select = QStringLiteral("SELECT ");
    QString out;
    qsizetype da = 0;
    qsizetype p = m.indexOf(select);
    while (p >= 0) {
        qsizetype dopo = p + select.size();
        // TOP must come after DISTINCT: with 50, "SELECT DISTINCT A" becomes "SELECT DISTINCT TOP
        // 50 A".
        const QRegularExpressionMatch d = reDistinct.match(m.mid(dopo));
        if (d.hasMatch())
            dopo += d.capturedLength();
        out += sSql.mid(da, dopo - da) + QStringLiteral("TOP ") + n + u' ';
        da = dopo;
        p = m.indexOf(select, dopo);
    }
    return out + sSql.mid(da);
}

QString sqlRicerca(const QString& sBase, const QString& sCampo, const QString& sTesto, bool bContiene, int iMax,
                   int iTipoServer, bool bIntervallo, QVariantList* pParametri)
{
    QString s = sBase;
    if (!sTesto.isEmpty()) {
        QVariantList valori;
        const QString cond =
            condizioneFiltro(sCampo, sTesto, bContiene, iTipoServer, bIntervallo, pParametri ? &valori : nullptr);
        int parti = 0;
        s = inserisciCondizione(sBase, cond, &parti);
        // Each part holds its own copy of the "?" marks, so the values are appended once per part:
        // two parts with three values each add six. Values already in the list stay ahead of them.
        if (pParametri)
            for (int i = 0; i < parti; ++i)
                *pParametri << valori;
    }
    return applicaLimite(s, iMax, iTipoServer);
}

QString sqlVuoto(const QString& sBase)
{
    // No row meets it, whatever the tables; a key condition such as
    // "RID = -1" would be ambiguous in a statement over two tables.
    return inserisciCondizione(sBase, QStringLiteral("1 = 0"));
}

QString nomeCampo(const QString& sBase, int iColonna, int iTipoServer)
{
    // Columns count from 0, but column 0 still carries the SELECT keyword in its piece and is
    // refused.
    if (iColonna < 1)
        return {};
    const QString m = maschera(sBase, true);
    qsizetype inizio = 0;
    int k = 0;
    qsizetype fine = -1;
    for (qsizetype i = 0; i <= m.size(); ++i) {
        // The end of the text closes the last piece like a comma. In "SELECT ID, NAME AS N, CODE
        // FROM T", column 1 is cut as "NAME AS N" and column 2 as "CODE FROM T"; the steps below
        // reduce them to NAME and CODE.
        if (i == m.size() || m[i] == u',') {
            if (k == iColonna) {
                fine = i;
                break;
            }
            ++k;
            inizio = i + 1;
        }
    }
    if (fine < 0)
        return {};
    QString campo = sBase.mid(inizio, fine - inizio).trimmed();
    // The dialect blocks of the kind, the comma placeholders and "¿".
    campo = cAdoSqlServer::prepareSQLFor(campo, iTipoServer).trimmed();
    static const QRegularExpression reAs(QStringLiteral("\\sAS\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reFrom(QStringLiteral("\\sFROM\\s"), QRegularExpression::CaseInsensitiveOption);
    // The mask is rebuilt because campo has changed; it also hides the AS inside a CAST(...), so
    // the cut falls at the alias.
    qsizetype p = trova(maschera(campo, true), reAs);
    if (p >= 0)
        campo = campo.left(p + 1);
    p = trova(maschera(campo, true), reFrom);
    if (p >= 0)
        campo = campo.left(p + 1);
    return campo.trimmed();
}

// True when the field is a plain column name, with or without a prefix, and each schema table
// named in the statement that has this column stores it as text without case sensitivity. The
// prefix is not resolved to a table, so one unsuitable column of that name is enough for false, as
// is finding none.
bool campoTestoSenzaMaiuscole(const QString& sBase, const QString& sCampo)
{
    static const QRegularExpression reCampo(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    const QRegularExpressionMatch mc = reCampo.match(sCampo.trimmed());
    if (!mc.hasMatch())
        return false;
    const QString colonna = mc.captured(1);
    static const QRegularExpression reNome(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QSet<QString> visti;
    bool trovato = false;
    // Any word may be a table name; keywords, aliases and columns drop out when the schema does
    // not know them. Subqueries are searched too.
    auto it = reNome.globalMatch(maschera(sBase, false));
    while (it.hasNext()) {
        const QString nome = it.next().captured(0).toUpper();
        if (visti.contains(nome))
            continue;
        visti.insert(nome);
        const schema::Table* t = schema::principale().find(nome);
        if (!t)
            continue;
        const schema::Column* c = t->column(colonna);
        if (!c)
            continue;
        if ((c->type != schema::Type::Text && c->type != schema::Type::Memo) || c->caseSensitive)
            return false;
        trovato = true;
    }
    return trovato;
}

}
