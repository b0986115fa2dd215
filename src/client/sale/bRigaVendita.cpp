/*
 * Keeps the price fields of a sale line in agreement when one of them is edited, and spreads an
 * extra discount over the lines of a sale. Fields are held as text beside an accepted copy:
 * leaving a field recomputes when the two differ, so a computed value written without its copy
 * would pass for a typed one. The net price is also held at 4 decimals, because the field may show
 * fewer. Amounts come from the shared calculators. The checks on stock, date and limits only
 * return an outcome for the caller to act on; the VAT lookup alone reads the database.
 */
#include "bRigaVendita.h"

#include "client/sale/bCalcoliVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"

namespace client {

const char* const kMsgDataDiversa = "Attenzione, la Data della Vendita corrente \u00E8 diversa dalla Data attuale.";

namespace {

const Decimale kCento = Decimale::fromInt(100);

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

Decimale assoluto(const Decimale& d)
{
    return d.segno() < 0 ? Decimale() - d : d;
}

// The net price without VAT of a unit price with VAT, to 4 decimals.
Currency scorporo(Currency ivato, const Decimale& aliquota)
{
    // Four decimals let the price with VAT come back unchanged: 12,28 at 22 % is 10,0656 net,
    // which gives 12,28 again, while 10,07 would give 12,29.
    return (dec(ivato) * kCento).diviso(kCento + aliquota, 4).toCurrency();
}

// A unit price with VAT at the cent for the net price n: the line rule's.
Currency ivato(Currency n, const Decimale& aliquota)
{
    return calcolaImportiVenditaNetto(n, aliquota, Decimale::fromInt(1)).prezzoIvato;
}

Decimale sconto(const cCampiRiga& c, int i)
{
    return numeroCampo(c.sSconto[size_t(i)]);
}

Currency importoDi(const QString& s)
{
    return numeroCampo(s).toCurrency();
}

} // namespace

Decimale numeroCampo(const QString& s)
{
    return leggiDecimale(s.trimmed());
}

QString testoPrezzo(Currency c, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(c), iDecimali);
}

QString testoNumero(const Decimale& d, int iDecimali)
{
    // Halves are rounded away from zero here, so scriviNumero receives a number already at the
    // wanted decimals.
    return scriviNumero(d.arrotondatoLontano(iDecimali).toString(), iDecimali, true, true);
}

Currency nettoRiga(const cCampiRiga& c)
{
    // The 4-decimal copy counts only while it still produces the text in the field. With 2
    // decimals 8,1885 stands behind 8,19; once 8,20 is typed the copy no longer matches and the
    // typed price is used.
    if (!c.sNettoEsteso.isEmpty()) {
        const Currency esteso = importoDi(c.sNettoEsteso);
        if (testoPrezzo(esteso, c.iDecimali) == c.sNetto)
            return esteso;
    }
    return importoDi(c.sNetto);
}

void aggiornaImporti(cCampiRiga& c)
{
    const Currency n = nettoRiga(c);
    c.importi = calcolaImportiVenditaNetto(n, c.aliquota, numeroCampo(c.sQta));
    // The net calculation is not given the list price, so the unit discount is filled in after it.
    // Only the amounts change here; the callers rewrite the texts.
    c.importi.scontoUnitario = importoDi(c.sListino) - n;
}

// The list price the recomputation starts from: the exact one while the
// field shows it (rounded), else what the field shows.
Currency listinoRiga(const cCampiRiga& c)
{
    const Currency mostrato = importoDi(c.sListino);
    if (c.listinoEsatto && c.listinoEsatto->rounded(c.iDecimali) == mostrato)
        return *c.listinoEsatto;
    return mostrato;
}

