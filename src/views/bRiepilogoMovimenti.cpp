/*
 * Turns one set of filters into the statement behind the movement list, the totals over the same
 * lines, and the selection and header formulas of the print. The search object is built first; the
 * totals reuse its FROM and WHERE, so list and sums cover the same lines. The columns read a row
 * by campoMov position, so the search's field order and that enum must change together. Columns
 * and totals call the same per-line arithmetic. The print restates the filters in report syntax,
 * so a new filter has to be added both to the WHERE conditions and to filtriStampa. Nothing is
 * kept here between calls.
 */
#include "bRiepilogoMovimenti.h"

#include "bFiltri.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/ui/bFinestre.h"

namespace {

// Opaque ARGB colours: red for lines with discounts and for negative gains, blue for the payment
// mark, grey for the stock columns. The colour functions return 0 when none of these applies.
constexpr quint32 kRosso = 0xFFFF0000;
constexpr quint32 kBlu = 0xFF0000FF;
constexpr quint32 kGrigio = 0xFF999999;

// A kind as stored: Null (a type without causal, a causal without the kind) reads 0.
int lato(const QVariant& v)
{
    return v.isValid() ? int(v.toLongLong()) : 0;
}

// A missing amount counts as zero, so the gain and taxable formulas need no Null checks of their
// own. QVariant::value also gives a default Currency when the variant holds something that cannot
// be converted.
Currency denaro(const QVariant& v)
{
    return v.isValid() ? v.value<Currency>() : Currency();
}

// Null becomes 0.0, which lets absent discounts be summed and an absent payment key be tested with
// a plain comparison against 0.
double numero(const QVariant& v)
{
    return v.isValid() ? v.toDouble() : 0.0;
}

// Gives no date both when the text cannot be read and when it is read without a valid day. The
// callers differ in what follows: the search compares with Null and finds nothing, the print
// selection gives up and reports it.
std::optional<QDate> data(const QString& s)
{
    const auto d = leggiDataOra(s);
    if (!d || !d->date().isValid())
        return std::nullopt;
    return d->date();
}

// QString::number ignores the locale, so 12345 goes into SQL and report formulas as 12345, without
// a grouping mark that would break them.
QString chiave(qint32 k)
{
    return QString::number(k);
}

// Pads a counterpart's number to at least four digits: 7 gives 0007, 12345 stays whole. Null gives
// an empty text rather than 0000, so a document without a counterpart shows a blank code.
QString quattroCifre(const QVariant& v)
{
    return v.isValid() ? QStringLiteral("%1").arg(v.toLongLong(), 4, 10, QLatin1Char('0')) : QString();
}

// Pads to at least five digits, so 42 gives 00042. Unlike quattroCifre, a Null is shown as 00000
// instead of a blank.
QString cinqueCifre(const QVariant& v)
{
    return QStringLiteral("%1").arg(v.isValid() ? v.toLongLong() : 0, 5, 10, QLatin1Char('0'));
}

// Goes through Currency to round in decimal, with halves to the even digit: 12.345 becomes 12,34
// and 12.355 becomes 12,36. This differs from the amounts, which round halves away from zero
// through aDueDecimali.
QString sconto(const QVariant& v)
{
    if (!v.isValid())
        return {};
    QString s = Currency::fromDouble(v.toDouble()).rounded(2, Currency::Rounding::HalfEven).toString();
    return s.replace(u'.', u',');
}

} // namespace

// Decides whether the search carries the two stock fields. The bGiacenze flag given to
// colonneRiepilogoMovimenti has to agree with it, because those columns read fields that are
// otherwise absent from the row.
bool conGiacenzeMovimenti(short iTipoServer)
{
    return iTipoServer != cAdoSqlServer::Access;
}

