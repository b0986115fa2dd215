#include "bRicalcolo.h"

#include "bCausali.h"
#include "bPrezzoMedio.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("bQuarnelo");

QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// The lines that move stock: documents whose causal moves stock and that
// name a warehouse on at least one side.
const QString kRigheMovimentate = QStringLiteral(
    " FROM DettagliMovimento D"
    " INNER JOIN Movimenti M ON D.FK_Movimento = M.RID"
    " INNER JOIN TipoDocumenti T ON M.FK_TIPODOCUMENTO = T.RID"
    " INNER JOIN Causali C ON T.FK_CAUSALE = C.RID"
    " WHERE C.Operazione <> 0 AND (M.FK_ORIGINE IS NOT NULL OR M.FK_DESTINAZIONE IS NOT NULL)");

// The products the runs rebuild: ordinary products that keep stock.
const QString kProdottiConGiacenza =
    QStringLiteral(" WHERE COALESCE(DISTINTABASE, 0) = 0 AND COALESCE(SETGIACENZA, 0) <> 0");

// On MariaDB a plain read in a transaction sees the snapshot of its first
// read; the rebuild reads the last committed lines instead and keeps them
// from changing until it ends.
QString bloccoLettura()
{
    return ado().TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" LOCK IN SHARE MODE") : QString();
}

// A key read from the database: 0 for Null, a non-number or a value
// outside 1 .. 2^31-1.
qint32 chiave(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n > 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
    const double d = v.toDouble(&ok);
    return ok && d > 0 && d <= double(std::numeric_limits<qint32>::max()) ? qint32(d) : 0;
}