// List price, discounts and quantity are the inputs and keep their text; the other prices are
// rewritten from them together with their accepted copies. The computed net price also becomes the
// expected one, which nettoFuoriTolleranza compares with the field.
void ricalcolaAvanti(cCampiRiga& c)
{
    const Currency listino = listinoRiga(c);
    c.importi = calcolaPrezzoNetto(listino, sconto(c, 0), sconto(c, 1), sconto(c, 2), c.aliquota,
                                   numeroCampo(c.sQta));
    const Currency n = c.importi.prezzoNetto;
    // Both texts must come from the same net price, otherwise nettoRiga would discard the
    // 4-decimal one.
    c.sNettoEsteso = testoPrezzo(n, 4);
    c.sNetto = testoPrezzo(n, c.iDecimali);
    c.sNettoAcc = c.sNetto;
    c.sNettoAtteso = c.sNetto;
    c.sListinoAcc = c.sListino;
    c.sFinito = testoPrezzo(c.importi.prezzoIvato, 2);
    c.sFinitoAcc = c.sFinito;
    c.sRiga = testoPrezzo(c.importi.totaleRiga, 2);
    c.sRigaAcc = c.sRiga;
    // The list price with VAT follows the list price (not the discounts).
    c.sListinoLordo = testoPrezzo(ivato(listino, c.aliquota), 2);
    c.sListinoLordoAcc = c.sListinoLordo;
}

// The opposite way: from the row total to the unit price with VAT, then the net price, then the
// list price.
void ricalcolaIndietro(cCampiRiga& c)
{
    const Decimale q = numeroCampo(c.sQta);
    // Without a quantity there is no unit price to divide out, and the fields are left alone.
    if (q.segno() == 0)
        return;
    // A discount of 100 leaves no way back to the list price: the row
    // stays as it is.
    for (int i = 0; i < 3; ++i)
        if (sconto(c, i) == kCento)
            return;
    // The unit price with VAT the register prints, and the row it makes.
    const Currency g = dec(importoDi(c.sRiga)).diviso(q, 2, true).toCurrency();
    c.sListinoLordo = testoPrezzo(g, 2);
    c.sListinoLordoAcc = c.sListinoLordo;
    const Currency n = scorporo(g, c.aliquota);
    c.sNettoEsteso = testoPrezzo(n, 4);
    c.sNetto = testoPrezzo(n, c.iDecimali);
    c.sNettoAcc = c.sNetto;
    // The discounts apply one on top of the other, so they are undone from the last to the first:
    // a net price of 81 with discounts 10 and 10 goes back to 90 and then to 100.
    Decimale x = dec(n);
    for (int i = 2; i >= 0; --i)
        x = (x * kCento).diviso(kCento - sconto(c, i), 4);
    c.sListino = testoPrezzo(x.toCurrency(), c.iDecimali);
    c.sListinoAcc = c.sListino;
    c.sNettoAtteso = c.sListino;
    c.importi = calcolaImportiVenditaNetto(n, c.aliquota, q);
    c.importi.scontoUnitario = x.toCurrency() - n;
    c.sFinito = testoPrezzo(c.importi.prezzoIvato, 2);
    c.sFinitoAcc = c.sFinito;
    // The row is written again because the unit price was rounded to the cent: 10,00 for 3 pieces
    // at 22 % gives 3,33 with VAT, 2,7295 net and a row of 9,99.
    c.sRiga = testoPrezzo(c.importi.totaleRiga, 2);
    c.sRigaAcc = c.sRiga;
}

bool nettoFuoriTolleranza(const cCampiRiga& c)
{
    const Currency n = importoDi(c.sNetto);
    const Currency atteso = importoDi(c.sNettoAtteso);
    const Currency centesimo = Currency::fromString(QStringLiteral("0.01"));
    // One cent either way is accepted, limits included: for an expected 8,19 the range is 8,18 to
    // 8,20.
    return n < atteso - centesimo || n > atteso + centesimo;
}

// Makes the net price the new list price and clears the discounts. Their accepted copies are
// cleared too, so that leaving a discount field afterwards is not taken for an edit.
void ricalcolaSconti(cCampiRiga& c)
{
    for (size_t i = 0; i < 3; ++i) {
        c.sSconto[i] = testoPrezzo(Currency(), 2);
        c.sScontoAcc[i] = c.sSconto[i];
    }
    const Currency listino = importoDi(c.sNetto);
    c.sListino = testoPrezzo(listino, c.iDecimali);
    c.sListinoAcc = c.sListino;
    c.sListinoLordo = testoPrezzo(ivato(listino, c.aliquota), 2);
    c.sListinoLordoAcc = c.sListinoLordo;
    aggiornaImporti(c);
}