// Collects the conditions in a list and joins them with AND at the end. The period is added
// unconditionally, so the list is never empty and the leading WHERE is always followed by
// something.
QString condizioniRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer)
{
    QStringList c;
    // The period: from the start of the first day to the start of the day
    // after the last, so that a date with a time part is still in it. A box
    // that holds no date compares with Null: nothing matches.
    const auto da = data(f.dataDa);
    const auto a = data(f.dataA);
    // Both limits are joined by AND, so one box without a date is enough to empty the result, even
    // when the other box is good.
    c << QStringLiteral("M.DATA >= ") + (da ? ado().getSQLDate(*da, iTipoServer) : QStringLiteral("Null"))
             + QStringLiteral(" AND M.DATA < ")
             + (a ? ado().getSQLDate(a->addDays(1), iTipoServer) : QStringLiteral("Null"));
    // Customers and suppliers of either side share the single column FK_CONTROPARTITA, so the
    // causal's kind is tested with the key to tie it to the right side. Origin kind MovCliente
    // with key 15 gives M.FK_CONTROPARTITA = 15 AND C.ORIGINE = 1. A warehouse has a column for
    // each side and needs only the key. With kind MovNessuna the key is ignored.
    const auto lato = [&c](int tipo, qint32 k, const char* kind, const char* magazzino) {
        if (k <= 0)
            return;
        if (tipo == MovCliente || tipo == MovFornitore)
            c << QStringLiteral("M.FK_CONTROPARTITA = ") + chiave(k) + QStringLiteral(" AND C.")
                     + QLatin1String(kind) + QStringLiteral(" = ") + QString::number(tipo);
        else if (tipo == MovMagazzino)
            c << QLatin1String(magazzino) + chiave(k);
    };
    lato(f.tipoOrigine, f.origine, "ORIGINE", "M.FK_ORIGINE = ");
    lato(f.tipoDestinazione, f.destinazione, "DESTINAZIONE", "M.FK_DESTINAZIONE = ");
    // Plain key filters, used only above 0, so both -1 and 0 mean no filter. Those on P read a
    // left-joined table: a line without a product has Null there, fails the comparison and drops
    // out.
    const std::pair<qint32, const char*> chiavi[] = {
        {f.tipoDocumento, "M.FK_TIPODOCUMENTO = "}, {f.prodotto, "DM.FK_PRODOTTO = "},
        {f.collezione, "P.FK_COLLEZIONE = "},       {f.categoria, "P.FK_CATEGORIA = "},
        {f.marca, "P.FK_MARCA = "},                 {f.gruppo, "P.FK_GRUPPO = "},
        {f.venditore, "DM.FK_VENDITORE = "},
    };
    for (const auto& [k, testo] : chiavi)
        if (k > 0)
            c << QLatin1String(testo) + chiave(k);
    // The kind restricts the search even when no key is chosen, so picking customers alone lists
    // the documents of all customers. After a counterpart key this repeats a test already made,
    // which changes nothing; after a warehouse key it is the only test of the kind. Types without
    // a causal have a Null kind and are left out.
    if (f.tipoOrigine >= MovCliente && f.tipoOrigine <= MovMagazzino)
        c << QStringLiteral("C.ORIGINE = ") + QString::number(f.tipoOrigine);
    if (f.tipoDestinazione >= MovCliente && f.tipoDestinazione <= MovMagazzino)
        c << QStringLiteral("C.DESTINAZIONE = ") + QString::number(f.tipoDestinazione);
    // Zero quantities are not matched, only those strictly below 0. The same test is written again
    // for the report in filtriStampa.
    if (f.qtaNegativa)
        c << QStringLiteral("DM.QUANTITA < 0");
    return QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND "));
}

