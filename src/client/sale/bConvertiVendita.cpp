/*
 * Stores a sale as a document of another type and gathers the values that go with it. The model
 * must pass through preparaNuovoDocumento before convertiVendita, which does not clear the old
 * keys itself. convertiVendita lets the save prepare first, then in one transaction saves the
 * document, writes the delivery data under the key just obtained and deletes the source sale. The
 * model's save is concluded only once that has committed. The weight, address and special-list
 * functions only read, and do not depend on that order.
 */
#include "bConvertiVendita.h"

#include "client/sale/bSalvaVendita.h"
#include "client/sale/bSqlVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "rules/bNumerazione.h"
#include "rules/bPesoColli.h"

#include <cmath>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

// "None" is stored as Null instead of 0. The Null keeps the integer type, so the parameter is
// still bound as a number. The special-list number goes through here as well.
QVariant chiaveONull(qint32 k)
{
    return k > 0 ? QVariant(k) : QVariant(QMetaType::fromType<int>());
}

// A text that is no real date, such as "31/02/2024", becomes a date-typed Null and does not stop
// the write.
QVariant dataONull(const QString& s)
{
    const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

bool scriviConsegna(qint32 lRid, const cDatiConsegna& c, qint32 lNumeroElenco)
{
    // Values are bound by position, with the key last. The city comes before the postcode here,
    // unlike in cDatiConsegna, so a new column needs its value at the same place in both lists.
    return ado().executeSQL(
        QStringLiteral("UPDATE Movimenti SET VIACONS = ?, CIVICOCONS = ?, CITTACONS = ?, PROVINCIACONS = ?, CAPCONS = ?, "
                       "DATACONS = ?, ORACONS = ?, PESOCONS = ?, COLLICONS = ?, FK_ASPETTOCONS = ?, "
                       "FK_CAUSALETRASPORTO = ?, FK_SPEDIZIONE = ?, PROGELENCOSPECIALE = ?, DESTELENCOSPECIALE = ?, "
                       "DOCUMELENCOSPECIALE = ?, AUTELENCOSPECIALE = ? WHERE RID = ?"),
        {c.sVia, c.sCivico, c.sCitta, c.sProvincia, c.sCap, dataONull(c.sData), c.sOra, double(c.sngPeso),
         int(c.iColli), chiaveONull(c.lAspetto), chiaveONull(c.lCausaleTrasporto), chiaveONull(c.lSpedizione),
         chiaveONull(lNumeroElenco), c.sDestinazione, c.sDocumento, c.sAutorizzazione, lRid},
        origineVendita("generaDocumento"));
}

} // namespace

void preparaNuovoDocumento(cVendita& v)
{
    cTestataVendita& t = v.testata();
    t.lRid = -1;
    t.lProgressivo = 0;
    t.lSottoProgressivo = 0;
    t.lIDPrimaNota = -1;
    t.lIDPNPagamento = -1;
    t.dtDataStampa = QDateTime();
    cVendita::ModelloRighe* m = v.modelloRighe();
    for (int i = int(m->righe().size()) - 1; i >= 0; --i) {
        if (m->riga(i).cancellata()) {
            m->rimuovi(i);
            continue;
        }
        // The line's id and its idDistinta are not touched, so components still point at their
        // kits without the re-linking that ricopiaRighe needs.
        cRigaVendita r = m->riga(i);
        r.stato = StatoRiga::Nuova;
        r.lRid = 0;
        r.dQuantitaCaricata = Decimale();
        r.taglioCaricato.reset();
        m->sostituisci(i, r);
    }
}

void pesoColliVendita(const cVendita& v, qint16& iColli, float& sngPeso)
{
    // Rounding after each line makes the order count: one package and then half a package give 1,5
    // and so 2, while half and then one give 0 and then 1. The weight is summed without rounding.
    iColli = 0;
    sngPeso = 0;
    for (const cRigaVendita& r : v.modelloRighe()->righe()) {
        // A kit counts through its own line, so adding its components would count the goods twice.
        // A line without a product key has nothing to look up.
        if (r.cancellata() || r.idDistinta > 0 || r.lIDProdotto <= 0)
            continue;
        const float q = float(r.dQuantita.toString().toDouble());
        sngPeso += getPesoProd(r.lIDProdotto) * q;
        // Held as a whole number after each line, halves to even.
        iColli = qint16(std::nearbyint(double(iColli) + double(getColliProd(r.lIDProdotto)) * double(q)));
    }
}