// Changes texts only; the amounts are stale until the caller recomputes them.
void azzeraSconti(cCampiRiga& c)
{
    for (size_t i = 0; i < 3; ++i)
        c.sSconto[i] = testoPrezzo(Currency(), 2);
    c.sListino = testoPrezzo(importoDi(c.sNetto), c.iDecimali);
    c.sNettoAtteso = c.sNetto;
}

void controllaSconti(cCampiRiga& c)
{
    // Has to run before the test, as it works out the raised net price: list 100 with a discount
    // of -10 gives 110, which then becomes the list price with discounts at 0.
    ricalcolaAvanti(c);
    for (int i = 0; i < 3; ++i) {
        if (sconto(c, i).segno() < 0) {
            // A surcharge: the raised net price becomes the list price.
            ricalcolaSconti(c);
            c.sNettoAtteso = c.sNetto;
            // One conversion is enough, because it has cleared all three discounts.
            return;
        }
    }
}

DopoUscita esceListino(cCampiRiga& c)
{
    if (c.sListino == c.sListinoAcc)
        return DopoUscita::Niente;
    // The accepted copy is not updated here, so a refused list price still counts as changed at
    // the next exit.
    if (numeroCampo(c.sListino).segno() < 0 || !c.bProdotto)
        return DopoUscita::Niente;
    ricalcolaAvanti(c);
    c.sListinoAcc = c.sListino;
    return DopoUscita::Conferma;
}

DopoUscita esceListinoLordo(cCampiRiga& c)
{
    if (c.sListinoLordo == c.sListinoLordoAcc)
        return DopoUscita::Niente;
    const Decimale lordo = dec(importoDi(c.sListinoLordo));
    // The price is turned into a list price and handled as if typed there, so the conditions of
    // esceListino hold for it too. 12,28 at 22 % becomes 10,065574.
    c.sListino = testoNumero((lordo * kCento).diviso(kCento + c.aliquota, 6, true), 6);
    // Saved beforehand because ricalcolaAvanti, reached through esceListino, overwrites this text.
    const QString sLordo = c.sListinoLordo;
    const DopoUscita r = esceListino(c);
    // The cashier's price with VAT stays as typed.
    c.sListinoLordo = sLordo;
    c.sListinoLordoAcc = sLordo;
    return r;
}

DopoUscita esceNetto(cCampiRiga& c)
{
    // On a return the sign belongs to the quantity and the row total, so the unit price is made
    // positive before it is compared with the accepted one.
    if (c.bReso)
        c.sNetto = testoPrezzo(assoluto(numeroCampo(c.sNetto)).toCurrency(), c.iDecimali);
    if (c.sNetto != c.sNettoAcc) {
        // The copy belongs to the previous price and must not take part in pricing the typed one;
        // it is written again from the result.
        c.sNettoEsteso.clear();
        aggiornaImporti(c);
        c.sNettoEsteso = testoPrezzo(c.importi.prezzoNetto, 4);
        c.sFinito = testoPrezzo(c.importi.prezzoIvato, 2);
        c.sFinitoAcc = c.sFinito;
        c.sRiga = testoPrezzo(c.importi.totaleRiga, 2);
        c.sRigaAcc = c.sRiga;
    }
    // Leaving this field ends the row even when nothing changed, unlike the list price and the
    // discounts, which then ask for nothing.
    c.sNettoAcc = c.sNetto;
    return DopoUscita::FineRiga;
}

