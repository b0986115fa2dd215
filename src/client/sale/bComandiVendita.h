#pragma once
// The commands of the bill window that work on a sale as a whole,
// window-free: the change calculator's arithmetic, the immediate discount
// over every line, the copy of a sale's lines into another bill, and the
// reads those commands make. The windows (ui/frmPagamento, ui/frmMain)
// only copy what these return into their controls.

#include "client/sale/cVendita.h"
#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace client {

// --- The change calculator ------------------------------------------------------

// An amount field's text as money ("1.234,50" reads 1234,5); none when it
// is empty or not a number.
std::optional<Currency> leggiImporto(const QString& sTesto);

struct cResto {
    Currency resto;           // paid less the total
    QString sResto;           // as the display shows it: 7,50 / -2,50 / 1.234,00
    bool bSufficiente = true; // the change is zero or more (green), else red
};

// The change for the amounts typed: an empty amount paid counts as 0; a
// total that is empty or not a number counts as the total the window was
// opened with (as it would hand it back).
cResto calcolaResto(const QString& sPagato, const QString& sTotale, Currency totaleApertura);

// The total the window hands back when it closes: the amount in the total
// field; an emptied total, or one that is not a number, is the total the
// window was opened with (never a silent zero: only a typed 0 agrees a
// total of zero).
Currency totaleRestituito(const QString& sTotale, Currency totaleApertura);

// --- The immediate discount ---------------------------------------------------------

// Every line of the sale takes the discount d as discount 1 (2 and 3 become
// 0) and its amounts by the one line rule from its list price, VAT rate and
// quantity; the unit discount amount is the list price less the net price.
// A kit line (code starting with sDistintaBase) takes the discounts and the
// working amounts but keeps its net price and amount. A saved line becomes
// changed, a new line stays new, a removed line stays removed.
void applicaScontoImmediato(QVector<cRigaVendita>& righe, const Decimale& d, const QString& sDistintaBase);

// An immediate discount by key (ScontiImmediati); none when there is no
// such row; *bErrore set when the read failed (already reported).
std::optional<cScontoImmediato> leggiScontoImmediato(qint32 lRid, bool* bErrore = nullptr);

// The key chosen in a search: the text of its keys ("12|", "12|15|")
// read up to the first "|"; 0 when there is none.
qint32 chiaveScelta(const QString& sRid);

// --- Copying a sale -----------------------------------------------------------------

// The lines of da not removed, appended to a as new lines in every respect:
// no stored key, no loaded quantity or layer cost, no stored time; a
// component keeps its kit line (re-linked to the copy of the kit). Returns
// the number of lines copied.
int ricopiaRighe(const cVendita& da, cVendita& a);

// --- Paying a sale another way ------------------------------------------------------

// "ALTRI PAGAM." moves the lines into a new bill as new lines: on a saved
// sale that would sell the same goods twice, so the cashier is told to
// delete the saved sale first (or, when the sale is locked, that it cannot
// change).
QString messaggioAltroPagamentoVenditaSalvata(bool bBloccata);

// --- Finding a sale -------------------------------------------------------------------

// What "V&AI A..." shows for the four values of its dialog.
struct cVenditaDaMostrare {
    qint32 lProg = 0;
    qint32 lSottoProg = 0;
    qint16 iAnno = -1;
    bool bCercata = false;    // a number or a valid date was given
    bool bTrovata = false;    // a sale was found: show it
};

// lProg > 0: with a sub-number above 0 that sale of year iAnno, else the
// highest sub-number of lProg in iAnno (sottoProgDi); lProg <= 0 and a
// valid date: the last sale of that day (progDiData, which also gives the
// sub-number), shown with the year of the date. Neither: nothing searched.
cVenditaDaMostrare venditaDaMostrare(qint32 lProg, qint32 lSottoProg, qint16 iAnno, const QString& sData,
                                     const std::function<qint32(qint32, qint16)>& sottoProgDi,
                                     const std::function<qint32(const QDate&, qint32&)>& progDiData);

} // namespace client
