/*
 * Repairs amounts stored in the database: one routine recomputes the derived amounts of document
 * lines, the other corrects the lines, totals and credit entries of documents that have a till.
 * Each does its work inside one transaction body. The recomputation splits the documents into key
 * ranges and handles a range either with one UPDATE that calls a C++ function registered in
 * SQLite, or by reading and updating line by line; both paths take their figures from
 * ricalcolaImportiRiga and report failures through the same context object. The second routine
 * runs in four phases, the later ones reading what the earlier ones wrote.
 */
#include "bRiparazioni.h"

#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QHash>
#include <cmath>
#include <QMap>
#include <QSet>
#include <sqlite3.h>

namespace riparazioni {

namespace {

const QString kModRicalcolo = QStringLiteral("frmRicalcolaCampiVuotiDettMovim.eseguiRicalcolo");
const QString kModPatch = QStringLiteral("frmBug_1_9_21.eseguiPatch");

// The position in this list is the index k used throughout: into valori and ricalcolato, as the
// SQL function's first argument and, from a[9] on, among its stored arguments. A reordering must
// be made in kSelezioneCampi as well.
const char* const kCampi[NumCampiDerivati] = {"ScontoNetto", "PrezzoNetto", "TotPrezzoNetto",
                                              "Iva", "TotaleIva", "TotaleRiga"};

// The order is a contract, as both readers go by position: these are arguments 3 to 14 of the SQL
// function and columns 2 to 13 of the line-by-line recordset.
const QString kSelezioneCampi = QStringLiteral(
    "Prezzo, Sconto, Sconto2, Sconto3, Quantita, ValoreIva, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, "
    "TotaleIva, TotaleRiga");

const QString kSelezioneIngressi = QStringLiteral("Prezzo, Sconto, Sconto2, Sconto3, Quantita, ValoreIva");

const QString kQualcheNull = QStringLiteral(
    "(ScontoNetto IS NULL OR PrezzoNetto IS NULL OR TotPrezzoNetto IS NULL OR Iva IS NULL OR TotaleIva IS NULL "
    "OR TotaleRiga IS NULL)");

// --- In the database (embedded kind) ---------------------------------------------

// State of one run of the function that the update calls: the values of
// the line computed last (the six columns of one line ask in turn), and the
// first line that could not be computed.
struct cContestoRicalcolo {
    bool forzato = false;
    qint64 rid = -1;
    ImportiRiga ultimo;
    qint64 rigaErrata = 0;
    qint64 movimentoErrato = 0;
    QString errore;
    bool fuoriOrdine = false;
};

// Keeps SQLite's storage class, so that Null reaches the computation as an invalid QVariant and
// not as 0.
QVariant valore(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL: return QVariant();
    default: {
        const unsigned char* t = sqlite3_value_text(v);
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)));
    }
    }
}

