/*
 * Runs the reads behind the product panel and works out the margin from a cost. The stock read and
 * the alternatives read share one stock expression, chosen by the warehouse, whose bound value has
 * to come before the product key. The cost comes from a query with a fallback to the pricing
 * rules; the margin is then plain arithmetic on that cost and a net price.
 */
#include "bPannelloProdotto.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "rules/bPrezzi.h"

#include <QSet>

namespace client {

namespace {

// The stock expression and its values: the layers summed in the warehouse,
// or the product's own figure.
QString giacenza(const QString& alias, qint32 lMagazzino, QVariantList& v)
{
    if (lMagazzino <= 0)
        return alias + QStringLiteral(".GIACENZA");
    // This placeholder stands in the SELECT list, ahead of the one in WHERE, so the warehouse must
    // enter v before the caller adds the product key.
    v << lMagazzino;
    return QStringLiteral("(SELECT SUM(DP.QUANTITA) FROM DettagliProdotto DP WHERE DP.FK_PRODOTTO = ") + alias
        + QStringLiteral(".RID AND DP.FK_MAGAZZINO = ?)");
}

} // namespace

std::optional<cInfoStatica> leggiInfoStatica(qint32 lProdotto, qint32 lMagazzino, const QString& sOrigine)
{
    QVariantList v;
    const QString g = giacenza(QStringLiteral("P"), lMagazzino, v);
    v << lProdotto;
    CursorePtr c = ado().apriCursore(QStringLiteral("SELECT ") + g
                                         + QStringLiteral(", P.PLISTINO, P.DATALISTINO, P.SETGIACENZA, P.UBICAZIONE "
                                                          "FROM Prodotti P WHERE P.RID = ?"),
                                     v, sOrigine);
    if (!c || !c->next())
        return std::nullopt;
    cInfoStatica i;
    i.giacenza = c->numero(0);
    i.listino = c->denaro(1);
    i.dataListino = c->valore(2);
    i.bSetGiacenza = c->intero(3) != 0;
    i.ubicazione = c->testo(4);
    return i;
}

QVector<cAlternativo> leggiAlternativi(qint32 lProdotto, qint32 lMagazzino, const QString& sOrigine)
{
    QVector<cAlternativo> r;
    QSet<qint32> visti;
    // One pass per direction: a pair stored as (5, 8) gives 8 to product 5 in the first pass and 5
    // to product 8 in the second.
    for (const auto& [mio, altro] : {std::pair{"FK_PRODOTTO1", "FK_PRODOTTO2"}, std::pair{"FK_PRODOTTO2", "FK_PRODOTTO1"}}) {
        QVariantList v;
        const QString g = giacenza(QStringLiteral("P"), lMagazzino, v);
        v << lProdotto;
        CursorePtr c = ado().apriCursore(
            QStringLiteral("SELECT P.RID, M.CODICE, P.CODICE, ") + g
                + QStringLiteral(" FROM (ProdottiAlternativi PA INNER JOIN Prodotti P ON PA.") + QLatin1String(altro)
                + QStringLiteral(" = P.RID) LEFT JOIN Marche M ON P.FK_MARCA = M.RID WHERE PA.") + QLatin1String(mio)
                + QStringLiteral(" = ? ORDER BY PA.RID"),
            v, sOrigine);
        // A null cursor skips this direction only; what the other one finds is still returned.
        while (c && c->next()) {
            cAlternativo a;
            a.lRid = qint32(c->intero(0));
            if (visti.contains(a.lRid))
                continue;
            visti.insert(a.lRid);
            a.marca = c->testo(1);
            a.codice = c->testo(2);
            a.giacenza = c->numero(3);
            r << a;
        }
    }
    return r;
}

std::optional<Currency> costoMargine(qint32 lProdotto, int iPCType, qint32 lMagazzinoOrig, const QString& sOrigine)
{
    Currency costo;
    {
        // The inner block ends the cursor's life before the fallback below is called.
        CursorePtr c = iPCType != 0
            ? ado().apriCursore(QStringLiteral("SELECT PrezzoAcquisto FROM Prodotti WHERE RID = ?"), {lProdotto}, sOrigine)
            : ado().apriCursore(QStringLiteral("SELECT AVG(TAGLIO) FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND "
                                               "FK_MAGAZZINO = ?"),
                                {lProdotto, lMagazzinoOrig}, sOrigine);
        if (c && c->next())
            costo = c->denaro(0);
    }
    if (costo <= Currency())
        costo = getPrezzoNettoAcquisto(lProdotto, 1, 0);
    if (costo <= Currency())
        return std::nullopt;
    return costo;
}

cMargine margineSu(Currency netto, Currency costo)
{
    cMargine m;
    m.costo = costo;
    m.margine = netto - costo;
    // A markup on the cost, not a share of the price: net 15 at cost 10 gives margin 5 and 50 %. A
    // cost of 0 or less gives 0 % instead of a division by zero.
    m.percentuale = costo > Currency() ? m.margine.toDouble() * 100.0 / costo.toDouble() : 0.0;
    return m;
}

}
