#include "bRicercaClient.h"

#include "common/bLookupSql.h"
#include "common/cAdoSqlServer.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>

namespace client {

namespace {

const QRegularExpression& reTesta()
{
    // The head of the select list: SELECT, DISTINCT and the row limit.
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?(TOP\\s+(\\d+)\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The base without its "TOP n " (the other kinds take the limit at the end).
QString senzaTop(const QString& sBase)
{
    const QRegularExpressionMatch m = reTesta().match(sBase);
    if (!m.hasMatch() || m.capturedStart(2) < 0)
        return sBase;
    return sBase.left(m.capturedStart(2)) + sBase.mid(m.capturedEnd(2));
}

bool ascendente(int iDirezione, bool bDiscendente)
{
    // The direction in which the statement reads: the list's own, reversed
    // for the previous page.
    const bool bIndietro = iDirezione == PaginaPrecedente;
    return bIndietro == bDiscendente;
}

QString ordine(const QString& sCampo, const QString& sChiave, bool bAscendente)
{
    const QString verso = bAscendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return QStringLiteral(" ORDER BY ") + sCampo + verso + QStringLiteral(", ") + sChiave + verso;
}

// The key as the ORDER BY of a union names it: its column without the
// table's alias.
QString chiaveOrdine(const QString& sChiave, int iParti)
{
    if (iParti <= 1)
        return sChiave;
    const qsizetype p = sChiave.lastIndexOf(u'.');
    return p >= 0 ? sChiave.mid(p + 1) : sChiave;
}

// The pieces that depend only on the caller's statement and the shape of
// the conditions, kept from one keystroke or page to the next (the list
// turns pages of one statement): the base with its conditions, the search
// column's field and whether the prefix range applies to it.
struct cMemoria {
    QHash<QString, QPair<QString, int>> condizioni;
    QHash<QString, QPair<QString, bool>> campi;
};

cMemoria& memoria()
{
    thread_local cMemoria m;
    if (m.condizioni.size() > 256)
        m.condizioni.clear();
    if (m.campi.size() > 256)
        m.campi.clear();
    return m;
}

QString conCondizione(const QString& base, const QString& sCondizione, int* pParti)
{
    const QString chiave = base + QChar(0x1F) + sCondizione;
    auto& c = memoria().condizioni;
    auto it = c.constFind(chiave);
    if (it == c.cend()) {
        int parti = 1;
        const QString s = lookupSql::inserisciCondizione(base, sCondizione, &parti);
        it = c.insert(chiave, {s, parti});
    }
    *pParti = it->second;
    return it->first;
}

// Puts the conditions into every part of the base, orders and limits it.
cSqlPagina componi(const QString& sBase, const QString& sCondizione, const QVariantList& parametri,
                   const QString& sCampoOrdine, bool bAscendente, int iRighe, int iTipoServer)
{
    cSqlPagina p;
    p.righe = iRighe;
    QString base = sBase;
    if (iTipoServer != cAdoSqlServer::SqlServer)
        base = senzaTop(base);
    else if (iRighe > 0 && iRighe != righePagina(sBase)) {
        // A shorter page (the rest of one): the TOP of the base changes.
        base = senzaTop(base);
        base = lookupSql::applicaLimite(base, iRighe, iTipoServer);
    }
    int parti = 1;
    QString s = conCondizione(base, sCondizione, &parti);
    if (sCondizione.trimmed().isEmpty())
        parti = 0;
    for (int i = 0; i < parti; ++i)
        p.parametri << parametri;
    s += ordine(sCampoOrdine.trimmed(), chiaveOrdine(campoChiave(sBase), parti), bAscendente);
    if (iTipoServer != cAdoSqlServer::SqlServer && iRighe > 0)
        s = lookupSql::applicaLimite(s, iRighe, iTipoServer);
    p.sql = s;
    return p;
}

// The condition of the typed text on the search column (empty when there
// is no text or no such column), its values appended to *pParametri.
QString filtro(const QString& sBase, int iColonna, const QString& sTesto, bool bContiene, int iTipoServer,
               QVariantList* pParametri)
{
    if (sTesto.isEmpty())
        return {};
    const QString chiave = sBase + QChar(0x1F) + QString::number(iColonna) + QChar(0x1F) + QString::number(iTipoServer);
    auto& m = memoria().campi;
    auto it = m.constFind(chiave);
    if (it == m.cend()) {
        const QString c = lookupSql::nomeCampo(sBase, iColonna - 1, iTipoServer);
        it = m.insert(chiave, {c, !c.isEmpty() && lookupSql::campoTestoSenzaMaiuscole(sBase, c)});
    }
    const QString campo = it->first;
    const bool bIntervallo = it->second;
    if (campo.isEmpty())
        return {};
    return lookupSql::condizioneFiltro(campo, sTesto, bContiene, iTipoServer, bIntervallo, pParametri);
}

QString unisci(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(" AND ") + b;
}

bool nullo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

int righePagina(const QString& sBase)
{
    const QRegularExpressionMatch m = reTesta().match(sBase);
    if (!m.hasMatch() || m.capturedStart(3) < 0)
        return 0;
    bool ok = false;
    const int n = m.captured(3).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString campoChiave(const QString& sBase)
{
    const QRegularExpressionMatch m = reTesta().match(sBase);
    QString s = m.hasMatch() ? sBase.mid(m.capturedEnd(0)) : sBase;
    const qsizetype virgola = s.indexOf(u',');
    if (virgola >= 0)
        s = s.left(virgola);
    static const QRegularExpression reFine(QStringLiteral("\\s(AS|FROM)\\s"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = reFine.match(s);
    if (f.hasMatch())
        s = s.left(f.capturedStart(0));
    s = s.trimmed();
    return s.isEmpty() ? QStringLiteral("RID") : s;
}

bool versoNulli(int iDirezione, bool bDiscendente, const cConfinePagina& confine)
{
    if (iDirezione != PaginaPrecedente && iDirezione != PaginaSuccessiva)
        return false;
    return !ascendente(iDirezione, bDiscendente) && !nullo(confine.valore);
}

cSqlPagina sqlPagina(const QString& sBase, int iColonna, const QString& sTesto, bool bContiene, int iDirezione,
                     const cConfinePagina& confine, const QString& sCampoOrdine, bool bDiscendente, int iTipoServer)
{
    QVariantList parametri;
    QString cond = filtro(sBase, iColonna, sTesto, bContiene, iTipoServer, &parametri);
    const bool bAsc = iDirezione == PaginaPrecedente || iDirezione == PaginaSuccessiva
        ? ascendente(iDirezione, bDiscendente)
        : !bDiscendente;
    if (iDirezione == PaginaPrecedente || iDirezione == PaginaSuccessiva) {
        const QString d = sCampoOrdine.trimmed();
        const QString k = campoChiave(sBase);
        const bool bChiave = !nullo(confine.chiave);
        QString pagina;
        if (!nullo(confine.valore)) {
            // From a value: the range on the order field lets the server read
            // its index from the boundary on; the key decides among the rows
            // that share the boundary's value.
            const QString ge = bAsc ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?");
            const QString gt = bAsc ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
            if (bChiave) {
                pagina = u'(' + d + ge + QStringLiteral(" AND (") + d + gt + QStringLiteral(" OR ") + k + gt
                    + QStringLiteral("))");
                parametri << confine.valore << confine.valore << confine.chiave;
            } else {
                pagina = d + gt;
                parametri << confine.valore;
            }
        } else if (bAsc) {
            // From a row without a value: the rest of that group, then every
            // row that has one.
            if (bChiave) {
                pagina = u'(' + d + QStringLiteral(" IS NOT NULL OR ") + k + QStringLiteral(" > ?)");
                parametri << confine.chiave;
            } else {
                pagina = d + QStringLiteral(" IS NOT NULL");
            }
        } else {
            // Backwards within the group without a value.
            if (bChiave) {
                pagina = u'(' + d + QStringLiteral(" IS NULL AND ") + k + QStringLiteral(" < ?)");
                parametri << confine.chiave;
            } else {
                pagina = d + QStringLiteral(" IS NULL");
            }
        }
        cond = unisci(cond, pagina);
    }
    return componi(sBase, cond, parametri, sCampoOrdine, bAsc, righePagina(sBase), iTipoServer);
}

cSqlPagina sqlCodaNulli(const QString& sBase, int iColonna, const QString& sTesto, bool bContiene, int iDirezione,
                        const QString& sCampoOrdine, bool bDiscendente, int iTipoServer, int iRighe)
{
    // The rows without a value, in the page's order.
    QVariantList parametri;
    QString cond = filtro(sBase, iColonna, sTesto, bContiene, iTipoServer, &parametri);
    cond = unisci(cond, sCampoOrdine.trimmed() + QStringLiteral(" IS NULL"));
    return componi(sBase, cond, parametri, sCampoOrdine, ascendente(iDirezione, bDiscendente), iRighe, iTipoServer);
}

} // namespace client
