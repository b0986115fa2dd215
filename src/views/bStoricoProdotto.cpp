/*
 * Rebuilds a product's stock from its document lines, compares it with the stored stock, and can
 * correct the stored side. The reading path turns each database line into a row and adds its
 * quantity to running warehouse totals, then sets those totals beside the lots and the product's
 * own figure. The repair path does not use a history read earlier: it computes both sides again
 * under one transaction. Both paths decide what counts as different through the same text
 * comparison, and both calculate in whole units so that sums carry no binary fraction error.
 */
#include "bStoricoProdotto.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "rules/bGiacenze.h"
#include "rules/bPrezzoMedio.h"
#include "rules/bRicalcolo.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <limits>

namespace {

// The history's statement: every line of the product, whatever its
// document type, causal or date, oldest first. The lines are found through
// the index on the product: the joins start from them (on MariaDB in that
// order and through that index, whatever the server estimates for a
// product with a large share of the lines).
const QString kSqlStorico = QStringLiteral(
    "SELECT M.RID, M.PROGRESSIVO, M.DATA, C.ORIGINE, C.DESTINAZIONE, M.FK_TIPODOCUMENTO, "
    "TD.CODICE AS CODDOCUMENTO, TD.DESCRIZIONE AS DESCDOCUMENTO, M.FK_ORIGINE, "
    "MO.DESCRIZIONE AS DESCMAGAZZINOORIGINE, M.FK_DESTINAZIONE, MD.DESCRIZIONE AS DESCMAGAZZINODEST, "
    "M.FK_CONTROPARTITA, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, DM.RID AS RIDDETTAGLIO, "
    "DM.QUANTITA, DM.PREZZO, DM.SCONTO, DM.SCONTO2, DM.SCONTO3, DM.VALOREIVA, DM.TAGLIO, DM.PREZZONETTO, "
    "DM.TOTALERIGA, DM.ORA, C.OPERAZIONE "
    "FROM ((((((DettagliMovimento DM INNER JOIN Movimenti M ON DM.FK_MOVIMENTO = M.RID) "
    "INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
    "LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID) "
    "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
    "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
    "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
    "WHERE DM.FK_PRODOTTO = ? "
    "ORDER BY M.DATA, DM.ORA, M.RID, DM.RID");

// The places of the fields in the statement's select list.
enum Campo {
    // The values are read by position, so a column added to or removed from the select list shifts
    // every place after it. The gaps are columns selected but not read here, for example 6, the
    // document type's code.
    cMovimento = 0,
    cProgressivo = 1,
    cData = 2,
    // Places 3 and 4 hold the causal's kinds, which only choose the label; the warehouse keys that
    // decide which column moves are at 8 and 10.
    cTipoOrigine = 3,
    cTipoDestinazione = 4,
    cTipoDocumento = 5,
    cDescDocumento = 7,
    cOrigine = 8,
    cDestinazione = 10,
    cContropartita = 12,
    cNumeroContropartita = 13,
    cDenominazione = 14,
    cRiga = 15,
    cQuantita = 16,
    cPrezzo = 17,
    cValoreIva = 21,
    cTotaleRiga = 24,
    cOra = 25,
    cOperazione = 26,
};

const double kUnita = std::pow(10.0, kDecimaliQuantita);

// A stored quantity (kept at kDecimaliQuantita decimals) in units.
qint64 unitaGiacenza(double d)
{
    // Rounds instead of truncating, because a stored decimal read as a double can lie just under
    // its true value and would otherwise lose a unit.
    return std::llround(d * kUnita);
}

// A key read as a whole number: 0 for Null, non-numbers and values that
// are no key.
qint32 chiave(qint64 n)
{
    // The upper bound is tested before the cast: 2147483647 is kept, while 2147483648 gives 0
    // instead of wrapping to a negative key. Callers can therefore test for a usable key with ">
    // 0".
    return n > 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

// The module of a call tag ("frmStoricoProdotto.riparaIncongruenze").
QString modulo(const QString& sOrigine)
{
    // Cuts at the first dot, so the example above gives "frmStoricoProdotto"; a tag without a dot
    // is returned whole.
    const qsizetype i = sOrigine.indexOf(QLatin1Char('.'));
    return i < 0 ? sOrigine : sOrigine.left(i);
}

bool suMySql()
{
    return ado().TipoServer() == cAdoSqlServer::MySql;
}

// A date or a moment as the kinds give it: a date or a date and time of
// the driver as they are; an ISO text ("2024-02-01", "2024-02-01 09:30:00")
// read straight into its day and time, without the time-zone work of a
// QDateTime (hundreds of thousands of lines); anything else through the
// cursor's own reading.
void leggiMomento(const cCursore& c, int i, QDate& giorno, QTime& ora)
{
    // A Null leaves both outputs as the caller initialised them, so a fresh QDate stays invalid
    // and shows as no date.
    if (c.isNull(i))
        return;
    const QVariant v = c.valore(i);
    switch (v.typeId()) {
    case QMetaType::QDate:
        giorno = v.toDate();
        ora = QTime(0, 0);
        return;
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        giorno = d.date();
        ora = d.time();
        return;
    }
    case QMetaType::QString:
        break;
    default: {
        const QDateTime d = c.dataOra(i);
        if (d.isValid()) {
            giorno = d.date();
            ora = d.time();
        }
        return;
    }
    }
    const QString s = v.toString();
    // Reads n digits from position da and writes the result only when all of them are digits. It
    // does no bounds check of its own, so the length test must come first in the condition below.
    const auto cifre = [&](int da, int n, int* v) {
        int r = 0;
        for (int k = da; k < da + n; ++k) {
            const char16_t ch = s[k].unicode();
            if (ch < u'0' || ch > u'9')
                return false;
            r = r * 10 + (ch - u'0');
        }
        *v = r;
        return true;
    };
    int a, me, g, h = 0, mi = 0, se = 0;
    // The order of the tests matters: the size is checked before any character is indexed, and the
    // time part is looked at only for 19 characters. A 10-character text keeps hour, minute and
    // second at 0, so "2024-02-01" becomes midnight of that day.
    const bool bIso = (s.size() == 10 || s.size() == 19) && s[4] == u'-' && s[7] == u'-' && cifre(0, 4, &a)
        && cifre(5, 2, &me) && cifre(8, 2, &g)
        && (s.size() == 10
            || ((s[10] == u' ' || s[10] == u'T') && s[13] == u':' && s[16] == u':' && cifre(11, 2, &h)
                && cifre(14, 2, &mi) && cifre(17, 2, &se)));
    // Digits in the right places are not yet a date: "2024-02-31" passes the pattern but fails
    // here and goes on to the cursor's reading.
    if (bIso && QDate::isValid(a, me, g) && QTime::isValid(h, mi, se)) {
        giorno = QDate(a, me, g);
        ora = QTime(h, mi, se);
        return;
    }
    const QDateTime d = c.dataOra(i);
    if (d.isValid()) {
        giorno = d.date();
        ora = d.time();
    }
}

// The stored stock of the product per warehouse: the sum of its lots.
bool leggiGiacenze(qint32 lProdotto, QHash<qint32, double>& giacenze, const QString& sOrigine)
{
    return ado().leggiRighe(
        QStringLiteral("SELECT FK_MAGAZZINO, SUM(QUANTITA) AS QTA FROM DettagliProdotto WHERE FK_PRODOTTO = ? "
                       "GROUP BY FK_MAGAZZINO"),
        {lProdotto},
        [&](const cCursore& c) {
            // Adds instead of assigning because chiave() can map several groups to 0, such as a
            // Null warehouse and a key out of range.
            giacenze[chiave(c.intero(0))] += c.numero(1);
            return true;
        },
        sOrigine);
}

} // namespace

