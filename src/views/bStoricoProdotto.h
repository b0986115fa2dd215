#pragma once
// The movement history of one product and the repair of its stored stock.
//
// The history lists every document line of the product, oldest first, and
// replays the lines that move stock (the causal's Operazione not 0, a
// warehouse named: the lines the stock rebuild counts, each with the
// quantity the stock update moves for it) over one column per warehouse:
// the origin loses the quantity, the destination gains it. The figures are
// summed exactly (whole units of the last stored decimal) and rounded only
// to be shown and compared. After the lines come the history's totals and
// the stock the database holds: the sum of the product's lots in each
// warehouse and its GIACENZA. A stored figure whose text, at the decimals
// shown, differs from the history's is marked.
//
// The repair takes the history as the truth: inside one transaction it
// locks the product's lots and row, recomputes both sides as they stand at
// that moment, and moves every marked figure by the exact difference.

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

// A warehouse of the history's columns.
struct MagazzinoStorico {
    qint32 rid = 0;
    QString descrizione;
};

// "SELECT RID, Descrizione FROM Magazzini ORDER BY Descrizione": the
// columns in order. False when the read failed (reported).
bool leggiMagazziniStorico(QVector<MagazzinoStorico>& magazzini, const QString& sOrigine);

// The label of a line from the causal's origin and destination kinds (0
// none, 1 customer, 2 supplier, 3 warehouse) and its quantity:
// "TARSFERIMENTO" 3 to 3, "CARICO" 1 or 2 to 3, "SCARICO" 3 to 1 or 2,
// empty otherwise; "RESO" for a quantity below 0 whatever the kinds.
QString getTipoOperazione(int iOrigine, int iDestinazione, double dQuantita);

// One row of the history list.
struct RigaStorico {
    enum Tipo : quint8 { Movimento, Vuota, TotaleStorico, TotaleGiacenza };
    Tipo tipo = Movimento;
    qint32 lMovimento = 0;
    qint32 lRiga = 0;
    qint32 lProgressivo = 0;
    qint32 lNumeroContropartita = 0; // 0: no counterpart
    QDate data;                      // invalid: not a date
    QDate giornoOra;                 // the line's moment: day and time
    QTime ora;
    QString tipoDocumento;
    QString operazione;
    QString contropartita;
    Currency prezzo;
    Currency totaleRiga;
    double valoreIva = 0;
    // The warehouse columns the line moves (-1 none) and the quantity in
    // units (unitaRiga): -q under the origin, +q under the destination (a
    // destination that is the origin too shows +q). A line that moves no
    // stock has both at -1.
    qint16 colOrigine = -1;
    qint16 colDestinazione = -1;
    qint64 unita = 0;

    // The row's key: "RM_" + document + "_" + line, "RV_1"/"RV_2" for the
    // empty rows, "TOT_STO" and "TOT_GIA".
    QString chiave() const;
    // The line's moment (invalid: not a date).
    QDateTime momento() const;
};
Q_DECLARE_TYPEINFO(RigaStorico, Q_RELOCATABLE_TYPE);

// The history of a product.
struct StoricoProdotto {
    qint32 lProdotto = 0;
    int iDecimali = 2;
    QVector<MagazzinoStorico> magazzini;
    // The rows: the lines, then (when the lines were read) "RV_1",
    // "TOT_STO", "RV_2", "TOT_GIA".
    QVector<RigaStorico> righe;
    bool letto = false; // the lines were read to the end
    // Per warehouse column: the history (units) and the stored stock.
    QVector<qint64> storico;
    QVector<double> giacenze;
    QVector<bool> rossi;
    qint64 totaleStorico = 0;
    double giacenzaTotale = 0;
    bool rossoTotale = false;

    bool incongruenze() const;
    double quantitaStorico(int colonna) const;
    double totale() const;
};

// Reads the history of the product over the warehouses given (in column
// order), the stored stock and the marks, comparing at iDecimali decimals.
// A failed read (reported) leaves letto false: the lines read so far and no
// total rows. A line naming a warehouse that has no column fails the read
// the same way.
StoricoProdotto leggiStoricoProdotto(qint32 lProdotto, const QVector<MagazzinoStorico>& magazzini, int iDecimali,
                                     const QString& sOrigine);

// The statement of the history (dialect-marked, the product as parameter).
QString sqlStoricoProdotto();

// A quantity, price or total as the history shows it.
QString testoQuantitaStorico(double d, int iDecimali);
// Whether a stored figure differs from the history's at the decimals shown.
bool differisceStorico(double dGiacenza, double dStorico, int iDecimali);

// The figures of the product at this moment, as the repair reads them:
// per warehouse the history and the stored sum of its lots (units), the
// lots' count and newest key.
struct StatoMagazzino {
    qint64 storico = 0;
    qint64 giacenza = 0;
    int lotti = 0;
    qint32 ultimoLotto = 0;
};

// The repair, one unit of work through eseguiTransazione: the product's
// lots and row locked, the history and the stored figures recomputed, and
// every warehouse whose two figures differ at iDecimali decimals moved by
// the exact difference (a new lot at the average purchase cost where it
// has none, else its newest lot), then GIACENZA by the same rule. True
// when the work was committed (also when nothing differed). No message of
// its own: a failed statement has been reported by the access object.
bool riparaStoricoProdotto(qint32 lProdotto, int iDecimali, const QString& sOrigine);
