#include "bGiacenze.h"

#include "bPrezzoMedio.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QList>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

const QChar CR = QChar(u'\r');

QString messaggioTaglio(const QString& sInformazioni)
{
    return QStringLiteral("Impossibile determinare il taglio.") + CR
        + QStringLiteral("Manca il riferimento al prezzo di costo del prodotto.") + CR + CR
        + QStringLiteral("Informazioni: ") + CR + QStringLiteral(" - ") + sInformazioni;
}

QString messaggioAzione(const QString& sInformazioni)
{
    return QStringLiteral("Azione (Inserimento/Modifica/Cancellazione) non impostata!") + CR + CR
        + QStringLiteral("Informazioni:") + CR + QStringLiteral(" - ") + sInformazioni;
}

// The change an action makes to the line's layer: the quantity for an
// insert, the difference for a change, minus the old quantity for a removal.
bool deltaAzione(qint32 iAzione, double dQuantita, double dQuantitaOld, double& delta)
{
    switch (iAzione) {
    case AzioneInserimento: delta = dQuantita; return true;
    case AzioneModifica: delta = dQuantita - dQuantitaOld; return true;
    case AzioneCancellazione: delta = -dQuantitaOld; return true;
    default: return false;
    }
}

// One change of one layer.
struct Variazione {
    qint32 lMagazzino;
    Currency taglio;
    double dQuantita;
};

// Adds the change to the product total; Null counts as 0.
bool incrementaGiacenza(qint32 lProdotto, double dQuantita, const QString& src)
{
    dQuantita = quantitaArrotondata(dQuantita);
    if (dQuantita == 0)
        return true;
    return ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = ")
                                + sqlQuantita(QStringLiteral("COALESCE(GIACENZA, 0) + ?")) + QStringLiteral(" WHERE RID = ?"),
                            {dQuantita, lProdotto}, src);
}

// The one layer of the product in the warehouse in average-cost mode: the
// oldest, created with TAGLIO 0 and QUANTITA 0 when there is none. When an
// earlier layer-mode run left several, the quantities of the others are
// summed into dAltri (bAltri set): the caller merges them into the one layer,
// so that its new cost never meets another layer's on the unique key.
// False when a statement failed.
// The read locks the product's layers in the warehouse on the server kinds,
// so that a program that creates the layer at the same moment is waited for
// and its layer found, rather than a second one made; and the quantities
// summed are the last committed ones, which nobody changes until this
// transaction ends.
struct StratoUnico {
    qint32 rid = 0;
    bool bAltri = false;
    double dAltri = 0;
};
bool stratoUnico(qint32 lProdotto, qint32 lMagazzino, StratoUnico& strato, const QString& src)
{
    QString sql;
    switch (ado().TipoServer()) {
    case cAdoSqlServer::SqlServer:
        sql = QStringLiteral("SELECT RID, QUANTITA FROM DettagliProdotto WITH (UPDLOCK, HOLDLOCK) "
                             "WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY RID");
        break;
    case cAdoSqlServer::MySql:
        sql = QStringLiteral("SELECT RID, QUANTITA FROM DettagliProdotto "
                             "WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY RID FOR UPDATE");
        break;
    default:
        sql = QStringLiteral("SELECT RID, QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? "
                             "ORDER BY RID");
        break;
    }
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        RecordsetPtr rs = ado().getNewRecordset(sql, {lProdotto, lMagazzino}, src);
        if (!rs) {
            ado().disconnect();
            return false;
        }
        strato = StratoUnico();
        if (!rs->isEOF()) {
            strato.rid = qint32(rs->integer(QStringLiteral("RID")));
            for (rs->MoveNext(); !rs->isEOF(); rs->MoveNext()) {
                strato.bAltri = true;
                strato.dAltri += rs->number(QStringLiteral("QUANTITA"));
            }
        }
        chiudiRecordset(rs);
        ado().disconnect();
        if (strato.rid > 0)
            return true;
        if (tentativo == 0 && !incrementaStrato(lProdotto, lMagazzino, Currency(), 0.0, src))
            return false;
    }
    return false;
}