bool leggiMagazziniStorico(QVector<MagazzinoStorico>& magazzini, const QString& sOrigine)
{
    // The order of this list becomes the column order: leggiStoricoProdotto uses each warehouse's
    // index as its column number.
    magazzini.clear();
    return ado().leggiRighe(QStringLiteral("SELECT RID, Descrizione FROM Magazzini ORDER BY Descrizione"), {},
                            [&](const cCursore& c) {
                                magazzini.append({chiave(c.intero(0)), c.testo(1)});
                                return true;
                            },
                            sOrigine);
}

QString getTipoOperazione(int iOrigine, int iDestinazione, double dQuantita)
{
    // The sign is tested before the kinds, so 3 to 1 with quantity -2 is "RESO" and not "SCARICO".
    // A quantity of 0 is still labelled by its kinds.
    if (dQuantita < 0)
        return QStringLiteral("RESO");
    if (iOrigine == 3 && iDestinazione == 3)
        return QStringLiteral("TARSFERIMENTO");
    if ((iOrigine == 1 || iOrigine == 2) && iDestinazione == 3)
        return QStringLiteral("CARICO");
    if (iOrigine == 3 && (iDestinazione == 1 || iDestinazione == 2))
        return QStringLiteral("SCARICO");
    return QString();
}

QString RigaStorico::chiave() const
{
    switch (tipo) {
    case Movimento:
        return QStringLiteral("RM_%1_%2").arg(lMovimento).arg(lRiga);
    case Vuota:
        // Both empty rows have the same type, so lRiga is what keeps their keys distinct.
        return lRiga == 2 ? QStringLiteral("RV_2") : QStringLiteral("RV_1");
    case TotaleStorico:
        return QStringLiteral("TOT_STO");
    case TotaleGiacenza:
        return QStringLiteral("TOT_GIA");
    }
    return QString();
}