DopoUscita esceFinito(cCampiRiga& c)
{
    if (c.bReso)
        c.sFinito = testoPrezzo(assoluto(numeroCampo(c.sFinito)).toCurrency(), 2);
    if (c.sFinito != c.sFinitoAcc) {
        // The typed price keeps its text and the net price is derived from it. The 4-decimal copy
        // must be set before aggiornaImporti, which reads it through nettoRiga.
        const Currency n = scorporo(importoDi(c.sFinito), c.aliquota);
        c.sNettoEsteso = testoPrezzo(n, 4);
        c.sNetto = testoPrezzo(n, c.iDecimali);
        c.sNettoAcc = c.sNetto;
        aggiornaImporti(c);
        c.sRiga = testoPrezzo(c.importi.totaleRiga, 2);
        c.sRigaAcc = c.sRiga;
    }
    c.sFinitoAcc = c.sFinito;
    return DopoUscita::FineRiga;
}

DopoUscita esceRiga(cCampiRiga& c)
{
    const Decimale q = numeroCampo(c.sQta);
    if (q.segno() == 0)
        return DopoUscita::Niente;
    // Here a return is forced negative, whichever sign was typed, to agree with its negative
    // quantity.
    if (c.bReso)
        c.sRiga = testoPrezzo((Decimale() - assoluto(numeroCampo(c.sRiga))).toCurrency(), 2);
    if (c.sRiga != c.sRigaAcc) {
        const Decimale r = dec(importoDi(c.sRiga));
        // VAT and quantity are taken out in one division, so there is one rounding: 1000 / (122 x
        // 3) = 2,7322. With total and quantity both negative the net price is positive.
        const Currency n = (r * kCento).diviso((kCento + c.aliquota) * q, 4).toCurrency();
        c.sNettoEsteso.clear();
        c.sNetto = testoPrezzo(n, c.iDecimali);
        c.sNettoAcc = c.sNetto;
        // Must follow the new net price, which it copies into the list price.
        azzeraSconti(c);
        // Forward from the new list price: the row becomes the one the
        // register prints (10,00 for 3 pieces at 22 % is 9,99).
        if (numeroCampo(c.sListino).segno() >= 0 && c.bProdotto) {
            ricalcolaAvanti(c);
        } else {
            // Without a product, or with a negative price, the typed row is kept and only the
            // amounts follow.
            aggiornaImporti(c);
        }
    }
    c.sRigaAcc = c.sRiga;
    return DopoUscita::FineRiga;
}

DopoUscita esceSconto(cCampiRiga& c, int i)
{
    QString& s = c.sSconto[size_t(i)];
    if (s == c.sScontoAcc[size_t(i)])
        return DopoUscita::Niente;
    if (s.trimmed().isEmpty())
        s = testoPrezzo(Currency(), 2);
    controllaSconti(c);
    return DopoUscita::Conferma;
}

// --- Quantity ----------------------------------------------------------------

EsitoScorta controllaScorta(const Decimale& giacenza, const Decimale& quantita, bool bGestita, int iSottoScorta,
                            bool bBlocca, bool bAvvisa)
{
    if (iSottoScorta != 1 || !bGestita)
        return EsitoScorta::Libera;
    // Using up the stock exactly is allowed: 5 from 5 leaves 0, while 6 from 5 is short. Zero
    // quantities and returns take nothing out.
    if (quantita.segno() <= 0 || (giacenza - quantita).segno() >= 0)
        return EsitoScorta::Libera;
    // Blocking wins over asking when both options are on; with neither, the shortage passes
    // silently.
    if (bBlocca)
        return EsitoScorta::Blocca;
    if (bAvvisa)
        return EsitoScorta::Chiedi;
    return EsitoScorta::Libera;
}

QString msgScortaBloccata(const QString& sDescrizione, const Decimale& giacenza, const Decimale& quantita)
{
    return QStringLiteral("Impossibile scaricare la quantit\u00E0 desiderata per il prodotto [") + sDescrizione
        + QStringLiteral("].\rLa scorta di [") + testoNumero(giacenza, 2)
        + QStringLiteral("] \u00E8 inferiore alla quantit\u00E0 [") + testoNumero(quantita, 2)
        + QStringLiteral("] scelta!");
}

