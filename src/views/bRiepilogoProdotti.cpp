/*
 * Turns the filters of the product summary into a search statement, the columns of its list and
 * the texts its print receives. The conditions are written first, ricercaRiepilogoProdotti joins
 * them to the fields and tables, and sqlRiepilogoProdotti asks that search for its text. The
 * column table names the fields by position, so a field inserted in the middle of the search
 * shifts what the list shows. The print's description tests the filters a second time, so a new
 * filter belongs in both places. No state is kept here: the results follow from the arguments and
 * from the server kind of the program's connection.
 */
#include "bRiepilogoProdotti.h"

#include "bFiltri.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"

namespace {

QString testo(const QVariant& v)
{
    return v.toString();
}

// A missing value becomes 0, so a product without a category shows 0 in IDCat instead of an empty
// cell.
QString intero(const QVariant& v)
{
    return QString::number(v.isValid() ? v.toLongLong() : 0);
}

// Returns the formatter for n decimals. The number is captured by value because the formatter
// lives on in the column table after this call has ended.
std::function<QString(const QVariant&)> importo(int n)
{
    return [n](const QVariant& v) { return formattaImportoElenco(v, n); };
}

} // namespace

// Collects one condition per filter in use and joins them at the end. The condition on enabled
// products is there from the start, so the list cannot be empty and WHERE is always followed by
// something.
QString condizioniRiepilogoProdotti(const FiltriRiepilogoProdotti& f)
{
    // A typed "%" or "_" stays a wildcard, as in the search dialog; a quote,
    // the quote marker and the kind's own escape characters are matched as
    // typed.
    const auto contiene = [](const QString& t) {
        // The pattern depends on the kind of server, so it is built first and then quoted as a
        // whole, wildcards included.
        return cAdoSqlServer::quoteText(lookupSql::modelloLike(t, true, ado().TipoServer()));
    };
    QStringList c{QStringLiteral("P.DISABILITATO = 0")};
    if (!f.descrizione.trimmed().isEmpty())
        c << QStringLiteral("P.DESCRIZIONE LIKE ") + contiene(f.descrizione);
    if (f.categoria > 0)
        c << QStringLiteral("P.FK_CATEGORIA = ") + QString::number(f.categoria);
    if (f.marca > 0)
        c << QStringLiteral("P.FK_MARCA = ") + QString::number(f.marca);
    if (f.gruppo > 0)
        c << QStringLiteral("P.FK_GRUPPO = ") + QString::number(f.gruppo);
    if (!f.codice.trimmed().isEmpty()) {
        const QString q = contiene(f.codice);
        // The brackets keep the three alternatives together: AND binds tighter than OR, and
        // without them a match on BARCODE would bypass the other filters. One arg call fills all
        // three %1 and does not look again at the inserted text, so a "%1" typed by the user stays
        // as it is.
        c << QStringLiteral("(P.CODICE LIKE %1 OR P.BARCODE LIKE %1 OR P.EXTRACODICE LIKE %1)").arg(q);
    }
    if (!f.ubicazione.trimmed().isEmpty())
        c << QStringLiteral("P.UBICAZIONE = ") + cAdoSqlServer::quoteText(f.ubicazione);
    if (f.elencoSpeciale)
        c << QStringLiteral("(P.ELENCOSPECIALE IS NOT NULL AND P.ELENCOSPECIALE <> 0)");
    // Stock equal to the minimum does not count as below it: with a minimum of 5, a stock of 4 is
    // listed and 5 is not. Products with a minimum of 0 or NULL are left out, even when their
    // stock is negative.
    if (f.sottoScorta)
        c << QStringLiteral("(P.SCORTAMINIMA > 0 AND P.GIACENZA < P.SCORTAMINIMA)");
    // With marca = 5 and gruppo = 2 this gives "WHERE P.DISABILITATO = 0 AND P.FK_MARCA = 5 AND
    // P.FK_GRUPPO = 2".
    return QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND "));
}

