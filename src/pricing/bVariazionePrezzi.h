#pragma once
// The bulk price variation without its window: the filter that selects the
// enabled products, the list of their prices, the hand edit of a cell, the
// preview that applies an amount or a percentage to chosen price columns,
// and the definitive write of the changed rows in one transaction.
//
// A row keeps its six prices as Currency at full precision, as they were
// read: a price nobody touched is written back to the last decimal. A price
// that is changed (typed, or computed by a preview) is rounded to the
// option DecimaliDopo, as the list shows it.
//
// Columns are numbered as the list shows them, from 1:
//   1 product key (hidden), 2 brand code, 3 code, 4 description,
//   5 reference list price (PLISTINO), 6 purchase price (PREZZOACQUISTO),
//   7 list price 1 (LISTINO1), 8-10 list prices 2-4, 11 list-price date,
//   12 stock, 13 date of last change, 14-15 purchase and sale discount
//   category keys (hidden), 16-17 their codes.

#include "common/cModelloTabella.h"
#include "platform/Currency.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

class cAdoSqlServer;

namespace variazione {
enum Colonna {
    colIdProdotto = 1, colCodMarca, colCodice, colDescrizione, colListinoRif, colPAcquisto, colPVendita, colListino2,
    colListino3, colListino4, colDataListino, colGiacenza, colDataUltimaModifica, colCsa, colCsv, colCodCsa, colCodCsv,
    nColonne = colCodCsv
};
// The price of a column 5 to 10 in cRigaPrezzi::prezzi.
constexpr int indicePrezzo(int colonna) { return colonna - colListinoRif; }
// The Prodotti column of each price, in the order of cRigaPrezzi::prezzi.
const std::array<QString, 6>& colonneProdotti();
} // namespace variazione

// The three marks of a row.
enum class SegnoRiga { NonModificata, Modificata, ModificataOggi };

struct cRigaPrezzi {
    qint32 rid = 0;
    QString codMarca;
    QString codice;
    QString descrizione;
    // PLISTINO, PREZZOACQUISTO, LISTINO1, LISTINO2, LISTINO3, LISTINO4 (a
    // Null price is 0).
    std::array<Currency, 6> prezzi{};
    QDate dataListino;           // invalid: none
    double giacenza = 0;
    QDate dataUltimaModifica;    // the day only
    qint32 csa = 0;              // purchase discount category (0: none)
    qint32 csv = 0;              // sale discount category
    QString codCsa;
    QString codCsv;
    SegnoRiga segno = SegnoRiga::NonModificata;
};

// --- Selection ------------------------------------------------------------

// The date operators of the filter, in the order of the list.
enum class OperatoreData { Uguale, MinoreUguale, Minore, MaggioreUguale, Maggiore };

struct cFiltroProdotti {
    QString sCodice;            // part of CODICE, BARCODE or EXTRACODICE
    QString sDescrizione;       // part of DESCRIZIONE, blanks included
    qint32 idCategoria = -1;    // a look-up's key; only above 0 filters
    qint32 idMarca = -1;
    qint32 idGruppo = -1;
    OperatoreData operatore = OperatoreData::Uguale;
    QDate dataUM;               // date of last change; invalid: none

    // False for "Selezionare almeno un criterio di ricerca.": no code, no
    // description, no date and no look-up key above 0. A text of blanks
    // counts as a criterion (and filters nothing).
    bool haCriterio() const;
};

// A condition with its bound values.
struct cSqlConParametri {
    QString sql;
    QVariantList params;
};

// "WHERE P.DISABILITATO = 0" and the filters that are set. Texts are bound
// as LIKE patterns "%text%"; a date is a day range: "=" from midnight to the
// next midnight, "<=" before the next midnight, "<" before midnight, ">="
// from midnight, ">" from the next midnight.
cSqlConParametri condizioneRicerca(const cFiltroProdotti& f, const cAdoSqlServer& db);
// The count of the listed products.
cSqlConParametri sqlConteggio(const cSqlConParametri& condizione);
// The rows of the list in ascending key order, at most nMax rows after the
// key dopoRid (pages of the list).
cSqlConParametri sqlRighe(const cSqlConParametri& condizione, qint32 dopoRid, int nMax);

// Reads the products of the filter, counting first; avanzamento gets the
// whole percentage of the rows read each time it changes. Rows whose last
// change is on the day oggi carry the changed-today mark. False when a
// query failed (the access object has reported it).
bool caricaProdotti(const cFiltroProdotti& f, QList<cRigaPrezzi>& righe, const QDate& oggi, const QString& sOrigine,
                    const std::function<void(int)>& avanzamento = {}, int nPagina = 5000);