// Moves the one layer of the warehouse by dQuantita and sets its cost;
// the other layers of the warehouse, if any, are merged into it first.
bool muoviStratoUnico(qint32 lProdotto, qint32 lMagazzino, double dQuantita, Currency costo, const QString& src)
{
    StratoUnico strato;
    if (!stratoUnico(lProdotto, lMagazzino, strato, src))
        return false;
    if (strato.bAltri) {
        if (!ado().executeSQL(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? "
                                             "AND RID <> ?"),
                              {lProdotto, lMagazzino, strato.rid}, src))
            return false;
        dQuantita += strato.dAltri;
    }
    return ado().executeSQL(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ")
                                + sqlQuantita(QStringLiteral("QUANTITA + ?"))
                                + QStringLiteral(", TAGLIO = ? WHERE RID = ?"),
                            {quantitaArrotondata(dQuantita), QVariant::fromValue(costo), strato.rid}, src);
}

} // namespace

double quantitaArrotondata(double d)
{
    if (!std::isfinite(d))
        return d;
    // The decimal text rounds the exact binary value, as the servers'
    // ROUND does; -0 becomes 0. Written and read back in a local buffer
    // (both conversions exact, as QString's are) because a save rounds
    // every quantity of every line and layer.
    char testo[400];
    const auto scritto = std::to_chars(testo, testo + sizeof(testo), d, std::chars_format::fixed, kDecimaliQuantita);
    double r = 0;
    if (scritto.ec != std::errc() || std::from_chars(testo, scritto.ptr, r).ec != std::errc())
        r = QString::number(d, 'f', kDecimaliQuantita).toDouble();
    return r == 0 ? 0.0 : r;
}

QString sqlQuantita(const QString& sEspressione)
{
    return QStringLiteral("ROUND(") + sEspressione + QStringLiteral(", ") + QString::number(kDecimaliQuantita)
        + u')';
}

double quantitaDecimale(float sng)
{
    // The shortest text that reads back as the same float is the decimal
    // the user typed; both conversions are the locale-free ones of
    // <charconv> (strtod would stop at the point under the Italian locale).
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), sng);
    double d = 0;
    if (r.ec != std::errc() || std::from_chars(buf, r.ptr, d).ec != std::errc())
        return double(sng);
    return d;
}

bool incrementaStrato(qint32 lProdotto, qint32 lMagazzino, Currency taglio, double dQuantita, const QString& src)
{
    cAdoSqlServer& db = ado();
    const QVariant vTaglio = QVariant::fromValue(taglio);
    dQuantita = quantitaArrotondata(dQuantita);
    const QString incremento = sqlQuantita(QStringLiteral("QUANTITA + ?"));
    // The layer as a rule exists: an increment that locks its row alone.
    const int righe = db.executeSQLWithRA(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ") + incremento
                                              + QStringLiteral(" WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? AND TAGLIO = ?"),
                                          {dQuantita, lProdotto, lMagazzino, vTaglio}, src);
    if (righe < 0)
        return false;
    if (righe > 0)
        return true;
    // No row changed: the layer is missing (or the change is 0). It is
    // created, or, when another program has just created it, incremented:
    // the unique key on product, warehouse and cost decides.
    switch (db.TipoServer()) {
    case cAdoSqlServer::SqlServer:
        if (!db.executeSQL(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM DettagliProdotto WITH (UPDLOCK, HOLDLOCK) "
                                          "WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? AND TAGLIO = ?) "
                                          "INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                          "VALUES (?, ?, ?, 0)"),
                           {lProdotto, lMagazzino, vTaglio, lProdotto, lMagazzino, vTaglio}, src))
            return false;
        return dQuantita == 0
            || db.executeSQL(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ") + incremento
                                 + QStringLiteral(" WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? AND TAGLIO = ?"),
                             {dQuantita, lProdotto, lMagazzino, vTaglio}, src);
    case cAdoSqlServer::MySql:
        return db.executeSQL(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                            "VALUES (?, ?, ?, ?) ON DUPLICATE KEY UPDATE QUANTITA = ")
                                 + incremento,
                             {lProdotto, lMagazzino, vTaglio, dQuantita, dQuantita}, src);
    default:
        return db.executeSQL(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                            "VALUES (?, ?, ?, ?) ON CONFLICT (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO) "
                                            "DO UPDATE SET QUANTITA = ")
                                 + incremento,
                             {lProdotto, lMagazzino, vTaglio, dQuantita, dQuantita}, src);
    }
}

cEsitoRegola aggiornaGiacenze(float sngQuantita, float sngQuantitaOld, Currency& curTaglio, qint32 lProdotto,
                                qint32 iAzione, qint32 lOrigine, qint32 lDestinazione, const QString& sInformazioni,
                                Currency& curTaglioOld, qint32& lRidRiga)
{
    cMovimentiGiacenza movimenti;
    const cEsitoRegola esito = movimenti.aggiungi(sngQuantita, sngQuantitaOld, curTaglio, lProdotto, iAzione, lOrigine,
                                                  lDestinazione, sInformazioni, curTaglioOld, lRidRiga);
    if (!esito.ok())
        return esito;
    return movimenti.scrivi(origine("aggiornaGiacenze")) ? esito : cEsitoRegola::erroreSql();
}