RicercaElenco ricercaRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer, const QString& sOrigine)
{
    using T = TipoCampo;
    RicercaElenco r;
    // The order here is the order of the campoMov enum: DM.RID is place 0, DM.QUANTITA place 30,
    // V.DESCRIZIONE place 43. A field inserted in the middle shifts every later one, and the
    // columns would then show the wrong values without any error. The second text is the alias,
    // given where several tables have a column of the same name, such as RID, CODICE and
    // DESCRIZIONE.
    r.campi = {
        {QStringLiteral("DM.RID"), QStringLiteral("RIDDETTAGLIO"), T::Intero},
        {QStringLiteral("M.RID"), {}, T::Intero},
        {QStringLiteral("M.PROGRESSIVO"), {}, T::Intero},
        {QStringLiteral("M.DATA"), {}, T::Data},
        {QStringLiteral("C.ORIGINE"), {}, T::Intero},
        {QStringLiteral("C.DESTINAZIONE"), {}, T::Intero},
        {QStringLiteral("M.FK_TIPODOCUMENTO"), {}, T::Intero},
        {QStringLiteral("TD.CODICE"), QStringLiteral("CODDOCUMENTO"), T::Testo},
        {QStringLiteral("TD.DESCRIZIONE"), QStringLiteral("DESCDOCUMENTO"), T::Testo},
        {QStringLiteral("M.FK_ORIGINE"), {}, T::Intero},
        {QStringLiteral("MO.CODICE"), QStringLiteral("CODMAGAZZINOORIGINE"), T::Testo},
        {QStringLiteral("MO.DESCRIZIONE"), QStringLiteral("DESCMAGAZZINOORIGINE"), T::Testo},
        {QStringLiteral("M.FK_DESTINAZIONE"), {}, T::Intero},
        {QStringLiteral("MD.CODICE"), QStringLiteral("CODMAGAZZINODEST"), T::Testo},
        {QStringLiteral("MD.DESCRIZIONE"), QStringLiteral("DESCMAGAZZINODEST"), T::Testo},
        {QStringLiteral("M.FK_CONTROPARTITA"), {}, T::Intero},
        {QStringLiteral("A.NUMERO"), QStringLiteral("NUMEROCONTROPARTITA"), T::Intero},
        {QStringLiteral("A.DENOMINAZIONE"), {}, T::Testo},
        {QStringLiteral("P.FK_CATEGORIA"), {}, T::Intero},
        {QStringLiteral("CR.CODICE"), QStringLiteral("CODCATEGORIA"), T::Testo},
        {QStringLiteral("CR.DESCRIZIONE"), QStringLiteral("DESCCATEGORIA"), T::Testo},
        {QStringLiteral("P.FK_COLLEZIONE"), {}, T::Intero},
        {QStringLiteral("CO.CODICE"), QStringLiteral("CODCOLLEZIONE"), T::Testo},
        {QStringLiteral("CO.DESCRIZIONE"), QStringLiteral("DESCCOLLEZIONE"), T::Testo},
        {QStringLiteral("P.FK_MARCA"), {}, T::Intero},
        {QStringLiteral("MC.CODICE"), QStringLiteral("CODMARCA"), T::Testo},
        {QStringLiteral("MC.DESCRIZIONE"), QStringLiteral("DESCMARCA"), T::Testo},
        {QStringLiteral("P.FK_GRUPPO"), {}, T::Intero},
        {QStringLiteral("G.CODICE"), QStringLiteral("CODGRUPPO"), T::Testo},
        {QStringLiteral("G.DESCRIZIONE"), QStringLiteral("DESCGRUPPO"), T::Testo},
        {QStringLiteral("DM.QUANTITA"), {}, T::Numero},
        {QStringLiteral("DM.PREZZO"), {}, T::Importo},
        {QStringLiteral("DM.SCONTO"), {}, T::Numero},
        {QStringLiteral("DM.SCONTO2"), {}, T::Numero},
        {QStringLiteral("DM.SCONTO3"), {}, T::Numero},
        {QStringLiteral("DM.VALOREIVA"), {}, T::Numero},
        {QStringLiteral("DM.TAGLIO"), {}, T::Importo},
        {QStringLiteral("P.CODICE"), QStringLiteral("CODPRODOTTO"), T::Testo},
        {QStringLiteral("DM.DESCPRODOTTO"), {}, T::Testo},
        {QStringLiteral("DM.PREZZONETTO"), {}, T::Importo},
        {QStringLiteral("DM.TOTALERIGA"), {}, T::Importo},
        {QStringLiteral("DM.ORA"), {}, T::DataOra},
        {QStringLiteral("M.FK_PNPAGAMENTO"), {}, T::Numero},
        {QStringLiteral("V.DESCRIZIONE"), QStringLiteral("DESCVENDITORE"), T::Testo},
    };
    // The stock fields go last, so the places before them are the same on every server kind.
    if (conGiacenzeMovimenti(iTipoServer)) {
        // The stock of the line's product in each warehouse of the
        // document: the sum of its lots there (one value per line however
        // many lots), Null when it has none.
        r.campi << CampoElenco{QStringLiteral("(SELECT SUM(DPO.QUANTITA) FROM DettagliProdotto DPO WHERE "
                                              "DPO.FK_PRODOTTO = DM.FK_PRODOTTO AND DPO.FK_MAGAZZINO = M.FK_ORIGINE)"),
                               QStringLiteral("GIACENZAORIGINE"), T::Numero}
                << CampoElenco{QStringLiteral("(SELECT SUM(DPD.QUANTITA) FROM DettagliProdotto DPD WHERE "
                                              "DPD.FK_PRODOTTO = DM.FK_PRODOTTO AND DPD.FK_MAGAZZINO = M.FK_DESTINAZIONE)"),
                               QStringLiteral("GIACENZADESTINAZIONE"), T::Numero};
    }
    // The two inner joins drop documents without a type and documents without lines. The left
    // joins keep lines whose causal, warehouse, counterpart, product or seller is missing, with
    // Null in those fields. Magazzini is joined twice, once for each side. Each of these joins
    // looks up a RID except the one on DettagliMovimento, which is what multiplies a document into
    // its lines.
    r.from = QStringLiteral("FROM (((((((((((Movimenti M  INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
                            "LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID) "
                            "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
                            "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
                            "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
                            "INNER JOIN DettagliMovimento DM ON DM.FK_MOVIMENTO = M.RID) "
                            "LEFT JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID) "
                            "LEFT JOIN Collezioni CO ON P.FK_COLLEZIONE = CO.RID) "
                            "LEFT JOIN CategorieMerceologiche CR ON P.FK_CATEGORIA = CR.RID) "
                            "LEFT JOIN Marche MC ON P.FK_MARCA = MC.RID) "
                            "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID) "
                            "LEFT JOIN Venditori V ON DM.FK_VENDITORE = V.RID");
    r.where = condizioniRiepilogoMovimenti(f, iTipoServer);
    // The line's own key comes last, so lines with equal date, time and document still have a
    // fixed order from one run to the next.
    r.ordine = QStringLiteral("M.DATA, DM.ORA, M.RID, DM.RID");
    // The date's index leads the first page unless a product or a customer
    // or supplier is asked for: the lines of one are found by its own index.
    const auto controparte = [](int tipo, qint32 k) { return k > 0 && (tipo == MovCliente || tipo == MovFornitore); };
    // A warehouse key on either side does not count here: with only a warehouse chosen the date
    // still leads. A key left over beside kind MovNessuna does not count either, as it makes no
    // condition.
    if (f.prodotto <= 0 && !controparte(f.tipoOrigine, f.origine) && !controparte(f.tipoDestinazione, f.destinazione))
        r.ordineIndicizzato = QStringLiteral("M.DATA");
    // The same prefix is written out again in chiaveRigaMovimenti; the two have to stay equal.
    r.prefissoChiave = QStringLiteral("RM_");
    r.origine = sOrigine;
    return r;
}

