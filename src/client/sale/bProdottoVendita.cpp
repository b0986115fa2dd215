/*
 * Carries a product from a typed code to a line of the sale: it builds the lookup with its bound
 * values, turns a result row into a plain struct, finds a line that already holds the product and
 * copies the entry row into a line. No statement is run here; the caller hands the recordset back,
 * so the aliases in the SQL and the names read from the row must stay in step. Line amounts come
 * from the shared net price calculation.
 */
#include "bProdottoVendita.h"

#include "client/sale/bCalcoliVendita.h"
#include "common/bFormattazione.h"
#include "platform/cRecordset.h"
#include "rules/bTotaliDocumento.h"


namespace client {

// Each column ends with a bar and has three parts split by U+00A4: the title, a number and the
// name in the lookup's SELECT. Renaming an alias there means renaming it here.
const QString kColonneSceltaProdotto =
    QStringLiteral("Marca\u00A4800\u00A4CODMARCA|Codice\u00A41800\u00A4CODICE|Descrizione\u00A44500\u00A4PRODOTTO|");

namespace {

// A code typed by the cashier inside a LIKE pattern: its wildcards and the
// escape character stand for themselves.
QString testoLike(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        // The exclamation mark needs doubling too, because the patterns are used with ESCAPE '!':
        // A!5 becomes A!!5.
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

} // namespace

cIstruzioneProdotto istruzioneRicercaProdotto(qint32 lRid, const QString& sCodice, bool bParziale, qint32 lMagazzino)
{
    cIstruzioneProdotto q;
    QString giacenza = QStringLiteral("P.GIACENZA");
    if (lMagazzino >= 1) {
        // One row per product: its layers in the warehouse summed, Null
        // when it has none there.
        giacenza = QStringLiteral("(SELECT SUM(D.QUANTITA) FROM DettagliProdotto D WHERE D.FK_PRODOTTO = P.RID "
                                  "AND D.FK_MAGAZZINO = ?)");
        // Bound first, since its placeholder is in the SELECT list, before those that the WHERE
        // clause adds.
        q.parametri << lMagazzino;
    }
    q.sql = QStringLiteral(
                "SELECT P.RID, P.CODICE, P.BARCODE, P.DESCRIZIONE AS PRODOTTO, P.FK_SOSTITUITO, "
                "S.CODICE AS CODPRODSOSTITUITO, S.DESCRIZIONE AS DESCPRODSOSTITUITO, P.PLISTINO, P.SCONTO, "
                "P.DATALISTINO, P.UBICAZIONE, P.FK_UNITAMISURA, P.FK_IVA, P.SETGIACENZA, P.ELENCOSPECIALE, "
                "P.BLOCCAPREZZO, C.DESCRIZIONE AS CATEGORIA, U.CODICE AS CODUM, M.CODICE AS CODMARCA, "
                "M.DESCRIZIONE AS MARCA, ")
        + giacenza
        + QStringLiteral(
              " AS GIACENZA, I.CODICE AS CODIVA, I.DESCRIZIONE AS DESCIVA, I.VALORE AS VALOREIVA, "
              "CS.DESCRIZIONE AS DescCatSconto FROM Prodotti P "
              "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID "
              "LEFT JOIN Marche M ON P.FK_MARCA = M.RID "
              "LEFT JOIN Iva I ON P.FK_IVA = I.RID "
              "LEFT JOIN Prodotti S ON P.FK_SOSTITUITO = S.RID "
              "LEFT JOIN UnitaMisura U ON P.FK_UNITAMISURA = U.RID "
              "LEFT JOIN CategorieSconti CS ON P.FK_CATSCOVEN = CS.RID "
              "WHERE P.DISABILITATO = 0");
    // A key wins over a code when both are given. The WHERE clause already holds one condition, so
    // either filter can be appended with AND.
    if (lRid >= 1) {
        q.sql += QStringLiteral(" AND P.RID = ?");
        q.parametri << lRid;
    } else if (!sCodice.isEmpty()) {
        if (bParziale) {
            // The barcode is compared with the code as typed, the other two columns with the
            // escaped pattern; the values follow the order of the question marks.
            const QString like = u'%' + testoLike(sCodice) + u'%';
            q.sql += QStringLiteral(" AND (P.BARCODE = ? OR P.CODICE LIKE ? ESCAPE '!' OR P.EXTRACODICE LIKE ? "
                                    "ESCAPE '!')");
            q.parametri << sCodice << like << like;
        } else {
            q.sql += QStringLiteral(" AND (P.BARCODE = ? OR P.CODICE = ? OR P.EXTRACODICE = ?)");
            q.parametri << sCodice << sCodice << sCodice;
        }
    }
    // The key comes last so that products with the same brand and code keep a fixed order.
    q.sql += QStringLiteral(" ORDER BY M.CODICE, P.CODICE, P.RID");
    return q;
}

cProdottoTrovato leggiProdottoTrovato(const cRecordset& rs)
{
    // The readers below give Null a neutral value: empty text, key 0, switch off. The left joins
    // need this, as a product without brand, VAT or unit returns Null in those columns.
    auto testo = [&rs](const char* c) {
        const QString n = QString::fromLatin1(c);
        return rs.isNull(n) ? QString() : rs.value(n).toString();
    };
    auto chiave = [&rs](const char* c) {
        const QString n = QString::fromLatin1(c);
        return rs.isNull(n) ? 0 : qint32(rs.integer(n));
    };
    auto numero = [&rs](const char* c) { return decimaleDi(rs.value(QString::fromLatin1(c))); };
    auto interruttore = [&rs](const char* c) {
        const QString n = QString::fromLatin1(c);
        return !rs.isNull(n) && rs.integer(n) != 0;
    };
    cProdottoTrovato p;
    p.lRid = chiave("RID");
    p.sCodice = testo("CODICE");
    p.sBarcode = testo("BARCODE");
    p.sDescrizione = testo("PRODOTTO");
    p.lSostituito = chiave("FK_SOSTITUITO");
    p.sCodSostituito = testo("CODPRODSOSTITUITO");
    p.sDescSostituito = testo("DESCPRODSOSTITUITO");
    p.cPListino = rs.money(QStringLiteral("PLISTINO"));
    p.dSconto = numero("SCONTO");
    if (!rs.isNull(QStringLiteral("DATALISTINO")))
        p.dtDataListino = rs.dateTime(QStringLiteral("DATALISTINO"));
    p.sUbicazione = testo("UBICAZIONE");
    p.lIDUM = chiave("FK_UNITAMISURA");
    p.lIDIva = chiave("FK_IVA");
    p.bSetGiacenza = interruttore("SETGIACENZA");
    p.bElencoSpeciale = interruttore("ELENCOSPECIALE");
    p.bBloccaPrezzo = interruttore("BLOCCAPREZZO");
    p.sCategoria = testo("CATEGORIA");
    p.sCodUM = testo("CODUM");
    p.sCodMarca = testo("CODMARCA");
    p.sMarca = testo("MARCA");
    p.dGiacenza = numero("GIACENZA");
    p.sCodIva = testo("CODIVA");
    p.sDescIva = testo("DESCIVA");
    p.dValoreIva = numero("VALOREIVA");
    p.sDescCatSconto = testo("DescCatSconto");
    return p;
}

bool sottoScorta(const cProdottoTrovato& p, int iSottoScorta)
{
    return iSottoScorta == 1 && p.bSetGiacenza && p.dGiacenza.segno() <= 0;
}

int cercaRigaProdotto(const cVendita& v, qint32 lProdotto, qint32 idKit, bool bNonSalvate)
{
    const auto& righe = v.modelloRighe()->righe();
    for (int i = 0; i < righe.size(); ++i) {
        const cRigaVendita& r = righe.at(i);
        // Deleted lines are still in the model, so they have to be passed over here.
        if (r.cancellata() || r.sCodice.startsWith(u'/') || r.lIDProdotto != lProdotto)
            continue;
        if (bNonSalvate && r.lRid > 0)
            continue;
        // One comparison serves both searches: an ordinary line carries 0 here, a component the
        // key of its kit line.
        if (r.idDistinta == idKit)
            return i;
    }
    return -1;
}

Currency prezzoListinoLordo(Currency listino, const Decimale& aliquota)
{
    // Rounding is left to the end, on the full product: 8,19 at 22 % is 9,9918 and becomes 9,99.
    const Decimale lordo = Decimale::fromCurrency(listino) * (Decimale::fromInt(1) + aliquota.diviso10(2));
    return lordo.arrotondatoLontano(2).toCurrency();
}

void scriviRigaDaEditor(cRigaVendita& r, const cRigaEditor& e, bool bKit, qint32 lVenditore,
                        const QString& sVenditore)
{
    r.sMarca = e.sMarca;
    r.sCodice = e.sCodProdotto;
    r.lIDProdotto = e.lIDProdotto;
    r.sDescrizione = e.sDescrizione;
    // A negative key is stored as 0, here and for the unit of measure.
    r.lIDIva = qMax(e.lIDIva, 0);
    r.sCodIva = e.sCodIva;
    r.sDescIva = e.sDescIva;
    r.dValoreIva = e.dValoreIva;
    r.dQuantita = e.dQuantita;
    r.lIDUM = qMax(e.lIDUM, 0);
    r.sUM = e.sUM;
    r.dSconto1 = e.dSconto1;
    r.dSconto2 = e.dSconto2;
    r.dSconto3 = e.dSconto3;
    // A kit line keeps the prices and amounts it already holds; only its other values are
    // rewritten.
    if (!bKit) {
        // The net price as the row holds it, at full precision; the amounts
        // from it by the sale's one line rule, as the receipt and the books
        // will have them.
        const cImportiVendita i = calcolaImportiVenditaNetto(e.cPrezzoNetto, e.dValoreIva, e.dQuantita);
        r.cPrezzoListino = e.cPrezzoListino;
        r.cPrezzoNetto = e.cPrezzoNetto;
        r.cImporto = i.totaleRiga;
        // The discount per piece is the gap between the two prices, whatever the percentages say,
        // and is negative when the net price is above the list price.
        r.cScNetto = e.cPrezzoListino - e.cPrezzoNetto;
        r.cTotPrezzoNetto = i.totaleNetto;
        r.cIvaProd = i.ivaUnitaria;
        r.cTotIvaProd = i.ivaRiga;
    }
    // The stored key decides, not the previous state: a new line edited twice is still to be
    // inserted.
    r.stato = r.lRid > 0 ? StatoRiga::Modificata : StatoRiga::Nuova;
    r.taglio = e.taglio;
    // A line keeps the operator who first entered it.
    if (r.lIDVenditore <= 0) {
        r.lIDVenditore = qMax(lVenditore, 0);
        r.sDescVenditore = sVenditore;
    }
    r.dtOra = QDateTime();
    r.bElencoSpeciale = e.bElencoSpeciale;
    r.bBloccaPrezzo = e.bPrezzoBloccato;
}

bool cellaReso(const cRigaVendita& r, int colonna)
{
    // The range test relies on the column constants keeping their order. A quantity of 0 is not a
    // return.
    return colonna >= colMarca && colonna <= colTotIvaProd && r.dQuantita.segno() < 0;
}

} // namespace client