cEsitoRegola cMovimentiGiacenza::aggiungi(float sngQuantita, float sngQuantitaOld, Currency& curTaglio,
                                          qint32 lProdotto, qint32 iAzione, qint32 lOrigine, qint32 lDestinazione,
                                          const QString& sInformazioni, Currency& curTaglioOld, qint32& lRidRiga)
{
    if (gPrezzoMedio == 1)
        return aggiornaGiacenzeSimple(sngQuantita, sngQuantitaOld, curTaglio, lProdotto, iAzione, lOrigine,
                                      lDestinazione, sInformazioni, lRidRiga);
    try {
        const bool bOrigine = lOrigine > 0;
        const bool bDestinazione = lDestinazione > 0;
        const bool bTrasferimento = bOrigine && bDestinazione;

        // A line that leaves a warehouse without a cost draws on the oldest
        // layer that still has stock there.
        if (curTaglio < Currency() && bOrigine)
            curTaglio = taglioDaUsare(lProdotto, lOrigine);
        if (curTaglio < Currency())
            return cEsitoRegola::conMessaggio(messaggioTaglio(sInformazioni));

        // The action is checked before anything is gathered.
        const double dQuantita = quantitaDecimale(sngQuantita);
        const double dQuantitaOld = quantitaDecimale(sngQuantitaOld);
        double delta = 0;
        if (!deltaAzione(iAzione, dQuantita, dQuantitaOld, delta))
            return cEsitoRegola::conMessaggio(messaggioAzione(sInformazioni));

        QList<::Variazione> variazioni;
        double dNetto = delta;
        if (bOrigine)
            variazioni << ::Variazione{lOrigine, curTaglio, -delta};
        if (bDestinazione) {
            // A stored old cost of 0 is a layer like any other (goods
            // loaded before their price was typed); a new line has none.
            if (iAzione != AzioneInserimento && curTaglioOld >= Currency() && curTaglioOld != curTaglio) {
                // The line's cost moved since its last save: its old
                // quantity leaves the old layer and its new quantity enters
                // the new one.
                const double dNuovo = iAzione == AzioneCancellazione ? 0.0 : dQuantita;
                variazioni << ::Variazione{lDestinazione, curTaglioOld, -dQuantitaOld};
                variazioni << ::Variazione{lDestinazione, curTaglio, dNuovo};
                dNetto = dNuovo - dQuantitaOld;
            } else {
                variazioni << ::Variazione{lDestinazione, curTaglio, delta};
            }
        }
        std::stable_sort(variazioni.begin(), variazioni.end(), [](const ::Variazione& a, const ::Variazione& b) {
            return a.lMagazzino != b.lMagazzino ? a.lMagazzino < b.lMagazzino : a.taglio < b.taglio;
        });
        for (const ::Variazione& v : std::as_const(variazioni))
            varia(lProdotto, v.lMagazzino, v.taglio, quantitaArrotondata(v.dQuantita));

        // A transfer moves stock between warehouses: the total stays.
        if (!bTrasferimento && (bOrigine || bDestinazione)) {
            const double d = quantitaArrotondata(bOrigine ? -dNetto : dNetto);
            if (d != 0) {
                Prodotto& p = m_prodotti[lProdotto];
                p.dGiacenza += d;
                p.bGiacenza = true;
            }
        }
        return cEsitoRegola::fatto();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("aggiornaGiacenze"));
        return cEsitoRegola::fallito();
    }
}

void cMovimentiGiacenza::applica(QList<Strato>& strati, Currency taglio, double dQuantita)
{
    for (Strato& s : strati) {
        if (s.taglio == taglio) {
            s.dQuantita = quantitaArrotondata(s.dQuantita + dQuantita);
            return;
        }
    }
    // A layer the writing will create: the youngest.
    strati << Strato{std::numeric_limits<qint32>::max(), taglio, quantitaArrotondata(dQuantita)};
}

void cMovimentiGiacenza::varia(qint32 lProdotto, qint32 lMagazzino, Currency taglio, double dQuantita)
{
    bool trovata = false;
    for (Variazione& v : m_variazioni) {
        if (v.lProdotto == lProdotto && v.lMagazzino == lMagazzino && v.taglio == taglio) {
            v.dQuantita += dQuantita;
            trovata = true;
            break;
        }
    }
    if (!trovata)
        m_variazioni << Variazione{lProdotto, lMagazzino, taglio, dQuantita};
    auto it = m_letti.find(qMakePair(lProdotto, lMagazzino));
    if (it != m_letti.end())
        applica(it.value(), taglio, dQuantita);
}