QString sqlRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer)
{
    return ricercaRiepilogoMovimenti(f, iTipoServer).sql();
}

QString chiaveRigaMovimenti(const cElencoRicerca& m, int riga)
{
    if (riga < 0 || riga >= m.rowCount())
        return {};
    return QStringLiteral("RM_") + QString::number(m.valore(riga, campoMov::Rid).toLongLong()) + u'_'
        + QString::number(m.chiave(riga));
}

// Rounds symmetrically around zero: 2.345 becomes 2.35 and -2.345 becomes -2.35, so a negative
// line mirrors its positive one.
Currency aDueDecimali(Currency c)
{
    return c.rounded(2, Currency::Rounding::HalfAwayFromZero);
}

// The net price is rounded before it is multiplied, so the result follows the price at two
// decimals. With quantity 3 and net price 1.2345 it is 3 x 1.23 = 3.69, not 3.7035. The product
// itself is not rounded to two decimals here.
Currency imponibileRigaMovimenti(double dQuantita, Currency netto)
{
    return Currency::fromDouble(dQuantita * aDueDecimali(netto).toDouble());
}

// Only the net price is rounded; the unit cost is used as stored. Quantity 2, net 10 and cost
// 6.1255 give 20 - 12.251 = 7.749. A return is computed with the same sign as a sale, so with a
// positive quantity its gain is positive too; taking it off is left to
// TotaliRiepilogoMovimenti::aggiungi.
Currency guadagnoRigaMovimenti(int iOrigine, int iDestinazione, double dQuantita, Currency netto, Currency taglio)
{
    const bool vendita = iOrigine == MovMagazzino && iDestinazione == MovCliente;
    const bool reso = iOrigine == MovCliente && iDestinazione == MovMagazzino;
    if (!vendita && !reso)
        return {};
    return Currency::fromDouble(dQuantita * aDueDecimali(netto).toDouble() - dQuantita * taglio.toDouble());
}

// The plus signs are always written, so the position tells which discount is meant: 10, missing, 5
// gives 10++5, and three missing discounts give ++.
QString testoSconti(const QVariant& s1, const QVariant& s2, const QVariant& s3)
{
    return sconto(s1) + u'+' + sconto(s2) + u'+' + sconto(s3);
}