QString msgScortaAvviso(const QString& sDescrizione, const Decimale& quantita)
{
    return QStringLiteral("Attenzione! La giacenza del prodotto [") + sDescrizione
        + QStringLiteral("] \u00E8 inferiore a [") + testoNumero(quantita, 2)
        + QStringLiteral("].\rScegliere [S\u00EC] per continuare oppure [No] per annullare l'operazione");
}

// --- The agreed total spread over the lines -------------------------------------

Decimale getNewScontoByOldAndAdd(const Decimale& vecchio, const Decimale& extra)
{
    // The extra discount applies to what the old one leaves, not to the full price: 10 and then 10
    // gives 100 - (90 - 9) = 19, not 20.
    const Decimale t = kCento - vecchio;
    return kCento - (t - (t * extra).diviso10(2));
}

Decimale scontoEffettivo(const Decimale& s1, const Decimale& s2, const Decimale& s3)
{
    // Three factors on a base of 100 need dividing by 10000 to be a percentage again: for 10, 10
    // and 0, 90 x 90 x 100 = 810000 becomes 81, hence 19.
    return kCento - ((kCento - s1) * (kCento - s2) * (kCento - s3)).diviso10(4);
}

namespace {

bool rigaKit(const cRigaVendita& r, const QString& sDistintaBase)
{
    // An empty marker needs its own case: each code starts with the empty text, so startsWith
    // would make every line a kit.
    return sDistintaBase.isEmpty() ? r.sCodice.isEmpty() : r.sCodice.startsWith(sDistintaBase);
}

// Lines are passed on with their state and code, leaving it to calcolaTotali to decide which ones
// count.
Currency totaleRighe(const QVector<cRigaVendita>& righe, const QString& sDistintaBase)
{
    QList<cRigaConto> conto;
    for (const cRigaVendita& r : righe) {
        cRigaConto c;
        c.iGestione = int(r.stato);
        c.sCodice = r.sCodice;
        c.lIdIva = r.lIDIva;
        c.aliquota = r.dValoreIva;
        c.quantita = r.dQuantita;
        c.prezzoListino = r.cPrezzoListino;
        c.totale = r.cImporto;
        c.iva = r.cTotIvaProd;
        conto.append(c);
    }
    return calcolaTotali(conto, sDistintaBase).totale;
}

void scriviImporti(cRigaVendita& r, const cImportiVendita& i)
{
    r.cPrezzoNetto = i.prezzoNetto;
    r.cScNetto = i.scontoUnitario;
    r.cTotPrezzoNetto = i.totaleNetto;
    r.cIvaProd = i.ivaUnitaria;
    r.cTotIvaProd = i.ivaRiga;
    r.cImporto = i.totaleRiga;
}

// The cents between the lines' total and the agreed one onto one line of
// quantity 1 or -1; false when there is no such line.
bool mettiCentesimi(QVector<cRigaVendita>& righe, Currency differenza)
{
    int scelta = -1;
    for (int i = 0; i < righe.size(); ++i) {
        const cRigaVendita& r = righe.at(i);
        // With more pieces a cent on the unit price would move the row by several cents, so only a
        // single piece can absorb any difference.
        if (r.cancellata() || !(assoluto(r.dQuantita) == Decimale::fromInt(1)))
            continue;
        // The largest amount is chosen, where the cents weigh least; among equals the first line
        // stays.
        if (scelta < 0 || (assoluto(dec(r.cImporto)) - assoluto(dec(righe.at(scelta).cImporto))).segno() > 0)
            scelta = i;
    }
    if (scelta < 0)
        return false;
    cRigaVendita& r = righe[scelta];
    const Currency atteso = r.cImporto + differenza;
    // T = q x G with q = +-1: the unit price with VAT moves by the cents.
    const Currency g = r.dQuantita.segno() > 0 ? atteso : Currency() - atteso;
    if (g < Currency())
        return false;
    Currency n = scorporo(g, r.dValoreIva);
    const Currency passo = Currency::fromString(QStringLiteral("0.0001"));
    cImportiVendita imp = calcolaImportiVenditaNetto(n, r.dValoreIva, r.dQuantita);
    // The net price to 4 decimals gives back its price with VAT; a step of
    // 0,0001 mends a rate where it would not.
    for (int k = 0; k < 20 && imp.prezzoIvato != g; ++k) {
        n = imp.prezzoIvato < g ? n + passo : n - passo;
        imp = calcolaImportiVenditaNetto(n, r.dValoreIva, r.dQuantita);
    }
    // Nothing has been written to the line yet, so giving up here leaves it as it was.
    if (imp.totaleRiga != atteso)
        return false;
    // The discount percentages stay as they are; the cents show up in the unit discount alone.
    imp.scontoUnitario = r.cPrezzoListino - n;
    scriviImporti(r, imp);
    return true;
}

} // namespace

