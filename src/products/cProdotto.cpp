/*
 * Loads, saves and deletes one product together with its list of alternative products, and turns
 * typed field texts into optional values. carica builds its query with sqlCarica, lets the user
 * choose when several rows match, copies the chosen row with leggiRiga and then reads the
 * alternatives on their own. salva pairs the names of colonneInserimento with the values of
 * valoriInserimento by position. salva and elimina do their writing in a transaction body that can
 * run more than once, so each run resets the state it shares with the code around it.
 */
#include "cProdotto.h"

#include "bCodiciProdotto.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/bLunghezze.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"

#include <QSet>
#include <cmath>

namespace prodotti {

namespace {

// Releases the connection that getNewRecordset opened, on every path.
struct cRilascia {
    // Declared ahead of the recordset in each block that uses it: locals are destroyed in reverse
    // order, so the recordset pointer goes first and the connection is released last, on early
    // returns too.
    ~cRilascia() { ado().disconnect(); }
};

// These three build a QVariant from a type alone: isNull() is true, yet the type is kept, so a
// missing value still says whether it is a number, an integer or a date.
QVariant nulloNumero() { return QVariant(QMetaType::fromType<double>()); }
QVariant nulloIntero() { return QVariant(QMetaType::fromType<int>()); }
QVariant nulloData() { return QVariant(QMetaType::fromType<QDateTime>()); }

QVariant valore(const std::optional<Currency>& v) { return v ? QVariant::fromValue(*v) : nulloNumero(); }
QVariant valore(const std::optional<double>& v) { return v ? QVariant(*v) : nulloNumero(); }
QVariant valore(const std::optional<qint64>& v) { return v ? QVariant(qlonglong(*v)) : nulloIntero(); }
// An optional that holds an invalid date is written as Null, the same as an empty one.
QVariant valore(const std::optional<QDateTime>& v) { return v && v->isValid() ? QVariant(*v) : nulloData(); }
// A reference with no row has a key of -1, which must reach the foreign key column as Null and not
// as a number.
QVariant chiave(const cRiferimento& r) { return r.rid > 0 ? QVariant(r.rid) : nulloIntero(); }
QVariant interruttore(bool b) { return b ? 1 : 0; }

// The texts the card writes, named by the captions of their fields.
QList<lunghezze::cTestoDaScrivere> testiDaScrivere(const cProdotto& p)
{
    // Each entry is the column, the caption and the text. A text column added to
    // colonneInserimento needs an entry here too, or salva sends it to the database without the
    // length check.
    return {{QStringLiteral("CODICE"), QStringLiteral("Codice"), p.codice},
            {QStringLiteral("BARCODE"), QStringLiteral("Codice a Barre"), p.barcode},
            {QStringLiteral("EXTRACODICE"), QStringLiteral("Codice extra"), p.extraCodice},
            {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), p.descrizione},
            {QStringLiteral("UBICAZIONE"), QStringLiteral("Ubicazione"), p.ubicazione},
            {QStringLiteral("NUMREGISTRAZIONE"), QStringLiteral("Nr. Reg."), p.numRegistrazione}};
}

std::optional<Currency> importo(const cRecordset& rs, const QString& c)
{
    // Null stays apart from 0, so an empty price field is not turned into a price of zero by
    // loading and saving.
    if (rs.isNull(c))
        return std::nullopt;
    return rs.money(c);
}
std::optional<double> numero(const cRecordset& rs, const QString& c)
{
    if (rs.isNull(c))
        return std::nullopt;
    return rs.number(c);
}
std::optional<QDateTime> data(const cRecordset& rs, const QString& c)
{
    if (rs.isNull(c))
        return std::nullopt;
    const QDateTime d = rs.dateTime(c);
    // A value that does not read as a date is treated like Null, so callers never receive an
    // invalid date inside the optional.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void riferimento(const cRecordset& rs, cRiferimento& r, const QString& sChiave, const QString& sCodice,
                 const QString& sDescrizione)
{
    // Null, 0 and negative keys all end as -1, which gives the rest of the code one form for no
    // reference; chiave() turns it back into Null on saving.
    r.rid = rs.isNull(sChiave) ? -1 : qint32(rs.integer(sChiave));
    if (r.rid <= 0)
        r.rid = -1;
    r.codice = rs.text(sCodice);
    r.descrizione = rs.text(sDescrizione);
}

// The values of the card's columns, in the order of colonneInserimento().
QVariantList valoriInserimento(const cProdotto& p, const QDateTime& adesso)
{
    // Names and values meet only by position in salva, so a value added or moved here without the
    // same change in colonneInserimento would be stored in another column.
    return {
        p.codice, p.barcode, p.extraCodice, p.descrizione,
        chiave(p.categoria), chiave(p.marca), chiave(p.collezione), chiave(p.gruppo),
        chiave(p.catScontoAcq), chiave(p.catScontoVen), chiave(p.iva), chiave(p.unitaMisura), chiave(p.sostituito),
        valore(p.prezzoAcquisto), valore(p.sconto), valore(p.scortaMinima), valore(p.peso), valore(p.colli),
        valore(p.pListino), valore(p.dataListino),
        valore(p.listino1), valore(p.listino2), valore(p.listino3), valore(p.listino4),
        0,          // GIACENZA: the stock rules change it from here on
        0,          // DISTINTABASE: the card makes no bills of materials
        adesso,
        interruttore(p.disabilitato),
        EncodeEAN13(p.barcode),
        interruttore(p.setGiacenza), interruttore(p.elencoSpeciale), interruttore(p.bloccaPrezzo),
        p.ubicazione, p.numRegistrazione,
        nulloIntero(), // FK_ORDINE: only the conversion of an order sets it
    };
}

// The columns an update leaves as they are stored. Without this filter, saving an existing product
// would put its stock back to 0 and clear its order key.
const QSet<QString>& soloInserimento()
{
    static const QSet<QString> s{QStringLiteral("GIACENZA"), QStringLiteral("DISTINTABASE"), QStringLiteral("FK_ORDINE")};
    return s;
}

} // namespace