void TotaliRiepilogoMovimenti::aggiungi(int iOrigine, int iDestinazione, double dQuantita, Currency prezzoNetto,
                                        Currency totaleRiga, Currency taglio)
{
    // The taxable sum is brought back to an amount after each line:
    // adding each line's product at four decimals does exactly that.
    imponibile += imponibileRigaMovimenti(dQuantita, prezzoNetto);
    // Each line total is rounded before it is added, so the sum matches the figures in the list:
    // two lines of 1.005 give 1.01 + 1.01 = 2.02, not 2.01. The VAT total is derived from this sum
    // and the taxable one, so it has no sum of its own.
    totale += aDueDecimali(totaleRiga);
    quantita += dQuantita;
    // Sales add their gain and returns take theirs off. A sale of 2 at net 10 and cost 6.1255 adds
    // 7.749; the return of one piece then takes off 3.8745 and leaves 3.8745. Other pairs of kinds
    // leave the sum alone but still count in quantity, totals and rows.
    const Currency g = guadagnoRigaMovimenti(iOrigine, iDestinazione, dQuantita, prezzoNetto, taglio);
    if (iOrigine == MovMagazzino && iDestinazione == MovCliente)
        guadagno += g;
    else if (iOrigine == MovCliente && iDestinazione == MovMagazzino)
        guadagno -= g;
    ++righe;
}

// The result is cleared at the start and filled only after the whole read has succeeded, so on
// failure the caller finds zeros and never a partial sum. The pointer is written without a check
// and must not be null.
bool totaliRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer, TotaliRiepilogoMovimenti* t,
                              const QString& sOrigine)
{
    *t = TotaliRiepilogoMovimenti();
    const RicercaElenco r = ricercaRiepilogoMovimenti(f, iTipoServer, sOrigine);
    // Reads just the six fields the sums need, without the descriptions, stock subqueries or
    // ordering of the list. Their order is the one in which the loop below reads places 0 to 5,
    // not that of campoMov.
    const QString s = QStringLiteral("SELECT C.ORIGINE, C.DESTINAZIONE, DM.QUANTITA, DM.PREZZONETTO, DM.TOTALERIGA, "
                                     "DM.TAGLIO ")
        + r.from + u' ' + r.where;
    // Lines are summed in a local object, so a read that breaks off halfway leaves nothing of
    // itself in the result.
    TotaliRiepilogoMovimenti somma;
    CursorePtr c = ado().apriCursore(s, {}, sOrigine);
    if (!c)
        return false;
    while (c->next())
        somma.aggiungi(int(c->intero(0)), int(c->intero(1)), c->numero(2), c->denaro(3), c->denaro(4), c->denaro(5));
    // The loop ends in the same way at the last row and on a read error; this check tells the two
    // apart.
    if (!c->ok())
        return false;
    *t = somma;
    return true;
}