bool venditaConElencoSpeciale(const cVendita& v)
{
    for (const cRigaVendita& r : v.modelloRighe()->righe())
        if (!r.cancellata() && r.bElencoSpeciale)
            return true;
    return false;
}

bool leggiIndirizzoCliente(qint32 lCliente, QString& sVia, QString& sCivico, QString& sCap, QString& sCitta,
                           QString& sProvincia, QString& sAutorizzazione, QString& sDocumento)
{
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT INDIRIZZODEST, CIVICODEST, CAPDEST, CITTADEST, PROVINCIADEST, DatiAutorizzazione, "
                           "DocumentoRiconoscimento FROM Anagrafiche WHERE RID = ?"),
            {lCliente}, origineVendita("getIndirizzoCliente"));
        if (!rs) {
            ado().disconnect();
            return false;
        }
        // A missing customer is still a successful read: the result is true and only the unchanged
        // texts show it.
        if (!rs->isEOF()) {
            // The index follows the SELECT, where the postcode (2) comes before the city (3).
            auto testo = [&](int i) { return rs->value(i).isNull() ? QString() : rs->value(i).toString(); };
            sVia = testo(0);
            sCivico = testo(1);
            sCap = testo(2);
            sCitta = testo(3);
            sProvincia = testo(4);
            sAutorizzazione = testo(5);
            sDocumento = testo(6);
        }
        chiudiRecordset(rs);
        ado().disconnect();
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getIndirizzoCliente"));
        return false;
    }
}

cEsitoRegola convertiVendita(cVendita& v, const cParametriConversione& p, cEsitoConversione* pEsito)
{
    cParametriSalvataggio ps;
    ps.bConversione = true;
    ps.lIDTipoDocumento = p.lIDTipoDocumento;
    ps.oggi = p.oggi;
    ps.registratore = p.registratore;
    ps.bScontrino = !p.origine;
    cSalvataggioVendita s(v, ps);
    // Done before the transaction opens, so that no locks are held while a question waits for its
    // answer.
    if (!s.prepara())
        return cEsitoRegola::fallito();

    cEsitoConversione e;
    QString sMessaggio;
    const bool ok = eseguiTransazione(ado(), origineVendita("generaDocumento"), [&]() {
        try {
            // Both results are reset inside the unit, so that a repeated run could not carry over
            // a key, list number or message from the one before.
            e = cEsitoConversione();
            sMessaggio.clear();
            if (!s.esegui()) {
                // Only kept here; showing it now would hold the transaction open until the message
                // was closed.
                sMessaggio = s.messaggio();
                return false;
            }
            e.lRid = s.chiave();
            if (p.consegna) {
                // A number is drawn only along with delivery data, because scriviConsegna is what
                // stores it; without consegna the flag has no effect. The series is that of the
                // year of p.oggi, and a number of 0 or less fails the whole unit.
                if (p.bNumeroElencoSpeciale) {
                    e.lNumeroElenco =
                        getNewNumeratoreAnnuale(gNumeratoreElencoSpeciale, QString::number(p.oggi.year()));
                    if (e.lNumeroElenco <= 0)
                        return false;
                }
                if (!scriviConsegna(e.lRid, *p.consegna, e.lNumeroElenco))
                    return false;
            }
            // Comes last, in the same transaction: if the deletion is refused, the new document is
            // undone too and the goods are not sold twice.
            if (p.origine) {
                cEsitoCancellazione c;
                if (!unitaCancellaVendita(*p.origine, c)) {
                    sMessaggio = c.sMessaggio;
                    return false;
                }
            }
            return true;
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("generaDocumento"));
            return false;
        }
    });
    if (!ok) {
        // The text is empty after an exception, which the catch has already reported, and when a
        // step failed without giving one.
        if (!sMessaggio.isEmpty())
            msgErrore(sMessaggio);
        return cEsitoRegola::fallito();
    }
    s.concludi();
    // Written on success only; after a failure the caller's structure keeps what it held.
    if (pEsito)
        *pEsito = e;
    return cEsitoRegola::fatto(e.lRid);
}

} // namespace client
