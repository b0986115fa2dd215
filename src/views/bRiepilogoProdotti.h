#pragma once
// The product summary's search: its filters, the statement they make, the
// list's columns and the description of the filters that heads its print.

#include "cElencoRicerca.h"

#include <QString>

struct FiltriRiepilogoProdotti {
    QString descrizione; // matched anywhere, blanks kept; blanks only: no filter
    QString codice;      // code, barcode or extra code, anywhere
    QString ubicazione;  // the whole location
    qint32 categoria = -1, marca = -1, gruppo = -1; // a filter above 0
    bool sottoScorta = false;
    bool elencoSpeciale = false;
    // The descriptions shown beside the lookup fields (for the print).
    QString descCategoria, descMarca, descGruppo;
};

// "WHERE P.DISABILITATO = 0" and the conditions of the filters in use.
QString condizioniRiepilogoProdotti(const FiltriRiepilogoProdotti& f);
// The search: fields (key first), FROM, WHERE; rows keyed "PR_" + key.
RicercaElenco ricercaRiepilogoProdotti(const FiltriRiepilogoProdotti& f,
                                       const QString& sOrigine = QStringLiteral("frmRiepilogoProdotti.eseguiRicerca"));
// The whole statement in key order (what the print reads).
QString sqlRiepilogoProdotti(const FiltriRiepilogoProdotti& f);
// The 22 columns of the list; list prices with iDecimaliListino decimals.
QVector<ColonnaElenco> colonneRiepilogoProdotti(int iDecimaliListino);
// The print's INFO formula.
QString infoRiepilogoProdotti(const FiltriRiepilogoProdotti& f);
// The formula values of the print, each followed by the quote marker: INFO
// and the decimals of the list prices (as the list shows them).
QString formuleRiepilogoProdotti(const FiltriRiepilogoProdotti& f, int iDecimaliListino);
