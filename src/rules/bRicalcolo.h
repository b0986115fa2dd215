#pragma once
// Rebuilding the stock of products from their documents: the layers
// (DettagliProdotto) and the totals (GIACENZA). After a rebuild each layer
// holds what entered the warehouse at that cost minus what left it at that
// cost, and GIACENZA the sum of the product's layers; a transfer between
// warehouses adds and subtracts the same quantity. In average-cost mode each
// warehouse ends with one layer at the current average cost.
//
// Everything runs on the caller's transaction (the recomputation window
// holds one for the whole run): between clearing a product and rebuilding it
// its stock is incomplete, and only that transaction hides this from others
// and undoes it on failure. Nothing here begins, commits or rolls back,
// shows a message, or lets the user interface run: progress goes to the
// caller's callback, which draws it.

#include "bGiacenze.h"
#include "platform/Currency.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// --- The routines of one product ----------------------------------------------

// Deletes the layers of the product and sets its GIACENZA to 0; with 0 or
// less, every layer and the GIACENZA of every product (bills of materials
// and products without stock control alike). False when a statement failed.
bool resetDettagliProdotti(qint32 lProdotto);

// Rebuilds the layers and GIACENZA of the product from the lines of the
// documents whose causal moves stock (Operazione not 0) and that name a
// warehouse: per warehouse and, in layer mode, per line Taglio (an empty one
// counts as 0), entries add and exits subtract. Each line counts with the
// quantity the stock update moves for it (its single-precision value as the
// decimal typed, quantitaDecimale), and the sums are exact at the stored
// decimals, so that a rebuild leaves the layers that the updates left.
// Expects the product's layers cleared just before (resetDettagliProdotti):
// it inserts its layers.
bool ricalcolaProdotto(qint32 lProdotto);

// Adds the quantity to the layer (product, cost, warehouse) when bCerca
// finds it (checkProdottoTaglioMagazzino), otherwise inserts a new layer
// with that quantity. False when the statement failed.
bool setDettagliProdotto(qint32 lProdotto, double dQuantita, Currency taglio, qint32 lMagazzino, bool bCerca);

// The key of the layer with that product, cost and warehouse; 0 when there
// is none.
qint32 checkProdottoTaglioMagazzino(qint32 lProdotto, Currency taglio, qint32 lMagazzino);

// A line's quantity as the stock update moves it (quantitaDecimale of its
// single-precision value), in whole units of the last stored decimal
// (kDecimaliQuantita), so that sums of many lines are exact; and a sum of
// units back as the stored quantity.
qint64 unitaRiga(double dQuantita);
double daUnita(qint64 n);

// --- The runs of the recomputation window ------------------------------------

// Progress: called after each product of a standard run is rebuilt, and
// before each line of a forced run is replayed (so that a line that fails
// is the one shown): i of n. The standard run also calls it with i 0 once
// it has counted its products (before it reads the lines) and again when it
// starts writing them: a projection of the duration starts from the last
// call with i 0.
using cAvanzamentoRicalcolo = std::function<void(qint32 i, qint32 n)>;

// The standard run: every ordinary product that keeps stock (DISTINTABASE 0,
// SETGIACENZA not 0), or only lProdotto when it is above 0, is cleared and
// rebuilt as resetDettagliProdotti and ricalcolaProdotto do. For all products
// the document lines are read once, grouped, rather than product by
// product. Bills of materials and products without stock control keep their
// layers and totals. True also when there is no product to rebuild; false
// when a statement failed (reported; sModulo names the caller in reports).
bool ricalcoloGiacenzeStandard(qint32 lProdotto, const cAvanzamentoRicalcolo& avanzamento = {},
                               const QString& sModulo = QStringLiteral("bQuarnelo"));

// The forced run: clears the layers of lProdotto (all products when 0 or
// less: every layer and every GIACENZA), for all products with
// bModificaOrigDest first resets the documents' warehouses from their
// causals (resetCausaliToMovimenti), then replays, in line order, every line
// of an ordinary product that keeps stock in a document that names a
// warehouse and whose causal moves stock, through aggiornaGiacenze as a new
// line (its cost is its net price when the causal's Taglio switch is set,
// otherwise the oldest layer with stock at that point of the replay).
// Fatto when every line went through. Fallito when there was no line to
// replay or a statement failed (reported). Messaggio when a line could not
// be applied: the stock update's message, naming the document, number,
// date and product of the line, for the caller to show after rolling back;
// for a line whose statement failed, "#err" followed by the same
// information.
cEsitoRegola ricalcoloGiacenzeForzato(qint32 lProdotto, bool bModificaOrigDest,
                                        const cAvanzamentoRicalcolo& avanzamento = {},
                                        const QString& sModulo = QStringLiteral("bQuarnelo"));

// The projected duration of a whole run after i of n steps took
// lSecondiTrascorsi whole seconds: lSecondiTrascorsi x n / i, rounded to
// whole seconds (halves to even); 0 before the first step.
qint64 durataPrevista(qint64 lSecondiTrascorsi, qint32 i, qint32 n);
// The same as the window shows it: formatDurata of it followed by
// " al termine".
QString testoDurataPrevista(qint64 lSecondiTrascorsi, qint32 i, qint32 n);
