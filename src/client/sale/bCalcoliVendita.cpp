/*
 * Turns the values of a sale into amounts, discounts and totals, and returns them as plain structs
 * holding both the numbers and their display texts. Discounts start from a product: setSconti
 * reads its brand and category, setScontiVendita adds the customer's band and looks up the rules,
 * and flags in the result tell which fields to overwrite. Line amounts and list-price totals go
 * through calcolaImportiVendita, so both round alike. The functions keep no state between calls;
 * the database connection and the global options are the shared inputs.
 */
#include "bCalcoliVendita.h"

#include "client/startup/bPrezziClient.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <limits>

namespace client {

namespace {

const QString kFinestra = QStringLiteral("frmMain");

// Labels a query with window and routine, for example "frmMain.setSconti".
QString origine(const char* routine)
{
    return kFinestra + u'.' + QLatin1String(routine);
}

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

QString testo(const Decimale& d, int decimali)
{
    return scriviNumero(d.toString(), decimali, true, true);
}

QString testo(Currency c, int decimali)
{
    return formattaImporto(QVariant::fromValue(c), decimali);
}

// A price no rule can give: tells "the net-price rule left the price alone".
constexpr Currency kNessunPrezzo = Currency::fromRaw(std::numeric_limits<int64_t>::min());

// Raises the flag together with values and texts, so the three discounts are replaced as a set.
// The numbers keep their precision; only the texts are cut to 2 decimals.
void scriviSconti(cEsitoSconti& e, const Decimale& s1, const Decimale& s2, const Decimale& s3)
{
    e.bSconti = true;
    e.sconto1 = s1;
    e.sconto2 = s2;
    e.sconto3 = s3;
    e.sSconto1 = testo(s1, 2);
    e.sSconto2 = testo(s2, 2);
    e.sSconto3 = testo(s3, 2);
}

} // namespace

// Works in two steps: leggiNumero normalises the text, then the exact decimal is built from it. A
// failure in either gives 0, so a caller can't tell an unreadable field from a real zero.
Decimale leggiDecimale(const QVariant& v)
{
    const std::optional<QString> n = leggiNumero(v);
    if (!n)
        return {};
    bool ok = false;
    const Decimale d = Decimale::fromVariant(*n, &ok);
    return ok ? d : Decimale();
}

cImportiVendita calcolaPrezzoNetto(Currency listino, const Decimale& sconto1, const Decimale& sconto2,
                                   const Decimale& sconto3, const Decimale& aliquota, const Decimale& quantita)
{
    return calcolaImportiVendita(listino, sconto1, sconto2, sconto3, aliquota, quantita);
}

cTestiImporti testiImporti(const cImportiVendita& importi)
{
    cTestiImporti t;
    t.sScNetto = testo(importi.scontoUnitario, 6);
    t.sTotPrezzoNetto = testo(importi.totaleNetto, 6);
    t.sIvaProdotto = testo(importi.ivaUnitaria, 6);
    t.sTotIVA = testo(importi.ivaRiga, 6);
    t.sTotRiga = testo(importi.totaleRiga, 6);
    return t;
}

qint32 getFasciaCliente(qint32 lCliente)
{
    qint32 lFascia = 0;
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT FK_FASCIACLIENTE FROM Anagrafiche WHERE RID = ?"), {lCliente},
            origine("getFasciaCliente"));
        if (rs && !rs->isEOF())
            lFascia = qint32(rs->integer(QStringLiteral("FK_FASCIACLIENTE")));
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        // A failed read is reported and then looks like a customer without a band, which makes
        // setScontiVendita stop early.
        segnalaEccezione(kFinestra, QStringLiteral("getFasciaCliente"));
    }
    return lFascia;
}

cEsitoSconti setScontiVendita(qint32 lCategoria, qint32 lMarca, const cRigaSconti& riga, qint32 lProdotto)
{
    cEsitoSconti e;
    const qint32 lFascia = getFasciaCliente(riga.lCliente);
    if (lFascia <= 0 || lCategoria <= 0)
        return e;
    e.bRegole = true;
    const Decimale zero;
    const bool bNetti = lCategoria == gCatPrezziNetti;
    // The net-price category without a product skips the lookup but still reaches the immediate
    // discount below.
    if (!bNetti || lProdotto > 0) {
        // getScontiVendita works on doubles and changes them in place, so they start from the
        // line's present discounts.
        double s1 = riga.sconto1.toString().toDouble();
        double s2 = riga.sconto2.toString().toDouble();
        double s3 = riga.sconto3.toString().toDouble();
        // Still holding this marker after the call means no price was found; zero could not serve,
        // being a possible price.
        Currency prezzo = kNessunPrezzo;
        getScontiVendita(lCategoria, lMarca, lFascia, riga.quantita.toString().toDouble(), lProdotto, s1, s2, s3,
                         prezzo);
        if (!bNetti) {
            scriviSconti(e, Decimale::fromDouble(s1), Decimale::fromDouble(s2), Decimale::fromDouble(s3));
        } else if (prezzo != kNessunPrezzo) {
            scriviSconti(e, zero, zero, zero);
            // The list price as the field shows it, and with the line's VAT
            // from that shown price.
            const int iDecimali = qBound(0, int(client::gDecimaliDopo), 4);
            e.bPrezzo = true;
            e.prezzoListino = prezzo.rounded(iDecimali, Currency::Rounding::HalfAwayFromZero);
            // Starts from the rounded price, so the two shown figures agree. With 2 decimals and
            // 22% VAT, 1.2345 becomes 1.23 and then 1.50; the unrounded price would give 1.51.
            e.prezzoListinoLordo = (dec(e.prezzoListino) * (Decimale::fromInt(1) + riga.aliquota.diviso10(2)))
                                       .arrotondatoLontano(2)
                                       .toCurrency();
            e.sPrezzoListino = testo(prezzo, client::gDecimaliDopo);
            e.sPrezzoListinoLordo = testo(e.prezzoListinoLordo, 2);
        }
    }
    // Must come last to override the discounts set above. A net price found earlier stays as list
    // price, so the immediate discount is taken off it.
    if (riga.scontoImmediato.segno() > 0)
        scriviSconti(e, riga.scontoImmediato, zero, zero);
    return e;
}