// Q_RICALCOLA_RIGA(field, RID, FK_Movimento, Prezzo, Sconto, Sconto2,
// Sconto3, Quantita, ValoreIva, the six stored fields): the value to store
// in that field. A forced run recomputes every field and passes no stored
// ones (nine arguments): the statement then reads fewer columns per line.
void fnRicalcolaRiga(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    const bool memorizzati = argc >= 15;
    auto* c = static_cast<cContestoRicalcolo*>(sqlite3_user_data(ctx));
    const int k = sqlite3_value_int(a[0]);
    const qint64 rid = sqlite3_value_int64(a[1]);
    if (argc == 2) {
        // The short form reads the line computed by the full call of the
        // same line; SQLite evaluates the columns in table order, so the
        // full call comes first. Should it not, the statement is redone in
        // the full form (fuoriOrdine).
        if (rid != c->rid || !c->ultimo.ok || k < 0 || k >= NumCampiDerivati) {
            c->fuoriOrdine = true;
            sqlite3_result_null(ctx);
            return;
        }
        // Example with four decimals: 12 is held as raw 120000 and stored as the integer 12, while
        // raw 125500 leaves a remainder and is stored as the double 12.55.
        const qint64 raw = c->ultimo.valori[k].raw();
        if (raw % Currency::kScale == 0)
            sqlite3_result_int64(ctx, raw / Currency::kScale);
        else
            sqlite3_result_double(ctx, double(raw) / double(Currency::kScale));
        return;
    }
    // The calls for the other columns of the same line find its key here and skip the computation.
    // This holds because an UPDATE evaluates its SET expressions on the row as it was before the
    // change.
    if (rid != c->rid) {
        CampiRiga r;
        r.prezzo = valore(a[3]);
        r.sconto = valore(a[4]);
        r.sconto2 = valore(a[5]);
        r.sconto3 = valore(a[6]);
        r.quantita = valore(a[7]);
        r.valoreIva = valore(a[8]);
        if (memorizzati) {
            r.scontoNetto = valore(a[9]);
            r.prezzoNetto = valore(a[10]);
            r.totPrezzoNetto = valore(a[11]);
            r.iva = valore(a[12]);
            r.totaleIva = valore(a[13]);
            r.totaleRiga = valore(a[14]);
        }
        c->ultimo = ricalcolaImportiRiga(r, c->forzato || !memorizzati);
        c->rid = rid;
        // Only the first failure is kept. SQLite goes on with the remaining lines, and the caller
        // finds errore set when the statement ends.
        if (!c->ultimo.ok && c->errore.isEmpty()) {
            c->rigaErrata = rid;
            c->movimentoErrato = sqlite3_value_int64(a[2]);
            c->errore = c->ultimo.errore;
        }
    }
    // A field not marked in ricalcolato gets its stored value back, type included, so one
    // statement can name all six columns and still change only the marked ones. qBound keeps the
    // index between a[9] and a[14].
    if (!c->ultimo.ok || k < 0 || k >= NumCampiDerivati || !c->ultimo.ricalcolato[k]) {
        if (memorizzati)
            sqlite3_result_value(ctx, a[9 + qBound(0, k, NumCampiDerivati - 1)]);
        else
            sqlite3_result_null(ctx); // only on a failing line: the run is undone
        return;
    }
    // Money as the column's numeric affinity stores it: a whole number, or
    // the double nearest to the 4-decimal value.
    const qint64 raw = c->ultimo.valori[k].raw();
    if (raw % Currency::kScale == 0)
        sqlite3_result_int64(ctx, raw / Currency::kScale);
    else
        sqlite3_result_double(ctx, double(raw) / double(Currency::kScale));
}

// The name is also written out in the SET text of aggiornaInsiemi, so the two must change
// together.
const char* const kFunzione = "Q_RICALCOLA_RIGA";

// Handles the lines of the documents with keys from da to a, both included. True means that the
// statement ran; a line that could not be computed shows only in c.errore, which the caller must
// test.
bool aggiornaInsiemi(cAdoSqlServer& db, cContestoRicalcolo& c, qint32 da, qint32 a, bool forzato)
{
    // A forced run computes each line once, in the call for its first
    // derived column, and the other columns take the result by the line's
    // key; a run that fills empty fields passes the stored values to every
    // call.
    for (bool breve : {forzato, false}) {
        // A forced run first writes PrezzoNetto = Q_RICALCOLA_RIGA(1, RID) and the like after the
        // full call for ScontoNetto. If the order fails, the second pass repeats the group with
        // nine arguments in each call, which works because the first pass changed none of the
        // inputs. An unforced run passes fifteen arguments and ends after one pass.
        QStringList set;
        for (int k = 0; k < NumCampiDerivati; ++k) {
            const QString args = breve && k > 0 ? QString()
                                                : QStringLiteral(", FK_Movimento, ")
                    + (forzato ? kSelezioneIngressi : kSelezioneCampi);
            set << QStringLiteral("%1 = Q_RICALCOLA_RIGA(%2, RID%3)").arg(QString::fromLatin1(kCampi[k])).arg(k).arg(args);
        }
        const QString sql = QStringLiteral("UPDATE DettagliMovimento SET ") + set.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE FK_Movimento >= ? AND FK_Movimento <= ?")
            + (forzato ? QString() : QStringLiteral(" AND ") + kQualcheNull);
        c.rid = -1;
        c.fuoriOrdine = false;
        if (!db.executeSQL(sql, {da, a}, kModRicalcolo))
            return false;
        if (!c.fuoriOrdine)
            return true;
    }
    return false;
}

