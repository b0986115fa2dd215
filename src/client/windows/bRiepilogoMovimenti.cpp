/*
 * Builds the till's sales summary and the product information from the database.
 * ricercaRiepilogoVB passes the filters through cComponiRicercaVB, which grows the SQL condition,
 * the bound values, the report's selection and the printed description side by side, so list and
 * print cover the same lines. leggiRiepilogoVB runs the result and fills rows and totals, and a
 * row's testo makes the cell texts later. The readers address columns by position, so a SELECT and
 * the indexes that read it must change together. leggiInfoArticolo stands apart, with two queries
 * of its own.
 */
#include "bRiepilogoMovimenti.h"

#include "client/startup/bUtilitaClient.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "rules/bTotaliDocumento.h"

#include <QDate>
#include <QSet>

namespace client {

namespace {

// leggiRiepilogoVB reads these columns by number, from 0 (M.RID) to 21 (DM.TOTALEIVA), so a new
// column belongs at the end. The left joins keep a line that has no counterpart, product or
// operator; the closing space lets the WHERE clause follow directly.
const QString kSelect = QStringLiteral(
    "SELECT M.RID, M.PROGRESSIVO, DM.EXTRAPROG, M.DATA, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, "
    "TD.DESCRIZIONE AS DESCDOCUMENTO, P.CODICE AS CODPRODOTTO, DM.DESCPRODOTTO, CR.DESCRIZIONE AS DESCCATEGORIA, "
    "MC.DESCRIZIONE AS DESCMARCA, G.DESCRIZIONE AS DESCGRUPPO, DM.RID AS RIDDETTAGLIO, DM.QUANTITA, DM.PREZZO, "
    "DM.VALOREIVA, DM.PREZZONETTO, DM.TOTALERIGA, DM.ORA, M.FK_PNPAGAMENTO, V.DESCRIZIONE AS DESCVENDITORE, "
    "DM.TOTALEIVA "
    "FROM (((((((Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
    "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
    "INNER JOIN DettagliMovimento DM ON DM.FK_MOVIMENTO = M.RID) "
    "LEFT JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID) "
    "LEFT JOIN CategorieMerceologiche CR ON P.FK_CATEGORIA = CR.RID) "
    "LEFT JOIN Marche MC ON P.FK_MARCA = MC.RID) "
    "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID) "
    "LEFT JOIN Venditori V ON DM.FK_VENDITORE = V.RID ");

// A text that is no real date, such as "31/02/2024", becomes a null of date type. A SQL comparison
// with null is not true, so no row passes the period condition.
QVariant dataOppureNull(const QString& s)
{
    const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

// The stored form "YYYY-MM-DD[ HH:MM:SS]" is rearranged as text (a
// date-time value built for each row costs a time-zone look-up); anything
// else goes through the general formatting.
QString testoDataRiepilogo(const QVariant& v, bool bOra)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const bool iso = (s.size() == 10 || s.size() == 19) && s.at(4) == u'-' && s.at(7) == u'-';
        // "2024-03-05 14:30:00" gives "05/03/2024 14:30:00" with bOra and "05/03/2024" without. A
        // bare date with bOra goes on to the next branch, which shows midnight.
        if (iso && (!bOra || s.size() == 19)) {
            QString r = s.mid(8, 2) + u'/' + s.mid(5, 2) + u'/' + s.left(4);
            if (bOra)
                r += u' ' + s.mid(11, 8);
            return r;
        }
        if (iso && bOra)
            return s.mid(8, 2) + u'/' + s.mid(5, 2) + u'/' + s.left(4) + QStringLiteral(" 00:00:00");
    }
    return bOra ? formattaDataOra(v) : formattaData(v);
}

// The values are appended in the order of the two question marks. "01/03/2024" to "31/03/2024"
// becomes from 1 March up to but not including 1 April, which takes in a movement of 31 March at
// 18:30.
void periodoRiepilogo(const QString& sDataDa, const QString& sDataA, QString& sWhere, QVariantList& valori,
                      QString& sSelezione)
{
    const QVariant da = dataOppureNull(sDataDa);
    const QDate fine = dataOppureNull(sDataA).toDate();
    // From the first day's start to the day after the last.
    sWhere = QStringLiteral("WHERE M.DATA >= ? AND M.DATA < ?");
    valori << da << (fine.isValid() ? QVariant(fine.addDays(1)) : QVariant(QMetaType(QMetaType::QDate)));
    sSelezione = QStringLiteral("({Movimenti.Data} >= ") + getCrystalDate(da) + QStringLiteral(" AND {Movimenti.Data} < ")
        + (fine.isValid() ? getCrystalDate(fine.addDays(1)) : QStringLiteral("Null")) + u')';
}

// Needs at least one line, because the final chop removes the " + '" left by the last turn of the
// loop. The lines "A" and "L'B" give FILTRO = 'A' + CHR(13) + 'L''B' + CHR(13).
QString formulaFiltro(const QStringList& righe)
{
    // FILTRO = 'line' + CHR(13) + 'line' + CHR(13): apostrophes doubled.
    QString filtro = QStringLiteral("FILTRO = '");
    for (QString l : righe)
        filtro += l.replace(u'\'', QStringLiteral("''")) + QStringLiteral("' + CHR(13) + '");
    filtro.chop(4);
    return filtro;
}

QString sqlSfogliaProdotti()
{
    return QStringLiteral("SELECT TOP 9 P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
                          "FROM Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID ");
}

namespace {

QString numero(const QVariant& v, int cifre)
{
    return QStringLiteral("%1").arg(v.toLongLong(), cifre, 10, QLatin1Char('0'));
}

} // namespace

cComponiRicercaVB::cComponiRicercaVB(const QString& sDataDa, const QString& sDataA)
{
    periodoRiepilogo(sDataDa, sDataA, m_where, m_r.valori, m_r.selezione);
    m_righe << QStringLiteral("Periodo   : ") + sDataDa + QStringLiteral(" - ") + sDataA;
}

// sql must hold exactly one question mark, as one value is appended for it after the two of the
// period. The order of the calls is therefore the order of binding. report must end where the
// number is to follow.
void cComponiRicercaVB::condizione(const char* sql, const char* report, qint32 valore)
{
    m_where += QStringLiteral(" AND ") + QLatin1String(sql);
    m_r.valori << valore;
    m_r.selezione += QStringLiteral(" AND ") + QLatin1String(report) + QString::number(valore);
}

void cComponiRicercaVB::descrivi(const char* etichetta, const FiltroRiepilogoVB& f)
{
    m_righe << QLatin1String(etichetta) + f.codice + QStringLiteral(" - ") + f.descrizione;
}

// The SELECT passed in must name Movimenti as M and DettagliMovimento as DM. The two keys that end
// the ordering settle ties, so rows with equal date and hour keep a fixed order.
RicercaRiepilogoVB cComponiRicercaVB::fine(const QString& sSelect)
{
    m_r.sql = sSelect + m_where + QStringLiteral(" ORDER BY M.DATA, DM.ORA, M.RID, DM.RID");
    m_r.filtro = formulaFiltro(m_righe);
    return m_r;
}

RicercaRiepilogoVB ricercaRiepilogoVB(const FiltriRiepilogoVB& f)
{
    cComponiRicercaVB r(f.dataDa, f.dataA);
    struct Voce {
        const FiltroRiepilogoVB& filtro;
        const char* sql;
        const char* report;
        const char* etichetta;
    };
    // The order of the entries is also that of the bound values and of the printed lines. An
    // active filter on category, brand or group excludes lines without a product too, since their
    // joined columns are null.
    const Voce voci[] = {
        {f.tipoDocumento, "M.FK_TIPODOCUMENTO = ?", "{Movimenti.FK_TIPODOCUMENTO} = ", "Tipo Doc. : "},
        {f.prodotto, "DM.FK_PRODOTTO = ?", "{DettagliMovimento.FK_PRODOTTO} = ", "Prodotto  : "},
        {f.categoria, "P.FK_CATEGORIA = ?", "{Prodotti.FK_CATEGORIA} = ", "Categoria : "},
        {f.marca, "P.FK_MARCA = ?", "{Prodotti.FK_MARCA} = ", "Marca     : "},
        {f.gruppo, "P.FK_GRUPPO = ?", "{Prodotti.FK_GRUPPO} = ", "Gruppo    : "},
        {f.venditore, "DM.FK_VENDITORE = ?", "{DettagliMovimento.FK_VENDITORE} = ", "Operatore : "},
    };
    for (const Voce& v : voci) {
        if (v.filtro.chiave <= 0)
            continue;
        r.condizione(v.sql, v.report, v.filtro.chiave);
        r.descrivi(v.etichetta, v.filtro);
    }
    return r.fine(kSelect);
}

QString RigaRiepilogoVB::chiave() const
{
    return QStringLiteral("RM_%1_%2").arg(lMovimento).arg(lDettaglio);
}

// Numbers are padded but not cut: progressivo 42 shows as "00042". The -1 that stands for a
// missing sub-number or counterpart gives an empty cell. iDecimali governs columns 13 and 14,
// while the other amounts have 2 decimals.
QString RigaRiepilogoVB::testo(int i) const
{
    switch (i) {
    case 0: return QStringLiteral("%1").arg(progressivo, 5, 10, QLatin1Char('0'));
    case 1: return extraProg < 0 ? QString() : QStringLiteral("%1").arg(extraProg, 3, 10, QLatin1Char('0'));
    case 2: return testoDataRiepilogo(data, false);
    case 3: return testoDataRiepilogo(ora, true);
    case 4: return numeroControparte < 0 ? QString() : QStringLiteral("%1").arg(numeroControparte, 4, 10, QLatin1Char('0'));
    case 5: return controparte;
    case 6: return tipoDocumento;
    case 7: return codProdotto;
    case 8: return descProdotto;
    case 9: return categoria;
    case 10: return marca;
    case 11: return gruppo;
    case 12: return formattaImporto(quantita, 2);
    case 13: return formattaImporto(QVariant::fromValue(prezzoIva), iDecimali);
    case 14: return formattaImporto(QVariant::fromValue(imponibile), iDecimali);
    case 15: return formattaImporto(valoreIva, 2);
    case 16: return formattaImporto(QVariant::fromValue(totaleRiga), 2);
    case 17: return bPagato ? QStringLiteral("x") : QString();
    case 18: return quantita < 0 ? QStringLiteral("R") : QString();
    case 19: return venditore;
    default: return QString();
    }
}

bool leggiRiepilogoVB(const RicercaRiepilogoVB& r, int iDecimali, QVector<RigaRiepilogoVB>& righe,
                      TotaliRiepilogoVB& totali, const QString& sOrigine)
{
    righe.clear();
    totali = TotaliRiepilogoVB();
    CursorePtr c = ado().apriCursore(r.sql, r.valori, sOrigine);
    if (!c)
        return false;
    QSet<QString> vendite;
    bool bBlu = false;
    Currency iva;
    while (c->next()) {
        RigaRiepilogoVB x;
        x.lMovimento = qint32(c->intero(0));
        x.lDettaglio = qint32(c->intero(12));
        // A sale: its number and sub-number (not the year nor the type).
        const QString sVendita = QStringLiteral("V") + c->testo(1) + u',' + c->testo(2);
        // The colour changes when a sale is first met: "V7,1", "V7,1", "V8,1" come out blue, blue,
        // grey. A line of a sale already in the set takes the current colour. The size of the set
        // becomes the count of sales.
        if (!vendite.contains(sVendita)) {
            vendite.insert(sVendita);
            bBlu = !bBlu;
        }
        x.bBlu = bBlu;
        const double qta = c->numero(13);
        // The unit price with VAT is worked out for display; the totals below use the stored line
        // amounts instead.
        const Currency netto = c->denaro(16).rounded(2);
        const Currency ivaUnita = netto.percent(c->denaro(15));
        // Rounding before adding makes the total equal the sum of the figures shown in column 16.
        const Currency totaleRiga = c->denaro(17).rounded(2);
        const bool bPagato = c->intero(19) > 0;
        x.progressivo = c->intero(1);
        x.extraProg = c->isNull(2) ? -1 : qint32(c->intero(2));
        x.data = c->valore(3);
        x.numeroControparte = c->isNull(4) ? -1 : c->intero(4);
        x.controparte = c->testo(5);
        x.tipoDocumento = c->testo(6);
        x.codProdotto = c->testo(7);
        x.descProdotto = c->testo(8);
        x.categoria = c->testo(9);
        x.marca = c->testo(10);
        x.gruppo = c->testo(11);
        x.quantita = qta;
        x.prezzoIva = netto + ivaUnita;
        x.imponibile = c->denaro(14);
        x.valoreIva = c->numero(15);
        x.totaleRiga = totaleRiga;
        x.ora = c->valore(18);
        x.bPagato = bPagato;
        x.venditore = c->testo(20);
        x.iDecimali = qint8(iDecimali);
        if (bPagato)
            totali.pagato += totaleRiga;
        totali.quantita += qta;
        totali.totale += totaleRiga;
        iva += c->denaro(21).rounded(2);
        righe << std::move(x);
    }
    // The loop also ends when reading breaks off, and ok() tells that from a normal end. Partial
    // rows and totals are then dropped together.
    if (!c->ok()) {
        righe.clear();
        totali = TotaliRiepilogoVB();
        return false;
    }
    // Taxable amount and VAT as the documents store them: the lines' own
    // VAT, not a VAT worked out again from rounded net prices.
    totali.imponibile = imponibileIvaDaRighe(totali.totale, iva).imponibile;
    totali.vendite = int(vendite.size());
    return true;
}

qint32 tipoDocumentoVendita()
{
    return gTipoDocOverride > 0 ? gTipoDocOverride : gTipoDocVb;
}

RicercaTipiVB sqlTipiDocumentoVB(qint32 lTipoVendita, const QString& sAltriDocConversione)
{
    RicercaTipiVB r;
    // The parenthesis opened here groups the OR alternatives, so a condition added later with AND
    // applies to the whole group. Type 5 with "A, B" gives (MOSTRAVB = 1 OR RID = ? OR CODICE IN
    // (?, ?)), bound to 5, "A" and "B". Without codes the IN part is left out, since an empty list
    // is not valid SQL.
    r.sql = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM TipoDocumenti WHERE (MOSTRAVB = 1 OR RID = ?");
    r.valori << lTipoVendita;
    QStringList segni;
    for (const QString& codice : sAltriDocConversione.split(u',', Qt::SkipEmptyParts)) {
        segni << QStringLiteral("?");
        r.valori << codice.trimmed();
    }
    if (!segni.isEmpty())
        r.sql += QStringLiteral(" OR CODICE IN (") + segni.join(QStringLiteral(", ")) + u')';
    r.sql += u')';
    return r;
}

// A load has a destination and no origin, an unload the reverse, so a movement with both appears
// in neither list. If one query cannot be opened the other is still read, and the result is false.
bool leggiInfoArticolo(qint32 lProdotto, InfoArticolo& info, const QString& sOrigine)
{
    info = InfoArticolo();
    // Ties on one date by line key, latest first, so the order is stable.
    const QString carichi = QStringLiteral(
        "SELECT TOP 3 DM.CODPRODOTTO, DM.DESCPRODOTTO, M.DATA, DM.QUANTITA, DM.PREZZONETTO, A.DENOMINAZIONE, "
        "P.BARCODE, M.PROGRESSIVO FROM ((DettagliMovimento DM INNER JOIN Movimenti M ON DM.FK_MOVIMENTO = M.RID) "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) LEFT JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID "
        "WHERE DM.FK_PRODOTTO = ? AND M.FK_ORIGINE IS NULL AND M.FK_DESTINAZIONE IS NOT NULL "
        "ORDER BY M.DATA DESC, DM.RID DESC");
    const QString scarichi = QStringLiteral(
        "SELECT TOP 3 M.DATA, DM.QUANTITA, DM.PREZZONETTO, A.DENOMINAZIONE, M.PROGRESSIVO "
        "FROM (DettagliMovimento DM INNER JOIN Movimenti M ON DM.FK_MOVIMENTO = M.RID) "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID "
        "WHERE DM.FK_PRODOTTO = ? AND M.FK_ORIGINE IS NOT NULL AND M.FK_DESTINAZIONE IS NULL "
        "ORDER BY M.DATA DESC, DM.RID DESC");
    // The two queries return their fields in different positions, so the column indexes are passed
    // in. A null quantity shows as 0.
    const auto movimento = [](const cCursore& c, int iData, int iQta, int iPrezzo, int iNome, int iNumero) {
        MovimentoInfoArticolo m;
        m.numero = numero(c.valore(iNumero), 4);
        m.data = formattaData(c.valore(iData));
        m.controparte = c.testo(iNome);
        m.quantita = formattaIntero(c.isNull(iQta) ? QVariant(0) : QVariant(c.numero(iQta)));
        m.prezzo = formattaImporto(QVariant::fromValue(c.denaro(iPrezzo)), 2);
        return m;
    };
    bool ok = true;
    {
        CursorePtr c = ado().apriCursore(carichi, {lProdotto}, sOrigine);
        if (!c)
            ok = false;
        while (c && c->next() && info.carichi.size() < 3) {
            // The first row is the latest load. The code comes from P.BARCODE (column 6), not from
            // CODPRODOTTO. A product without loads keeps both texts empty, even if it has unloads.
            if (info.carichi.isEmpty()) {
                info.descrizione = c->testo(1);
                info.codice = c->testo(6);
            }
            info.carichi << movimento(*c, 2, 3, 4, 5, 7);
        }
    }
    {
        CursorePtr c = ado().apriCursore(scarichi, {lProdotto}, sOrigine);
        if (!c)
            ok = false;
        while (c && c->next() && info.scarichi.size() < 3)
            info.scarichi << movimento(*c, 0, 1, 2, 3, 4);
    }
    return ok;
}

}
