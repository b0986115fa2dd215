#pragma once
// The barcode labels: the products found by the label window's filters,
// the product list a caller hands to the window (key TAB quantity CR per
// line), the quantity texts of the print list, its counters, and the
// print database of one print with one row per label.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One product of the found list or of the print list; quantita is the
// print list's first cell, kept as the user typed it.
struct RigaEtichette {
    qint32 rid = 0;
    QString quantita;
    QString codice, descrizione, marca;
    QString chiave() const { return QStringLiteral("P_") + QString::number(rid); }
};

struct FiltriStampaBarCode {
    qint32 prodotto = -1, marca = -1, categoria = -1, gruppo = -1, collezione = -1; // a filter above 0
};

// "WHERE " and the conditions of the filters in use, in the order product,
// brand, category, group, collection (empty without a filter).
QString condizioniStampaBarCode(const FiltriStampaBarCode& f);
// The search statement, by description.
QString sqlStampaBarCode(const FiltriStampaBarCode& f);
// Runs the search, read forward into the rows given; letti(n), when
// given, hears every kEtichetteAvanzamento rows read. False when the
// statement failed (reported).
bool cercaProdottiEtichette(const FiltriStampaBarCode& f, QList<RigaEtichette>* righe,
                            const QString& sOrigine = QStringLiteral("frmStampaBarCode.eseguiRicerca"),
                            const std::function<void(qsizetype)>& letti = {});
// How often the long label work reports its progress (rows).
constexpr int kEtichetteAvanzamento = 10000;

// A quantity text as a number: read from its start as far as it forms a
// number, a point as decimal mark; empty or not a number: 0.
double leggiQuantita(const QString& s);
// The labels of a quantity: the nearest whole number, halves to the even
// one (2.5 gives 2, 3.5 gives 4); never below 0.
qint64 etichetteDaQuantita(double q);
// Whether an edited quantity text may replace the old one (it reads above 0).
bool quantitaAccettata(const QString& s);
// A number written back as text (3, 2.5).
QString testoQuantita(double q);

// Adds a found product to the print list: one more label when it is
// already there, else a new row with quantity "1".
void aggiungiEtichetta(QList<RigaEtichette>& stampa, const RigaEtichette& trovato);
// The same for many found products, in one pass over each list (the
// print list's rows found by their key); fatti(i, n), when given, hears
// every kEtichetteAvanzamento products added.
void aggiungiEtichette(QList<RigaEtichette>& stampa, const QList<RigaEtichette>& trovati,
                       const std::function<void(qsizetype, qsizetype)>& fatti = {});

// The counters: "1.234 Prodotti trovati" and "N Etichette per M Prodotti
// selezionati" (the total rounded to whole after each row).
QString testoProdottiTrovati(qint64 n);
QString testoEtichette(const QList<RigaEtichette>& stampa);
// The count after a search, in plain digits: "12 Prodotti trovati.".
QString testoEsitoRicerca(qint64 n);

// Reads a caller's product list: the lines before the last CR, each the
// product key, TAB and the quantity (a point or a comma as decimal mark);
// empty lines, quantities not above 0 and unknown keys are skipped. A
// product named twice keeps one row with the quantities added.
QList<RigaEtichette> leggiListaEtichette(const QString& sLista,
                                         const QString& sOrigine = QStringLiteral("frmStampaBarCode.getLista"));

// Whether the product's font text draws its barcode: the barcode is 13
// digits with the right check digit and the font text is its encoding.
bool barreValide(const QString& sBarcode, const QString& sEan13Code);

// The result of preparing a label print.
struct EsitoEtichette {
    bool ok = false;
    QString file;            // the print database (kept by the caller until its report is done)
    int etichette = 0;       // label rows written
    QStringList senzaBarre;  // codes of the products whose labels carry no bars
    bool fileNonCreato = false; // the print database could not be made (segnalaFileNonCreato)
};

// Makes a print database of this print only and writes into its table
// BARCODE one row per label (number, font text, code "-" brand, description,
// list price), in print-list order, in one transaction. progresso(done, of)
// is called after each print-list row. On failure no file is left (a
// failed statement has been reported; a file that cannot be made is told
// by fileNonCreato, for the caller's message).
EsitoEtichette preparaEtichette(const QList<RigaEtichette>& stampa, const std::function<void(int, int)>& progresso = {},
                                const QString& sModulo = QStringLiteral("frmStampaBarCode"));
// The writing alone, on an open print database (its access object).
class cAdoSqlServer;
bool fillBorcodesToPrint(cAdoSqlServer& stampa, const QList<RigaEtichette>& righe, EsitoEtichette* esito,
                         const std::function<void(int, int)>& progresso, const QString& sModulo);
// The message naming the products whose labels carry no bars.
QString testoSenzaBarre(const QStringList& codici);

// The formula values of the label report: the decimals of list prices
// ("DecimaliDopo = 2¤").
QString formuleEtichette();
// "Si è verificato un errore durante la preparazione del DataBase di stampa.
// [Rif: Creazione TEMP_DB]." + "\n" + "Impossibile continuare" (critical icon).
void segnalaFileNonCreato();
