/*
 * Keeps supplier or customer-band rules, each with three quantity ranges and their discounts or
 * prices, as editable text, and moves them between the screen model and the database. A rule type
 * names the tables and columns, so one loader and one saver build their SQL for all four rule
 * sets. Loading fills blocks from joined header and range rows; edits then change the blocks and
 * queue replaced or removed headers for deletion. Saving checks the blocks of all the models
 * passed in, then writes deletions and ranges in one transaction, and the queues are emptied once
 * that succeeds.
 */
#include "bRegoleRange.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QLocale>
#include <cmath>

namespace {


// Starts from a discount rule: keyed on FK_Marca, with three discount columns. The price rule sets
// override the object column and the value columns afterwards and set bPrezzo.
cTipoRegole tipo(const QString& testata, const QString& righe, const QString& colTestata, const QString& colParte,
                 bool bFasce, const QString& messaggio)
{
    cTipoRegole t;
    t.sTestata = testata;
    t.sRighe = righe;
    t.sColTestata = colTestata;
    t.sColParte = colParte;
    t.sColOggetto = QStringLiteral("FK_Marca");
    t.colValori = {QStringLiteral("Sconto1"), QStringLiteral("Sconto2"), QStringLiteral("Sconto3")};
    t.bFasce = bFasce;
    t.sMessaggioParte = messaggio;
    return t;
}

// A bound as the cell shows it: a whole number without decimals, else with
// the decimal comma.
QString testoLimite(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.toString();
    // 10.0 is shown as "10" and 2.5 as "2,5". The 1e15 limit keeps the cast to qint64 well inside
    // its range; larger numbers go through the 15-digit format below.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15).replace(u'.', u',');
}

// Keys 4 and 7 give "4,7", ready for an IN list. An empty list gives an empty text, which IN ()
// does not accept, so callers test for it first.
QString elencoChiavi(const QList<qint32>& chiavi)
{
    QStringList s;
    for (qint32 k : chiavi)
        s << QString::number(k);
    return s.join(u',');
}

} // namespace

// Built on the first call and kept until the program ends, so models may hold its address.
const cTipoRegole& regoleScontiAcquisto()
{
    static const cTipoRegole t = tipo(QStringLiteral("CatScAcquisto"), QStringLiteral("CatScAcquistoSconti"),
                                      QStringLiteral("FK_CatScAcquisto"), QStringLiteral("FK_Fornitore"), false,
                                      QStringLiteral("Controllare i Range per il fornitore: "));
    return t;
}

// One price per range instead of three discounts, keyed on the product.
const cTipoRegole& regolePrezziAcquisto()
{
    static const cTipoRegole t = [] {
        cTipoRegole r = tipo(QStringLiteral("CatScProdAcquisto"), QStringLiteral("CatScAcquistoProd"),
                             QStringLiteral("FK_CatScProdAcquisto"), QStringLiteral("FK_Fornitore"), false,
                             QStringLiteral("Controllare i Range per il fornitore: "));
        r.sColOggetto = QStringLiteral("FK_Prodotto");
        r.colValori = {QStringLiteral("Prezzo")};
        r.bPrezzo = true;
        return r;
    }();
    return t;
}

const cTipoRegole& regolePrezziVendita()
{
    static const cTipoRegole t = [] {
        // These names go into the SQL exactly as written, so the differing spellings of the table
        // and its key column must be kept.
        cTipoRegole r = tipo(QStringLiteral("CatScProdVendita"), QStringLiteral("CatScVenditaProd"),
                             QStringLiteral("FK_CatScVenditeProd"), QStringLiteral("FK_Fascia"), true,
                             QStringLiteral("Controllare i Range per la Fascia: "));
        r.sColOggetto = QStringLiteral("FK_Prodotto");
        r.colValori = {QStringLiteral("Prezzo")};
        r.bPrezzo = true;
        return r;
    }();
    return t;
}

// Prices follow the configured number of decimals, with a negative setting taken as 0; discounts
// are shown with 2.
int cTipoRegole::decimaliValori() const
{
    return bPrezzo ? qMax<int>(0, gDecimaliDopo) : 2;
}

