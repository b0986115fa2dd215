#pragma once
// The stock-movement summary's search: its filters, the statement they
// make, the list's columns, the totals of a search and the texts of its
// print. Window-free: the window (ui/frmRiepilogoMovimenti) reads its
// controls into a FiltriRiepilogoMovimenti and hands it here.
//
// One row per document line of the period. Only documents with a type and
// at least one line; a free line (no product) is listed until a product-side
// filter is set. On the server kinds each row also carries the stock of the
// line's product in the document's origin and destination warehouses: the
// sum of its lots there, so a product with several lots still gives one row.

#include "cElencoRicerca.h"
#include "platform/Currency.h"

#include <QString>

// The kind of one side of a document, as its causal says.
enum TipoLatoMovimenti : int { MovNessuna = 0, MovCliente = 1, MovFornitore = 2, MovMagazzino = 3 };

struct FiltriRiepilogoMovimenti {
    QString dataDa, dataA;     // the date boxes' texts ("DD/MM/YYYY"); not a date: nothing matches
    int tipoOrigine = MovNessuna, tipoDestinazione = MovNessuna;
    // Kept keys: a filter only above 0.
    qint32 origine = -1, destinazione = -1;
    qint32 tipoDocumento = -1, prodotto = -1, collezione = -1, categoria = -1, marca = -1, gruppo = -1,
           venditore = -1;
    bool qtaNegativa = false;
    // The descriptions beside the lookup fields (for the print).
    QString descOrigine, descDestinazione, descTipoDocumento, descProdotto, descCollezione, descCategoria,
        descMarca, descGruppo, descVenditore;
};

// The places of the statement's fields (field 0 is the line's key).
namespace campoMov {
enum : int {
    RidDettaglio = 0, Rid, Progressivo, Data, Origine, Destinazione, FkTipoDocumento, CodDocumento, DescDocumento,
    FkOrigine, CodMagOrigine, DescMagOrigine, FkDestinazione, CodMagDest, DescMagDest, FkContropartita,
    NumeroContropartita, Denominazione, FkCategoria, CodCategoria, DescCategoria, FkCollezione, CodCollezione,
    DescCollezione, FkMarca, CodMarca, DescMarca, FkGruppo, CodGruppo, DescGruppo, Quantita, Prezzo, Sconto,
    Sconto2, Sconto3, ValoreIva, Taglio, CodProdotto, DescProdotto, PrezzoNetto, TotaleRiga, Ora, FkPnPagamento,
    DescVenditore,
    // The server kinds only.
    GiacenzaOrigine, GiacenzaDestinazione
};
}

// Whether the kind lists the stock columns (every kind but the SQLite file).
bool conGiacenzeMovimenti(short iTipoServer);

// "WHERE " and the conditions of the filters in use, in their order; the
// period as a day range (start included, the day after the end excluded).
QString condizioniRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer);
// The search: fields (line key first), FROM, WHERE and the list's order
// (document date, line time, document, line); rows keyed "RM_".
RicercaElenco ricercaRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer,
                                        const QString& sOrigine = QStringLiteral("frmRiepilogoMovimenti.eseguiRicerca"));
// The whole statement, in the list's order.
QString sqlRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer);
// The list's columns; the captions of the origin and destination names
// from the kind labels ("Origine", "Destinazione" when empty).
QVector<ColonnaElenco> colonneRiepilogoMovimenti(bool bGiacenze, const QString& sCaptionOrigine,
                                                 const QString& sCaptionDestinazione, int iDecimali);
// The row key of a list row: "RM_" document "_" line.
QString chiaveRigaMovimenti(const cElencoRicerca& m, int riga);

// --- One line's values ---------------------------------------------------------
// An amount at two decimals as formattaImporto rounds it (halves away from zero).
Currency aDueDecimali(Currency c);
// Quantity times the net price at two decimals.
Currency imponibileRigaMovimenti(double dQuantita, Currency netto);
// The profit of a line of the two pairs warehouse -> customer and customer
// -> warehouse: quantity x net price at two decimals less quantity x unit
// cost; 0 for any other pair.
Currency guadagnoRigaMovimenti(int iOrigine, int iDestinazione, double dQuantita, Currency netto, Currency taglio);
// "10+5+0": each discount rounded to two decimals (halves to even), the
// decimal comma, no grouping, no trailing zeros; a missing one empty.
QString testoSconti(const QVariant& s1, const QVariant& s2, const QVariant& s3);

// --- Totals ------------------------------------------------------------------------
struct TotaliRiepilogoMovimenti {
    Currency imponibile;   // sum of quantity x net price at two decimals
    Currency totale;       // sum of the line totals at two decimals
    double quantita = 0;
    Currency guadagno;     // warehouse -> customer adds, customer -> warehouse takes off
    qint32 righe = 0;
    Currency iva() const { return totale - imponibile; }

    // Counts one line (kinds Null read 0).
    void aggiungi(int iOrigine, int iDestinazione, double dQuantita, Currency prezzoNetto, Currency totaleRiga,
                  Currency taglio);
};
// The totals of the search: one forward pass over the rows of its
// statement. False when the read failed (reported by the access object);
// the totals are then zero.
bool totaliRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, short iTipoServer, TotaliRiepilogoMovimenti* t,
                              const QString& sOrigine = QStringLiteral("frmRiepilogoMovimenti.eseguiRicerca"));

// --- The print ----------------------------------------------------------------------
// The report of the two sides' kinds; empty for a counterpart on both sides.
QString reportRiepilogoMovimenti(int iOrigine, int iDestinazione);
// The selection formula; false in *ok when a date box holds no date.
QString selezioneRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, bool* ok = nullptr);
// The texts of the total labels as the print passes them.
struct TestiTotaliMovimenti {
    QString quantita, imponibile, iva, totale;
};
// The five formulas (INFO and the four totals), each followed by "¤".
QString formuleRiepilogoMovimenti(const FiltriRiepilogoMovimenti& f, const TestiTotaliMovimenti& totali);