QDateTime RigaStorico::momento() const
{
    return giornoOra.isValid() ? QDateTime(giornoOra, ora) : QDateTime();
}

bool StoricoProdotto::incongruenze() const
{
    // Without a complete read there is nothing to compare, so the answer is false; callers who
    // need to tell that from "all equal" must look at letto.
    return letto && (rossoTotale || rossi.contains(true));
}

double StoricoProdotto::quantitaStorico(int colonna) const
{
    // A column outside the vector reads as 0, so no range check is needed by the caller.
    return daUnita(storico.value(colonna));
}

double StoricoProdotto::totale() const
{
    return daUnita(totaleStorico);
}

QString sqlStoricoProdotto()
{
    if (ado().TipoServer() != cAdoSqlServer::MySql)
        return kSqlStorico;
    // mid(7) drops "SELECT " (six letters and the space) so that the join hint can take its place.
    QString sql = QStringLiteral("SELECT STRAIGHT_JOIN ") + kSqlStorico.mid(7);
    // The replacement matches the table, its alias and the following space exactly as kSqlStorico
    // writes them. If that text is changed, the replace finds nothing and the index hint
    // disappears without an error.
    sql.replace(QStringLiteral("DettagliMovimento DM "),
                QStringLiteral("DettagliMovimento DM FORCE INDEX (IX_DettagliMovimento_FK_Prodotto) "));
    return sql;
}

QString testoQuantitaStorico(double d, int iDecimali)
{
    return formattaImporto(QVariant(d), iDecimali);
}

bool differisceStorico(double dGiacenza, double dStorico, int iDecimali)
{
    // Texts are compared, not numbers, so a mark appears only when the user would see two
    // different figures: at 2 decimals 5.001 and 5.004 count as equal.
    return testoQuantitaStorico(dGiacenza, iDecimali) != testoQuantitaStorico(dStorico, iDecimali);
}