// Builds the columns in display order. Most format a single field; those whose text depends on
// several fields take the whole row. The functions stored in the columns run after this one has
// returned, so they must hold what they need by value. iDecimali applies only to the price and the
// net price; the other amounts use two decimals.
QVector<ColonnaElenco> colonneRiepilogoMovimenti(bool bGiacenze, const QString& sCaptionOrigine,
                                                 const QString& sCaptionDestinazione, int iDecimali)
{
    namespace K = campoMov;
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment dx = Qt::AlignRight | Qt::AlignVCenter;
    const auto testo = [](const QVariant& v) { return v.toString(); };
    const auto importo = [](int n) {
        return [n](const QVariant& v) { return formattaImportoElenco(v, n); };
    };
    using Riga = const CampiRigaElenco&;
    // Fills a column that formats one field. The width is given in twips and converted, except 0,
    // which is passed on as 0.
    const auto col = [](QString caption, QString key, int larghezza, Qt::Alignment al, int campo,
                        std::function<QString(const QVariant&)> formato) {
        ColonnaElenco c;
        c.caption = std::move(caption);
        c.chiave = std::move(key);
        c.larghezza = larghezza ? twips(larghezza) : 0;
        c.allineamento = al;
        c.campo = campo;
        c.formato = std::move(formato);
        return c;
    };
    // Makes a column whose text comes from the whole row. It still names one field as its own, but
    // the per-value format stays empty and formatoRiga does the work.
    const auto perRiga = [&col, sx](QString caption, QString key, int larghezza, Qt::Alignment al, int campo,
                                     std::function<QString(Riga)> f) {
        ColonnaElenco c = col(std::move(caption), std::move(key), larghezza, al, campo, {});
        c.formatoRiga = std::move(f);
        return c;
    };
    const auto grigio = [](Riga) { return kGrigio; };

    QVector<ColonnaElenco> v;
    v << col(QStringLiteral("Prog."), QStringLiteral("A"), 700, sx, K::Progressivo, &cinqueCifre)
      << col(QStringLiteral("Data"), QStringLiteral("B"), 1200, sx, K::Data, [](const QVariant& x) { return formattaData(x); })
      << col(QStringLiteral("Data/Ora Oper."), QStringLiteral("B1"), 2000, sx, K::Ora,
             [](const QVariant& x) { return formattaDataOra(x); })
      << col(QStringLiteral("Tipo Doc."), QStringLiteral("C"), 1400, sx, K::DescDocumento, testo)
      << perRiga(QStringLiteral("Cod"), QStringLiteral("D"), 700, sx, K::CodMagOrigine, [](Riga r) {
             // A side that is not a warehouse shows the counterpart's number instead, for example
             // 0007 for number 7. A Null kind reads 0 and takes this path too. The name column
             // beside it makes the same choice, so code and name refer to the same party.
             return lato(r(K::Origine)) == MovMagazzino ? r(K::CodMagOrigine).toString()
                                                         : quattroCifre(r(K::NumeroContropartita));
         })
      << perRiga(sCaptionOrigine.isEmpty() ? QStringLiteral("Origine") : sCaptionOrigine, QStringLiteral("E"), 1900, sx,
                 K::DescMagOrigine, [](Riga r) {
                     return lato(r(K::Origine)) == MovMagazzino ? r(K::DescMagOrigine).toString()
                                                                 : r(K::Denominazione).toString();
                 })
      << perRiga(QStringLiteral("Cod"), QStringLiteral("F"), 700, sx, K::CodMagDest, [](Riga r) {
             // The destination follows the origin's rule with its own kind. Both sides fall back
             // on the same counterpart fields, since a document holds a single counterpart.
             return lato(r(K::Destinazione)) == MovMagazzino ? r(K::CodMagDest).toString()
                                                              : quattroCifre(r(K::NumeroContropartita));
         })
      << perRiga(sCaptionDestinazione.isEmpty() ? QStringLiteral("Destinazione") : sCaptionDestinazione,
                 QStringLiteral("G"), 1500, sx, K::DescMagDest, [](Riga r) {
                     return lato(r(K::Destinazione)) == MovMagazzino ? r(K::DescMagDest).toString()
                                                                      : r(K::Denominazione).toString();
                 })
      << col(QStringLiteral("Cod. Prod."), QStringLiteral("H"), 1200, sx, K::CodProdotto, testo)
      << col(QStringLiteral("Prodotto"), QStringLiteral("I"), 1500, sx, K::DescProdotto, testo)
      << col(QStringLiteral("Collezione"), QStringLiteral("I1"), 1500, sx, K::DescCollezione, testo)
      << col(QStringLiteral("Categoria"), QStringLiteral("L"), 1500, sx, K::DescCategoria, testo)
      << col(QStringLiteral("Marca"), QStringLiteral("M"), 1500, sx, K::DescMarca, testo)
      << col(QStringLiteral("Gruppo"), QStringLiteral("N"), 1500, sx, K::DescGruppo, testo)
      << col(QStringLiteral("Q.tà"), QStringLiteral("O"), 850, dx, K::Quantita, importo(2));
    if (bGiacenze) {
        ColonnaElenco o = perRiga(QStringLiteral("G.M.O."), QStringLiteral("GMO"), 850, dx, K::GiacenzaOrigine, [](Riga r) {
            // Looks at the document's warehouse key and not at the stock: a document with no
            // warehouse on this side leaves the cell blank, while one with a warehouse shows
            // whatever the sum gave.
            return r(K::FkOrigine).isValid() ? formattaImportoElenco(r(K::GiacenzaOrigine), 2) : QString();
        });
        o.colore = grigio;
        ColonnaElenco d = perRiga(QStringLiteral("G.M.D."), QStringLiteral("GMD"), 850, dx, K::GiacenzaDestinazione,
                                  [](Riga r) {
                                      return r(K::FkDestinazione).isValid()
                                          ? formattaImportoElenco(r(K::GiacenzaDestinazione), 2)
                                          : QString();
                                  });
        d.colore = grigio;
        v << o << d;
    }
    ColonnaElenco sconti = perRiga(QStringLiteral("Sconto"), QStringLiteral("P1"), 900, dx, K::Sconto, [](Riga r) {
        return testoSconti(r(K::Sconto), r(K::Sconto2), r(K::Sconto3));
    });
    // The three discounts are added and the sum is compared with 0, so 10, 5 and 0 give 15 and
    // turn red. Missing discounts count as 0.
    sconti.colore = [](Riga r) {
        return numero(r(K::Sconto)) + numero(r(K::Sconto2)) + numero(r(K::Sconto3)) != 0 ? kRosso : 0u;
    };
    // Shared by the text and the colour of the gain column, so the two cannot disagree about the
    // figure. Both take a copy of it because they outlive this function.
    const auto guadagno = [](Riga r) {
        return guadagnoRigaMovimenti(lato(r(K::Origine)), lato(r(K::Destinazione)), numero(r(K::Quantita)),
                                     denaro(r(K::PrezzoNetto)), denaro(r(K::Taglio)));
    };
    ColonnaElenco gu = perRiga(QStringLiteral("Guadagno"), QStringLiteral("Gu"), 900, dx, K::Taglio,
                               [guadagno](Riga r) { return formattaImportoElenco(QVariant::fromValue(guadagno(r)), 2); });
    // The test is made on the computed gain, not on its two-decimal text. A gain of exactly zero,
    // as for pairs other than sale and return, is not red.
    gu.colore = [guadagno](Riga r) { return guadagno(r) < Currency() ? kRosso : 0u; };
    ColonnaElenco pagato = perRiga(QStringLiteral("P"), QStringLiteral("S"), 300, sx, K::FkPnPagamento, [](Riga r) {
        // Any payment key other than 0 shows the mark; Null and 0 leave the cell empty.
        return numero(r(K::FkPnPagamento)) != 0 ? QStringLiteral("#") : QString();
    });
    pagato.colore = [](Riga) { return kBlu; };
    v << col(QStringLiteral("Prezzo"), QStringLiteral("P"), 900, dx, K::Prezzo, importo(iDecimali))
      << sconti
      << col(QStringLiteral("Pr.Netto"), QStringLiteral("P2"), 900, dx, K::PrezzoNetto, importo(iDecimali))
      << col(QStringLiteral("I.V.A."), QStringLiteral("Q"), 700, dx, K::ValoreIva, importo(2))
      << col(QStringLiteral("Tot. Riga"), QStringLiteral("Tr"), 900, dx, K::TotaleRiga,
             [](const QVariant& x) { return formattaImportoElenco(QVariant::fromValue(aDueDecimali(denaro(x))), 2); })
      << col(QStringLiteral("Taglio"), QStringLiteral("TA"), 800, dx, K::Taglio, importo(2))
      << gu
      << perRiga(QStringLiteral("Imponibile"), QStringLiteral("R"), 0, sx, K::Quantita, [](Riga r) {
             // Calls the same function as the totals, so the figure of a row is the one its line
             // adds to the taxable sum, here shown at two decimals.
             return formattaImportoElenco(
                 QVariant::fromValue(imponibileRigaMovimenti(numero(r(K::Quantita)), denaro(r(K::PrezzoNetto)))), 2);
         })
      << pagato
      << col(QStringLiteral("Venditore"), QStringLiteral("V"), 2000, sx, K::DescVenditore, testo);
    return v;
}