// --- Line by line (every kind) ------------------------------------------------------

bool aggiornaPerRiga(cAdoSqlServer& db, cContestoRicalcolo& c, qint32 da, qint32 a, bool forzato)
{
    RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT RID, FK_Movimento, ") + kSelezioneCampi
                                             + QStringLiteral(" FROM DettagliMovimento WHERE FK_Movimento >= ? AND "
                                                              "FK_Movimento <= ?")
                                             + (forzato ? QString() : QStringLiteral(" AND ") + kQualcheNull)
                                             + QStringLiteral(" ORDER BY FK_Movimento, RID"),
                                         {da, a}, kModRicalcolo);
    if (!rs)
        return false;
    for (; !rs->isEOF(); rs->MoveNext()) {
        CampiRiga r;
        r.prezzo = rs->value(2);
        r.sconto = rs->value(3);
        r.sconto2 = rs->value(4);
        r.sconto3 = rs->value(5);
        r.quantita = rs->value(6);
        r.valoreIva = rs->value(7);
        r.scontoNetto = rs->value(8);
        r.prezzoNetto = rs->value(9);
        r.totPrezzoNetto = rs->value(10);
        r.iva = rs->value(11);
        r.totaleIva = rs->value(12);
        r.totaleRiga = rs->value(13);
        const ImportiRiga v = ricalcolaImportiRiga(r, forzato);
        // Leaves the loop with the reason in c.errore but still returns true below;
        // eseguiRicalcolo tests errore and turns this into a failure.
        if (!v.ok) {
            c.rigaErrata = rs->value(0).toLongLong();
            c.movimentoErrato = rs->value(1).toLongLong();
            c.errore = v.errore;
            break;
        }
        QStringList set;
        QVariantList par;
        // Only the recomputed fields are written. If just Iva and TotaleIva are marked, the
        // statement is SET Iva = ?, TotaleIva = ? WHERE RID = ?, with three parameters.
        for (int k = 0; k < NumCampiDerivati; ++k) {
            if (!v.ricalcolato[k])
                continue;
            set << QString::fromLatin1(kCampi[k]) + QStringLiteral(" = ?");
            par << QVariant::fromValue(v.valori[k]);
        }
        if (set.isEmpty())
            continue;
        par << rs->value(0);
        if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET ") + set.join(QStringLiteral(", "))
                               + QStringLiteral(" WHERE RID = ?"),
                           par, kModRicalcolo)) {
            rs->Close();
            db.disconnect();
            return false;
        }
    }
    rs->Close();
    db.disconnect();
    return true;
}

} // namespace