RicercaElenco ricercaRiepilogoProdotti(const FiltriRiepilogoProdotti& f, const QString& sOrigine)
{
    using T = TipoCampo;
    RicercaElenco r;
    // Positions count from 0: P.RID is 0, P.CODICE 1, P.SCORTAMINIMA 25. The aliases keep apart
    // the CODICE and DESCRIZIONE of the joined tables, which would otherwise share their names
    // with the product's own.
    r.campi = {
        {QStringLiteral("P.RID"), {}, T::Intero},
        {QStringLiteral("P.CODICE"), {}, T::Testo},
        {QStringLiteral("P.BARCODE"), {}, T::Testo},
        {QStringLiteral("P.EXTRACODICE"), {}, T::Testo},
        {QStringLiteral("P.DESCRIZIONE"), {}, T::Testo},
        {QStringLiteral("P.DISABILITATO"), {}, T::Intero},
        {QStringLiteral("P.FK_CATEGORIA"), {}, T::Intero},
        {QStringLiteral("C.CODICE"), QStringLiteral("CODCATEGORIA"), T::Testo},
        {QStringLiteral("C.DESCRIZIONE"), QStringLiteral("DESCCATEGORIA"), T::Testo},
        {QStringLiteral("P.FK_MARCA"), {}, T::Intero},
        {QStringLiteral("M.CODICE"), QStringLiteral("CODMARCA"), T::Testo},
        {QStringLiteral("M.DESCRIZIONE"), QStringLiteral("DESCMARCA"), T::Testo},
        {QStringLiteral("P.FK_GRUPPO"), {}, T::Intero},
        {QStringLiteral("G.CODICE"), QStringLiteral("CODGRUPPO"), T::Testo},
        {QStringLiteral("G.DESCRIZIONE"), QStringLiteral("DESCGRUPPO"), T::Testo},
        {QStringLiteral("P.FK_Iva"), {}, T::Intero},
        {QStringLiteral("I.CODICE"), QStringLiteral("CODIVA"), T::Testo},
        {QStringLiteral("I.DESCRIZIONE"), QStringLiteral("DESCIVA"), T::Testo},
        {QStringLiteral("I.VALORE"), QStringLiteral("VALOREIVA"), T::Importo},
        {QStringLiteral("P.PREZZOACQUISTO"), {}, T::Importo},
        {QStringLiteral("P.LISTINO1"), {}, T::Importo},
        {QStringLiteral("P.LISTINO2"), {}, T::Importo},
        {QStringLiteral("P.LISTINO3"), {}, T::Importo},
        {QStringLiteral("P.LISTINO4"), {}, T::Importo},
        {QStringLiteral("P.GIACENZA"), {}, T::Importo},
        {QStringLiteral("P.SCORTAMINIMA"), {}, T::Importo},
    };
    // Outer joins keep a product whose category, VAT rate, brand or group is missing; its joined
    // fields are then NULL. The conditions use columns of P alone, so they do not undo this.
    r.from = QStringLiteral("FROM (((Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID) "
                            "LEFT JOIN Iva I ON P.FK_Iva = I.RID) "
                            "LEFT JOIN Marche M ON P.FK_MARCA = M.RID) "
                            "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID");
    r.where = condizioniRiepilogoProdotti(f);
    r.prefissoChiave = QStringLiteral("PR_");
    r.origine = sOrigine;
    return r;
}

QString sqlRiepilogoProdotti(const FiltriRiepilogoProdotti& f)
{
    return ricercaRiepilogoProdotti(f).sql();
}