// A quantity read from the database: Null and non-numbers count as 0.
double quantita(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// Quantities are summed as whole units of their last stored decimal, so
// that a sum of many lines is exact; a layer gets the sum as the stock
// update would have left it.
const double kUnita = std::pow(10.0, kDecimaliQuantita);

// The lines of a product summed per origin, destination and (in layer mode)
// line cost.
struct Gruppo {
    qint32 lOrigine = 0;
    qint32 lDestinazione = 0;
    Currency taglio;
    qint64 nQuantita = 0; // units of the last stored decimal
};
using Gruppi = QHash<qint32, QList<Gruppo>>;

// Reads the groups of one product (lProdotto above 0) or of all, in one
// grouped query: every line is read once, whichever side it moves.
bool leggiGruppi(qint32 lProdotto, Gruppi& gruppi, const QString& src)
{
    const bool bMedia = gPrezzoMedio == 1;
    // In average-cost mode the line costs do not matter: one layer per
    // warehouse.
    const QString taglio = bMedia ? QStringLiteral("0") : QStringLiteral("D.Taglio");
    QString sql = QStringLiteral("SELECT D.FK_Prodotto AS PRODOTTO, M.FK_ORIGINE AS ORIGINE, "
                                 "M.FK_DESTINAZIONE AS DESTINAZIONE, ")
        + taglio + QStringLiteral(" AS TAGLIO, D.Quantita AS QTA, COUNT(*) AS RIGHE") + kRigheMovimentate;
    QVariantList params;
    if (lProdotto > 0) {
        sql += QStringLiteral(" AND D.FK_Prodotto = ?");
        params << lProdotto;
    }
    // Lines of one quantity count together: each is taken as the stock
    // update takes it.
    sql += QStringLiteral(" GROUP BY D.FK_Prodotto, M.FK_ORIGINE, M.FK_DESTINAZIONE, D.Quantita");
    if (!bMedia)
        sql += QStringLiteral(", D.Taglio");
    sql += bloccoLettura();
    RecordsetPtr rs = ado().getNewRecordset(sql, params, src);
    if (!rs) {
        ado().disconnect();
        return false;
    }
    const int cProdotto = rs->fieldIndex(QStringLiteral("PRODOTTO"));
    const int cOrigine = rs->fieldIndex(QStringLiteral("ORIGINE"));
    const int cDestinazione = rs->fieldIndex(QStringLiteral("DESTINAZIONE"));
    const int cTaglio = rs->fieldIndex(QStringLiteral("TAGLIO"));
    const int cQuantita = rs->fieldIndex(QStringLiteral("QTA"));
    const int cRighe = rs->fieldIndex(QStringLiteral("RIGHE"));
    for (const QVector<QVariant>& r : rs->rows()) {
        const qint32 p = chiave(r.value(cProdotto));
        if (p <= 0)
            continue;
        Gruppo g;
        g.lOrigine = chiave(r.value(cOrigine));
        g.lDestinazione = chiave(r.value(cDestinazione));
        g.taglio = bMedia ? Currency() : Currency::fromVariant(r.value(cTaglio));
        g.nQuantita = unitaRiga(quantita(r.value(cQuantita))) * r.value(cRighe).toLongLong();
        gruppi[p] << g;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return true;
}

// New layers, inserted a block of rows per statement: a rebuild of a whole
// archive writes hundreds of thousands of them.
class cNuoviStrati
{
public:
    explicit cNuoviStrati(const QString& src) : m_src(src) {}

    bool aggiungi(qint32 lProdotto, qint32 lMagazzino, Currency taglio, double dQuantita)
    {
        m_valori << lProdotto << lMagazzino << QVariant::fromValue(taglio) << quantitaArrotondata(dQuantita);
        return m_valori.size() < kRighe * 4 || scrivi();
    }

    bool scrivi()
    {
        if (m_valori.isEmpty())
            return true;
        QString sql = QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES ");
        for (qsizetype i = 0; i < m_valori.size(); i += 4)
            sql += i == 0 ? QStringLiteral("(?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?)");
        const bool ok = ado().executeSQL(sql, m_valori, m_src);
        m_valori.clear();
        return ok;
    }

private:
    static constexpr int kRighe = 200;
    QString m_src;
    QVariantList m_valori;
};

// Writes the layers and GIACENZA of a product whose layers are cleared:
// per warehouse and cost, entries minus exits. The layers entered come
// first, then those that only lost stock, each side in order of warehouse
// and cost. Costs are money at 4 decimals, so lines whose cost differs
// beyond the fourth decimal share one layer. The layers may wait in nuovi
// until its next block is written.
bool scriviProdotto(qint32 lProdotto, const QList<Gruppo>& gruppi, cNuoviStrati& nuovi, const QString& src)
{
    const bool bMedia = gPrezzoMedio == 1;
    QHash<qint32, Currency> medie;
    auto costo = [&](qint32 lMagazzino, Currency taglio) {
        if (!bMedia)
            return taglio;
        auto it = medie.constFind(lMagazzino);
        if (it != medie.cend())
            return it.value();
        const Currency media = getPrezzoMedioProdotto(lProdotto, lMagazzino, -1, Currency(-1), -1);
        medie.insert(lMagazzino, media);
        return media;
    };
    using Chiave = QPair<qint32, qint64>;
    QMap<Chiave, qint64> entrati;
    QMap<Chiave, qint64> usciti;
    for (const Gruppo& g : gruppi)
        if (g.lDestinazione > 0)
            entrati[Chiave(g.lDestinazione, costo(g.lDestinazione, g.taglio).raw())] += g.nQuantita;
    for (const Gruppo& g : gruppi) {
        if (g.lOrigine <= 0)
            continue;
        const Chiave k(g.lOrigine, costo(g.lOrigine, g.taglio).raw());
        auto it = entrati.find(k);
        if (it != entrati.end())
            it.value() -= g.nQuantita;
        else
            usciti[k] -= g.nQuantita;
    }
    qint64 nTotale = 0;
    for (const QMap<Chiave, qint64>* lato : {&entrati, &usciti}) {
        for (auto it = lato->cbegin(); it != lato->cend(); ++it) {
            if (!nuovi.aggiungi(lProdotto, it.key().first, Currency::fromRaw(it.key().second), daUnita(it.value())))
                return false;
            nTotale += it.value();
        }
    }
    return ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = ? WHERE RID = ?"),
                            {daUnita(nTotale), lProdotto}, src);
}

} // namespace