const cTipoRegole& regoleScontiVendita()
{
    static const cTipoRegole t = tipo(QStringLiteral("CatScVendita"), QStringLiteral("CatScVenditeSconti"),
                                      QStringLiteral("FK_CatScVendite"), QStringLiteral("FK_Fascia"), true,
                                      QStringLiteral("Controllare i Range per la Fascia: "));
    return t;
}

double numeroCella(const QString& sTesto)
{
    bool ok = false;
    const double d = cAdoSqlServer::getSqlNumberOrZero(sTesto).toDouble(&ok);
    return ok ? d : 0.0;
}

// The default bounds run on without gaps (1-10, 11-100, 101-1000), so a block that is just given a
// party already passes checkRowIntegrity. Each range gets one "0,00" per value column, matching
// the placeholders built when saving.
cBloccoRange cBloccoRange::vuoto(int nValori)
{
    static const char* const da[3] = {"1", "11", "101"};
    static const char* const a[3] = {"10", "100", "1000"};
    cBloccoRange b;
    for (int i = 0; i < 3; ++i) {
        b.righe[i].sDa = QString::fromLatin1(da[i]);
        b.righe[i].sA = QString::fromLatin1(a[i]);
        for (int v = 0; v < nValori; ++v)
            b.righe[i].valori << QStringLiteral("0,00");
    }
    return b;
}

// Keeps the address of the rule type, not a copy: pass one that outlives the model, such as those
// returned by the functions above.
cModelloRange::cModelloRange(const cTipoRegole& tipo) : m_tipo(&tipo)
{
    svuota();
}

void cModelloRange::svuota()
{
    blocchi.clear();
    daEliminare.clear();
    for (int i = 0; i < 4; ++i)
        blocchi << cBloccoRange::vuoto(nValori());
}

bool cModelloRange::carica(qint32 idCategoria, qint32 idOggetto, const QString& sOrigine)
{
    // Reset before the query, so a failed read leaves four empty blocks and no pending deletions
    // from the previous selection.
    svuota();
    const cTipoRegole& t = *m_tipo;
    const QString parte = t.bFasce
        ? QStringLiteral("p.Codice AS CODPARTE, p.Descrizione AS NOMEPARTE")
        : QStringLiteral("p.NUMERO AS CODPARTE, p.DENOMINAZIONE AS NOMEPARTE");
    QStringList valori;
    for (const QString& c : t.colValori)
        valori << QStringLiteral("r.") + c;
    // Inner joins: a header without ranges, or whose party no longer exists, is not loaded. Table
    // and column names come from the rule type, while the keys travel as parameters.
    QString sql = QStringLiteral("SELECT t.RID, t.%1 AS IDPARTE, %2, r.RangeMin, r.RangeMax, %3 FROM %4 t "
                                 "INNER JOIN %5 r ON t.RID = r.%6 INNER JOIN %7 p ON t.%1 = p.RID "
                                 "WHERE t.FK_Categoria = ? AND ")
                      .arg(t.sColParte, parte, valori.join(QStringLiteral(", ")), t.sTestata, t.sRighe,
                           t.sColTestata, t.bFasce ? QStringLiteral("FasceClienti") : QStringLiteral("Anagrafiche"));
    QVariantList params{idCategoria};
    if (idOggetto > 0) {
        sql += QStringLiteral("t.%1 = ?").arg(t.sColOggetto);
        params << idOggetto;
    } else {
        // Rules for the whole category have no object. They need IS NULL, since a comparison with
        // a null parameter would match no row.
        sql += QStringLiteral("t.%1 IS NULL").arg(t.sColOggetto);
    }
    // The loop below starts a new block whenever RID changes, so the rows of a header must be
    // adjacent. RangeMin then decides which of the three places each range takes.
    sql += QStringLiteral(" ORDER BY t.RID, r.RangeMin");
    RecordsetPtr rs = ado().getNewRecordset(sql, params, sOrigine);
    if (!rs)
        return false;
    QList<cBloccoRange> letti;
    qint32 idPrecedente = 0;
    int riga = 0;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        const qint32 id = qint32(rs->integer(QStringLiteral("RID")));
        if (letti.isEmpty() || id != idPrecedente) {
            cBloccoRange b = cBloccoRange::vuoto(nValori());
            b.idTestata = id;
            b.idParte = qint32(rs->integer(QStringLiteral("IDPARTE")));
            b.sCodice = rs->text(QStringLiteral("CODPARTE"));
            b.sNome = rs->text(QStringLiteral("NOMEPARTE"));
            letti << b;
            idPrecedente = id;
            riga = 0;
        }
        // A header holds three ranges; any further one is dropped here and
        // is gone after the next save of the block.
        if (riga < 3) {
            cRigaRange& r = letti.last().righe[riga];
            r.sDa = testoLimite(rs->value(QStringLiteral("RangeMin")));
            r.sA = testoLimite(rs->value(QStringLiteral("RangeMax")));
            // The block was created with default values; without this the loaded ones would be
            // appended after them, and the save would bind more values than it has placeholders.
            // Places with no stored range keep their defaults.
            r.valori.clear();
            for (const QString& c : t.colValori)
                r.valori << formattaImporto(rs->value(c), t.decimaliValori());
        }
        ++riga;
    }
    chiudiRecordset(rs);
    blocchi = letti;
    // At least four blocks, and always one free at the end: two headers read give 4 blocks, four
    // give 5.
    const int totale = qMax(4, int(letti.size()) + 1);
    while (blocchi.size() < totale)
        blocchi << cBloccoRange::vuoto(nValori());
    return true;
}

