/*
 * Searches the stock lots of products, formats them for a list and sums them. condizioniGiacenza
 * turns the filters into three parallel forms: SQL conditions, a report selection and readable
 * lines. ricercaGiacenza puts the SQL form into a search description, and totaliGiacenza reuses
 * that description's tables and conditions, so list and totals cover the same lots. Quantity and
 * cost are rounded to two decimals before they are multiplied, in the rows and in the totals
 * alike.
 */
#include "bGiacenzaSemplificata.h"

#include "bFiltri.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/ui/bFinestre.h"

#include <QSet>

namespace {

// The left join keeps products without a category. A lot whose product or warehouse is not found
// is dropped by the inner joins.
const QString kFrom = QStringLiteral(
    "FROM (((Prodotti P INNER JOIN DettagliProdotto DP ON P.RID = DP.FK_PRODOTTO) INNER JOIN "
    "Magazzini M ON DP.FK_MAGAZZINO = M.RID) LEFT JOIN "
    "CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID)");

// For text that goes inside quotes in the report's formulas; the SQL pattern is quoted by
// cAdoSqlServer::quoteText instead.
QString raddoppia(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Null or invalid counts as zero, and a value that already is Currency is taken without
// conversion.
Currency importo(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromVariant(v);
}

QString testo(const QVariant& v)
{
    return v.toString();
}

} // namespace

// Skips what is not a positive whole number and any repetition, keeping the first order: "5, 3, x,
// 5, -1" gives 5 and 3.
QList<qint32> leggiListaProdotti(const QString& sLista)
{
    QList<qint32> r;
    QSet<qint32> visti;
    for (const QString& parte : sLista.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 k = parte.trimmed().toInt(&ok);
        if (!ok || k <= 0 || visti.contains(k))
            continue;
        visti.insert(k);
        r << k;
    }
    return r;
}

QString scriviListaProdotti(const QList<qint32>& chiavi)
{
    QStringList s;
    for (qint32 k : chiavi)
        s << QString::number(k);
    return s.join(QStringLiteral(", "));
}

QString CondizioniGiacenza::where() const
{
    // With no condition the result is empty, not a bare WHERE, so it can be appended to a
    // statement as it is.
    return query.isEmpty() ? QString() : QStringLiteral("WHERE ") + query.join(QStringLiteral(" AND "));
}

QString CondizioniGiacenza::formulaSelezione() const
{
    return selezione.join(QStringLiteral(" AND "));
}

// The separator stands only between lines: A and B give 'A' + CHR(13) + 'B', and no lines give an
// empty text.
QString CondizioniGiacenza::testoFiltro() const
{
    QStringList s;
    for (const QString& r : righe)
        s << u'\'' + raddoppia(r) + u'\'';
    return s.join(QStringLiteral(" + CHR(13) + "));
}

// Each filter in use adds to query and selezione together, so the list and the report select by
// the same criteria. A new filter needs both.
CondizioniGiacenza condizioniGiacenza(const FiltriGiacenza& f)
{
    CondizioniGiacenza c;
    if (!f.prodottiUtente.isEmpty()) {
        // The keys are integers written as digits, so they enter both conditions without quoting.
        const QString lista = scriviListaProdotti(f.prodottiUtente);
        c.query << QStringLiteral("DP.FK_PRODOTTO IN (") + lista + u')';
        c.selezione << QStringLiteral("{DettagliProdotto.FK_Prodotto} in [") + lista + u']';
        c.righe << QStringLiteral("Prodotti definiti dall'utente");
    }
    // The lookup fields in their order: the statement's column, the
    // report's field and the description's heading.
    const struct {
        const CampoFiltroGiacenza& campo;
        const char* colonna;
        const char* campoReport;
        const char* titolo;
    } campi[] = {
        {f.magazzino, "DP.FK_MAGAZZINO", "{DettagliProdotto.FK_MAGAZZINO}", "MAGAZZINO: "},
        {f.gruppo, "P.FK_GRUPPO", "{Prodotti.FK_GRUPPO}", "GRUPPO: "},
        {f.categoria, "P.FK_CATEGORIA", "{Prodotti.FK_CATEGORIA}", "CATEGORIA: "},
        {f.marca, "P.FK_MARCA", "{Prodotti.FK_MARCA}", "MARCA: "},
        {f.collezione, "P.FK_COLLEZIONE", "{Prodotti.FK_COLLEZIONE}", "COLLEZIONE: "},
        {f.prodotto, "P.RID", "{Prodotti.RID}", "PRODOTTO: "},
    };
    for (const auto& k : campi) {
        // A key of zero or less means the field is not in use. With brand key 7 the three forms
        // are P.FK_MARCA = 7, {Prodotti.FK_MARCA} = 7 and "MARCA: " with the brand's code and
        // description.
        if (k.campo.chiave <= 0)
            continue;
        const QString n = QString::number(k.campo.chiave);
        c.query << QString::fromLatin1(k.colonna) + QStringLiteral(" = ") + n;
        c.selezione << QString::fromLatin1(k.campoReport) + QStringLiteral(" = ") + n;
        c.righe << QString::fromLatin1(k.titolo) + k.campo.codice + QStringLiteral(" - ") + k.campo.descrizione;
    }
    if (!f.descrizione.isEmpty()) {
        // The typed text between the quote markers (the access object makes
        // it a literal), "%" and "_" left as wildcards and the kind's own
        // escape character matched as typed; in the selection and the
        // description as typed, its apostrophes doubled there.
        const QString stella = f.descrizioneContiene ? QStringLiteral("*") : QString();
        // The pattern depends on the server type, since the LIKE escapes differ. The report uses
        // "*" instead: abc becomes 'abc*', or '*abc*' when the text may stand anywhere.
        c.query << QStringLiteral("P.Descrizione LIKE ")
                       + cAdoSqlServer::quoteText(
                           lookupSql::modelloLike(f.descrizione, f.descrizioneContiene, ado().TipoServer()));
        c.selezione << QStringLiteral("{Prodotti.Descrizione} LIKE '") + stella + raddoppia(f.descrizione)
                + QStringLiteral("*'");
        c.righe << QStringLiteral("PRODOTTO: ") + stella + f.descrizione + u'*';
    }
    if (f.escludiZero) {
        // Compares the stored quantity, not the rounded one: 0.004 would pass and be displayed as
        // 0,00.
        c.query << QStringLiteral("DP.QUANTITA <> 0");
        c.selezione << QStringLiteral("{DettagliProdotto.QUANTITA} <> 0");
    }
    return c;
}

RicercaElenco ricercaGiacenza(const FiltriGiacenza& f, const QString& sOrigine)
{
    using T = TipoCampo;
    RicercaElenco r;
    // The columns and row keys read these fields through the kCampo constants, so a change of
    // order here must be matched there.
    r.campi = {
        {QStringLiteral("DP.RID"), QStringLiteral("RIDLOTTO"), T::Intero},
        {QStringLiteral("P.RID"), {}, T::Intero},
        {QStringLiteral("P.CODICE"), {}, T::Testo},
        {QStringLiteral("P.DESCRIZIONE"), {}, T::Testo},
        {QStringLiteral("C.DESCRIZIONE"), QStringLiteral("DESCCATEGORIA"), T::Testo},
        {QStringLiteral("M.RID"), QStringLiteral("RIDMAGAZZINO"), T::Intero},
        {QStringLiteral("M.DESCRIZIONE"), QStringLiteral("DESCMAGAZZINO"), T::Testo},
        {QStringLiteral("DP.QUANTITA"), QStringLiteral("GIACENZA"), T::Importo},
        {QStringLiteral("DP.TAGLIO"), {}, T::Importo},
    };
    r.from = kFrom;
    r.where = condizioniGiacenza(f).where();
    r.ordine = QStringLiteral("P.CODICE, M.DESCRIZIONE, DP.TAGLIO");
    r.prefissoChiave = QStringLiteral("DP_");
    r.origine = sOrigine;
    return r;
}

// Rounds as the list displays it, so values computed from it agree with the visible figures.
Currency quantitaLotto(const QVariant& quantita)
{
    return importo(quantita).rounded(2);
}

Currency costoLotto(const QVariant& taglio)
{
    return importo(taglio).rounded(2);
}

// Expects both factors already rounded. A quantity of 1.234 at cost 2.00 becomes 1.23 * 2.00 =
// 2.46, where the unrounded product would give 2.47.
Currency valoreLotto(Currency q, Currency c)
{
    return (c * q).rounded(2);
}

// Pads on the left with blanks and never cuts: "1,50" at width 10 gets six blanks, and a longer
// text is returned whole.
QString allineaCifra(const QString& s, int iLarghezza)
{
    return s.size() >= iLarghezza ? s : QString(iLarghezza - s.size(), u' ') + s;
}

QVector<ColonnaElenco> colonneGiacenza()
{
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment dx = Qt::AlignRight | Qt::AlignVCenter;
    // Captured by copy in the column formatters below, because they are called after this function
    // has returned.
    const auto cifra = [](Currency v, int n) { return allineaCifra(formattaImportoElenco(QVariant::fromValue(v), 2), n); };
    ColonnaElenco valore{QStringLiteral("Valore"), QStringLiteral("G"), twips(1600), dx, kCampoQuantita, {}};
    // The value is not a field of the search: it is computed from the row's quantity and cost, so
    // this column needs a formatter that can read the whole row.
    valore.formatoRiga = [cifra](const std::function<QVariant(int)>& campo) {
        return cifra(valoreLotto(quantitaLotto(campo(kCampoQuantita)), costoLotto(campo(kCampoTaglio))), 15);
    };
    return {
        {QStringLiteral("Prodotto"), QStringLiteral("A"), twips(1400), sx, kCampoCodice, &testo},
        {QStringLiteral("Descrizione"), QStringLiteral("B"), twips(2700), sx, kCampoDescrizione, &testo},
        {QStringLiteral("Categoria"), QStringLiteral("C"), twips(1500), sx, kCampoCategoria, &testo},
        {QStringLiteral("Magazzino"), QStringLiteral("D"), twips(1500), sx, kCampoDescMagazzino, &testo},
        {QStringLiteral("Giacenza"), QStringLiteral("E"), twips(1200), dx, kCampoQuantita,
         [cifra](const QVariant& v) { return cifra(quantitaLotto(v), 10); }},
        {QStringLiteral("Taglio"), QStringLiteral("F"), twips(1200), dx, kCampoTaglio,
         [cifra](const QVariant& v) { return cifra(costoLotto(v), 10); }},
        valore,
    };
}

// The key joins product, warehouse and cost, with a comma as decimal sign. Lots of the same
// product and warehouse differ in it only by their cost.
QString chiaveRigaGiacenza(qint32 lProdotto, qint32 lMagazzino, const QVariant& taglio)
{
    QString t = importo(taglio).toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("P_%1_%2_").arg(lProdotto).arg(lMagazzino) + t;
}

QString chiaveRigaGiacenza(const cElencoRicerca& m, int r)
{
    // A row outside the list gives an empty key, from which prodottoDaChiaveRiga then gets 0.
    if (r < 0 || r >= m.rowCount())
        return {};
    return chiaveRigaGiacenza(qint32(m.valore(r, kCampoProdotto).toLongLong()),
                              qint32(m.valore(r, kCampoMagazzino).toLongLong()), m.valore(r, kCampoTaglio));
}

qint32 prodottoDaChiaveRiga(const QString& sChiave)
{
    // Takes the part between the first and second underscore: a key starting with P_12_3_ gives
    // 12.
    return chiaveFiltro(sChiave.section(QLatin1Char('_'), 1, 1));
}

QString TotaliGiacenza::testoRighe() const
{
    return formattaIntero(righe);
}

QString TotaliGiacenza::testoQuantita() const
{
    return formattaImportoElenco(QVariant::fromValue(quantita), 2);
}

QString TotaliGiacenza::testoValore() const
{
    return formattaImportoElenco(QVariant::fromValue(valore), 2);
}

// Adds up the lots row by row with the same rounding as the list. The ok flag tells a failed
// reading from a search that found nothing, as both have zero totals.
TotaliGiacenza totaliGiacenza(const RicercaElenco& r)
{
    // The lots of the search in whatever order the database finds them
    // cheapest: sums do not depend on it.
    TotaliGiacenza t;
    QString s = QStringLiteral("SELECT DP.QUANTITA, DP.TAGLIO ") + r.from;
    if (!r.where.isEmpty())
        s += u' ' + r.where;
    CursorePtr c = ado().apriCursore(s, {}, r.origine);
    if (!c) {
        t.ok = false;
        return t;
    }
    // Summed in local variables and copied to the result only once the reading has ended well.
    qint64 righe = 0;
    Currency quantita, valore;
    while (c->next()) {
        // Null counts as zero, and rounding matches quantitaLotto and costoLotto, so the totals
        // are sums of the figures shown.
        const Currency q = Currency::fromRaw(c->isNull(0) ? 0 : importoElenco(*c, 0)).rounded(2);
        const Currency k = Currency::fromRaw(c->isNull(1) ? 0 : importoElenco(*c, 1)).rounded(2);
        ++righe;
        quantita = quantita + q;
        // Each lot's value is rounded before it is added: three lots of 0.33 at 0.10 give 3 * 0.03
        // = 0.09, not 0.10.
        valore = valore + valoreLotto(q, k);
    }
    // The loop also ends when a read fails, so partial sums are discarded here and zeros returned
    // with ok false.
    if (!c->ok())
        return TotaliGiacenza{0, {}, {}, false};
    t.righe = righe;
    t.quantita = quantita;
    t.valore = valore;
    return t;
}
