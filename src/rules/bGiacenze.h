#pragma once
// Stock layers: the stock of a product is held twice, as layers in
// DettagliProdotto (one row per product, warehouse and unit cost TAGLIO) and
// as the product's total GIACENZA. The routines here apply one document line
// to both, so that the sum of a product's layers always equals its total.
//
// Layer mode (option PrezzoMedio off): a layer is found by product,
// warehouse and unit cost; the cost is money at 4 decimals and is written and
// looked up as that exact value. Average-cost mode (PrezzoMedio 1): one layer
// per product and warehouse, whose TAGLIO is the average purchase cost.
//
// Several programs save documents at once: every change of a layer and of
// GIACENZA is an increment inside the statement (QUANTITA = QUANTITA + ?),
// and a missing layer is created by an insert that cannot race (the unique
// key on product, warehouse and cost decides), so no concurrent change is
// lost. A layer whose quantity reaches 0 keeps its row. (On MariaDB two
// programs that create the same new layer at the same instant can meet in a
// deadlock: the server refuses one statement, which fails as any statement
// does, and that save is rolled back whole; nothing is lost or counted
// twice.)
//
// The routines run on the caller's transaction: they never begin, commit or
// roll back, and never show a message. The caller rolls back on any result
// but "OK" and only then shows the message, when there is one.

#include "cEsitoRegola.h"
#include "platform/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

// Actions of a document line on the stock.
enum AzioneGiacenze : qint32 { AzioneInserimento = 1, AzioneModifica = 2, AzioneCancellazione = 3 };

// Applies one document line to the layers and the total of the product.
//   sngQuantita      the line's quantity now (for a removal, the quantity
//                    shown on the line)
//   sngQuantitaOld   the quantity at its last save (0 for a new line)
//   curTaglio        the unit cost of the line's layer; negative when not
//                    given: a line that leaves a warehouse then takes the
//                    oldest layer with stock (getTaglioProdotto). On return
//                    it holds the cost used: the caller stores it in the
//                    line's Taglio, so that a later change or removal of the
//                    line reaches the same layer
//   lProdotto        Prodotti key
//   iAzione          1 insert, 2 change, 3 removal
//   lOrigine         the warehouse the goods leave, 0 or less for none
//   lDestinazione    the warehouse the goods enter, 0 or less for none
//   sInformazioni    a description of the line, appended to the messages
//   curTaglioOld     the cost the line had at its last save when the cost
//                    can change between saves (loads costed at their net
//                    price); -1 otherwise. A change or removal whose cost
//                    moved takes the old quantity off the old layer (0 is a
//                    layer too: goods loaded before their price was typed)
//                    and puts the new quantity on the new one
//   lRidRiga         the DettagliMovimento key of the line (0 new, -1 none);
//                    average-cost mode leaves the stored line out of the
//                    average
// A sale has an origin only, a purchase a destination only, a transfer both;
// a transfer leaves GIACENZA unchanged. A removal or a sale beyond the stock
// drives a layer and the total below zero without a message.
// With PrezzoMedio 1 the work goes to aggiornaGiacenzeSimple.
cEsitoRegola aggiornaGiacenze(float sngQuantita, float sngQuantitaOld, Currency& curTaglio, qint32 lProdotto,
                                qint32 iAzione, qint32 lOrigine, qint32 lDestinazione, const QString& sInformazioni,
                                Currency& curTaglioOld, qint32& lRidRiga);