bool spalmaSconto(QVector<cRigaVendita>& righe, const Decimale& percentuale, std::optional<Currency> totaleConcordato,
                  const QString& sDistintaBase)
{
    // This exit comes before the lines are touched. The later false results come after the new
    // discounts are written, so false does not mean that nothing changed.
    if (percentuale.segno() == 0)
        return false;
    for (cRigaVendita& r : righe) {
        if (r.cancellata())
            continue;
        // The three discounts merge into one, rounded as the field shows it: 10, 10 and 0 are 19
        // together, and an extra 5 makes 23,05.
        const Decimale d = getNewScontoByOldAndAdd(scontoEffettivo(r.dSconto1, r.dSconto2, r.dSconto3), percentuale)
                               .arrotondatoLontano(2);
        r.dSconto1 = d;
        r.dSconto2 = Decimale();
        r.dSconto3 = Decimale();
        scriviImporti(r, calcolaPrezzoNetto(r.cPrezzoListino, d, Decimale(), Decimale(), r.dValoreIva, r.dQuantita));
        // A saved line is now changed; a new one is still to be written.
        r.stato = r.lRid > 0 ? StatoRiga::Modificata : StatoRiga::Nuova;
    }
    if (!totaleConcordato)
        return false;
    // Discounts and prices were rounded line by line, so the sum can miss the agreed total on
    // either side.
    const Currency differenza = *totaleConcordato - totaleRighe(righe, sDistintaBase);
    if (differenza == Currency())
        return true;
    // The cents go onto a line the totals count.
    QVector<cRigaVendita> contate;
    QVector<int> indici;
    for (int i = 0; i < righe.size(); ++i) {
        // The cents are placed on copies without the kit lines, and indici leads each copy back to
        // its own row.
        if (!rigaKit(righe.at(i), sDistintaBase)) {
            contate.append(righe.at(i));
            indici.append(i);
        }
    }
    if (!mettiCentesimi(contate, differenza))
        return false;
    for (int i = 0; i < contate.size(); ++i)
        righe[indici.at(i)] = contate.at(i);
    // The total is worked out again on the real lines, so true means the agreed figure is met to
    // the cent.
    return totaleRighe(righe, sDistintaBase) == *totaleConcordato;
}

// --- The "PAGATO" box ---------------------------------------------------------

cStatoPagato statoPagato(bool bPredefinito, bool bSalvata, bool bIncassata, int iPagatoAltri, bool bMantieni)
{
    cStatoPagato s;
    // The preset is tested first and wins over the state of the sale. Here and for an unsaved sale
    // bMantieni leaves the box's current value alone.
    if (bPredefinito) {
        s.bCambiaValore = !bMantieni;
        s.bValore = true;
    } else if (!bSalvata) {
        s.bCambiaValore = !bMantieni;
        s.bValore = iPagatoAltri == 1;
        s.bAbilitato = true;
        s.bConverti = true;
    } else {
        // A saved sale shows its stored payment state whatever bMantieni says.
        s.bCambiaValore = true;
        s.bValore = bIncassata;
        s.bConverti = true;
    }
    return s;
}

// --- A sale of another day -----------------------------------------------------