EsitoRicalcolo eseguiRicalcolo(cAdoSqlServer& db, bool bForzato, const AvanzamentoRicalcolo& avanzamento, Modo modo)
{
    EsitoRicalcolo esito;
    // Automatico takes the set path on the embedded kind only. Modo::Insiemi asks for it on any
    // kind and fails below when there is no SQLite handle.
    const bool insiemi = modo == Modo::Insiemi || (modo == Modo::Automatico && db.TipoServer() == cAdoSqlServer::Access);
    cContestoRicalcolo contesto;
    contesto.forzato = bForzato;
    const bool ok = eseguiTransazione(db, kModRicalcolo, [&]() -> bool {
        contesto = cContestoRicalcolo();
        contesto.forzato = bForzato;
        QList<qint32> movimenti;
        {
            RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT RID FROM Movimenti ORDER BY RID"), QVariantList{},
                                                 kModRicalcolo);
            if (!rs)
                return false;
            movimenti.reserve(rs->RecordCount());
            for (; !rs->isEOF(); rs->MoveNext())
                movimenti << qint32(rs->value(0).toLongLong());
            rs->Close();
            db.disconnect();
        }
        if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET Taglio = 0 WHERE Taglio < 0"), QVariantList{},
                           kModRicalcolo))
            return false;
        for (const char* s : {"Sconto", "Sconto2", "Sconto3"})
            if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET %1 = 0 WHERE %1 IS NULL").arg(QString::fromLatin1(s)),
                               QVariantList{}, kModRicalcolo))
                return false;
        sqlite3* h = nullptr;
        if (insiemi) {
            h = cSqliteFunzioni::handle(db.currentDatabase());
            // The three counts are the short, forced and full forms of the call; SQLite chooses by
            // the number of arguments. The registration belongs to this one connection, so the
            // UPDATE must run on it.
            for (int argc : {2, 9, 15})
                if (!h || sqlite3_create_function_v2(h, kFunzione, argc, SQLITE_UTF8, &contesto, fnRicalcolaRiga,
                                                     nullptr, nullptr, nullptr) != SQLITE_OK)
                    return false;
        }
        // Documents go in groups of about a hundredth of them: each group is
        // one statement, and the progress moves between groups.
        const qint32 n = qint32(movimenti.size());
        // With 250 documents the step is 2 and there are 125 groups; with fewer than 200 it is 1,
        // a group per document. Without documents the loop is skipped and the run succeeds.
        const qint32 passo = qMax<qint32>(1, n / 100);
        bool riuscito = true;
        for (qint32 i = 0; i < n && riuscito; i += passo) {
            const qint32 j = qMin(n, i + passo) - 1;
            riuscito = insiemi ? aggiornaInsiemi(db, contesto, movimenti[i], movimenti[j], bForzato)
                               : aggiornaPerRiga(db, contesto, movimenti[i], movimenti[j], bForzato);
            // An amount that could not be computed does not make the SQL fail, so it is looked for
            // here after each group.
            if (!contesto.errore.isEmpty())
                riuscito = false;
            if (riuscito && avanzamento)
                avanzamento(j + 1, n);
        }
        // The connection can outlive this function, whose local contesto it would otherwise still
        // point to; passing null callbacks removes the three forms.
        if (h)
            for (int argc : {2, 9, 15})
                sqlite3_create_function_v2(h, kFunzione, argc, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        return riuscito;
    });
    esito.ok = ok;
    if (!contesto.errore.isEmpty()) {
        esito.ok = false;
        esito.lMovimento = qint32(contesto.movimentoErrato);
        esito.lRiga = qint32(contesto.rigaErrata);
        esito.errore = contesto.errore;
    }
    return esito;
}

// ---------------------------------------------------------------------------------