StoricoProdotto leggiStoricoProdotto(qint32 lProdotto, const QVector<MagazzinoStorico>& magazzini, int iDecimali,
                                     const QString& sOrigine)
{
    StoricoProdotto s;
    s.lProdotto = lProdotto;
    s.iDecimali = iDecimali;
    s.magazzini = magazzini;
    const int n = int(magazzini.size());
    // One slot per column, starting at 0, must exist before the lines are read, since the callback
    // indexes into it directly.
    s.storico.fill(0, n);
    QHash<qint32, int> colonne;
    for (int i = 0; i < n; ++i)
        colonne.insert(magazzini.at(i).rid, i);

    // Document types and counterparts repeat over thousands of lines: each
    // text is read once and shared by its rows.
    QHash<qint64, QString> tipi;
    QHash<qint64, QString> parti;
    // A callback that returns false merely ends the reading, so this flag is what tells a stop for
    // a missing column from a normal end.
    bool bColonneMancanti = false;
    const bool ok = ado().leggiRighe(
        sqlStoricoProdotto(), {lProdotto},
        [&](const cCursore& c) {
            RigaStorico r;
            r.lMovimento = chiave(c.intero(cMovimento));
            r.lRiga = chiave(c.intero(cRiga));
            r.lProgressivo = qint32(c.intero(cProgressivo));
            // Receives the time part of the document's date, which is then dropped; the line's own
            // time comes from cOra.
            QTime mezzanotte;
            leggiMomento(c, cData, r.data, mezzanotte);
            leggiMomento(c, cOra, r.giornoOra, r.ora);
            const qint64 lTipo = c.intero(cTipoDocumento);
            auto t = tipi.constFind(lTipo);
            if (t == tipi.cend())
                t = tipi.insert(lTipo, c.testo(cDescDocumento));
            r.tipoDocumento = t.value();
            // The join to the counterparts is a left join: a key with no matching record has a
            // Null number, and the row then keeps number 0, meaning no counterpart.
            if (!c.isNull(cContropartita) && !c.isNull(cNumeroContropartita)) {
                const qint64 lParte = c.intero(cContropartita);
                auto p = parti.constFind(lParte);
                if (p == parti.cend())
                    p = parti.insert(lParte, c.testo(cDenominazione));
                r.contropartita = p.value();
                r.lNumeroContropartita = qint32(c.intero(cNumeroContropartita));
            }
            r.prezzo = c.denaro(cPrezzo);
            r.totaleRiga = c.denaro(cTotaleRiga);
            r.valoreIva = c.numero(cValoreIva);
            const double dQuantita = c.numero(cQuantita);
            // A type without causal has no kinds: no label.
            r.operazione = getTipoOperazione(int(c.intero(cTipoOrigine)), int(c.intero(cTipoDestinazione)), dQuantita);
            // The lines the stock rules move: a causal that moves stock and
            // a warehouse named.
            const qint32 lOrigine = chiave(c.intero(cOrigine));
            const qint32 lDestinazione = chiave(c.intero(cDestinazione));
            if (c.intero(cOperazione) != 0 && (lOrigine > 0 || lDestinazione > 0)) {
                // Set only for lines that move stock; the others keep 0 units and both columns at
                // -1, yet are still listed.
                r.unita = unitaRiga(dQuantita);
                // Five pieces moved from column 0 to column 1 give -5 and +5, so a transfer leaves
                // the overall total unchanged. A negative quantity reverses both signs, and a line
                // with the same warehouse on both sides cancels out.
                if (lOrigine > 0) {
                    const int i = colonne.value(lOrigine, -1);
                    // Skipping the line instead would leave its quantity out of the totals and
                    // mark correct stock as wrong, so the whole read is stopped.
                    if (i < 0) {
                        bColonneMancanti = true;
                        return false;
                    }
                    r.colOrigine = qint16(i);
                    s.storico[i] -= r.unita;
                }
                if (lDestinazione > 0) {
                    const int i = colonne.value(lDestinazione, -1);
                    if (i < 0) {
                        bColonneMancanti = true;
                        return false;
                    }
                    r.colDestinazione = qint16(i);
                    s.storico[i] += r.unita;
                }
            }
            s.righe.append(std::move(r));
            return true;
        },
        sOrigine);
    // Leaves before the stored stock and the total rows are added; letto is still false, so
    // incongruenze() reports nothing on these partial sums.
    if (!ok || bColonneMancanti) {
        if (bColonneMancanti)
            segnalaErrore(9, QStringLiteral("Magazzino senza colonna nello storico"), modulo(sOrigine), modulo(sOrigine),
                          QStringLiteral("eseguiRicerca"), QString());
        return s;
    }

    // The stored stock: every warehouse's lots summed, and GIACENZA.
    QHash<qint32, double> giacenze;
    if (!leggiGiacenze(lProdotto, giacenze, sOrigine))
        return s;
    // GIACENZA is read on its own and not derived from the lots, so the total can be marked while
    // every warehouse agrees, and the other way round.
    s.giacenzaTotale = getGiacenzaProdotto(lProdotto);
    s.giacenze.fill(0, n);
    s.rossi.fill(false, n);
    for (int i = 0; i < n; ++i) {
        s.totaleStorico += s.storico.at(i);
        // A warehouse without lots is absent from the hash and counts as 0, so it is marked if the
        // history says it should hold stock.
        s.giacenze[i] = giacenze.value(magazzini.at(i).rid);
        s.rossi[i] = differisceStorico(s.giacenze.at(i), s.quantitaStorico(i), iDecimali);
    }
    s.rossoTotale = differisceStorico(s.giacenzaTotale, s.totale(), iDecimali);

    RigaStorico r;
    r.tipo = RigaStorico::Vuota;
    r.lRiga = 1;
    s.righe.append(r);
    r.tipo = RigaStorico::TotaleStorico;
    r.lRiga = 0;
    r.operazione = QStringLiteral("TOTALE");
    s.righe.append(r);
    // Starts from a fresh row: the previous one carries the "TOTALE" label, which would otherwise
    // appear on the second empty row.
    r = RigaStorico();
    r.tipo = RigaStorico::Vuota;
    r.lRiga = 2;
    s.righe.append(r);
    r.tipo = RigaStorico::TotaleGiacenza;
    r.lRiga = 0;
    r.operazione = QStringLiteral("GIACENZE");
    s.righe.append(r);
    // Set last, once the lines, the stored stock and the marks are all in place; a failure in
    // reading the lots also leaves it false.
    s.letto = true;
    return s;
}