// A line's quantity as the stock update takes it: the document window holds
// quantities in single precision, and the update moves the stock by the
// decimal the user typed (quantitaDecimale), whatever binary neighbour the
// line stores. In units of the last stored decimal.
qint64 unitaRiga(double dQuantita)
{
    // Whole quantities, the common case, are exact in single precision.
    if (dQuantita == std::trunc(dQuantita) && std::fabs(dQuantita) < 16777216.0)
        return qint64(dQuantita) * qint64(kUnita);
    return std::llround(quantitaDecimale(float(dQuantita)) * kUnita);
}

// The stored quantity of a sum of units: the double nearest to the decimal,
// as the servers' ROUND gives it.
double daUnita(qint64 n)
{
    return double(n) / kUnita;
}

bool resetDettagliProdotti(qint32 lProdotto)
{
    const QString src = origine("resetDettagliProdotti");
    try {
        if (lProdotto > 0) {
            return ado().executeSQL(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {lProdotto}, src)
                && ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = 0 WHERE RID = ?"), {lProdotto}, src);
        }
        return ado().executeSQL(QStringLiteral("DELETE FROM DettagliProdotto"), src)
            && ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = 0"), src);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("resetDettagliProdotti"));
        return false;
    }
}

bool ricalcolaProdotto(qint32 lProdotto)
{
    const QString src = origine("ricalcolaProdotto");
    try {
        Gruppi gruppi;
        cNuoviStrati nuovi(src);
        return leggiGruppi(lProdotto, gruppi, src) && scriviProdotto(lProdotto, gruppi.value(lProdotto), nuovi, src)
            && nuovi.scrivi();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("ricalcolaProdotto"));
        return false;
    }
}

bool setDettagliProdotto(qint32 lProdotto, double dQuantita, Currency taglio, qint32 lMagazzino, bool bCerca)
{
    const QString src = origine("setDettagliProdotto");
    try {
        const qint32 rid = bCerca ? checkProdottoTaglioMagazzino(lProdotto, taglio, lMagazzino) : 0;
        dQuantita = quantitaArrotondata(dQuantita);
        if (rid > 0)
            return ado().executeSQL(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ")
                                        + sqlQuantita(QStringLiteral("QUANTITA + ?")) + QStringLiteral(" WHERE RID = ?"),
                                    {dQuantita, rid}, src);
        return ado().executeSQL(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, QUANTITA, TAGLIO, FK_MAGAZZINO) "
                                               "VALUES (?, ?, ?, ?)"),
                                {lProdotto, dQuantita, QVariant::fromValue(taglio), lMagazzino}, src);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setDettagliProdotto"));
        return false;
    }
}

qint32 checkProdottoTaglioMagazzino(qint32 lProdotto, Currency taglio, qint32 lMagazzino)
{
    try {
        const QVariant v = ado().getValueBySQL(
            QStringLiteral("SELECT TOP 1 RID FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND TAGLIO = ? "
                           "AND FK_MAGAZZINO = ? ORDER BY RID"),
            {lProdotto, QVariant::fromValue(taglio), lMagazzino}, origine("checkProdottoTaglioMagazzino"));
        return chiave(v);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkProdottoTaglioMagazzino"));
        return 0;
    }
}