QStringList colonneInserimento()
{
    static const QStringList c{
        QStringLiteral("CODICE"), QStringLiteral("BARCODE"), QStringLiteral("EXTRACODICE"),
        QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_CATEGORIA"), QStringLiteral("FK_MARCA"),
        QStringLiteral("FK_COLLEZIONE"), QStringLiteral("FK_GRUPPO"), QStringLiteral("FK_CATSCOACQ"),
        QStringLiteral("FK_CATSCOVEN"), QStringLiteral("FK_IVA"), QStringLiteral("FK_UNITAMISURA"),
        QStringLiteral("FK_SOSTITUITO"), QStringLiteral("PREZZOACQUISTO"), QStringLiteral("SCONTO"),
        QStringLiteral("SCORTAMINIMA"), QStringLiteral("PESO"), QStringLiteral("COLLI"), QStringLiteral("PLISTINO"),
        QStringLiteral("DATALISTINO"), QStringLiteral("LISTINO1"), QStringLiteral("LISTINO2"),
        QStringLiteral("LISTINO3"), QStringLiteral("LISTINO4"), QStringLiteral("GIACENZA"),
        QStringLiteral("DISTINTABASE"), QStringLiteral("DATAULTIMAMODIFICA"), QStringLiteral("DISABILITATO"),
        QStringLiteral("EAN13CODE"), QStringLiteral("SETGIACENZA"), QStringLiteral("ELENCOSPECIALE"),
        QStringLiteral("BLOCCAPREZZO"), QStringLiteral("UBICAZIONE"), QStringLiteral("NUMREGISTRAZIONE"),
        QStringLiteral("FK_ORDINE")};
    return c;
}

// Keeps the order of colonneInserimento. The update in salva applies the same filter in its own
// loop, because there the value has to be dropped along with the name.
QStringList colonneAggiornamento()
{
    QStringList c;
    for (const QString& s : colonneInserimento())
        if (!soloInserimento().contains(s))
            c << s;
    return c;
}

// ---------------------------------------------------------------------------
// Field values

std::optional<Currency> importoDaTesto(const QString& sTesto)
{
    const std::optional<QString> n = leggiNumero(sTesto.trimmed());
    if (!n)
        return std::nullopt;
    bool ok = false;
    const Currency c = Currency::fromString(*n, &ok);
    if (!ok)
        return std::nullopt;
    return c;
}