EsitoPatch eseguiPatch1_9_21(cAdoSqlServer& db, const AvanzamentoPatch& avanzamento)
{
    EsitoPatch esito;
    auto info = [&](const QString& s, int p) {
        if (avanzamento)
            avanzamento(s, p);
    };
    // Counter sales: the documents that the counter-sales client wrote, the
    // only ones with a till.
    const QString vendite = QStringLiteral("SELECT RID FROM Movimenti WHERE ID_CASSA IS NOT NULL");
    const QString righeVendite = QStringLiteral(" AND FK_Movimento IN (") + vendite + u')';
    const bool ok = eseguiTransazione(db, kModPatch, [&]() -> bool {
        esito = EsitoPatch();
        auto esegui = [&](const QString& sql) { return db.executeSQL(sql, QVariantList{}, kModPatch); };
        info(QStringLiteral("Applicazione Patch - Fase 1/4 - Record 0/0 - 0%"), 0);
        if (!esegui(QStringLiteral("UPDATE DettagliMovimento SET TotaleRiga = 0 WHERE TotaleRiga IS NULL") + righeVendite))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 1/4 - Record 0/0 - 33%"), 33);
        if (!esegui(QStringLiteral("UPDATE DettagliMovimento SET TotPrezzoNetto = 0 WHERE TotPrezzoNetto IS NULL")
                    + righeVendite))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 1/4 - Record 0/0 - 66%"), 66);
        // A line with TotaleRiga 24.40, TotPrezzoNetto 20 and Quantita 2 gets TotaleIva 4.40 and
        // Iva 2.20 per unit. The difference is written out twice because SET would read the old
        // TotaleIva. Lines with a zero or Null quantity are left as they are.
        if (!esegui(QStringLiteral("UPDATE DettagliMovimento SET TotaleIva = ROUND(TotaleRiga - TotPrezzoNetto, 4), "
                                   "Iva = ROUND((TotaleRiga - TotPrezzoNetto) / Quantita, 4) WHERE Quantita <> 0")
                    + righeVendite))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 2/4 - Record 0/0 - 0%"), 0);
        // SUM over a document without lines gives Null, which the next statement turns into 0.
        if (!esegui(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = (SELECT ROUND(SUM(d.TotPrezzoNetto), 4) FROM "
                                   "DettagliMovimento d WHERE d.FK_Movimento = Movimenti.RID) WHERE ID_CASSA IS NOT NULL")))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 3/4 - Record 0/0 - 100%"), 0);
        if (!esegui(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = 0 WHERE TOTIMPONIBILE IS NULL AND ID_CASSA IS NOT NULL")))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 3/4 - Record 0/0 - 33%"), 33);
        if (!esegui(QStringLiteral("UPDATE Movimenti SET TOTDOCUMENTO = 0 WHERE TOTDOCUMENTO IS NULL AND ID_CASSA IS NOT NULL")))
            return false;
        info(QStringLiteral("Applicazione Patch - Fase 3/4 - Record 0/0 - 66%"), 66);
        if (!esegui(QStringLiteral("UPDATE Movimenti SET TOTIMPOSTA = ROUND(TOTDOCUMENTO - TOTIMPONIBILE, 4) "
                                   "WHERE ID_CASSA IS NOT NULL")))
            return false;

        info(QStringLiteral("Applicazione Patch - Inizio Fase 4/4 - Calcolo Records in corso..."), 0);
        // The credit lines to rewrite, highest key first, with the totals of
        // their document.
        struct Riga {
            qint32 rid = 0;
            qint32 registrazione = 0;
            Currency avere;
        };
        QList<Riga> righe;
        QHash<qint32, Currency> nuovoAvere;
        {
            // A line appears once for each document tied to its entry. Ordering by m.RID within
            // the line makes the document with the highest key come last, which decides the amount
            // below.
            RecordsetPtr rs = db.getNewRecordset(
                QStringLiteral("SELECT pd.RID, pd.FK_PrimaNota, pd.FK_Conto, c.FK_ContoAvere1, c.FK_ContoAvere2, "
                               "m.TOTIMPONIBILE, m.TOTIMPOSTA FROM PrimaNotaDettagli pd "
                               "INNER JOIN Movimenti m ON m.FK_PRIMANOTA = pd.FK_PrimaNota "
                               "INNER JOIN TipoDocumenti t ON t.RID = m.FK_TIPODOCUMENTO "
                               "INNER JOIN Causali c ON c.RID = t.FK_CAUSALE "
                               "WHERE m.ID_CASSA IS NOT NULL AND (pd.FK_Conto = c.FK_ContoAvere1 OR "
                               "pd.FK_Conto = c.FK_ContoAvere2) ORDER BY pd.RID DESC, m.RID"),
                QVariantList{}, kModPatch);
            if (!rs)
                return false;
            for (; !rs->isEOF(); rs->MoveNext()) {
                Riga r;
                r.rid = qint32(rs->value(0).toLongLong());
                r.registrazione = qint32(rs->value(1).toLongLong());
                const qint64 conto = rs->value(2).toLongLong();
                // The second credit account takes the VAT; the first the
                // taxable amount; a Null total counts as 0.
                if (!rs->isNull(4) && conto == rs->value(4).toLongLong())
                    r.avere = rs->money(QStringLiteral("TOTIMPOSTA"));
                else
                    r.avere = rs->money(QStringLiteral("TOTIMPONIBILE"));
                if (!nuovoAvere.contains(r.rid))
                    righe << r;
                nuovoAvere[r.rid] = r.avere;
            }
            rs->Close();
            db.disconnect();
        }
        // Balance of each entry with the rewritten credits.
        QHash<qint32, Currency> dare, avere;
        {
            // Reads all lines of these entries, debits included, since a balance needs the lines
            // that are not rewritten as well. IN, unlike a join, gives each line once even if
            // documents share the entry.
            RecordsetPtr rs = db.getNewRecordset(
                QStringLiteral("SELECT RID, FK_PrimaNota, Dare, Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota IN ("
                               "SELECT FK_PRIMANOTA FROM Movimenti WHERE ID_CASSA IS NOT NULL AND FK_PRIMANOTA IS NOT NULL)"),
                QVariantList{}, kModPatch);
            if (!rs)
                return false;
            for (; !rs->isEOF(); rs->MoveNext()) {
                const qint32 rid = qint32(rs->value(0).toLongLong());
                const qint32 reg = qint32(rs->value(1).toLongLong());
                dare[reg] += rs->money(QStringLiteral("Dare"));
                avere[reg] += nuovoAvere.contains(rid) ? nuovoAvere.value(rid) : rs->money(QStringLiteral("Avere"));
            }
            rs->Close();
            db.disconnect();
        }
        QSet<qint32> sbilanciate;
        // Both maps got their keys in the same loop, so going through dare covers every entry
        // read. The comparison has no tolerance: debit 24.40 against credits 20 and 4.40 balances,
        // against 20 and 4.39 it does not.
        for (auto it = dare.constBegin(); it != dare.constEnd(); ++it)
            if (it.value() != avere.value(it.key()))
                sbilanciate.insert(it.key());
        esito.registrazioniNonBilanciate = qint32(sbilanciate.size());
        const qint32 n = qint32(righe.size());
        int ultimo = -1;
        for (qint32 i = 0; i < n; ++i) {
            const Riga& r = righe[i];
            // Lines of an unbalanced entry are passed over with their credit unchanged, yet still
            // count in the progress.
            if (!sbilanciate.contains(r.registrazione)) {
                if (!db.executeSQL(QStringLiteral("UPDATE PrimaNotaDettagli SET Avere = ? WHERE RID = ?"),
                                   {QVariant::fromValue(nuovoAvere.value(r.rid)), r.rid}, kModPatch))
                    return false;
                ++esito.righeRiscritte;
            }
            // Rounded to the nearest whole percent, halves to even.
            const int pct = int(std::nearbyint(double(i + 1) * 100.0 / double(n)));
            // With 200 lines the first gives 0.5, shown as 0, the second 1 and the third 1.5,
            // shown as 2; the fourth is 2 again and is not reported. The last line is reported in
            // any case.
            if (pct != ultimo || i + 1 == n) {
                ultimo = pct;
                info(QStringLiteral("Applicazione Patch - Fase 4/4 - Record: %1/%2 - %3%").arg(i + 1).arg(n).arg(pct), pct);
            }
        }
        return true;
    });
    // With ok false the two counters tell only how far the body got, not what the database holds.
    esito.ok = ok;
    return esito;
}

}