bool ricalcoloGiacenzeStandard(qint32 lProdotto, const cAvanzamentoRicalcolo& avanzamento, const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".ricalcoloStandard");
    try {
        cAdoSqlServer& db = ado();
        QString sql = QStringLiteral("SELECT RID FROM Prodotti") + kProdottiConGiacenza;
        QVariantList params;
        if (lProdotto > 0) {
            sql += QStringLiteral(" AND RID = ?");
            params << lProdotto;
        }
        RecordsetPtr rs = db.getNewRecordset(sql + QStringLiteral(" ORDER BY RID"), params, src);
        if (!rs) {
            db.disconnect();
            return false;
        }
        QList<qint32> prodotti;
        prodotti.reserve(rs->RecordCount());
        for (const QVector<QVariant>& r : rs->rows())
            prodotti << chiave(r.value(0));
        chiudiRecordset(rs);
        db.disconnect();
        const qint32 n = qint32(prodotti.size());
        if (n == 0)
            return true;
        // The run has started: the lines are read before the first product.
        if (avanzamento)
            avanzamento(0, n);

        // The lines are read before any layer is cleared, so that on
        // MariaDB a till that is saving finishes first (its lines are then
        // read) rather than waiting on cleared layers while this run waits
        // on its lines.
        Gruppi gruppi;
        if (!leggiGruppi(lProdotto > 0 ? lProdotto : 0, gruppi, src))
            return false;
        if (lProdotto > 0) {
            if (!resetDettagliProdotti(lProdotto))
                return false;
        } else if (!db.executeSQL(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO IN (SELECT RID FROM Prodotti")
                                      + kProdottiConGiacenza + u')',
                                  src)) {
            return false;
        }
        // The products are written from here on, each in about the same
        // time: the caller's projection of the duration starts now.
        if (avanzamento)
            avanzamento(0, n);
        cNuoviStrati nuovi(src);
        for (qint32 i = 0; i < n; ++i) {
            if (!scriviProdotto(prodotti.at(i), gruppi.value(prodotti.at(i)), nuovi, src))
                return false;
            // The last product's layers are written before it is counted.
            if (i + 1 == n && !nuovi.scrivi())
                return false;
            if (avanzamento)
                avanzamento(i + 1, n);
        }
        return true;
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("ricalcoloStandard"));
        return false;
    }
}