// Fails like importoDaTesto: an unreadable text gives an empty result, not 0.
std::optional<double> numeroDaTesto(const QString& sTesto)
{
    const std::optional<QString> n = leggiNumero(sTesto.trimmed());
    if (!n)
        return std::nullopt;
    bool ok = false;
    const double d = n->toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> interoDaTesto(const QString& sTesto)
{
    const std::optional<Currency> c = importoDaTesto(sTesto);
    if (!c)
        return std::nullopt;
    // Rounding comes before the integer division, which would otherwise cut the decimals off: 2.6
    // is raw 26000, rounds to 30000 and gives 3, where a plain division would give 2.
    return c->rounded(0).raw() / Currency::kScale;
}

std::optional<QDateTime> dataDaTesto(const QString& sTesto)
{
    // An empty field means no date and is answered here, so leggiDataOra only gets texts with
    // something in them.
    if (sTesto.trimmed().isEmpty())
        return std::nullopt;
    return leggiDataOra(sTesto.trimmed());
}

// ---------------------------------------------------------------------------
// Loading

QString sqlCarica(qint32 lRid, const QString& sCodice, bool bPrefisso, int iTipoServer, QVariantList& parametri)
{
    // The joins are LEFT joins so that a product without a brand, category or other link is still
    // found; its joined columns are then Null. Several tables share names such as CODICE and
    // DESCRIZIONE, so each column gets an alias. leggiRiga and colonneScelta look the values up by
    // these aliases, and a change here has to be repeated there.
    QString sql = QStringLiteral(
        "SELECT P.RID AS RID, P.CODICE AS CODICE, P.BARCODE AS BARCODE, P.EXTRACODICE AS EXTRACODICE, "
        "P.DESCRIZIONE AS DESCRIZIONE, "
        "P.FK_CATEGORIA AS FK_CATEGORIA, C.CODICE AS CODCATEGORIA, C.DESCRIZIONE AS DESCCATEGORIA, "
        "P.FK_UNITAMISURA AS FK_UNITAMISURA, U.CODICE AS CODUNITAMISURA, U.DESCRIZIONE AS DESCUNITAMISURA, "
        "P.FK_SOSTITUITO AS FK_SOSTITUITO, PS.CODICE AS CODSOSTITUITO, PS.DESCRIZIONE AS DESCSOSTITUITO, "
        "P.FK_MARCA AS FK_MARCA, M.CODICE AS CODMARCA, M.DESCRIZIONE AS DESCMARCA, "
        "P.FK_COLLEZIONE AS FK_COLLEZIONE, CO.CODICE AS CODCOLLEZIONE, CO.DESCRIZIONE AS DESCCOLLEZIONE, "
        "P.FK_CATSCOACQ AS FK_CATSCOACQ, CSA.CODICE AS CODCATSCOACQ, CSA.DESCRIZIONE AS DESCCATSCOACQ, "
        "P.FK_CATSCOVEN AS FK_CATSCOVEN, CSV.CODICE AS CODCATSCOVEN, CSV.DESCRIZIONE AS DESCCATSCOVEN, "
        "P.FK_GRUPPO AS FK_GRUPPO, G.CODICE AS CODGRUPPO, G.DESCRIZIONE AS DESCGRUPPO, "
        "P.FK_IVA AS FK_IVA, I.CODICE AS CODIVA, I.DESCRIZIONE AS DESCIVA, I.VALORE AS VALOREIVA, "
        "P.FK_ULTIMOFORNITORE AS FK_ULTIMOFORNITORE, F.NUMERO AS NUMERO, F.DENOMINAZIONE AS DENOMINAZIONE, "
        "P.NUMREGISTRAZIONE AS NUMREGISTRAZIONE, P.PREZZOACQUISTO AS PREZZOACQUISTO, P.PLISTINO AS PLISTINO, "
        "P.LISTINO1 AS LISTINO1, P.DATALISTINO AS DATALISTINO, P.LISTINO2 AS LISTINO2, P.LISTINO3 AS LISTINO3, "
        "P.LISTINO4 AS LISTINO4, P.GIACENZA AS GIACENZA, P.ELENCOSPECIALE AS ELENCOSPECIALE, "
        "P.BLOCCAPREZZO AS BLOCCAPREZZO, P.DATAULTIMOCARICO AS DATAULTIMOCARICO, "
        "P.PREZZOULTIMOCARICO AS PREZZOULTIMOCARICO, P.DATAULTIMOSCARICO AS DATAULTIMOSCARICO, "
        "P.PREZZOULTIMOSCARICO AS PREZZOULTIMOSCARICO, P.DATAULTIMAMODIFICA AS DATAULTIMAMODIFICA, "
        "P.DISABILITATO AS DISABILITATO, P.SCONTO AS SCONTO, P.SCORTAMINIMA AS SCORTAMINIMA, P.PESO AS PESO, "
        "P.COLLI AS COLLI, P.SETGIACENZA AS SETGIACENZA, P.UBICAZIONE AS UBICAZIONE, "
        "P.DISTINTABASE AS DISTINTABASE "
        "FROM Prodotti P "
        "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID "
        "LEFT JOIN Iva I ON P.FK_IVA = I.RID "
        "LEFT JOIN Prodotti PS ON P.FK_SOSTITUITO = PS.RID "
        "LEFT JOIN UnitaMisura U ON P.FK_UNITAMISURA = U.RID "
        "LEFT JOIN Marche M ON P.FK_MARCA = M.RID "
        "LEFT JOIN Collezioni CO ON P.FK_COLLEZIONE = CO.RID "
        "LEFT JOIN CategorieSconti CSA ON P.FK_CATSCOACQ = CSA.RID "
        "LEFT JOIN CategorieSconti CSV ON P.FK_CATSCOVEN = CSV.RID "
        "LEFT JOIN Anagrafiche F ON P.FK_ULTIMOFORNITORE = F.RID "
        "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID WHERE ");
    // A key wins over the code: sCodice and bPrefisso are then ignored, and the key is the only
    // parameter.
    if (lRid >= 1) {
        sql += QStringLiteral("P.RID = ?");
        parametri << lRid;
        return sql;
    }
    // Each of the three columns has its index: the prefix as a range on the
    // code (beside the LIKE) on the embedded kind, the others by equality.
    if (bPrefisso)
        sql += QStringLiteral("(")
            + lookupSql::condizioneFiltro(QStringLiteral("P.CODICE"), sCodice, false, iTipoServer, true, &parametri)
            + QStringLiteral(")");
    else {
        // The placeholder and its parameter are added together in each branch, because the
        // parameters are bound in the order in which the question marks appear.
        sql += QStringLiteral("P.CODICE = ?");
        parametri << sCodice;
    }
    // Only CODICE can be matched by prefix; the barcode and the extra code must be equal to the
    // whole text. These ORs are the entire WHERE clause, so a condition joined to them with AND
    // would need brackets around them.
    sql += QStringLiteral(" OR P.BARCODE = ? OR P.EXTRACODICE = ?");
    parametri << sCodice << sCodice;
    return sql;
}

QString colonneScelta()
{
    // Each entry holds a caption, a number and a recordset column, joined by this sign and closed
    // by a bar. The column names are aliases from sqlCarica.
    const QString s = QStringLiteral("\u00A4");
    return QStringLiteral("Marca") + s + QStringLiteral("800") + s + QStringLiteral("CODMARCA|") + QStringLiteral("Codice")
        + s + QStringLiteral("1800") + s + QStringLiteral("CODICE|") + QStringLiteral("Descrizione") + s
        + QStringLiteral("4500") + s + QStringLiteral("DESCRIZIONE|");
}

void leggiRiga(const cRecordset& rs, cProdotto& p)
{
    // Starting from an empty product clears what the row does not supply, such as alternativi and
    // barcodeGenerato, so nothing of the product held before remains.
    p = cProdotto();
    p.rid = qint32(rs.integer(QStringLiteral("RID")));
    p.codice = rs.text(QStringLiteral("CODICE"));
    p.barcode = rs.text(QStringLiteral("BARCODE"));
    p.extraCodice = rs.text(QStringLiteral("EXTRACODICE"));
    p.descrizione = rs.text(QStringLiteral("DESCRIZIONE"));
    riferimento(rs, p.categoria, QStringLiteral("FK_CATEGORIA"), QStringLiteral("CODCATEGORIA"),
                QStringLiteral("DESCCATEGORIA"));
    riferimento(rs, p.marca, QStringLiteral("FK_MARCA"), QStringLiteral("CODMARCA"), QStringLiteral("DESCMARCA"));
    riferimento(rs, p.collezione, QStringLiteral("FK_COLLEZIONE"), QStringLiteral("CODCOLLEZIONE"),
                QStringLiteral("DESCCOLLEZIONE"));
    riferimento(rs, p.gruppo, QStringLiteral("FK_GRUPPO"), QStringLiteral("CODGRUPPO"), QStringLiteral("DESCGRUPPO"));
    riferimento(rs, p.catScontoAcq, QStringLiteral("FK_CATSCOACQ"), QStringLiteral("CODCATSCOACQ"),
                QStringLiteral("DESCCATSCOACQ"));
    riferimento(rs, p.catScontoVen, QStringLiteral("FK_CATSCOVEN"), QStringLiteral("CODCATSCOVEN"),
                QStringLiteral("DESCCATSCOVEN"));
    riferimento(rs, p.iva, QStringLiteral("FK_IVA"), QStringLiteral("CODIVA"), QStringLiteral("DESCIVA"));
    riferimento(rs, p.unitaMisura, QStringLiteral("FK_UNITAMISURA"), QStringLiteral("CODUNITAMISURA"),
                QStringLiteral("DESCUNITAMISURA"));
    riferimento(rs, p.sostituito, QStringLiteral("FK_SOSTITUITO"), QStringLiteral("CODSOSTITUITO"),
                QStringLiteral("DESCSOSTITUITO"));
    p.valoreIva = numero(rs, QStringLiteral("VALOREIVA"));
    p.prezzoAcquisto = importo(rs, QStringLiteral("PREZZOACQUISTO"));
    p.sconto = numero(rs, QStringLiteral("SCONTO"));
    p.scortaMinima = numero(rs, QStringLiteral("SCORTAMINIMA"));
    p.peso = numero(rs, QStringLiteral("PESO"));
    // The column is read as a number and rounded to the nearest whole, halves away from zero: 2.5
    // becomes 3. Null stays empty.
    p.colli = rs.isNull(QStringLiteral("COLLI")) ? std::nullopt
                                                 : std::optional<qint64>(qint64(std::llround(rs.number(QStringLiteral("COLLI")))));
    p.pListino = importo(rs, QStringLiteral("PLISTINO"));
    p.dataListino = data(rs, QStringLiteral("DATALISTINO"));
    p.listino1 = importo(rs, QStringLiteral("LISTINO1"));
    p.listino2 = importo(rs, QStringLiteral("LISTINO2"));
    p.listino3 = importo(rs, QStringLiteral("LISTINO3"));
    p.listino4 = importo(rs, QStringLiteral("LISTINO4"));
    p.disabilitato = getChekByBool(rs.value(QStringLiteral("DISABILITATO"))) != 0;
    p.setGiacenza = getChekByBool(rs.value(QStringLiteral("SETGIACENZA"))) != 0;
    p.elencoSpeciale = getChekByBool(rs.value(QStringLiteral("ELENCOSPECIALE"))) != 0;
    p.bloccaPrezzo = getChekByBool(rs.value(QStringLiteral("BLOCCAPREZZO"))) != 0;
    p.ubicazione = rs.text(QStringLiteral("UBICAZIONE"));
    p.numRegistrazione = rs.text(QStringLiteral("NUMREGISTRAZIONE"));
    p.giacenza = numero(rs, QStringLiteral("GIACENZA"));
    p.distintaBase = getChekByBool(rs.value(QStringLiteral("DISTINTABASE"))) != 0;
    p.dataUltimaModifica = data(rs, QStringLiteral("DATAULTIMAMODIFICA"));
    p.dataUltimoCarico = data(rs, QStringLiteral("DATAULTIMOCARICO"));
    p.prezzoUltimoCarico = importo(rs, QStringLiteral("PREZZOULTIMOCARICO"));
    p.dataUltimoScarico = data(rs, QStringLiteral("DATAULTIMOSCARICO"));
    p.prezzoUltimoScarico = importo(rs, QStringLiteral("PREZZOULTIMOSCARICO"));
    // No supplier is 0 here, unlike the -1 that riferimento uses for the other keys.
    p.ridUltimoFornitore =
        rs.isNull(QStringLiteral("FK_ULTIMOFORNITORE")) ? 0 : qint32(rs.integer(QStringLiteral("FK_ULTIMOFORNITORE")));
    p.numeroUltimoFornitore = rs.text(QStringLiteral("NUMERO"));
    p.nomeUltimoFornitore = rs.text(QStringLiteral("DENOMINAZIONE"));
}

EsitoCaricamento carica(qint32 lRid, const QString& sCodice, bool bPrefisso, cProdotto& p, const QString& sOrigine,
                        const SceltaProdotto& scegli)
{
    // Without this check an empty code would be compared with the three code columns and could
    // match products that hold an empty text there.
    if (lRid < 1 && sCodice.isEmpty())
        return EsitoCaricamento::NonTrovato;
    QVariantList parametri;
    const QString sql = sqlCarica(lRid, sCodice, bPrefisso, ado().TipoServer(), parametri);
    // Until the choice is over, NonTrovato also serves as "nothing decided yet": a single row or a
    // valid choice leaves it unchanged, and the test further down then reads the row.
    EsitoCaricamento esito = EsitoCaricamento::NonTrovato;
    {
        // The inner block ends the use of the connection before leggiAlternativi opens a query of
        // its own through the same access object.
        cRilascia rilascio;
        RecordsetPtr rs = ado().getNewRecordset(sql, parametri, sOrigine);
        if (!rs)
            return EsitoCaricamento::Errore;
        if (rs->isEOF())
            return EsitoCaricamento::NonTrovato;
        if (rs->RecordCount() >= 2) {
            // The caller's chooser is used when there is one, otherwise the standard list. Either
            // works on the recordset itself and must leave it on the chosen row, since leggiRiga
            // reads the current row.
            const cSceltaElenco scelta =
                scegli ? scegli(*rs, colonneScelta()) : scegliElemento(*rs, colonneScelta(), true, false);
            if (scelta.bUserSelectNew)
                esito = EsitoCaricamento::Nuovo;
            else if (!scelta.bSelected || rs->isEOF())
                esito = EsitoCaricamento::Annullato;
        }
        if (esito == EsitoCaricamento::NonTrovato) {
            // The only place where p is written: after any other outcome the caller still has the
            // product it passed in.
            leggiRiga(*rs, p);
            esito = EsitoCaricamento::Trovato;
        }
        chiudiRecordset(rs);
    }
    // leggiRiga has just set p.rid, which may differ from lRid when the product was found by its
    // code.
    if (esito == EsitoCaricamento::Trovato)
        p.alternativi = leggiAlternativi(p.rid, sOrigine);
    return esito;
}

QList<cAlternativo> leggiAlternativi(qint32 lRid, const QString& sOrigine)
{
    QList<cAlternativo> out;
    // A product not stored yet has no pairs, so no query is run.
    if (lRid <= 0)
        return out;
    // The product's own key is in the set from the start, so a pair of the product with itself is
    // left out. The set also joins the two directions: for product 5, the pairs (5, 7) and (7, 5)
    // give 7 once.
    QSet<qint32> visti{lRid};
    // Own side first, then the pairs the other product saved.
    const QString lati[2][2] = {{QStringLiteral("FK_PRODOTTO2"), QStringLiteral("FK_PRODOTTO1")},
                                {QStringLiteral("FK_PRODOTTO1"), QStringLiteral("FK_PRODOTTO2")}};
    // lato[0] is the column of the other product and lato[1] the one compared with lRid. Column
    // names cannot be bound as parameters, so they are joined into the text from this fixed table,
    // while the key is bound.
    for (const auto& lato : lati) {
        // Declared inside the loop, so the connection is released after each of the two queries.
        cRilascia rilascio;
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT PA.") + lato[0] + QStringLiteral(" AS ALTRO, P.CODICE AS CODICE "
                                                                                                      "FROM ProdottiAlternativi PA INNER JOIN Prodotti P ON PA.")
                                                    + lato[0] + QStringLiteral(" = P.RID WHERE PA.") + lato[1]
                                                    + QStringLiteral(" = ? ORDER BY PA.RID"),
                                                {lRid}, sOrigine);
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            const qint32 r = qint32(rs->integer(QStringLiteral("ALTRO")));
            if (visti.contains(r))
                continue;
            visti.insert(r);
            out.append({r, rs->text(QStringLiteral("CODICE"))});
        }
        chiudiRecordset(rs);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Saving