int cModelloRange::trovaParte(qint32 idParte) const
{
    for (int i = 0; i < blocchi.size(); ++i)
        if (blocchi[i].idParte == idParte)
            return i;
    return -1;
}

// Puts a party in a block and keeps the ranges typed there. Refused when the party is already in
// any block of the model, this one included, so a party appears once.
bool cModelloRange::assegnaParte(int iBlocco, qint32 idParte, const QString& sCodice, const QString& sNome)
{
    if (iBlocco < 0 || iBlocco >= blocchi.size() || idParte < 1 || trovaParte(idParte) >= 0)
        return false;
    cBloccoRange& b = blocchi[iBlocco];
    // The stored header belongs to the former party: it is queued for deletion, and the key of -1
    // makes the save insert a new header.
    if (b.idTestata > 0)
        daEliminare << b.idTestata;
    b.idTestata = -1;
    b.idParte = idParte;
    b.sCodice = sCodice;
    b.sNome = sNome;
    return true;
}

void cModelloRange::rimuovi(int iBlocco)
{
    if (iBlocco < 0 || iBlocco >= blocchi.size())
        return;
    if (blocchi[iBlocco].idTestata > 0)
        daEliminare << blocchi[iBlocco].idTestata;
    // Emptied in place rather than taken out of the list, so the other blocks keep their indexes.
    blocchi[iBlocco] = cBloccoRange::vuoto(nValori());
}

// Returns "10" for no such block or no party, "01" for wrong bounds, "00" when the ranges are
// good. Each range must start exactly 1 above the end of the one before: after 1-10 the next
// starts at 11, and 10 or 12 gives "01".
QString cModelloRange::checkRowIntegrity(int iBlocco) const
{
    if (iBlocco < 0 || iBlocco >= blocchi.size())
        return QStringLiteral("10");
    const cBloccoRange& b = blocchi[iBlocco];
    if (!b.haParte())
        return QStringLiteral("10");
    for (int i = 0; i < 3; ++i) {
        const double da = numeroCella(b.righe[i].sDa);
        // A range whose lower bound is above its upper bound never matches
        // a quantity: it is as wrong as a gap between two ranges.
        if (da > numeroCella(b.righe[i].sA))
            return QStringLiteral("01");
        if (i > 0 && da != numeroCella(b.righe[i - 1].sA) + 1)
            return QStringLiteral("01");
    }
    return QStringLiteral("00");
}