Currency cMovimentiGiacenza::taglioDaUsare(qint32 lProdotto, qint32 lMagazzino)
{
    const auto chiave = qMakePair(lProdotto, lMagazzino);
    auto it = m_letti.find(chiave);
    if (it == m_letti.end()) {
        const QString src = origine("getTaglioProdotto");
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, TAGLIO, QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? "
                           "ORDER BY RID"),
            {lProdotto, lMagazzino}, src);
        if (!rs) {
            ado().disconnect();
            return Currency(-1);
        }
        QList<Strato> strati;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            strati << Strato{qint32(rs->integer(QStringLiteral("RID"))), rs->money(QStringLiteral("TAGLIO")),
                             rs->number(QStringLiteral("QUANTITA"))};
        chiudiRecordset(rs);
        ado().disconnect();
        // The moves gathered before the read, not yet written.
        for (const Variazione& v : std::as_const(m_variazioni))
            if (v.lProdotto == lProdotto && v.lMagazzino == lMagazzino)
                applica(strati, v.taglio, v.dQuantita);
        it = m_letti.insert(chiave, strati);
    }
    // The oldest layer with stock, else the oldest layer.
    const QList<Strato>& strati = it.value();
    for (const Strato& s : strati)
        if (quantitaArrotondata(s.dQuantita) > 0)
            return s.taglio;
    return strati.isEmpty() ? Currency(-1) : strati.first().taglio;
}

void cMovimentiGiacenza::ultimaVendita(qint32 lProdotto, Currency prezzo, const QDate& dData)
{
    if (lProdotto > 0)
        m_prodotti[lProdotto].vendita = Statistica{prezzo, 0, dData};
}

void cMovimentiGiacenza::ultimoCarico(qint32 lProdotto, Currency prezzo, qint32 lFornitore, const QDate& dData)
{
    if (lProdotto > 0)
        m_prodotti[lProdotto].carico = Statistica{prezzo, lFornitore, dData};
}

bool cMovimentiGiacenza::scrivi(const QString& src)
{
    // Layers by product and warehouse (the same lock order in every
    // program); within them in the order the lines first touched them, so
    // that new layers get their keys in the order line by line gives them.
    std::stable_sort(m_variazioni.begin(), m_variazioni.end(), [](const Variazione& a, const Variazione& b) {
        return a.lProdotto != b.lProdotto ? a.lProdotto < b.lProdotto : a.lMagazzino < b.lMagazzino;
    });
    const QList<Variazione> variazioni = std::exchange(m_variazioni, {});
    const QMap<qint32, Prodotto> prodotti = std::exchange(m_prodotti, {});
    // The layers read stay as the writes leave them: a unit of work that
    // goes on (a conversion's next document) reads them no more.
    for (const Variazione& v : variazioni)
        if (!incrementaStrato(v.lProdotto, v.lMagazzino, v.taglio, v.dQuantita, src))
            return false;
    cAdoSqlServer& db = ado();
    for (auto it = prodotti.cbegin(); it != prodotti.cend(); ++it) {
        const Prodotto& p = it.value();
        QStringList set;
        QVariantList valori;
        if (p.bGiacenza) {
            set << QStringLiteral("GIACENZA = ") + sqlQuantita(QStringLiteral("COALESCE(GIACENZA, 0) + ?"));
            valori << quantitaArrotondata(p.dGiacenza);
        }
        // Each column of the statistic is rewritten unless a later day is
        // recorded; the day itself last, as MariaDB assigns in order and
        // the conditions must see the stored day.
        auto statistica = [&](const Statistica& s, const char* colData, const QStringList& colonne,
                              const QVariantList& nuovi) {
            const QString d = QLatin1String(colData);
            const QString cond = QStringLiteral("CASE WHEN ") + d + QStringLiteral(" IS NULL OR ") + d
                + QStringLiteral(" < ? THEN ? ELSE ");
            QStringList tutte = colonne;
            tutte << d;
            QVariantList v = nuovi;
            v << s.data;
            for (int i = 0; i < tutte.size(); ++i) {
                set << tutte.at(i) + QStringLiteral(" = ") + cond + tutte.at(i) + QStringLiteral(" END");
                valori << s.data.addDays(1) << v.at(i);
            }
        };
        if (p.vendita)
            statistica(*p.vendita, "DATAULTIMOSCARICO", {QStringLiteral("PREZZOULTIMOSCARICO")},
                       {QVariant::fromValue(p.vendita->prezzo)});
        if (p.carico)
            statistica(*p.carico, "DATAULTIMOCARICO",
                       {QStringLiteral("FK_ULTIMOFORNITORE"), QStringLiteral("PREZZOULTIMOCARICO")},
                       {p.carico->lFornitore, QVariant::fromValue(p.carico->prezzo)});
        if (set.isEmpty())
            continue;
        valori << it.key();
        if (!db.executeSQL(QStringLiteral("UPDATE Prodotti SET ") + set.join(QStringLiteral(", "))
                               + QStringLiteral(" WHERE RID = ?"),
                           valori, src))
            return false;
    }
    return true;
}