// The stock moves of one unit of work (a document's save or deletion, a
// conversion), gathered line by line and written at its end: each layer the
// lines touch gets one increment with their moves summed, each product one
// update with its stock change and its last sale or load. A product's
// layers in a warehouse are read once, when a line first needs the layer it
// leaves from, and the lines are allocated in memory from then on, each
// seeing the moves of the lines before it, as if every line had been
// written at once. The results are those of aggiornaGiacenze line by line.
// Average-cost mode writes each line at once (its average depends on the
// rows before it); the statistics still wait for scrivi. Runs on the
// caller's transaction.
class cMovimentiGiacenza
{
public:
    // As aggiornaGiacenze.
    cEsitoRegola aggiungi(float sngQuantita, float sngQuantitaOld, Currency& curTaglio, qint32 lProdotto,
                          qint32 iAzione, qint32 lOrigine, qint32 lDestinazione, const QString& sInformazioni,
                          Currency& curTaglioOld, qint32& lRidRiga);
    // The product's last sale, or its last load from the supplier, written
    // with its stock unless the product records a later day (an equal day
    // is rewritten). The last call for a product wins.
    void ultimaVendita(qint32 lProdotto, Currency prezzo, const QDate& dData);
    void ultimoCarico(qint32 lProdotto, Currency prezzo, qint32 lFornitore, const QDate& dData);
    // Writes what was gathered, layers in the order of their product and
    // warehouse, then products in key order, and empties the gathering; the
    // layers read stay known for the lines that follow.
    // False when a statement failed (reported).
    bool scrivi(const QString& sSorgente);

private:
    struct Strato {
        qint32 rid;
        Currency taglio;
        double dQuantita;
    };
    struct Variazione {
        qint32 lProdotto;
        qint32 lMagazzino;
        Currency taglio;
        double dQuantita;
    };
    struct Statistica {
        Currency prezzo;
        qint32 lFornitore = 0;
        QDate data;
    };
    struct Prodotto {
        double dGiacenza = 0;
        bool bGiacenza = false;
        std::optional<Statistica> vendita, carico;
    };
    Currency taglioDaUsare(qint32 lProdotto, qint32 lMagazzino);
    void varia(qint32 lProdotto, qint32 lMagazzino, Currency taglio, double dQuantita);
    static void applica(QList<Strato>& strati, Currency taglio, double dQuantita);

    // The layers read, as the lines gathered so far leave them.
    QHash<QPair<qint32, qint32>, QList<Strato>> m_letti;
    QList<Variazione> m_variazioni;
    QMap<qint32, Prodotto> m_prodotti;
};

// The same in average-cost mode: the layer of a warehouse is the product's
// one row there (created with TAGLIO 0 when missing), and each movement
// writes its quantity change and the current average cost. Layers that
// layer mode left in the warehouse are merged into that row first: their
// quantities end in it, at the average cost. Outside a
// transfer the origin takes the average of its warehouse and the destination
// the average with this line counted (getPrezzoMedioProdotto); a transfer
// carries curTaglio to both sides. On return curTaglio holds the last cost
// written (the destination's when there is one; 0 with neither side).
cEsitoRegola aggiornaGiacenzeSimple(float sngQuantita, float sngQuantitaOld, Currency& curTaglio,
                                      qint32 lProdotto, qint32 iAzione, qint32 lOrigine, qint32 lDestinazione,
                                      const QString& sInformazioni, qint32& lRidRiga);

// The cost of the layer a product leaves the warehouse from: the oldest
// layer (lowest key) with a quantity above 0 (rounded), else the oldest layer; -1 when
// the product has no layer there or the read fails (reported).
Currency getTaglioProdotto(qint32 lProdotto, qint32 lMagazzino);

// True when the product keeps stock (SETGIACENZA not 0); false for a
// missing product, a Null switch and a failed read.
bool getAggiornamentoGiacenzeByProdotto(qint32 lProdotto);

// The key of the first product (lowest key) whose CODICE is the code; 0 when
// there is none.
qint32 getIDProdottoByCodice(const QString& sCodice);

// --- Shared with the recomputation -------------------------------------------

// Quantities of layers and totals are kept with this many decimals: every
// write rounds to them (the increments inside the statement, with SQL
// ROUND), the same on every kind, so that 0,1 + 0,2 - 0,3 leaves exactly 0
// and the layers of a product add up exactly to its GIACENZA. Nine is the
// most decimals a quantity field shows (the option DecimaliDopo is one
// digit), so no quantity a window accepts is changed by it.
inline constexpr int kDecimaliQuantita = 9;

// The quantity rounded to kDecimaliQuantita decimals (-0 gives 0).
double quantitaArrotondata(double d);

// The SQL of the expression rounded to kDecimaliQuantita decimals:
// "ROUND(expression, 9)". Whether a layer has stock is asked of this value.
QString sqlQuantita(const QString& sEspressione);

// A quantity the callers hold in single precision, as the decimal the user
// typed: the shortest decimal that reads back as the same single (10.1f
// gives 10.1, not 10.100000381...).
double quantitaDecimale(float sng);

// Adds dQuantita (rounded) to the layer (product, warehouse, cost), creating
// the layer with quantity 0 first when it is missing. False when a statement
// failed (reported). sSorgente is the source text of the statements.
bool incrementaStrato(qint32 lProdotto, qint32 lMagazzino, Currency taglio, double dQuantita,
                      const QString& sSorgente);
