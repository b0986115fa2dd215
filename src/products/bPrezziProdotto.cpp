/*
 * Converts between net price, gross price, markup and list price, and keeps the price texts of a
 * product in step with each other. The arithmetic runs on raw ten-thousandths in 128-bit integers,
 * while leggi and scrivi stand between the values and the texts. ricalcolaPrezzi converts the pair
 * of the field that changed and then hands over to calcolaRicarico. When the markup is the input,
 * calcolaRicarico sets the net list price and calls ricalcolaPrezzi in turn, so the markup is
 * worked out again from the rounded price.
 */
#include "bPrezziProdotto.h"

#include "common/bFormattazione.h"

#include <algorithm>

namespace prezzi {

namespace {

__int128 potenza10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// num / den rounded to a whole number: halves away from zero, or to even.
__int128 dividi(__int128 num, __int128 den, bool bPari)
{
    // Rounding works on magnitudes and the sign is put back at the end, so ties behave alike on
    // both sides of zero: -5 / 2 gives -3, or -2 with bPari. den must not be 0.
    const bool negativo = (num < 0) != (den < 0);
    const __int128 a = num < 0 ? -num : num;
    const __int128 b = den < 0 ? -den : den;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 > b || (r * 2 == b && (!bPari || q % 2 == 1)))
        ++q;
    return negativo ? -q : q;
}

int decimaliValidi(int iDecimali)
{
    return std::clamp(iDecimali, 0, 4);
}

// num / den (both in ten-thousandths or both plain) rounded once to the
// shown decimals, as a currency value.
Currency quozienteMostrato(__int128 num, __int128 den, int iDecimali)
{
    const int d = decimaliValidi(iDecimali);
    const __int128 scalato = dividi(num * potenza10(d), den, false);
    // The d shown decimals are widened to the four of the raw value: with d = 2, 33,33 is 3333
    // here and becomes 333300.
    return Currency::fromRaw(int64_t(scalato * potenza10(4 - d)));
}

} // namespace

Currency leggi(const QString& sTesto)
{
    return getValoreCurrency(sTesto);
}

QString scrivi(Currency v, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(v.rounded(decimaliValidi(iDecimali))), iDecimali);
}

Currency lordoDaNetto(Currency netto, Currency percentoIva)
{
    // netto x percento / 100, in ten-thousandths: one rounding, ties to even.
    const __int128 imposta = dividi(__int128(netto.raw()) * percentoIva.raw(), __int128(Currency::kScale) * 100, true);
    return netto + Currency::fromRaw(int64_t(imposta));
}

std::optional<Currency> nettoDaLordo(Currency lordo, Currency percentoIva, int iDecimali)
{
    // At 22 percent den is 1000000 + 220000; a gross of 122,00 (raw 1220000) times 100 over
    // 1220000 gives 100,00.
    const __int128 den = __int128(100) * Currency::kScale + percentoIva.raw();
    if (den == 0)
        return std::nullopt;
    return quozienteMostrato(__int128(lordo.raw()) * 100, den, iDecimali);
}

std::optional<Currency> ricarico(Currency acquisto, Currency listino, int iDecimali)
{
    if (acquisto.isZero())
        return std::nullopt;
    // kScale stands in both terms and cancels out. Purchase 3,00 and list 4,00 give 10000 x 100 /
    // 30000, shown as 33,33 with two decimals.
    return quozienteMostrato((__int128(listino.raw()) - acquisto.raw()) * 100 * Currency::kScale,
                             __int128(acquisto.raw()) * Currency::kScale, iDecimali);
}

Currency listinoDaRicarico(Currency acquisto, Currency ricarico)
{
    const __int128 aumento = dividi(__int128(acquisto.raw()) * ricarico.raw(), __int128(Currency::kScale) * 100, true);
    return acquisto + Currency::fromRaw(int64_t(aumento));
}

bool ricalcolaPrezzi(cCampiPrezzo& c, Campo campo, Currency percentoIva, int iDecimali)
{
    auto lordo = [&](const QString& netto, QString& out) { out = scrivi(lordoDaNetto(leggi(netto), percentoIva), iDecimali); };
    auto netto = [&](const QString& lordoTesto, QString& out) {
        const auto n = nettoDaLordo(leggi(lordoTesto), percentoIva, iDecimali);
        if (!n)
            return false;
        out = scrivi(*n, iDecimali);
        return true;
    };
    switch (campo) {
    case Campo::Acquisto: lordo(c.acquisto, c.acquistoLordo); break;
    case Campo::AcquistoLordo:
        if (!netto(c.acquistoLordo, c.acquisto))
            return false;
        break;
    case Campo::Listino1: lordo(c.listino1, c.listino1Lordo); break;
    case Campo::Listino1Lordo:
        if (!netto(c.listino1Lordo, c.listino1))
            return false;
        break;
    case Campo::Iva:
        lordo(c.acquisto, c.acquistoLordo);
        lordo(c.listino1, c.listino1Lordo);
        break;
    case Campo::Altro: break;
    }
    // The reference price follows the gross list price 1 while it is 0.
    const Currency lordo1 = leggi(c.listino1Lordo);
    if (leggi(c.pListino).isZero() && lordo1 > Currency(0))
        c.pListino = scrivi(lordo1, 2);
    // With false the markup is derived from the prices and nothing calls back here, so the mutual
    // calls end.
    return calcolaRicarico(c, false, percentoIva, iDecimali);
}

bool calcolaRicarico(cCampiPrezzo& c, bool bDaRicarico, Currency percentoIva, int iDecimali)
{
    const Currency acquisto = leggi(c.acquisto);
    if (bDaRicarico) {
        // Zero is written before the checks, so an early return leaves 0,00 rather than an old
        // price.
        c.listino1 = scrivi(Currency(0), 2);
        const Currency r = leggi(c.ricarico);
        if (r.isZero() || acquisto.isZero())
            return true;
        c.listino1 = scrivi(listinoDaRicarico(acquisto, r), iDecimali);
        return ricalcolaPrezzi(c, Campo::Listino1, percentoIva, iDecimali);
    }
    c.ricarico = scrivi(Currency(0), 2);
    const Currency listino = leggi(c.listino1);
    if (acquisto.isZero() || !(listino > Currency(0)))
        return true;
    // ricarico is empty only for a zero purchase price, ruled out just above, so the dereference
    // holds.
    c.ricarico = scrivi(*ricarico(acquisto, listino, iDecimali), iDecimali);
    return true;
}

bool chiedereAggiornaListino(const cCampiPrezzo& c, bool bPrezzoListino)
{
    if (bPrezzoListino)
        return false;
    // Both texts are rewritten before the comparison, so 10 and 10,00 count as equal.
    return scrivi(leggi(c.pListino), 2) != scrivi(leggi(c.listino1Lordo), 2);
}

void aggiornaListino(cCampiPrezzo& c)
{
    c.pListino = scrivi(leggi(c.listino1Lordo), 2);
}

} // namespace prezzi