bool salva(cProdotto& p, const QDateTime& adesso, const QString& sOrigine)
{
    // A text longer than its column would be refused by the database in its
    // own words; it is named here, with its field, before anything is written.
    if (!lunghezze::controllaLunghezze(QStringLiteral("Prodotti"), testiDaScrivere(p)))
        return false;
    // The key alone decides between INSERT and UPDATE, here and in the choice of rows to lock.
    const bool bNuovo = p.rid <= 0;
    // An invalid moment from the caller falls back to the computer's local time, so
    // DATAULTIMAMODIFICA gets a usable date.
    const QDateTime momento = adesso.isValid() ? adesso : QDateTime::currentDateTime();
    // Seconds are what every kind stores.
    const QDateTime istante(momento.date(), QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    const QVariantList valoriBase = valoriInserimento(p, istante);
    const QStringList colonne = colonneInserimento();

    QList<qint32> alternativi;
    // Keeps each valid key once, in the order of the card; a repeated alternative would otherwise
    // be inserted as a second, equal pair.
    for (const cAlternativo& a : p.alternativi)
        if (a.rid > 0 && !alternativi.contains(a.rid))
            alternativi << a.rid;

    // The two positions are looked up by name, so they stay right when the columns are reordered.
    // They index the values too, since both lists share one order.
    const qsizetype iBarcode = colonne.indexOf(QStringLiteral("BARCODE"));
    const qsizetype iEan = colonne.indexOf(QStringLiteral("EAN13CODE"));
    QString barcode = p.barcode;

    // Lives outside the transaction body to carry the key out of it; p itself is not touched until
    // the transaction has succeeded.
    qint32 lRid = 0;
    // Re-runnable from the start: a transaction the server ends with a
    // deadlock is run again whole, so the key comes from this run only.
    const bool ok = eseguiTransazione(ado(), sOrigine, [&]() -> bool {
        lRid = 0;
        // Values and barcode start again from the originals, so a barcode picked in a run that was
        // undone does not stay in the next one.
        QVariantList valori = valoriBase;
        barcode = p.barcode;
        // The product and its alternatives (whose pairs are written with a
        // reference to them), locked first in one order, as every save that
        // moves products takes them: a till's sale of the same products
        // waits, or is waited for, instead of ending in a deadlock.
        QList<qint32> bloccati = alternativi;
        // A new product has no row to lock yet, so only its alternatives are locked.
        if (!bNuovo)
            bloccati << p.rid;
        if (!ado().bloccaRighe(QStringLiteral("Prodotti"), bloccati, sOrigine))
            return false;
        // Only a generated barcode may be moved on to the next free one; a barcode entered by hand
        // is stored as it stands. The search leaves out p.rid, so a stored product's own barcode
        // does not count as taken.
        if (p.barcodeGenerato) {
            const std::optional<QString> libero = barcodeLibero(p.barcode, p.barcodeDaEvitare, p.rid, sOrigine);
            if (!libero)
                return false;
            barcode = *libero;
            // EAN13CODE is derived from the barcode, so both values are replaced together;
            // otherwise the encoded text would still belong to the first barcode.
            valori[iBarcode] = barcode;
            valori[iEan] = EncodeEAN13(barcode);
        }
        if (bNuovo) {
            QStringList segnaposto;
            // One placeholder for each column, so a column added to the list needs no change to
            // this statement.
            for (qsizetype i = 0; i < colonne.size(); ++i)
                segnaposto << QStringLiteral("?");
            const QString sql = QStringLiteral("INSERT INTO Prodotti (") + colonne.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + segnaposto.join(QStringLiteral(", ")) + QStringLiteral(") ");
            const int id = ado().getIDByInsert(sql, valori, sOrigine, QStringLiteral("RID"), QStringLiteral("Prodotti"));
            if (id <= 0)
                return false;
            lRid = id;
        } else {
            QStringList coppie;
            QVariantList v;
            for (qsizetype i = 0; i < colonne.size(); ++i) {
                // Skipping here drops the name and its value in the same step, which keeps the
                // placeholders and parameters aligned.
                if (soloInserimento().contains(colonne[i]))
                    continue;
                coppie << colonne[i] + QStringLiteral(" = ?");
                v << valori[i];
            }
            // The key goes in last because its placeholder, in the WHERE clause, comes after those
            // of the SET list.
            v << p.rid;
            if (!ado().executeSQL(QStringLiteral("UPDATE Prodotti SET ") + coppie.join(QStringLiteral(", "))
                                      + QStringLiteral(" WHERE RID = ?"),
                                  v, sOrigine))
                return false;
            lRid = p.rid;
        }
        // Every pair the product belongs to is rewritten from its list: a
        // pair removed on either card stays removed.
        if (!ado().executeSQL(QStringLiteral("DELETE FROM ProdottiAlternativi WHERE FK_PRODOTTO1 = ? OR FK_PRODOTTO2 = ?"),
                              {lRid, lRid}, sOrigine))
            return false;
        // The pairs are written with this product on the first side, whoever saved them before: if
        // 5 lists 7, a stored (7, 5) is replaced by (5, 7). Product 7 still finds it, because
        // leggiAlternativi searches both columns.
        for (qint32 a : std::as_const(alternativi)) {
            // A product listed as its own alternative is passed over.
            if (a == lRid)
                continue;
            if (!ado().executeSQL(QStringLiteral("INSERT INTO ProdottiAlternativi (FK_PRODOTTO1, FK_PRODOTTO2) VALUES (?, ?)"),
                                  {lRid, a}, sOrigine))
                return false;
        }
        return true;
    });
    // A failed save leaves p as it was, with barcodeGenerato still set, so the caller can try
    // again with the same product.
    if (!ok)
        return false;
    p.rid = lRid;
    p.barcode = barcode;
    // The barcode now belongs to a stored product, so a later save must keep it and not search for
    // a free one again.
    p.barcodeGenerato = false;
    return true;
}

// ---------------------------------------------------------------------------
// Deleting

std::optional<double> giacenzaProdotto(qint32 lRid, const QString& sOrigine, bool* bLetta)
{
    cRilascia rilascio;
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT SUM(QUANTITA) AS TOTQ FROM DettagliProdotto WHERE FK_PRODOTTO = ?"),
                                            {lRid}, sOrigine);
    // The result is empty both for a failed query and for a product without stock rows; this flag
    // is what separates the two.
    if (bLetta)
        *bLetta = rs != nullptr;
    std::optional<double> out;
    // SUM over no rows still returns one row, with Null in it, so the end of the recordset is not
    // enough as a test.
    if (rs && !rs->isEOF() && !rs->isNull(0))
        out = rs->number(rs->fieldName(0));
    chiudiRecordset(rs);
    return out;
}