cEsitoSconti setSconti(qint32 lProdotto, const cRigaSconti& riga)
{
    qint32 lMarca = 0;
    qint32 lCategoria = 0;
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT FK_MARCA, FK_CATSCOVEN FROM Prodotti WHERE RID = ?"), {lProdotto},
            origine("setSconti"));
        if (rs && !rs->isEOF()) {
            lMarca = qint32(rs->integer(QStringLiteral("FK_MARCA")));
            lCategoria = qint32(rs->integer(QStringLiteral("FK_CATSCOVEN")));
        }
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("setSconti"));
        // The empty result has every flag false, so the line keeps its discounts and price.
        return {};
    }
    return setScontiVendita(lCategoria, lMarca, riga, lProdotto);
}

cTotaliVendita calcolaTotali(const QList<cRigaConto>& righe, const QString& sDistintaBase)
{
    cTotaliVendita t;
    const QString sSegno = sDistintaBase.left(1);
    const Decimale zero;
    // Sums the VAT already stored on the lines instead of recomputing it from the rates.
    Currency iva;
    for (const cRigaConto& r : righe) {
        if (r.iGestione == 3 || r.sCodice.left(1) == sSegno)
            continue;
        t.totale += r.totale;
        iva += r.iva;
        t.totaleLordo += calcolaImportiVendita(r.prezzoListino, zero, zero, zero, r.aliquota, r.quantita).totaleRiga;
        // Quantities 3 and -1 give 3 here, yet both lines are counted below.
        if (r.quantita.segno() > 0)
            t.quantita = t.quantita + r.quantita;
        ++t.iRighe;
    }
    // The taxable amount the save will store for these lines.
    t.documento = imponibileIvaDaRighe(t.totale, iva);
    t.totaleNetto = t.documento.imponibile;
    return t;
}

cTestiTotali testiTotali(const cTotaliVendita& totali)
{
    cTestiTotali t;
    t.sMainDisplay = testo(totali.totale, 2);
    t.sTotNetto = testo(totali.totaleNetto, 2);
    t.sTotLordo = testo(totali.totaleLordo, 2);
    t.sTotQta = testo(totali.quantita, 2);
    t.sTotRighe = QString::number(totali.iRighe);
    return t;
}

cSaldoFido aggiornaSaldoFido(Currency saldoLibri, Currency totale, Currency totaleInLibri,
                             const QString& sControlloFido, Currency fido)
{
    cSaldoFido s;
    // Removing the part already in the books avoids counting a reloaded sale twice: books 150,
    // sale now 70, formerly 50, gives 170.
    s.saldo = alCentesimo(saldoLibri + totale - totaleInLibri);
    s.bControlla = sControlloFido == QLatin1String("1");
    s.bAvviso = s.bControlla && s.saldo > fido;
    return s;
}

const char* const kMsgTotaleBaseZero =
    "Nessun importo da scontare: il totale concordato non può essere applicato.";

cTotaleConcordato applicaTotaleConcordato(Currency curTotale, Currency display, std::optional<Currency> base,
                                          Currency totaleRighe)
{
    cTotaleConcordato r;
    // Compared before rounding to the cent.
    if (curTotale == display)
        return r;
    r.bCambiato = true;
    // The agreed total as the display shows it.
    const Currency concordato = alCentesimo(curTotale);
    r.display = concordato;
    r.base = concordato;
    if (!base)
        return r;
    // Must precede the division below, and replaces the display and base set above.
    if (base->isZero()) {
        // Nothing to take a percentage of: the lines stay as they are.
        r.display = totaleRighe;
        r.base = totaleRighe;
        r.sMessaggio = QString::fromUtf8(kMsgTotaleBaseZero);
        return r;
    }
    // Multiplying first leaves a single rounding, in the division. Base 120 agreed at 100 gives
    // 100 - 83.333333 = 16.666667; an agreed total above the base gives a negative percentage, a
    // surcharge.
    r.percentuale = Decimale::fromInt(100) - (dec(concordato) * Decimale::fromInt(100)).diviso(dec(*base), 6);
    return r;
}

} // namespace client