cEsitoSalvataggio salvaRegole(const QList<cModelloRange*>& modelli, qint32 idCategoria, qint32 idOggetto,
                              const QString& sOrigine)
{
    cEsitoSalvataggio esito;
    // Every block is checked before anything is written: a refused block
    // leaves the database as it was.
    for (const cModelloRange* m : modelli) {
        for (int i = 0; i < m->blocchi.size(); ++i) {
            // Blocks without a party are just free places on screen; the check would answer "10"
            // for them and stop every save.
            if (!m->blocchi[i].haParte())
                continue;
            if (m->checkRowIntegrity(i) != QLatin1String("00")) {
                esito.sMessaggio = QStringLiteral("Attenzione! Impossibile salvare la configurazione corrente.\n")
                    + m->tipo().sMessaggioParte + m->blocchi[i].sNome;
                return esito;
            }
        }
    }

    // Written into the INSERT as text, so that a rule without an object is stored as the null
    // carica looks for.
    const QString oggetto = idOggetto > 0 ? QString::number(idOggetto) : QStringLiteral("Null");
    esito.ok = eseguiTransazione(ado(), sOrigine, [&]() -> bool {
        cAdoSqlServer& db = ado();
        for (const cModelloRange* m : modelli) {
            const cTipoRegole& t = m->tipo();
            // Deletions come before the inserts, and the ranges before their headers, because the
            // ranges refer to the header's key.
            if (!m->daEliminare.isEmpty()) {
                const QString elenco = elencoChiavi(m->daEliminare);
                if (!db.executeSQL(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(t.sRighe, t.sColTestata, elenco),
                                   sOrigine))
                    return false;
                if (!db.executeSQL(QStringLiteral("DELETE FROM %1 WHERE RID IN (%2)").arg(t.sTestata, elenco), sOrigine))
                    return false;
            }
            // One placeholder per value column, after the three fixed ones: six parameters for a
            // discount row, four for a price row.
            QStringList segnaposto(t.colValori.size(), QStringLiteral("?"));
            const QString sqlRiga = QStringLiteral("INSERT INTO %1 (%2, RangeMin, RangeMax, %3) VALUES (?, ?, ?, %4)")
                                        .arg(t.sRighe, t.sColTestata, t.colValori.join(QStringLiteral(", ")),
                                             segnaposto.join(QStringLiteral(", ")));
            for (const cBloccoRange& b : m->blocchi) {
                if (!b.haParte())
                    continue;
                qint32 idTestata = b.idTestata;
                // A new block first needs its header's key for the range rows. An existing header
                // is left as it is and its ranges are deleted, then all three are written again
                // below.
                if (idTestata < 1) {
                    idTestata = db.getIDByInsert(
                        QStringLiteral("INSERT INTO %1 (FK_Categoria, %2, %3) VALUES (%4, %5, %6)")
                            .arg(t.sTestata, t.sColParte, t.sColOggetto, QString::number(idCategoria),
                                 QString::number(b.idParte), oggetto),
                        sOrigine, QStringLiteral("RID"), t.sTestata);
                    if (idTestata < 1)
                        return false;
                } else if (!db.executeSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.sRighe, t.sColTestata),
                                          {idTestata}, sOrigine)) {
                    return false;
                }
                // A header another window deleted meanwhile makes this insert
                // fail on the reference: the save is rolled back whole.
                for (const cRigaRange& r : b.righe) {
                    QVariantList p{idTestata, numeroCella(r.sDa), numeroCella(r.sA)};
                    for (const QString& v : r.valori) {
                        // Net prices go to the database as the exact decimal typed.
                        if (t.bPrezzo)
                            p << QVariant::fromValue(Currency::fromString(cAdoSqlServer::getSqlNumberOrZero(v)));
                        else
                            p << numeroCella(v);
                    }
                    if (!db.executeSQL(sqlRiga, p, sOrigine))
                        return false;
                }
            }
        }
        return true;
    });
    // Emptied only after success: when the transaction fails, the headers are still in the
    // database and the next attempt must delete them.
    if (esito.ok)
        for (cModelloRange* m : modelli)
            m->daEliminare.clear();
    return esito;
}