// Only customers and suppliers count as counterparts, so a side with no kind chosen is handled as
// a warehouse: with both sides unset the result is RTMag_Mag.rpt. Kinds 3 and 1 give
// RTMag_Contro.rpt, kinds 2 and 3 RTContro_Mag.rpt. The caller has to handle the empty name before
// opening a report.
QString reportRiepilogoMovimenti(int iOrigine, int iDestinazione)
{
    const bool controOrigine = iOrigine == MovCliente || iOrigine == MovFornitore;
    const bool controDestinazione = iDestinazione == MovCliente || iDestinazione == MovFornitore;
    if (!controOrigine && !controDestinazione)
        return QStringLiteral("RTMag_Mag.rpt");
    if (!controOrigine)
        return QStringLiteral("RTMag_Contro.rpt");
    if (!controDestinazione)
        return QStringLiteral("RTContro_Mag.rpt");
    return {};
}

namespace {

// Writes year, month and day as plain numbers without leading zeros, so the formula does not
// depend on any regional date format.
QString dataFormula(const QDate& d)
{
    return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

// The conditions of the selection and the lines of INFO, in the print's order.
void filtriStampa(const FiltriRiepilogoMovimenti& f, QString* sel, QStringList* info)
{
    // Mirrors the two-sided filter of the search in report syntax. Every condition is added with a
    // trailing AND, which the caller has to remove. A chosen key adds both a condition and a
    // description line, while a kind without a key narrows the selection and adds no line.
    const auto lato = [&](int tipo, qint32 k, const QString& desc, const char* kind, const char* campoMagazzino,
                          const QString& captionMagazzino) {
        if (k > 0) {
            if (tipo == MovCliente || tipo == MovFornitore) {
                *sel += QStringLiteral("{Movimenti.FK_CONTROPARTITA}=") + chiave(k) + QStringLiteral(" AND {Causali.")
                    + QLatin1String(kind) + QStringLiteral("} = ") + QString::number(tipo) + QStringLiteral(" AND ");
                *info << QStringLiteral("Contropartita: ") + desc;
            } else if (tipo == MovMagazzino) {
                *sel += QLatin1String(campoMagazzino) + chiave(k) + QStringLiteral(" AND ");
                *info << captionMagazzino + desc;
            }
        }
        if (tipo >= MovCliente && tipo <= MovMagazzino)
            *sel += QStringLiteral("{Causali.") + QLatin1String(kind) + QStringLiteral("} = ") + QString::number(tipo)
                + QStringLiteral(" AND ");
    };
    lato(f.tipoOrigine, f.origine, f.descOrigine, "ORIGINE", "{Movimenti.FK_ORIGINE}=",
         QStringLiteral("Magazzino di origine: "));
    lato(f.tipoDestinazione, f.destinazione, f.descDestinazione, "DESTINAZIONE", "{Movimenti.FK_DESTINAZIONE}=",
         QStringLiteral("Magazzino di destinazione: "));
    // The descriptions are held as references to the strings of f, so the table is valid only
    // while f lives and must not leave this function. The order of the entries is the order of the
    // lines printed in INFO.
    const struct {
        qint32 k;
        const char* campo;
        const char* caption;
        const QString& desc;
    } chiavi[] = {
        {f.prodotto, "{DettagliMovimento.FK_PRODOTTO}=", "Prodotto: ", f.descProdotto},
        {f.collezione, "{Prodotti.FK_COLLEZIONE}=", "Collezione: ", f.descCollezione},
        {f.categoria, "{Prodotti.FK_CATEGORIA}=", "Categoria: ", f.descCategoria},
        {f.marca, "{Prodotti.FK_MARCA}=", "Marca: ", f.descMarca},
        {f.gruppo, "{Prodotti.FK_GRUPPO}=", "Gruppo: ", f.descGruppo},
        {f.venditore, "{DettagliMovimento.FK_VENDITORE}=", "Venditore: ", f.descVenditore},
        {f.tipoDocumento, "{Movimenti.FK_TIPODOCUMENTO}=", "Tipo Documento: ", f.descTipoDocumento},
    };
    for (const auto& c : chiavi)
        if (c.k > 0) {
            *sel += QLatin1String(c.campo) + chiave(c.k) + QStringLiteral(" AND ");
            *info << QString::fromUtf8(c.caption) + c.desc;
        }
    // The lines the search listed: with the box ticked, the negative ones.
    if (f.qtaNegativa)
        *sel += QStringLiteral("{DettagliMovimento.QUANTITA} < 0 AND ");
}

} // namespace

// Without two valid dates it returns an empty text and sets ok to false. Such an empty result must
// not be taken for a selection without filters, so callers should look at ok; passing a null
// pointer for it is allowed.
QString selezioneRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, bool* ok)
{
    const auto da = data(f.dataDa);
    const auto a = data(f.dataA);
    if (ok)
        *ok = da && a;
    if (!da || !a)
        return {};
    QString sel = QStringLiteral("{Movimenti.Data} IN ") + dataFormula(*da) + QStringLiteral(" TO ") + dataFormula(*a)
        + QStringLiteral(" AND ");
    QStringList info;
    filtriStampa(f, &sel, &info);
    // Removes the last AND with its two blanks, five characters in all. The period has already put
    // one there, so this holds even when no other filter is set.
    sel.chop(5);
    return sel;
}