cEsitoRegola ricalcoloGiacenzeForzato(qint32 lProdotto, bool bModificaOrigDest,
                                        const cAvanzamentoRicalcolo& avanzamento, const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".ricalcoloForzato");
    qint32 lProdottoRiga = 0;
    try {
        cAdoSqlServer& db = ado();
        if (!resetDettagliProdotti(lProdotto))
            return cEsitoRegola::erroreSql();
        if (lProdotto <= 0 && bModificaOrigDest && !resetCausaliToMovimenti())
            return cEsitoRegola::erroreSql();

        // Lines of ordinary products that keep stock, in documents that
        // name a warehouse and whose causal moves stock (as the document
        // save does: orders and quotes never touch the shelf).
        QString filtro = QStringLiteral(" INNER JOIN Prodotti P ON D.FK_Prodotto = P.RID"
                                        " WHERE COALESCE(P.DISTINTABASE, 0) = 0 AND COALESCE(P.SETGIACENZA, 0) <> 0"
                                        " AND (M.FK_ORIGINE > 0 OR M.FK_DESTINAZIONE > 0) AND C.Operazione <> 0");
        QVariantList params;
        if (lProdotto > 0) {
            filtro += QStringLiteral(" AND D.FK_Prodotto = ?");
            params << lProdotto;
        }
        const QString da = QStringLiteral(" FROM DettagliMovimento D"
                                          " INNER JOIN Movimenti M ON D.FK_Movimento = M.RID"
                                          " INNER JOIN TipoDocumenti T ON M.FK_TIPODOCUMENTO = T.RID"
                                          " INNER JOIN Causali C ON T.FK_CAUSALE = C.RID")
            + filtro;
        const QVariant vConta = db.getValueBySQL(QStringLiteral("SELECT COUNT(*)") + da, params, src);
        const qint32 n = vConta.isValid() ? qint32(vConta.toLongLong()) : 0;
        if (n <= 0)
            return cEsitoRegola::erroreSql();

        // The lines in key order, a block at a time, so that a large
        // archive never sits in memory at once.
        const int kBlocco = 5000;
        const QString campi = QStringLiteral("D.RID AS RIGA, M.PROGRESSIVO, M.DATA, M.FK_ORIGINE, M.FK_DESTINAZIONE, "
                                             "T.DESCRIZIONE AS TIPODOCUMENTO, P.RID AS PRODOTTO, P.CODICE, "
                                             "P.DESCRIZIONE, D.Quantita AS QUANTITA, D.PrezzoNetto AS PREZZONETTO, "
                                             "C.Taglio AS TAGLIOCAUSALE");
        const QString ordine = QStringLiteral(" AND D.RID > ? ORDER BY D.RID");
        // The row limit goes before the lock clause on MariaDB.
        const QString sqlBlocco = db.TipoServer() == cAdoSqlServer::MySql
            ? QString(QStringLiteral("SELECT ") + campi + da + ordine + QStringLiteral(" LIMIT %1").arg(kBlocco)
                      + bloccoLettura())
            : QString(QStringLiteral("SELECT TOP %1 ").arg(kBlocco) + campi + da + ordine);
        qint64 lUltima = 0;
        qint32 i = 0;
        const QChar CR(u'\r');
        for (;;) {
            QVariantList p = params;
            p << lUltima;
            RecordsetPtr rs = db.getNewRecordset(sqlBlocco, p, src);
            db.disconnect();
            if (!rs)
                return cEsitoRegola::erroreSql();
            if (rs->isEOF())
                break;
            for (; !rs->isEOF(); rs->MoveNext()) {
                lUltima = rs->integer(QStringLiteral("RIGA"));
                lProdottoRiga = qint32(rs->integer(QStringLiteral("PRODOTTO")));
                ++i;
                if (avanzamento)
                    avanzamento(i, n);
                // The net price is the layer cost where the causal says so;
                // otherwise the stock update finds the layer.
                Currency taglio(-1);
                if (rs->integer(QStringLiteral("TAGLIOCAUSALE")) != 0)
                    taglio = rs->money(QStringLiteral("PREZZONETTO"));
                const qint32 lOrigine = chiave(rs->value(QStringLiteral("FK_ORIGINE")));
                const qint32 lDestinazione = chiave(rs->value(QStringLiteral("FK_DESTINAZIONE")));
                const QString sInformazioni =
                    QStringLiteral(" - Documento : [") + rs->text(QStringLiteral("TIPODOCUMENTO")) + u']' + CR
                    + QStringLiteral(" - Nr: [") + formattaIntero(rs->value(QStringLiteral("PROGRESSIVO"))) + u']' + CR
                    + QStringLiteral(" - Data : [") + formattaData(rs->dateTime(QStringLiteral("DATA"))) + u']' + CR
                    + QStringLiteral(" - Prodotto: [") + rs->text(QStringLiteral("CODICE")) + QStringLiteral(" - ")
                    + rs->text(QStringLiteral("DESCRIZIONE")) + u']';
                Currency taglioOld(-1);
                qint32 lRiga = -1;
                const cEsitoRegola esito =
                    aggiornaGiacenze(float(rs->number(QStringLiteral("QUANTITA"))), 0, taglio, lProdottoRiga,
                                     AzioneInserimento, lOrigine, lDestinazione, sInformazioni, taglioOld, lRiga);
                // A failed statement names the line the run stopped at, as
                // the messages of the stock update do.
                if (esito.stato() == cEsitoRegola::Stato::Fallito && esito.testo() == QLatin1String("#err"))
                    return cEsitoRegola::conMessaggio(esito.testo() + CR + CR + QStringLiteral("Informazioni:") + CR
                                                      + QStringLiteral(" - ") + sInformazioni);
                if (!esito.ok())
                    return esito;
            }
        }
        return cEsitoRegola::fatto();
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("ricalcoloForzato"),
                         QStringLiteral("ID Prodotto: ") + QString::number(lProdottoRiga));
        return cEsitoRegola::fallito();
    }
}

qint64 durataPrevista(qint64 lSecondiTrascorsi, qint32 i, qint32 n)
{
    if (i <= 0)
        return 0;
    return std::llrint(double(lSecondiTrascorsi) * double(n) / double(i));
}

QString testoDurataPrevista(qint64 lSecondiTrascorsi, qint32 i, qint32 n)
{
    const qint64 d = durataPrevista(lSecondiTrascorsi, i, n);
    return formatDurata(qint32(qMin<qint64>(d, std::numeric_limits<qint32>::max()))) + QStringLiteral(" al termine");
}