EsitoData controllaDataVendita(const QString& sData, const QDate& oggiServer, int iGiorniDiversi, bool bBlocca,
                               bool bAvvisa)
{
    if (iGiorniDiversi != 1)
        return EsitoData::Continua;
    const std::optional<QDateTime> d = leggiDataOra(sData.trimmed());
    // Only the day is compared, not the time. A date that cannot be read counts as different.
    if (d && d->date() == oggiServer)
        return EsitoData::Continua;
    if (bBlocca)
        return EsitoData::Blocca;
    if (bAvvisa)
        return EsitoData::Chiedi;
    return EsitoData::Continua;
}

// --- Values out of measure ---------------------------------------------------

const char* const kMsgScontoOltreCento = "Lo sconto non pu\u00F2 superare il 100%.";
const char* const kMsgImportoFuoriLimite =
    "Importo troppo elevato: la riga o il totale della vendita supera il limite consentito.\r"
    "Il valore non \u00E8 stato accettato.";

bool quantitaDaConfermare(const Decimale& quantita)
{
    // The limit is included and the sign ignored: 10000 and -10000 both ask, 9999 does not.
    return (assoluto(quantita) - Decimale::fromInt(10000)).segno() >= 0;
}

QString msgQuantitaElevata(const Decimale& quantita)
{
    return QStringLiteral("Attenzione! La quantit\u00E0 [") + testoNumero(quantita, 2)
        + QStringLiteral("] \u00E8 molto elevata.\rConfermare la quantit\u00E0?");
}

bool scontoOltreCento(const Decimale& sconto)
{
    // Exactly 100 is accepted; beyond it the price would turn negative.
    return (sconto - kCento).segno() > 0;
}

bool rigaNeiLimiti(const cCampiRiga& c, Currency altreRighe)
{
    // Every price the row shows is an amount.
    for (const QString* s : {&c.sListino, &c.sListinoLordo, &c.sNetto, &c.sFinito, &c.sRiga})
        if (!numeroCampo(*s).toCurrencyChecked())
            return false;
    const Decimale q = numeroCampo(c.sQta);
    // The line priced forward from its list price and from its net price.
    if (!calcolaImportiVenditaControllati(importoDi(c.sListino), sconto(c, 0), sconto(c, 1), sconto(c, 2), c.aliquota, q))
        return false;
    // A net price typed by hand need not follow from list price and discounts, so it is checked
    // separately.
    const std::optional<cImportiVendita> i = calcolaImportiVenditaNettoControllati(nettoRiga(c), c.aliquota, q);
    if (!i)
        return false;
    // The row may fit while the sale does not, so the sum with the other lines is checked too.
    return altreRighe.checkedAdd(i->totaleRiga).has_value();
}

// --- VAT of the line -----------------------------------------------------------

std::optional<cAliquotaIva> leggiIva(const QString& sCodice, qint32 lRid)
{
    if (sCodice.isEmpty() && lRid <= 0)
        return std::nullopt;
    std::optional<cAliquotaIva> v;
    // Declared outside the try so that closing and disconnecting below also happen after an
    // exception.
    RecordsetPtr rs;
    try {
        const QString sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva WHERE ");
        // The code wins when both are given; the key is used only with an empty code.
        rs = sCodice.isEmpty()
            ? ado().getNewRecordset(sql + QStringLiteral("RID = ?"), {lRid}, QStringLiteral("frmMain.getIVA"))
            : ado().getNewRecordset(sql + QStringLiteral("CODICE = ?"), {sCodice}, QStringLiteral("frmMain.getIVA"));
        // No matching row and a failed read both return nullopt; only the failure is reported.
        if (rs && !rs->isEOF()) {
            cAliquotaIva a;
            auto testo = [](const QVariant& x) { return x.isNull() ? QString() : x.toString(); };
            a.lRid = rs->value(0).isNull() ? 0 : rs->value(0).toInt();
            a.sCodice = testo(rs->value(1));
            a.sDescrizione = testo(rs->value(2));
            a.valore = leggiDecimale(rs->value(3));
            v = a;
        }
    } catch (...) {
        v.reset();
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("getIVA"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return v;
}

} // namespace client
