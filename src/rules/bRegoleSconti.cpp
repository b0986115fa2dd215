/*
 * Finds the range of a discount or net-price rule that holds a quantity and applies its discounts
 * to an amount. One set of queries serves purchases and sales, because the table and key names
 * come from the cTabelleRegole passed in, while keys and quantities are bound as parameters. Each
 * query sorts the matching ranges and only its first row is read, so the ORDER BY decides between
 * overlapping ranges. An empty result stands for both no match and a failed query.
 */
#include "bRegoleSconti.h"

#include "common/cAdoSqlServer.h"
#include "common/bGlobali.h"

#include <QVariant>

namespace {

const Decimale kZero = Decimale::fromInt(0);

// A numeric column: Null and non-numbers read 0.
Decimale colonna(const cRecordset& rs, const QString& campo)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(rs.value(campo), &ok);
    return ok ? d : kZero;
}

// The quantity as the range columns hold it (floating point).
QVariant quantitaSql(const Decimale& q)
{
    return QVariant(q.toString().toDouble());
}

// The group condition and its parameter.
QString condizioneGruppo(const cTabelleRegole& t, GruppoRegole gruppo, QVariantList& p)
{
    // Tests for presence, not for zero: a group key of 0 still adds the condition.
    if (!gruppo)
        return QString();
    // The placeholders are positional, so the caller must call this when p holds exactly the
    // values that precede the group in its statement.
    p << *gruppo;
    return QStringLiteral(" AND H.") + t.fkGruppo + QStringLiteral(" = ?");
}

} // namespace

const cTabelleRegole& regoleAcquisto()
{
    // The values follow the field order of cTabelleRegole. They are all strings, so a swapped pair
    // would compile and only fail in the queries.
    static const cTabelleRegole t{QStringLiteral("CatScAcquisto"),     QStringLiteral("CatScAcquistoSconti"),
                                  QStringLiteral("FK_CatScAcquisto"),  QStringLiteral("CatScProdAcquisto"),
                                  QStringLiteral("CatScAcquistoProd"), QStringLiteral("FK_CatScProdAcquisto"),
                                  QStringLiteral("FK_Fornitore"),      QStringLiteral("Anagrafiche")};
    return t;
}

const cTabelleRegole& regoleVendita()
{
    static const cTabelleRegole t{QStringLiteral("CatScVendita"),     QStringLiteral("CatScVenditeSconti"),
                                  QStringLiteral("FK_CatScVendite"),  QStringLiteral("CatScProdVendita"),
                                  QStringLiteral("CatScVenditaProd"), QStringLiteral("FK_CatScVenditeProd"),
                                  QStringLiteral("FK_Fascia"),        QStringLiteral("FasceClienti")};
    return t;
}

std::optional<Currency> cercaPrezzoNetto(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                         qint32 lIdProdotto, const Decimale& q, const QString& src)
{
    QVariantList p{lCategoria};
    const QString condGruppo = condizioneGruppo(t, gruppo, p);
    p << lIdProdotto << quantitaSql(q) << quantitaSql(q);
    // With ranges 1-10 and 10-20, a quantity of 10 matches both and the first gives the price.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT S.Prezzo FROM (((%1 S INNER JOIN %2 H ON S.%3 = H.RID) "
                       "INNER JOIN CategorieSconti C ON H.FK_Categoria = C.RID) "
                       "INNER JOIN %4 G ON H.%5 = G.RID) "
                       "INNER JOIN Prodotti P ON H.FK_Prodotto = P.RID "
                       "WHERE H.FK_Categoria = ?%6 AND H.FK_Prodotto = ? "
                       "AND S.RangeMin <= ? AND S.RangeMax >= ? ORDER BY S.RangeMin, S.RID")
            .arg(t.righeNetti, t.testataNetti, t.fkRigheNetti, t.tabellaGruppo, t.fkGruppo, condGruppo),
        p, src);
    std::optional<Currency> r;
    if (rs && !rs->isEOF())
        r = rs->money(QStringLiteral("Prezzo"));
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

std::optional<cScontiRange> cercaSconti(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                        qint32 lMarca, const Decimale& q, const QString& src)
{
    // Joined only for a brand's rule: an inner join on a Null FK_Marca would drop the rules for
    // every brand.
    const QString marca = lMarca > 0 ? QStringLiteral("INNER JOIN Marche M ON H.FK_Marca = M.RID ") : QString();
    const QString condMarca = lMarca > 0 ? QStringLiteral("H.FK_Marca = ?") : QStringLiteral("H.FK_Marca IS NULL");
    QVariantList p{lCategoria};
    const QString condGruppo = condizioneGruppo(t, gruppo, p);
    if (lMarca > 0)
        p << lMarca;
    p << quantitaSql(q) << quantitaSql(q);
    // %8 stands before %7 because p receives the group before the brand; the other order would
    // bind each key to the wrong column.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT S.Sconto1, S.Sconto2, S.Sconto3 FROM (((%1 S INNER JOIN %2 H ON S.%3 = H.RID) "
                       "INNER JOIN CategorieSconti C ON H.FK_Categoria = C.RID) "
                       "INNER JOIN %4 G ON H.%5 = G.RID) %6"
                       "WHERE H.FK_Categoria = ?%8 AND %7 "
                       "AND S.RangeMin <= ? AND S.RangeMax >= ? ORDER BY S.RangeMin, S.RID")
            .arg(t.righe, t.testata, t.fkRighe, t.tabellaGruppo, t.fkGruppo, marca, condMarca, condGruppo),
        p, src);
    std::optional<cScontiRange> r;
    if (rs && !rs->isEOF())
        r = cScontiRange{colonna(*rs, QStringLiteral("Sconto1")), colonna(*rs, QStringLiteral("Sconto2")),
                         colonna(*rs, QStringLiteral("Sconto3"))};
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

std::optional<cScontiRange> cercaScontiMarca(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                             qint32 lMarca, const Decimale& q, const QString& src)
{
    std::optional<cScontiRange> s;
    if (lMarca > 0)
        s = cercaSconti(t, lCategoria, gruppo, lMarca, q, src);
    // The fallback depends on the quantity: a brand rule that stops at 10 leaves a quantity of 20
    // to the rule for every brand. A brand range found with zero discounts still counts and ends
    // the search.
    if (!s)
        s = cercaSconti(t, lCategoria, gruppo, 0, q, src);
    return s;
}

Currency applicaSconti(Currency importo, const cScontiRange& s)
{
    const Decimale uno = Decimale::fromInt(1);
    // A discount of 10 becomes the factor 0.90, and one of 0 becomes 1, which leaves the amount as
    // it is.
    const auto fattore = [&uno](const Decimale& sc) { return uno - sc.diviso10(2); };
    // Discounts of 10, 5 and 0 on 100 give 100 * 0.90 * 0.95 * 1 = 85.50, not 85. Rounding waits
    // for the last product, so no intermediate error builds up.
    return (Decimale::fromCurrency(importo) * fattore(s.s1) * fattore(s.s2) * fattore(s.s3)).toCurrency();
}