cEsitoRegola aggiornaGiacenzeSimple(float sngQuantita, float sngQuantitaOld, Currency& curTaglio,
                                      qint32 lProdotto, qint32 iAzione, qint32 lOrigine, qint32 lDestinazione,
                                      const QString& sInformazioni, qint32& lRidRiga)
{
    const QString src = origine("aggiornaGiacenzeSimple");
    try {
        const bool bOrigine = lOrigine > 0;
        const bool bDestinazione = lDestinazione > 0;
        const bool bTrasferimento = bOrigine && bDestinazione;
        const double dQuantita = quantitaDecimale(sngQuantita);
        const double dQuantitaOld = quantitaDecimale(sngQuantitaOld);
        double delta = 0;
        if (!deltaAzione(iAzione, dQuantita, dQuantitaOld, delta))
            return cEsitoRegola::conMessaggio(messaggioAzione(sInformazioni));

        const Currency meno1(-1);
        Currency ultimo;
        if (bOrigine) {
            Currency costo = curTaglio;
            if (!bTrasferimento) {
                costo = getPrezzoMedioProdotto(lProdotto, lOrigine, -1, meno1, -1);
                if (costo == meno1)
                    costo = Currency();
            }
            if (!muoviStratoUnico(lProdotto, lOrigine, -delta, costo, src))
                return cEsitoRegola::erroreSql();
            ultimo = costo;
        }
        if (bDestinazione) {
            Currency costo = curTaglio;
            if (!bTrasferimento) {
                costo = getPrezzoMedioProdotto(lProdotto, lDestinazione, sngQuantita, curTaglio, lRidRiga);
                if (costo == meno1)
                    costo = curTaglio;
            }
            if (!muoviStratoUnico(lProdotto, lDestinazione, delta, costo, src))
                return cEsitoRegola::erroreSql();
            ultimo = costo;
        }
        if (!bTrasferimento && (bOrigine || bDestinazione)
            && !incrementaGiacenza(lProdotto, bOrigine ? -delta : delta, src))
            return cEsitoRegola::erroreSql();
        curTaglio = ultimo;
        return cEsitoRegola::fatto();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("aggiornaGiacenzeSimple"));
        return cEsitoRegola::fallito();
    }
}

Currency getTaglioProdotto(qint32 lProdotto, qint32 lMagazzino)
{
    const QString src = origine("getTaglioProdotto");
    Currency result(-1);
    try {
        // The oldest layer with stock, else the oldest layer.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT TOP 1 TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? "
                           "ORDER BY CASE WHEN ")
                + sqlQuantita(QStringLiteral("QUANTITA")) + QStringLiteral(" > 0 THEN 0 ELSE 1 END, RID"),
            {lProdotto, lMagazzino}, src);
        if (rs && !rs->isEOF())
            result = rs->money(QStringLiteral("TAGLIO"));
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getTaglioProdotto"));
    }
    return result;
}

bool getAggiornamentoGiacenzeByProdotto(qint32 lProdotto)
{
    try {
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"),
                                               {lProdotto}, origine("getAggiornamentoGiacenzeByProdotto"));
        return v.isValid() && !v.isNull() && v.toDouble() != 0;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getAggiornamentoGiacenzeByProdotto"));
        return false;
    }
}

qint32 getIDProdottoByCodice(const QString& sCodice)
{
    try {
        const QVariant v = ado().getValueBySQL(
            QStringLiteral("SELECT TOP 1 RID FROM Prodotti WHERE CODICE = ? ORDER BY RID"), {sCodice},
            origine("getIDProdottoByCodice"));
        return v.isValid() && !v.isNull() ? qint32(v.toLongLong()) : 0;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getIDProdottoByCodice"));
        return 0;
    }
}
