#pragma once
// The detailed stock view: the stock lots of DettagliProdotto (product,
// warehouse, unit cost) with their quantity, cost and value, the filters
// that select them, the statement they make, the report selection and the
// filter description of the print, and the totals of a search.
//
// A lot's figures: q and c are the stored quantity and unit cost rounded to
// two decimals (halves away from zero, as the lists show amounts), its value
// c x q from those rounded figures, and the value shown is that rounded to
// two decimals. The totals add up exactly the figures the rows show.

#include "cElencoRicerca.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>

// One lookup field of the filter frame as the search reads it: its key (a
// filter above 0), the code in its box and the description beside it.
struct CampoFiltroGiacenza {
    qint32 chiave = -1;
    QString codice;
    QString descrizione;
};

struct FiltriGiacenza {
    // The products the window is restricted to for its whole life (the
    // document's lines); empty: no restriction.
    QList<qint32> prodottiUtente;
    CampoFiltroGiacenza magazzino, gruppo, categoria, marca, collezione, prodotto;
    QString descrizione;        // the description box as typed
    bool descrizioneContiene = false; // "contains"; else "starts with"
    bool escludiZero = false;   // lots whose stored quantity is 0 left out
};

// The product keys of a list handed over by a caller ("12, 40, 7, 12"):
// the whole numbers above 0 in their first order, repeats dropped; anything
// else in the list is ignored.
QList<qint32> leggiListaProdotti(const QString& sLista);
// The keys written back as the statement and the selection take them.
QString scriviListaProdotti(const QList<qint32>& chiavi);

// The three forms of the active filters, in the same order.
struct CondizioniGiacenza {
    QStringList query;     // conditions of the statement (dialect-marked SQL)
    QStringList selezione; // conditions of the report's record selection
    QStringList righe;     // lines of the filter description, as typed

    // "WHERE " and the conditions joined by " AND "; empty without any.
    QString where() const;
    // The record selection: the conditions joined by " AND ".
    QString formulaSelezione() const;
    // The filter description as a report text expression: each line between
    // apostrophes (its apostrophes doubled), joined by " + CHR(13) + ".
    QString testoFiltro() const;
};
CondizioniGiacenza condizioniGiacenza(const FiltriGiacenza& f);

// The search of the list: the lot's key first, then the product's key,
// code, description, category, warehouse key and description, quantity and
// unit cost; ordered by code, warehouse description and cost.
RicercaElenco ricercaGiacenza(const FiltriGiacenza& f,
                              const QString& sOrigine = QStringLiteral("frmGiacenzaSemplificata.eseguiRicerca"));
// The fields of ricercaGiacenza.
enum CampoGiacenza {
    kCampoLotto = 0, kCampoProdotto, kCampoCodice, kCampoDescrizione, kCampoCategoria, kCampoMagazzino,
    kCampoDescMagazzino, kCampoQuantita, kCampoTaglio
};
// The seven columns "Prodotto" … "Valore".
QVector<ColonnaElenco> colonneGiacenza();

// A lot's figures from the raw values.
Currency quantitaLotto(const QVariant& quantita); // q
Currency costoLotto(const QVariant& taglio);      // c
Currency valoreLotto(Currency q, Currency c);     // c x q, as shown (2 decimals)
// A number right-aligned to a width with blanks in front; a longer text
// stays whole.
QString allineaCifra(const QString& s, int iLarghezza);

// The row key of a lot: "P_" + product + "_" + warehouse + "_" + the unit
// cost as read (Italian decimal mark); and the product key taken back from
// its second field.
QString chiaveRigaGiacenza(qint32 lProdotto, qint32 lMagazzino, const QVariant& taglio);
qint32 prodottoDaChiaveRiga(const QString& sChiave);
// The row key of row r of a list filled by ricercaGiacenza.
QString chiaveRigaGiacenza(const cElencoRicerca& m, int r);

// The totals of a search, from one forward pass over its lots.
struct TotaliGiacenza {
    qint64 righe = 0;
    Currency quantita; // the sum of q
    Currency valore;   // the sum of the shown values
    bool ok = true;    // false: the statement failed (reported), totals 0
    QString testoRighe() const;    // "###,##0"
    QString testoQuantita() const; // 2 decimals
    QString testoValore() const;   // 2 decimals
};
TotaliGiacenza totaliGiacenza(const RicercaElenco& r);
