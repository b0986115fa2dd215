#pragma once
// The totals of a document from its lines, the same for every program
// that writes, shows or prints a document. VAT is reckoned per rate, on
// the rate's sum, never line by line:
// - prices without VAT: each line's taxable amount is rounded to the cent;
//   a rate's VAT is its taxable sum times the rate, rounded half away from
//   zero to the cent; its total is taxable plus VAT;
// - prices with VAT (a document entered with "Usa prezzi con I.V.A.", and
//   every counter sale): each line's total is rounded to the cent; a rate's
//   VAT is taken out of its gross sum, gross x rate / (100 + rate), rounded
//   half away from zero to the cent, and its taxable amount is gross minus
//   VAT, so that the document's total is the sum of the line totals.
// The document's taxable amount, VAT and total are the sums over the
// rates. The withholding, when the document has one, is its rate on its
// share of the taxable amount.
//
// Window-free and database-free: the callers hand over plain rows.

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QList>
#include <optional>

// One line as the totals see it. A bill-of-materials line (its amounts are
// its components') is not handed over.
struct cRigaTotali {
    qint32 lIdIva = 0;        // the VAT key; lines of one key and rate make one group
    Decimale aliquota;        // VAT rate, percent
    Currency imponibile;      // the line's taxable amount (prices without VAT)
    Currency totale;          // the line's total with VAT (prices with VAT)
};

// One VAT group: the key and rate, its taxable amount, VAT and total.
struct cTotaleAliquota {
    qint32 lIdIva = 0;
    Decimale aliquota;
    Currency imponibile;
    Currency iva;
    Currency totale;
};

struct cTotaliCalcolati {
    // The groups in the order of their first line; a line carrying no
    // amount (taxable and total both 0) makes no group.
    QList<cTotaleAliquota> aliquote;
    Currency imponibile;  // 2 decimals
    Currency iva;         // 2 decimals
    Currency totale;      // 2 decimals
    Currency rda;         // withholding, 2 decimals
    Currency totPagare;   // totale - rda
};

// rdaPerc: the withholding rate (percent, 0 for none); rdaPercSu: the share
// of the taxable amount it applies to (percent).
cTotaliCalcolati calcolaTotaliDocumento(const QList<cRigaTotali>& righe, bool bPrezziIva,
                                        const Decimale& rdaPerc = Decimale::fromInt(0),
                                        const Decimale& rdaPercSu = Decimale::fromInt(0));

// An amount rounded half away from zero to the cent.
Currency alCentesimo(Currency c);

// The total, taxable amount and VAT of a counter-sale document as it stores
// them, from the sums of its lines' totals and of its lines' VAT (each line
// holds its own VAT, taken out of its total): total and VAT are the sums to
// the cent, the taxable amount is the total less the VAT. What the bill
// window, the till's summaries and their prints show as taxable amount and
// VAT is this, so that they show what the documents hold.
struct cImponibileIva {
    Currency totale;
    Currency imponibile;
    Currency iva;
};
cImponibileIva imponibileIvaDaRighe(Currency sommaTotali, Currency sommaIva);

// The amounts of one counter-sale line, priced with VAT. The unit price
// with VAT at the cent is the line's primitive: it is the price the receipt
// sends and the register multiplies by the quantity, so the line total
// shown, stored, printed and posted is the register's own:
// - net unit price N = list x (1 - s1/100) x (1 - s2/100) x (1 - s3/100),
//   to 4 decimals, halves to even; unit discount = list - N;
// - unit price with VAT G = N x (1 + V/100), to the cent, halves away from
//   zero;
// - line total T = quantity x G, to the cent, halves away from zero (a
//   return line, negative quantity, rounds as its positive twin);
// - line VAT = T x V / (100 + V), to the cent, halves away from zero; line
//   net total = T - line VAT; unit VAT = G - N.
// Every amount is exact (no floating point) until its rounding. A kit line
// carries no amounts of its own: its components do.
struct cImportiVendita {
    Currency scontoUnitario;  // list - N
    Currency prezzoNetto;     // N
    Currency prezzoIvato;     // G
    Currency totaleRiga;      // T
    Currency ivaRiga;         // VAT of the line
    Currency totaleNetto;     // T - VAT of the line
    Currency ivaUnitaria;     // G - N
};

cImportiVendita calcolaImportiVendita(Currency listino, const Decimale& sconto1, const Decimale& sconto2,
                                      const Decimale& sconto3, const Decimale& aliquota, const Decimale& quantita);
// The same from a net unit price already known (the unit discount is 0).
cImportiVendita calcolaImportiVenditaNetto(Currency prezzoNetto, const Decimale& aliquota, const Decimale& quantita);
// The same two, or none when an amount of the line is beyond the money
// type's range (the forms above stop such an amount at the range's end).
std::optional<cImportiVendita> calcolaImportiVenditaControllati(Currency listino, const Decimale& sconto1,
                                                                const Decimale& sconto2, const Decimale& sconto3,
                                                                const Decimale& aliquota, const Decimale& quantita);
std::optional<cImportiVendita> calcolaImportiVenditaNettoControllati(Currency prezzoNetto, const Decimale& aliquota,
                                                                     const Decimale& quantita);
