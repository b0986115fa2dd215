#pragma once
// The quantity-range rules of one discount category, kept apart from any
// window: for each party (a supplier on the purchase side, a customer band on
// the sale side) a header row and its three ranges, each range with its
// values (three cascaded discounts, or one net price). The range windows show
// a model as a column of blocks, one block per party, and save it back; the
// model loads, checks and saves without a window.
//
// A block has a party (key above 0) or is empty (party and header -1); it
// has a stored header when its header key is above 0. Removing a block or
// giving it another party puts its stored header into the deletion list: the
// save deletes that header with its ranges and writes a new one.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The tables and texts of one kind of rule.
struct cTipoRegole {
    QString sTestata;     // header table (CatScAcquisto)
    QString sRighe;       // range table (CatScAcquistoSconti)
    QString sColTestata;  // the range table's reference to its header (FK_CatScAcquisto)
    QString sColParte;    // party column of the header (FK_Fornitore)
    QString sColOggetto;  // brand or product column of the header (FK_Marca)
    QStringList colValori; // value columns of a range (Sconto1..3 or Prezzo)
    bool bFasce = false;  // parties are customer bands (FasceClienti), else suppliers
    QString sMessaggioParte; // "Controllare i Range per il fornitore: "
    // Net prices (one value, shown with the DecimaliDopo decimals they are
    // typed with); else discounts with two decimals.
    bool bPrezzo = false;
    // Decimals a value of this kind is shown and kept with.
    int decimaliValori() const;
};

const cTipoRegole& regoleScontiAcquisto();
const cTipoRegole& regoleScontiVendita();
// The net prices of a category per product (FK_Prodotto, Null when saved
// without one): CatScProdAcquisto/CatScAcquistoProd per supplier,
// CatScProdVendita/CatScVenditaProd per customer band.
const cTipoRegole& regolePrezziAcquisto();
const cTipoRegole& regolePrezziVendita();

struct cRigaRange {
    QString sDa;          // lower bound, as the cell shows it
    QString sA;           // upper bound
    QStringList valori;   // values as the cells show them ("0,00")
};

struct cBloccoRange {
    qint32 idTestata = -1;
    qint32 idParte = -1;
    QString sCodice;      // supplier number or band code
    QString sNome;        // supplier name or band description
    std::array<cRigaRange, 3> righe;

    bool haParte() const { return idParte > 0; }
    // An empty block: ranges 1-10, 11-100, 101-1000, values "0,00".
    static cBloccoRange vuoto(int nValori);
};

class cModelloRange
{
public:
    explicit cModelloRange(const cTipoRegole& tipo);

    const cTipoRegole& tipo() const { return *m_tipo; }
    int nValori() const { return int(m_tipo->colValori.size()); }

    QList<cBloccoRange> blocchi;
    // Stored header keys to delete on the next save.
    QList<qint32> daEliminare;

    // Four empty blocks, no deletions.
    void svuota();
    // Loads the rules of the category and brand (or product; 0 or less: the
    // rules without one), ordered by header and lower bound: the stored
    // blocks, then empty ones up to four blocks and at least one empty block
    // after the stored ones. False when the query failed (already reported).
    bool carica(qint32 idCategoria, qint32 idOggetto, const QString& sOrigine);

    // The block holding the party, -1 when none.
    int trovaParte(qint32 idParte) const;
    // Gives the block a party; false (nothing changed) when the party is
    // already in the model, in this block too. A stored header goes into the
    // deletion list.
    bool assegnaParte(int iBlocco, qint32 idParte, const QString& sCodice, const QString& sNome);
    // Makes the block empty in its place; a stored header goes into the
    // deletion list.
    void rimuovi(int iBlocco);

    // The check of a block: "A" then "B" as 1 or 0. A: the block has no
    // party; B: its ranges are not sound (a lower bound other than the
    // previous upper bound plus 1, or a lower bound above its own upper
    // bound). The check stops at the first flag: "00", "10" or "01".
    QString checkRowIntegrity(int iBlocco) const;

private:
    const cTipoRegole* m_tipo;
};

// The outcome of a save.
struct cEsitoSalvataggio {
    bool ok = false;
    // The refusal to show (empty when a statement failed: the access object
    // has reported it).
    QString sMessaggio;
};

// Saves purchase and sale rules of the category and brand (or product) in
// one transaction: the deletion lists, then every block with a party, its
// header inserted when it has none stored, its ranges rewritten. A block
// whose ranges are not sound refuses the whole save (nothing written). On
// success the deletion lists are emptied.
cEsitoSalvataggio salvaRegole(const QList<cModelloRange*>& modelli, qint32 idCategoria, qint32 idOggetto,
                              const QString& sOrigine);

// The number a bound cell holds, read as it is written (not a number: 0).
double numeroCella(const QString& sTesto);