// Runs filtriStampa only for its description lines; the selection it builds in sel is discarded.
// The dates are not checked here: the box texts go straight to formattaData, and validity is
// reported by selezioneRiepilogoMovimenti.
QString formuleRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, const TestiTotaliMovimenti& totali)
{
    QString sel;
    QStringList info{QStringLiteral("Data inizio: ") + formattaData(f.dataDa) + QStringLiteral("  -  Data Fine: ")
                     + formattaData(f.dataA)};
    filtriStampa(f, &sel, &info);
    // The mark that closes each formula. It is written as a code point, so it does not depend on
    // the encoding of the source.
    const QString q = QStringLiteral("\u00A4");
    // The totals arrive as the texts of the labels, not as numbers, and are formatted again at two
    // decimals, the quantity included.
    const auto totale = [](const QString& testo) { return formattaImporto(testo, 2); };
    return formulaFiltro(QStringLiteral("INFO"), info) + q + QStringLiteral("fTotQuantita='") + totale(totali.quantita)
        + u'\'' + q + QStringLiteral("fTotImponibile='") + totale(totali.imponibile) + u'\'' + q
        + QStringLiteral("fTotIva='") + totale(totali.iva) + u'\'' + q + QStringLiteral("fTOTALE='")
        + totale(totali.totale) + u'\'' + q;
}
