/*
 * Compares what was bought with what was sold for each combination of brand, group and category.
 * The configured document types and the filters become one parameterised statement; its rows fill
 * an indexed result, which is then laid out as grid rows with a total per brand. Separate
 * functions edit the configured types and write print rows to a temporary database file. The lists
 * from getInSelectDocumenti must be read before the calculation, since without any type there is
 * nothing to select. The grid layout also relies on the statement's sort order.
 */
#include "bSellOut.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cMessages.h"
#include "printing/bStampaDocumento.h"
#include "printing/cDatabaseFile.h"
#include "views/bFiltri.h"

#include <cmath>

namespace {

const QString kModulo = QStringLiteral("frmSellOut");

// "?, ?, ?" for the values of a list, the values appended to v.
QString segni(const QList<qint32>& lista, QVariantList& v)
{
    // For 3 and 7 it returns "?, ?" and appends 3, then 7. An empty list would leave "IN ()",
    // which is not valid SQL, so the callers test for that first.
    QStringList s;
    for (qint32 k : lista) {
        s << QStringLiteral("?");
        v << k;
    }
    return s.join(QStringLiteral(", "));
}

// Blank and unreadable text both give nullopt, so periodoSellOut tests for blank separately. A
// time of day is dropped.
std::optional<QDate> data(const QString& s)
{
    if (s.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> d = leggiDataOra(s.trimmed());
    if (!d || !d->isValid())
        return std::nullopt;
    return d->date();
}

} // namespace

bool getInSelectDocumenti(cListeSellOut& liste, const QString& sOrigine)
{
    liste = cListeSellOut();
    CursorePtr c = ado().apriCursore(QStringLiteral("SELECT Tipo, FK_TipoDocumento FROM SellOutConfig"), {}, sOrigine);
    if (!c)
        return false;
    while (c->next()) {
        const qint32 tipo = qint32(c->intero(0));
        const qint32 k = qint32(c->intero(1));
        // Type 1 and type 2 decide which way a document counts in sqlSellOut. A row with another
        // value still enters tutti, so its lines can list a combination without adding to its
        // bought or sold sums.
        if (tipo == 1)
            liste.effettivi << k;
        else if (tipo == 2)
            liste.nonEffettivi << k;
        liste.tutti << k;
    }
    // On failure the rows read so far stay in liste, so the caller must not use the lists after a
    // false.
    return c->ok();
}

// With both dates the result has a period and a stock date; with only the start it has a stock
// date and no period, so bought and sold quantities cover all dates. An end date alone sets
// nothing, not even the invalid mark when it is unreadable. An end before the start is accepted
// and simply matches no line.
cPeriodoSellOut periodoSellOut(const FiltriSellOut& f)
{
    cPeriodoSellOut p;
    const bool bInizio = !f.dataInizio.trimmed().isEmpty();
    const bool bFine = !f.dataFine.trimmed().isEmpty();
    const std::optional<QDate> inizio = data(f.dataInizio);
    const std::optional<QDate> fine = data(f.dataFine);
    if (bInizio && bFine) {
        // A period that is not one matches no line.
        if (!inizio || !fine) {
            p.bValido = false;
            return p;
        }
        p.bPeriodo = true;
        p.inizio = *inizio;
        p.fine = *fine;
    }
    if (bInizio) {
        if (!inizio) {
            p.bValido = false;
            return p;
        }
        p.bGiacenza = true;
        p.dataGiacenza = *inizio;
    }
    return p;
}

double percentualeSellOut(double qtaAcquistata, double qtaVenduta)
{
    // With nothing bought the ratio has no meaning and 0 is returned instead of dividing. For
    // example 40 bought and 30 sold give 75.
    return qtaAcquistata == 0 ? 0.0 : qtaVenduta * 100.0 / qtaAcquistata;
}

QString cRisultatoSellOut::chiave(qint32 marca, qint32 gruppo, qint32 categoria)
{
    // The separator keeps combinations apart: 1, 23, 4 gives "1_23_4" and 12, 3, 4 gives "12_3_4",
    // which would be equal without it.
    return QString::number(marca) + u'_' + QString::number(gruppo) + u'_' + QString::number(categoria);
}

const cRigaSellOut* cRisultatoSellOut::riga(qint32 marca, qint32 gruppo, qint32 categoria) const
{
    const auto it = m_indice.constFind(chiave(marca, gruppo, categoria));
    // The pointer leads into m_righe, so do not keep it across a later aggiungi or svuota. A
    // combination that was not found gives nullptr.
    return it == m_indice.constEnd() ? nullptr : &m_righe.at(*it);
}

void cRisultatoSellOut::aggiungi(const cRigaSellOut& r)
{
    // The size before the append is the position the new row will take, so the index entry has to
    // be made first.
    m_indice.insert(chiave(r.marca, r.gruppo, r.categoria), int(m_righe.size()));
    m_righe << r;
}

void cRisultatoSellOut::svuota()
{
    m_righe.clear();
    m_indice.clear();
}

cStatementSellOut sqlSellOut(const FiltriSellOut& f, const cListeSellOut& liste)
{
    cStatementSellOut st;
    const cPeriodoSellOut p = periodoSellOut(f);
    // An empty sql tells calcolaSellOut that no row can match, either because a date is unreadable
    // or because no document type is configured.
    if (!p.bValido || liste.tutti.isEmpty())
        return st;

    // Each sum is a CASE over the lines of the combination; the values of
    // each CASE are bound in the order the statement names them.
    QVariantList v;
    // A movement with only a destination is incoming, one with only an origin is outgoing. A
    // transfer that has both fits neither test and so stays out of every sum.
    const QString in = QStringLiteral("MO.FK_ORIGINE IS NULL AND MO.FK_DESTINAZIONE IS NOT NULL");
    const QString out = QStringLiteral("MO.FK_ORIGINE IS NOT NULL AND MO.FK_DESTINAZIONE IS NULL");
    // The causal is reached through LEFT JOINs. Where it is missing, this comparison is NULL and
    // the CASE falls to its ELSE, so the line counts as zero.
    const QString movimenta = QStringLiteral("CA.Operazione <> 0");
    const auto periodo = [&](QVariantList& w) -> QString {
        if (!p.bPeriodo)
            return QString();
        // The upper limit is the day after the end and is excluded, so lines with a time on the
        // last day still count: 1 to 31 March binds 1 March and 1 April. Each use adds its own
        // pair of values.
        w << p.inizio << p.fine.addDays(1);
        return QStringLiteral(" AND MO.Data >= ? AND MO.Data < ?");
    };
    const auto collezione = [&](QVariantList& w) -> QString {
        if (f.collezione <= 0)
            return QString();
        w << f.collezione;
        return QStringLiteral(" AND P.FK_COLLEZIONE = ?");
    };
    // The sum of a column over the lines of a direction and a list (a list
    // without types adds nothing and is not written).
    const auto somma = [&](const QString& colonna, const QString& verso, const QList<qint32>& lista,
                           const QString& alias) -> QString {
        if (lista.isEmpty())
            return QStringLiteral("0 AS ") + alias;
        // Text and values must grow in step: collection, then period, then document types. Moving
        // one of these calls without its text would bind values to the wrong marks.
        QString s = QStringLiteral("SUM(CASE WHEN ") + movimenta + QStringLiteral(" AND ") + verso;
        s += collezione(v);
        s += periodo(v);
        s += QStringLiteral(" AND MO.FK_TIPODOCUMENTO IN (") + segni(lista, v) + QStringLiteral(") THEN ") + colonna
            + QStringLiteral(" ELSE 0 END) AS ") + alias;
        return s;
    };

    QStringList colonne;
    // Listed: an enabled product's line of a configured type in the period.
    {
        // Only this column tests DISABILITATO. Lines of a disabled product therefore still enter
        // the other sums when another product of the same combination gets it listed. Stock
        // movement is not tested either, so a listed combination may show only zeros.
        QString s = QStringLiteral("SUM(CASE WHEN P.DISABILITATO = 0");
        s += collezione(v);
        s += periodo(v);
        s += QStringLiteral(" AND MO.FK_TIPODOCUMENTO IN (") + segni(liste.tutti, v)
            + QStringLiteral(") THEN 1 ELSE 0 END) AS ELENCATE");
        colonne << s;
    }
    // The stock before the start date: every stock-moving line.
    if (p.bGiacenza) {
        // The start day itself is excluded, since its lines already belong to the period. Neither
        // the document types nor the collection narrow these two sums.
        colonne << QStringLiteral("SUM(CASE WHEN ") + movimenta + QStringLiteral(" AND ") + in
                       + QStringLiteral(" AND MO.Data < ? THEN DM.Quantita ELSE 0 END) AS RES_IN");
        v << p.dataGiacenza;
        colonne << QStringLiteral("SUM(CASE WHEN ") + movimenta + QStringLiteral(" AND ") + out
                       + QStringLiteral(" AND MO.Data < ? THEN DM.Quantita ELSE 0 END) AS RES_OUT");
        v << p.dataGiacenza;
    } else {
        colonne << QStringLiteral("0 AS RES_IN") << QStringLiteral("0 AS RES_OUT");
    }
    const QString q = QStringLiteral("DM.Quantita");
    const QString i = QStringLiteral("DM.TotPrezzoNetto");
    // A type from effettivi counts as a purchase when incoming and a sale when outgoing; a type
    // from nonEffettivi counts the opposite way, as a return to be subtracted. The chained calls
    // append to v from left to right, an order C++17 guarantees for <<, and the marks in the text
    // follow the same order.
    colonne << somma(q, in, liste.effettivi, QStringLiteral("ACQ_Q")) << somma(i, in, liste.effettivi, QStringLiteral("ACQ_I"))
            << somma(q, out, liste.nonEffettivi, QStringLiteral("ACQR_Q"))
            << somma(i, out, liste.nonEffettivi, QStringLiteral("ACQR_I"))
            << somma(q, out, liste.effettivi, QStringLiteral("VEN_Q")) << somma(i, out, liste.effettivi, QStringLiteral("VEN_I"))
            << somma(q, in, liste.nonEffettivi, QStringLiteral("VENR_Q"))
            << somma(i, in, liste.nonEffettivi, QStringLiteral("VENR_I"));

    // The lines read: those of the combinations the filters allow; without
    // a stock figure only the configured types' lines of the period count,
    // with one only the lines before the later of the two limits.
    QStringList dove;
    // A key of zero or less means no filter. These marks stand after those of the columns in the
    // finished text, so their values must be appended after all the sums. The collection is left
    // to the CASE expressions, because filtering it here would also cut the stock figure.
    for (const auto& [chiave, colonna] : {std::pair{f.categoria, "P.FK_CATEGORIA"}, std::pair{f.marca, "P.FK_MARCA"},
                                          std::pair{f.gruppo, "P.FK_GRUPPO"}}) {
        if (chiave > 0) {
            dove << QLatin1String(colonna) + QStringLiteral(" = ?");
            v << chiave;
        }
    }
    if (!p.bGiacenza) {
        dove << QStringLiteral("MO.FK_TIPODOCUMENTO IN (") + segni(liste.tutti, v) + u')';
        if (p.bPeriodo) {
            dove << QStringLiteral("MO.Data >= ? AND MO.Data < ?");
            v << p.inizio << p.fine.addDays(1);
        }
    } else if (p.bPeriodo) {
        dove << QStringLiteral("MO.Data < ?");
        // From 1 to 31 March the limit is 1 April, so both earlier stock and the period are read.
        // If the end lies before the start, the start date is the later limit and the stock lines
        // are still covered. With a stock date but no period no limit is written, as the sums then
        // need later lines too.
        v << std::max(p.dataGiacenza, p.fine.addDays(1));
    }

    QString interno = QStringLiteral("SELECT P.FK_MARCA, P.FK_GRUPPO, P.FK_CATEGORIA, ") + colonne.join(QStringLiteral(", "))
        + QStringLiteral(" FROM DettagliMovimento DM INNER JOIN Movimenti MO ON MO.RID = DM.FK_MOVIMENTO"
                         " INNER JOIN Prodotti P ON P.RID = DM.FK_PRODOTTO"
                         " LEFT JOIN TipoDocumenti TD ON TD.RID = MO.FK_TIPODOCUMENTO"
                         " LEFT JOIN Causali CA ON CA.RID = TD.FK_CAUSALE");
    if (!dove.isEmpty())
        interno += QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
    interno += QStringLiteral(" GROUP BY P.FK_MARCA, P.FK_GRUPPO, P.FK_CATEGORIA");

    // calcolaSellOut reads these columns by position, so their order must change in both places.
    // The inner joins drop combinations whose brand, group or category has no row. Sorting by RID
    // after the description keeps two brands with the same name from mixing, which the brand
    // totals depend on.
    st.sql = QStringLiteral("SELECT X.FK_MARCA, M.DESCRIZIONE, X.FK_GRUPPO, G.DESCRIZIONE, X.FK_CATEGORIA, C.DESCRIZIONE,"
                            " X.RES_IN, X.RES_OUT, X.ACQ_Q, X.ACQ_I, X.ACQR_Q, X.ACQR_I, X.VEN_Q, X.VEN_I, X.VENR_Q,"
                            " X.VENR_I FROM (")
        + interno
        + QStringLiteral(") X INNER JOIN Marche M ON M.RID = X.FK_MARCA INNER JOIN Gruppi G ON G.RID = X.FK_GRUPPO"
                         " INNER JOIN CategorieMerceologiche C ON C.RID = X.FK_CATEGORIA WHERE X.ELENCATE > 0"
                         " ORDER BY M.DESCRIZIONE, M.RID, G.DESCRIZIONE, G.RID, C.DESCRIZIONE, C.RID");
    st.valori = v;
    return st;
}

bool calcolaSellOut(const FiltriSellOut& f, const cListeSellOut& liste, cRisultatoSellOut& risultato,
                    const QString& sOrigine)
{
    risultato.svuota();
    const cStatementSellOut st = sqlSellOut(f, liste);
    // A selection that cannot match counts as success with an empty result, not as an error.
    if (st.sql.isEmpty())
        return true;
    CursorePtr c = ado().apriCursore(st.sql, st.valori, sOrigine);
    if (!c)
        return false;
    while (c->next()) {
        cRigaSellOut r;
        r.marca = qint32(c->intero(0));
        r.descMarca = c->testo(1);
        r.gruppo = qint32(c->intero(2));
        r.descGruppo = c->testo(3);
        r.categoria = qint32(c->intero(4));
        r.descCategoria = c->testo(5);
        // Returns are subtracted here: 100 pieces bought and 10 sent back give 90. The stock is
        // what came in before the start date minus what went out, and stays zero when no start
        // date was given.
        r.giacenza = c->numero(6) - c->numero(7);
        r.qtaAcquistata = c->numero(8) - c->numero(10);
        r.impAcquistato = c->denaro(9) - c->denaro(11);
        r.qtaVenduta = c->numero(12) - c->numero(14);
        r.impVenduto = c->denaro(13) - c->denaro(15);
        risultato.aggiungi(r);
    }
    // Rows read before a failure are thrown away, so a caller never sees a partial result.
    if (!c->ok()) {
        risultato.svuota();
        return false;
    }
    return true;
}

void calclolaAcquistati(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta,
                        Currency& imponibile)
{
    // Both outputs are set even when the combination is missing, so old values in the caller's
    // variables do not survive. calclolaVenduti and getGiacenzaSellOut do the same for their
    // figures.
    const cRigaSellOut* x = r.riga(marca, gruppo, categoria);
    qta = x ? x->qtaAcquistata : 0;
    imponibile = x ? x->impAcquistato : Currency();
}

void calclolaVenduti(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta,
                     Currency& imponibile)
{
    const cRigaSellOut* x = r.riga(marca, gruppo, categoria);
    qta = x ? x->qtaVenduta : 0;
    imponibile = x ? x->impVenduto : Currency();
}

void getGiacenzaSellOut(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta)
{
    const cRigaSellOut* x = r.riga(marca, gruppo, categoria);
    qta = x ? x->giacenza : 0;
}

// Rows must arrive grouped by brand, because a total is closed as soon as the brand changes. Rows
// for brands 5, 5, 8 give two details, the total "T_5", one detail and the total "T_LAST". An
// empty result gives no rows at all.
QVector<cRigaGrigliaSellOut> righeGrigliaSellOut(const cRisultatoSellOut& r, bool bGiacenza)
{
    QVector<cRigaGrigliaSellOut> righe;
    // Room for one total per four details is only an estimate; with more totals the vector grows
    // by itself.
    righe.reserve(r.righe().size() * 5 / 4 + 1);
    cRigaGrigliaSellOut totale;
    qint32 marcaCorrente = 0;
    bool bAperta = false;
    const auto chiudi = [&](const QString& chiave) {
        totale.tipo = TipoRigaSellOut::TotaleMarca;
        totale.chiave = chiave;
        // The percentage comes from the summed quantities, not from the average of the rows. With
        // 10 bought and 5 sold, then 90 bought and 9 sold, the total is 14, whereas the average of
        // 50 and 10 would be 30.
        totale.percentuale = percentualeSellOut(totale.qtaAcquistata, totale.qtaVenduta);
        righe << totale;
        totale = cRigaGrigliaSellOut();
    };
    for (const cRigaSellOut& x : r.righe()) {
        // bAperta keeps the first row from closing a total that has not begun, whatever its brand
        // key is.
        if (bAperta && x.marca != marcaCorrente)
            chiudi(QStringLiteral("T_") + QString::number(marcaCorrente));
        marcaCorrente = x.marca;
        bAperta = true;
        cRigaGrigliaSellOut d;
        d.chiave = QStringLiteral("R_%1_%2_%3").arg(x.marca).arg(x.gruppo).arg(x.categoria);
        d.descMarca = x.descMarca;
        d.descGruppo = x.descGruppo;
        d.descCategoria = x.descCategoria;
        getGiacenzaSellOut(r, x.marca, x.gruppo, x.categoria, d.giacenza);
        // Cleared before the row is added to the running total, so the brand's stock is zero as
        // well.
        if (!bGiacenza)
            d.giacenza = 0;
        calclolaAcquistati(r, x.marca, x.gruppo, x.categoria, d.qtaAcquistata, d.impAcquistato);
        calclolaVenduti(r, x.marca, x.gruppo, x.categoria, d.qtaVenduta, d.impVenduto);
        d.percentuale = percentualeSellOut(d.qtaAcquistata, d.qtaVenduta);
        righe << d;
        totale.descMarca = x.descMarca;
        totale.giacenza += d.giacenza;
        totale.qtaAcquistata += d.qtaAcquistata;
        totale.qtaVenduta += d.qtaVenduta;
        totale.impAcquistato += d.impAcquistato;
        totale.impVenduto += d.impVenduto;
    }
    if (bAperta)
        chiudi(QStringLiteral("T_LAST"));
    return righe;
}

bool leggiConfigSellOut(QList<cVoceConfigSellOut>& voci, const QString& sOrigine)
{
    voci.clear();
    CursorePtr c = ado().apriCursore(
        QStringLiteral("SELECT so.FK_TipoDocumento, so.Tipo, td.Codice, td.Descrizione FROM SellOutConfig so"
                       " INNER JOIN TipoDocumenti td ON so.FK_TipoDocumento = td.RID ORDER BY td.Descrizione, td.RID"),
        {}, sOrigine);
    if (!c)
        return false;
    while (c->next()) {
        cVoceConfigSellOut v;
        v.tipoDocumento = qint32(c->intero(0));
        v.tipo = qint32(c->intero(1));
        // Other values are left out of this list, although getInSelectDocumenti still puts them in
        // tutti.
        if (v.tipo != 1 && v.tipo != 2)
            continue;
        v.codice = c->testo(2);
        v.descrizione = c->testo(3);
        voci << v;
    }
    return c->ok();
}

bool aggiungiConfigSellOut(qint32 iTipo, qint32 lTipoDocumento)
{
    return ado().executeSQL(QStringLiteral("INSERT INTO SellOutConfig (Tipo, FK_TipoDocumento) VALUES (?, ?)"),
                            QVariantList{iTipo, lTipoDocumento}, QStringLiteral("frmSellOutConfig.addDocumento"));
}

bool rimuoviConfigSellOut(qint32 iTipo, qint32 lTipoDocumento)
{
    // Both values are needed in the condition: the same document type entered under the other Tipo
    // stays.
    return ado().executeSQL(QStringLiteral("DELETE FROM SellOutConfig WHERE Tipo = ? AND FK_TipoDocumento = ?"),
                            QVariantList{iTipo, lTipoDocumento}, QStringLiteral("frmSellOutConfig.remDocumento"));
}

QString infoSellOut(const FiltriSellOut& f)
{
    QStringList righe;
    // The dates are printed as typed, and only as a pair. With a start date alone no line says so,
    // even though it sets the stock date.
    if (!f.dataInizio.isEmpty() && !f.dataFine.isEmpty())
        righe << QStringLiteral("Data Inizio: ") + f.dataInizio + QStringLiteral(" - Data Fine: ") + f.dataFine;
    if (f.collezione > 0)
        righe << QStringLiteral("Collezione: ") + f.descCollezione;
    if (f.marca > 0)
        righe << QStringLiteral("Marca: ") + f.descMarca;
    if (f.gruppo > 0)
        righe << QStringLiteral("Gruppo: ") + f.descGruppo;
    if (f.categoria > 0)
        righe << QStringLiteral("Categoria: ") + f.descCategoria;
    return formulaFiltro(QStringLiteral("INFO"), righe);
}

bool preparaSellOutStampa(const QList<cRigaStampaSellOut>& righe, QString* sFileStampa)
{
    // Cleared first, so that after any failure the caller finds an empty name and not one from an
    // earlier call.
    if (sFileStampa)
        sFileStampa->clear();
    // Declared outside the try so that the catch can remove a file that was already created.
    QString file;
    try {
        file = creaFileStampa(false);
        if (file.isEmpty()) {
            MsgBox(QStringLiteral("Si è verificato un errore durante la creazione della Stampa. [Rif: Creazione TEMP_DB].")
                       + u'\n' + QStringLiteral("Impossibile continuare"),
                   MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
        cDatabaseFile stampa(file);
        const QString src = kModulo + QStringLiteral(".preparaSellOutStampa");
        const QString sql = QStringLiteral(
            "INSERT INTO SellOut (TIPORIGA, MARCA, GRUPPO, CATEGORIA, QTARES, QTAACQ, QTAVEN, SELLOUT, IMPACQ, IMPVEN)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Rounds to two decimals: 33.333 becomes 3333.3, then 3333, then 33.33. The residual
        // quantity is stored without this rounding.
        const auto due = [](double d) { return std::round(d * 100.0) / 100.0; };
        const bool ok = stampa.run([&](cAdoSqlServer& db) {
            return eseguiTransazione(db, src, [&] {
                for (const cRigaStampaSellOut& r : righe) {
                    // Amounts are rounded and passed as text with two decimals, so they do not go
                    // through a double. The first row that fails ends the loop and makes the whole
                    // run false.
                    if (!db.executeSQL(sql,
                                       QVariantList{r.tipo, r.marca, r.gruppo, r.categoria, r.qtaRes, due(r.qtaAcq),
                                                    due(r.qtaVen), due(r.sellOut), r.impAcq.rounded(2).toString(2),
                                                    r.impVen.rounded(2).toString(2)},
                                       src))
                        return false;
                }
                return true;
            });
        });
        // The connection is ended before the file is deleted or handed over, since a file still
        // held open may not be removable.
        stampa.ado().TerminateConnection();
        if (!ok) {
            rimuoviFileStampa(file);
            return false;
        }
        // Without a place for the name nobody could find the file, so it is removed again and the
        // result only tells whether it could be written. Otherwise the caller takes over the file.
        if (sFileStampa)
            *sFileStampa = file;
        else
            rimuoviFileStampa(file);
        return true;
    } catch (...) {
        rimuoviFileStampa(file);
        segnalaEccezione(kModulo, QStringLiteral("preparaSellOutStampa"));
        return false;
    }
}
