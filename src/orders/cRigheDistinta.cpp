/*
 * Keeps the component lines in memory with the values as shown, and computes line amounts and
 * totals in exact integer arithmetic on the raw four-decimal money values. Loaded lines enter
 * through aggiungiRigaCaricata and edited ones through applica, which changes a row, merges into
 * an identical one or inserts a new one. Both leave a state in sGestione that tells the save what
 * to do with the row. Totals are refused until formattaLista has run, and a row index outside 1 to
 * count() raises an error.
 */
#include "cRigheDistinta.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"

#include <algorithm>
#include <array>

namespace {

// The entries follow the order of the Colonna enum, because colonna() indexes this table with the
// same number that testo() switches on. A column added to one must be added to the other two at
// the same place.
const std::array<cRigheDistinta::DescrizioneColonna, cRigheDistinta::NumeroColonne> kColonne = {{
    {"Codice", "CO", 1200, false},
    {"ID_PRODOTTO", "ID", 0, false},
    {"Descrizione", "DS", 4180, false},
    {"Id Iva", "II", 0, false},
    {"Cod Iva", "CI", 0, false},
    {"Desc Iva", "DI", 0, false},
    {"Iva", "VS", 700, false},
    {"Quantità", "QT", 1100, true},
    {"ID_UM", "IDUM", 0, false},
    {"U.M.", "UM", 600, false},
    {"Prezzo", "PZ", 1300, true},
    {"Importo", "IM", 1300, true},
    {"Gestione", "GS", 0, false},
    {"RID", "RD", 0, false},
}};

// n / d rounded half away from zero (d > 0).
__int128 dividiArrotondando(__int128 n, __int128 d)
{
    const __int128 a = n < 0 ? -n : n;
    __int128 q = a / d;
    // Comparing twice the remainder with d avoids fractions, and working on the absolute value
    // makes halves move away from zero on both sides: 25 / 10 gives 3 and -25 / 10 gives -3.
    if ((a % d) * 2 >= d)
        ++q;
    return n < 0 ? -q : q;
}

__int128 potenzaDieci(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// An exact value with 12 decimals (three four-decimal factors), rounded to
// iDecimali (at most 4, the money type's) and taken as money.
Currency daDodiciDecimali(__int128 v, int iDecimali)
{
    iDecimali = std::clamp(iDecimali, 0, 4);
    // The first step drops the unwanted decimals, the second scales back to the four of a raw
    // money value. With iDecimali 2, 1.005 arrives as 1005000000000, is divided by 10^10 and
    // rounded to 101, then multiplied by 100 to the raw value 10100, which is 1.01.
    const __int128 r = dividiArrotondando(v, potenzaDieci(12 - iDecimali));
    return Currency::fromRaw(int64_t(r * potenzaDieci(4 - iDecimali)));
}

} // namespace

QString cRigheDistinta::formatta(Currency c, int iDecimali)
{
    return scriviNumero(c.toString(), iDecimali, true, true);
}

const cRigheDistinta::DescrizioneColonna& cRigheDistinta::colonna(int iColonna)
{
    return kColonne.at(size_t(iColonna));
}

cRigheDistinta::cRigheDistinta(int iDecimali)
{
    setDecimali(iDecimali);
}

// A negative number of decimals becomes 0. Rows already in the list keep the rounding they were
// stored with, so a change is meant to be followed by refilling the list.
void cRigheDistinta::setDecimali(int iDecimali)
{
    m_iDecimali = std::max(0, iDecimali);
}

void cRigheDistinta::formattaLista()
{
    m_righe.clear();
    m_bPreparata = true;
}

void cRigheDistinta::controllaIndice(int iIndice) const
{
    if (iIndice < 1 || iIndice > count())
        throw cErrore(35600, QStringLiteral("Indice fuori dai limiti"), QStringLiteral("cRigheDistinta"));
}

const cRigaDistinta& cRigheDistinta::riga(int iIndice) const
{
    controllaIndice(iIndice);
    return m_righe.at(iIndice - 1);
}

QString cRigheDistinta::testo(int iIndice, int iColonna) const
{
    const cRigaDistinta& r = riga(iIndice);
    switch (iColonna) {
    case CO: return r.sCodice;
    case ID: return QString::number(r.lIdProdotto);
    case DS: return r.sDescrizione;
    case II: return QString::number(r.lIdIva);
    case CI: return r.sCodIva;
    case DI: return r.sDescIva;
    case VS: return formatta(r.cPercentualeIva, 2);
    case QT: return formatta(r.cQuantita, m_iDecimali);
    case IDUM: return QString::number(r.lIdUM);
    case UM: return r.sUM;
    case PZ: return formatta(r.cPrezzo, m_iDecimali);
    // The amount is written with the row's own decimals, since a loaded amount has 2 whatever the
    // program's setting is.
    case IM: return formatta(r.cImporto, r.iDecimaliImporto);
    case GS: return r.sGestione;
    case RD: return r.lRid > 0 ? QString::number(r.lRid) : QString();
    default: return QString();
    }
}

Currency cRigheDistinta::arrotonda(Currency c) const
{
    return c.rounded(m_iDecimali);
}

Currency cRigheDistinta::importoRiga(Currency cQuantita, Currency cPrezzo, Currency cPercentuale, int iDecimali)
{
    // q x p x (pct + 100) from three four-decimal factors has 12
    // decimals; divided by 100 it is the amount, rounded only once.
    const __int128 fattore = __int128(cPercentuale.raw()) + __int128(100) * Currency::kScale; // /1e4, x100
    // For quantity 2, price 10 and 22 percent the raw factors are 20000, 100000 and 1220000. Their
    // product 2440000000000000 divided by 100 is 24.4 with 12 decimals, the form daDodiciDecimali
    // expects.
    const __int128 v = __int128(cQuantita.raw()) * cPrezzo.raw() * fattore; // 12 decimals, x100
    return daDodiciDecimali(dividiArrotondando(v, 100), iDecimali);
}

// The row keeps the rounded quantity and price, but its amount comes from the unrounded ones, so
// it can differ from what the shown figures give: with 2 decimals and no VAT, 100 at 1.004 shows
// the price 1.00 and the amount 100.40.
cRigaDistinta cRigheDistinta::daValori(const cValoriRigaDistinta& v, Currency cQuantita) const
{
    cRigaDistinta r;
    static_cast<cValoriRigaDistinta&>(r) = v;
    r.cPercentualeIva = v.cPercentualeIva.rounded(2);
    r.cQuantita = arrotonda(cQuantita);
    r.cPrezzo = arrotonda(v.cPrezzo);
    // The amount from the quantity written into the row before it is
    // formatted and the price as typed.
    r.cImporto = importoRiga(cQuantita, v.cPrezzo, v.cPercentualeIva, m_iDecimali);
    r.iDecimaliImporto = m_iDecimali;
    return r;
}

void cRigheDistinta::aggiungiRigaCaricata(const cValoriRigaDistinta& v, Currency cImporto, qint32 lRid)
{
    cRigaDistinta r;
    static_cast<cValoriRigaDistinta&>(r) = v;
    r.cPercentualeIva = v.cPercentualeIva.rounded(2);
    r.cQuantita = arrotonda(v.cQuantita);
    r.cPrezzo = arrotonda(v.cPrezzo);
    // The stored amount is taken over, not computed again from quantity and price, so opening a
    // bill of materials does not alter its figures.
    r.cImporto = cImporto.rounded(2);
    r.iDecimaliImporto = 2;
    r.lRid = lRid;
    r.sChiave = lRid > 0 ? QStringLiteral("DD_%1").arg(lRid) : QString();
    m_righe.append(r);
}

int cRigheDistinta::controllaPresenzaElemento(const cValoriRigaDistinta& v, Currency& cQuantita) const
{
    int iTrovata = -1;
    for (int i = 0; i < count(); ++i) {
        const cRigaDistinta& r = m_righe.at(i);
        if (r.eliminata())
            continue;
        // The row's price as shown against the typed price: a typed price
        // with more decimals than shown never matches.
        if (r.lIdProdotto == v.lIdProdotto && r.lIdIva == v.lIdIva && r.cPrezzo == v.cPrezzo) {
            iTrovata = i + 1; // the last identical row wins
            cQuantita = r.cQuantita;
        }
    }
    return iTrovata;
}

void cRigheDistinta::updateNextRow(int iPosizione)
{
    // New rows ("1") and deleted ones ("3") keep their state: the first are inserted and the
    // second deleted by the save, so turning either into an update would lose that.
    for (int i = count(); i >= std::max(1, iPosizione); --i) {
        QString& s = m_righe[i - 1].sGestione;
        if (s.isEmpty() || s == QLatin1String("0"))
            s = QStringLiteral("2");
    }
}

int cRigheDistinta::applica(const cValoriRigaDistinta& v, int iPosizione, bool bAggiungiPrima, int iSelezionata)
{
    int iDestinazione;
    Currency cRicordata;
    if (iPosizione < 0) {
        // A new line first looks for a row to merge into. The quantity found is added to the typed
        // one below, so 3 applied to an identical row of 2 makes 5.
        iDestinazione = controllaPresenzaElemento(v, cRicordata);
        if (iDestinazione < 1)
            cRicordata = Currency();
    } else {
        // When an existing row is changed cRicordata stays zero, so the typed quantity replaces
        // the old one instead of being added to it.
        iDestinazione = iPosizione;
    }

    if (iDestinazione < 1) {
        if (bAggiungiPrima && count() > 0) {
            iDestinazione = iSelezionata >= 1 && iSelezionata <= count() ? iSelezionata : 0;
            // The rows are marked before the insertion, while iDestinazione still names the first
            // row that will move down.
            if (iDestinazione >= 1)
                updateNextRow(iDestinazione);
        }
        if (iDestinazione < 1)
            iDestinazione = count() + 1;
        cRigaDistinta r = daValori(v, v.cQuantita);
        r.sGestione = QStringLiteral("1");
        m_righe.insert(iDestinazione - 1, r);
        return iDestinazione;
    }

    if (iDestinazione > count())
        return -1;
    cRigaDistinta& r = m_righe[iDestinazione - 1];
    // The row is rebuilt from the edit values, so a merge also takes over the typed description
    // and unit. Key, list key and state are carried across by hand, because daValori leaves them
    // at their defaults.
    cRigaDistinta nuova = daValori(v, v.cQuantita + cRicordata);
    // A stored row must become an update; a row without a key keeps its state, normally "1", as
    // the table has nothing to update yet.
    nuova.sGestione = r.lRid > 0 ? QStringLiteral("2") : r.sGestione;
    nuova.lRid = r.lRid;
    nuova.sChiave = r.sChiave;
    r = nuova;
    return iDestinazione;
}

void cRigheDistinta::elimina(int iIndice)
{
    controllaIndice(iIndice);
    m_righe[iIndice - 1].sGestione = QStringLiteral("3");
}

void cRigheDistinta::ripristina(int iIndice)
{
    controllaIndice(iIndice);
    cRigaDistinta& r = m_righe[iIndice - 1];
    r.sGestione = r.lRid > 0 ? QStringLiteral("0") : QStringLiteral("1");
}

std::optional<cTotaliDistinta> cRigheDistinta::calcolaTotali() const
{
    // No result differs from zero totals: a prepared list without rows returns three zeros.
    if (!m_bPreparata)
        return std::nullopt;
    cTotaliDistinta t;
    for (const cRigaDistinta& r : m_righe) {
        if (r.eliminata())
            continue;
        // price x quantity as shown, exactly, rounded to 2 decimals; its
        // VAT kept at four decimals and summed unrounded.
        const __int128 v = __int128(r.cPrezzo.raw()) * r.cQuantita.raw() * Currency::kScale; // 12 decimals
        // The totals start from the shown price and quantity, not from cImporto, so they need not
        // equal the sum of the amount column. A row of 3 at 2.50 with 22 percent adds 7.50, 1.65
        // and 9.15.
        const Currency cImponibile = daDodiciDecimali(v, 2);
        t.cImponibile += cImponibile;
        t.cIva += cImponibile.percent(r.cPercentualeIva);
        t.cTotale = t.cImponibile + t.cIva;
    }
    return t;
}