bool riparaStoricoProdotto(qint32 lProdotto, int iDecimali, const QString& sOrigine)
{
    const QString sModulo = modulo(sOrigine);
    try {
        // The running figures are declared inside the lambda, so each run of it starts from zero.
        // Every failed step returns false to eseguiTransazione.
        const auto lavoro = [&]() -> bool {
            const bool bMySql = suMySql();
            // The lots first, then the product row, in the order a document
            // save takes them: a save under way is waited for, and none can
            // start on this product until the repair ends.
            QMap<qint32, StatoMagazzino> stato;
            // The map gathers both sides per warehouse, and an entry is created by whichever side
            // names the warehouse first. A warehouse with lots but no movements is therefore still
            // compared, against a history of 0.
            if (!ado().leggiRighe(QStringLiteral("SELECT RID, FK_MAGAZZINO, QUANTITA FROM DettagliProdotto "
                                                 "WHERE FK_PRODOTTO = ? ORDER BY RID")
                                      + (bMySql ? QStringLiteral(" FOR UPDATE") : QString()),
                                  {lProdotto},
                                  [&](const cCursore& c) {
                                      StatoMagazzino& m = stato[chiave(c.intero(1))];
                                      m.giacenza += unitaGiacenza(c.numero(2));
                                      ++m.lotti;
                                      m.ultimoLotto = std::max(m.ultimoLotto, chiave(c.intero(0)));
                                      return true;
                                  },
                                  sOrigine))
                return false;
            // Tells a missing product row apart from one whose GIACENZA is 0.
            bool bProdotto = false;
            qint64 nGiacenza = 0;
            if (!ado().leggiRighe(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?")
                                      + (bMySql ? QStringLiteral(" FOR UPDATE") : QString()),
                                  {lProdotto},
                                  [&](const cCursore& c) {
                                      bProdotto = true;
                                      nGiacenza = unitaGiacenza(c.numero(0));
                                      // Ends the read after the single row expected; this stop is
                                      // not a failure, and leggiRighe is not expected to return
                                      // false for it.
                                      return false;
                                  },
                                  sOrigine))
                return false;
            if (!bProdotto)
                return true; // nothing to repair
            // The lines that move stock, read as the rebuild reads them: the
            // last committed ones, kept from changing until the end.
            QString sql = QStringLiteral(
                "SELECT M.FK_ORIGINE, M.FK_DESTINAZIONE, D.Quantita, COUNT(*) AS RIGHE "
                "FROM DettagliMovimento D "
                "INNER JOIN Movimenti M ON D.FK_Movimento = M.RID "
                "INNER JOIN TipoDocumenti T ON M.FK_TIPODOCUMENTO = T.RID "
                "INNER JOIN Causali C ON T.FK_CAUSALE = C.RID "
                "WHERE C.Operazione <> 0 AND (M.FK_ORIGINE IS NOT NULL OR M.FK_DESTINAZIONE IS NOT NULL) "
                "AND D.FK_Prodotto = ? GROUP BY M.FK_ORIGINE, M.FK_DESTINAZIONE, D.Quantita");
            if (bMySql)
                sql += QStringLiteral(" LOCK IN SHARE MODE");
            if (!ado().leggiRighe(sql, {lProdotto},
                                  [&](const cCursore& c) {
                                      // Grouping by quantity lets the conversion to units happen
                                      // per line and then be multiplied: three lines of 1.5 count
                                      // as unitaRiga(1.5) times 3. Converting a SUM instead could
                                      // round differently from the history, which converts line by
                                      // line.
                                      const qint64 q = unitaRiga(c.numero(2)) * c.intero(3);
                                      const qint32 lOrigine = chiave(c.intero(0));
                                      const qint32 lDestinazione = chiave(c.intero(1));
                                      if (lOrigine > 0)
                                          stato[lOrigine].storico -= q;
                                      if (lDestinazione > 0)
                                          stato[lDestinazione].storico += q;
                                      return true;
                                  },
                                  sOrigine))
                return false;

            qint64 nStorico = 0;
            for (auto it = stato.cbegin(); it != stato.cend(); ++it) {
                const StatoMagazzino& m = it.value();
                // Added before the skip below, because the product's total must include the
                // warehouses that already agree.
                nStorico += m.storico;
                // Lots whose warehouse key is not usable sit under key 0 and are left as they are;
                // no movement is ever added to that entry.
                if (it.key() <= 0 || !differisceStorico(daUnita(m.giacenza), daUnita(m.storico), iDecimali))
                    continue;
                // The comparison works at the decimals shown, but the correction is exact: with a
                // history of 12.345 and lots of 10, the stock moves by 2.345 even when 2 decimals
                // are displayed.
                const qint64 nDifferenza = m.storico - m.giacenza;
                // With no lot to adjust, a new one has to carry the difference. Otherwise the
                // newest lot, the one with the highest key, takes all of it: lots of 4 and 6
                // against a history of 7 become 4 and 3.
                if (m.lotti == 0) {
                    const Currency prezzo = getPrezzoMedioProdotto(lProdotto, it.key(), -1, Currency(-1), -1);
                    if (!setDettagliProdotto(lProdotto, daUnita(nDifferenza), prezzo, it.key(), false))
                        return false;
                } else if (!ado().executeSQL(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ")
                                                 + sqlQuantita(QStringLiteral("QUANTITA + ?"))
                                                 + QStringLiteral(" WHERE RID = ?"),
                                             {daUnita(nDifferenza), m.ultimoLotto}, sOrigine)) {
                    return false;
                }
            }
            // The product's figure is judged by itself, whether or not a warehouse was corrected.
            // COALESCE is needed because Null plus a number stays Null in SQL, which would leave
            // the figure empty.
            if (differisceStorico(daUnita(nGiacenza), daUnita(nStorico), iDecimali)
                && !ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = ")
                                         + sqlQuantita(QStringLiteral("COALESCE(GIACENZA, 0) + ?"))
                                         + QStringLiteral(" WHERE RID = ?"),
                                     {daUnita(nStorico - nGiacenza), lProdotto}, sOrigine))
                return false;
            return true;
        };
        return eseguiTransazione(ado(), sOrigine, lavoro);
    } catch (...) {
        // The transaction has been rolled back on the way out.
        segnalaEccezione(sModulo, QStringLiteral("Err_riparaIncongruenze"));
        return false;
    }
}