// --- Editing and marks ------------------------------------------------------

// Marks the row changed and puts oggi into its date of last change.
void segnaModificata(cRigaPrezzi& r, const QDate& oggi);

struct cOpzioniModifica {
    int decimali = 2;            // DecimaliDopo
    qint32 catPrezziNetti = 0;   // CatPrezziNetti
    bool bVariaDataListino = false;
    QDate dataListino;           // the date typed for "Varia Data Listino"
};

enum class EsitoModifica { Ok, Vuoto, NonModificabile };

// A typed text into columns 5 to 11. Empty: nothing changes, Vuoto
// ("Digitare un numero nella cella."). A price that is not a number is 0;
// column 11 takes the date, empty when the text is none. A reference list
// price goes into "P. Acquisto" and "P. Vendita" too (with the date of
// "Varia Data Listino" when it is ticked) unless the product's purchase or
// sale discount category is the net-price category. The row is marked
// changed.
EsitoModifica modificaCella(cRigaPrezzi& r, int colonna, const QString& testo, const cOpzioniModifica& o,
                            const QDate& oggi);

// --- Preview ----------------------------------------------------------------

struct cParametriVariazione {
    Currency valore;
    bool bEuro = false;          // an amount, else a percentage
    bool bMeno = false;          // sign "-"
    // Ticked price columns, in the order of cRigaPrezzi::prezzi.
    std::array<bool, 6> colonne{};
    bool bVariaDataListino = false;
    QDate dataListino;           // invalid: the date is left as it is
    int decimali = 2;            // DecimaliDopo
};

// The new price, or nothing when the price stays: an amount changes only
// a price above 0 (and may make it negative); a percentage changes every
// price (-100 % gives 0). The result is rounded to p.decimali.
std::optional<Currency> variaPrezzo(Currency prezzo, const cParametriVariazione& p);
// Applies the variation to every row, marks every row changed (oggi as its
// date of last change) and sets the list-price date when asked.
void eseguiAnteprima(QList<cRigaPrezzi>& righe, const cParametriVariazione& p, const QDate& oggi,
                     const std::function<void(int)>& avanzamento = {});

// --- Definitive write ---------------------------------------------------------

// The update of one row: its six prices as held, the list-price date (Null
// when none) and oggi as the date of last change.
cSqlConParametri istruzioneAggiornamento(const cRigaPrezzi& r, const QDate& oggi);

struct cEsitoDefinitivo {
    bool ok = false;             // committed
    int scritte = 0;             // rows written and committed
    int rigaFallita = -1;        // the row whose statement failed, -1 none
};

// Writes every row marked changed, in one transaction. A failed statement
// ends the pass: the rows before it are committed, that row and the later
// ones keep their mark. Any other failure (an exception) rolls the whole
// transaction back and leaves every mark as it was. A written row gets the
// changed-today mark when its date of last change is oggi, else none.
cEsitoDefinitivo scriviVariazioni(QList<cRigaPrezzi>& righe, const QDate& oggi, const QString& sOrigine,
                                  const std::function<void(int)>& avanzamento = {});

// Calls avanzamento with the whole percentage of i of n when it differs
// from the last one given.
class cAvanzamento
{
public:
    cAvanzamento(const std::function<void(int)>& f, qint64 n) : m_f(f), m_n(n) {}
    void passo(qint64 i);

private:
    const std::function<void(int)>& m_f;
    qint64 m_n;
    int m_ultimo = 0;
};

// --- The list as a table model ------------------------------------------------

class cModelloVariazione : public cModelloTabella<cRigaPrezzi>
{
public:
    // The mark of a row, as an int of SegnoRiga.
    static constexpr int RuoloSegno = Qt::UserRole + 1;

    explicit cModelloVariazione(QObject* parent = nullptr);

    // Tells the views that the rows changed (after a preview, a write or an
    // edit of the rows held through modifica/modificaTutte).
    void aggiornaTutto() { aggiornaTutte(); }
    void aggiornaRiga(int row) { aggiornata(row); }

    // Model column c shows list column c + 1. A sort orders numbers and
    // dates by value, texts by text, in the direction asked.
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // The text of a list column (1 to 17) as the list shows it.
    static QString testo(const cRigaPrezzi& r, int colonna);
};