QVector<ColonnaElenco> colonneRiepilogoProdotti(int iDecimaliListino)
{
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment dx = Qt::AlignRight | Qt::AlignVCenter;
    const auto t = &testo;
    const auto i = &intero;
    // The number before the formatter is the field's position in ricercaRiepilogoProdotti: Gruppo
    // takes 14, DESCGRUPPO, and Iva takes 18, VALOREIVA. Keys and codes such as IDCat and CODCat
    // have width 0. The order here is free of the field order, as P. Acquisto (19) before IDIva
    // (15) shows.
    return {
        {QStringLiteral("Codice"), QStringLiteral("A"), twips(1200), sx, 1, t},
        {QStringLiteral("Codice a Barre"), QStringLiteral("B"), twips(1400), sx, 2, t},
        {QStringLiteral("Codice Extra"), QStringLiteral("C"), twips(1200), sx, 3, t},
        {QStringLiteral("Descrizione"), QStringLiteral("D"), twips(3500), sx, 4, t},
        {QStringLiteral("IDCat"), QStringLiteral("E"), 0, sx, 6, i},
        {QStringLiteral("CODCat"), QStringLiteral("F"), 0, sx, 7, t},
        {QStringLiteral("Categoria"), QStringLiteral("G"), twips(1200), sx, 8, t},
        {QStringLiteral("IDMarca"), QStringLiteral("H"), 0, sx, 9, i},
        {QStringLiteral("CODMarca"), QStringLiteral("I"), 0, sx, 10, t},
        {QStringLiteral("Marca"), QStringLiteral("L"), twips(1200), sx, 11, t},
        {QStringLiteral("Gruppo"), QStringLiteral("M"), twips(1200), sx, 14, t},
        {QStringLiteral("P. Acquisto"), QStringLiteral("N"), twips(1000), dx, 19, importo(2)},
        {QStringLiteral("IDIva"), QStringLiteral("O"), 0, sx, 15, i},
        {QStringLiteral("CODIva"), QStringLiteral("P"), 0, sx, 16, t},
        {QStringLiteral("Iva"), QStringLiteral("Q"), twips(700), dx, 18, importo(2)},
        {QStringLiteral("DESCIva"), QStringLiteral("R"), 0, sx, 17, t},
        {QStringLiteral("Listino1"), QStringLiteral("S"), twips(800), dx, 20, importo(iDecimaliListino)},
        {QStringLiteral("Listino2"), QStringLiteral("T"), twips(800), dx, 21, importo(iDecimaliListino)},
        {QStringLiteral("Listino3"), QStringLiteral("U"), twips(800), dx, 22, importo(iDecimaliListino)},
        {QStringLiteral("Listino4"), QStringLiteral("V"), twips(800), dx, 23, importo(iDecimaliListino)},
        {QStringLiteral("Giacenza"), QStringLiteral("Z"), twips(900), dx, 24, importo(2)},
        {QStringLiteral("Scorta min."), QStringLiteral("SM"), twips(900), dx, 25, importo(2)},
    };
}

QString infoRiepilogoProdotti(const FiltriRiepilogoProdotti& f)
{
    QStringList r;
    if (!f.descrizione.trimmed().isEmpty())
        r << QStringLiteral("Descrizione: ") + f.descrizione;
    // The key decides whether the line appears, but the description is what gets printed, so the
    // caller must fill both.
    if (f.categoria > 0)
        r << QStringLiteral("Categoria: ") + f.descCategoria;
    if (f.marca > 0)
        r << QStringLiteral("Marca: ") + f.descMarca;
    if (f.gruppo > 0)
        r << QStringLiteral("Gruppo: ") + f.descGruppo;
    if (!f.codice.trimmed().isEmpty())
        r << QStringLiteral("Codice: ") + f.codice;
    if (!f.ubicazione.trimmed().isEmpty())
        r << QStringLiteral("Ubicazione: ") + f.ubicazione;
    if (f.elencoSpeciale)
        r << QStringLiteral("Solo Prodotti in Elenco Speciale");
    if (f.sottoScorta)
        r << QStringLiteral("Solo Prodotti Sotto Scorta Minima");
    return formulaFiltro(QStringLiteral("INFO"), r);
}

QString formuleRiepilogoProdotti(const FiltriRiepilogoProdotti& f, int iDecimaliListino)
{
    // With 3 decimals the text ends in "¤DecimaliDopo = 3¤": the first marker closes INFO, the
    // second closes the decimals.
    return infoRiepilogoProdotti(f) + QStringLiteral("\u00A4DecimaliDopo = ") + QString::number(iDecimaliListino)
           + QStringLiteral("\u00A4");
}