bool inGiacenza(qint32 lRid, const QString& sOrigine, bool* bLetta)
{
    const std::optional<double> q = giacenzaProdotto(lRid, sOrigine, bLetta);
    // A missing quantity counts as not in stock, and that includes a failed query, so a caller
    // about to delete has to look at bLetta as well.
    return q && *q > 0;
}

EsitoEliminazione elimina(qint32 lRid, const QString& sOrigine)
{
    bool bGiacenza = false;
    const bool ok = eseguiTransazione(ado(), sOrigine, [&]() -> bool {
        // Reset on each run, so that the answer of a run that was undone does not decide the final
        // result.
        bGiacenza = false;
        bool letta = false;
        // The stock is read in the same transaction that deletes, just before the deletes.
        // Returning false ends the body before anything is removed.
        if (inGiacenza(lRid, sOrigine, &letta)) {
            bGiacenza = true;
            return false;
        }
        // A stock that could not be read must not be taken for no stock.
        if (!letta)
            return false;
        // The rows that refer to the product go before the product itself, and && stops at the
        // first statement that fails, which makes the whole body return false.
        return ado().executeSQL(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {lRid}, sOrigine)
            && ado().executeSQL(QStringLiteral("DELETE FROM Listini WHERE FK_PRODOTTO = ?"), {lRid}, sOrigine)
            && ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE RID = ?"), {lRid}, sOrigine);
    });
    if (ok)
        return EsitoEliminazione::Eliminato;
    // The transaction reports only success or failure, so bGiacenza is needed to tell a refusal
    // because of stock from a database error.
    return bGiacenza ? EsitoEliminazione::InGiacenza : EsitoEliminazione::Fallito;
}

} // namespace prodotti
