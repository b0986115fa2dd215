#pragma once
// The operations of the line grid on the document model: adding a line
// from the line editor (merged into an identical one, rewritten, or
// inserted before the selected line), deleting a line with its components,
// copying and pasting whole lines, expanding a kit into its component lines
// and carrying a kit's changes over to them, and the grid's highlighting,
// showing of components and finding of rows. The window copies the line
// editor into a cDatiRiga, calls these and shows the model; questions and
// messages stay in the window. See docs/document-model.md.
//
// Rows are indices into cDocumento::righe (0 the first line, -1 none).

#include "documents/bPrezziRiga.h"
#include "documents/cDocumento.h"

#include <optional>

// What the line editor hands over when a line is added or rewritten.
struct cDatiRiga {
    qint32 lIdProdotto = 0;
    QString sMarca;
    QString sCodice;
    QString sDescrizione;
    qint32 lIdIva = 0;
    QString sCodIva;
    QString sDescIva;
    Decimale valoreIva;           // VAT rate, percent
    Decimale quantita;
    Currency prezzoNetto;         // full precision
    Decimale sconto1, sconto2, sconto3;
    Currency taglio = Currency::fromRaw(-Currency::kScale); // -1: no layer chosen
    bool bAggiungiPrima = false;  // "Aggiungi alla riga precedente"
    qint32 lIdUM = 0;
    QString sUM;
    Currency scontoNetto;         // discount amount per unit
    Currency ivaUnitaria;         // VAT per unit
    qint32 iElencoSpeciale = 0;
    Currency prezzoListino;
};

// The last line copied with "Copia Riga", shared by every document window
// of the program; empty until a line is copied.
extern std::optional<cRigaDocumento> gRigaCopiata;

class cRigheDocumento
{
public:
    explicit cRigheDocumento(cDocumento& doc) : m_doc(doc) {}

    // Where the next line added before the selected one goes; -1 for none
    // (then the selected line is the place).
    int lPosAggiunta = -1;
    // The row last deleted.
    int lRigaEliminata = -1;

    // A line from the editor: iRiga -1 adds it (or merges it into an
    // identical line), a row rewrites that row. A kit code expands into its
    // components (a new kit) or carries the change over to them (a
    // rewritten kit). Returns the row written, -1 when it failed (then the
    // lines are as they were). The totals are the caller's.
    int addElement(int iRiga, const cDatiRiga& d, const cContestoPrezzi& ctx);

    // The product of the line at iRiga changed: that line is deleted and
    // the new one takes its place. Returns the row written, -1 on failure.
    int sostituisciRiga(int iRiga, cDatiRiga d, const cContestoPrezzi& ctx);

    // The row of a live line identical to d (product, VAT key or none,
    // description, list price, the three discounts; never a code starting
    // with "/"): a component of kit iKit when bFiglio, otherwise a line that
    // is no component. -1 when none; quantitaTrovata receives its quantity.
    int controllaPresenzaElemento(const cDatiRiga& d, bool bFiglio, int iKit, Decimale& quantitaTrovata,
                                  qint32* lRidTrovato = nullptr) const;
    // The unchanged lines from the last up to iRiga become changed (their
    // position moves).
    void updateNextRow(int iRiga);

    // Deletes a line (state deleted, hidden) with the components of a kit,
    // marks the lines below as moved and recomputes the totals.
    void delProdotto(int iRiga);
    void delFigli(int iRiga);

    // The rows of the components of the kit line iKit (the component lines
    // right after it).
    QList<int> figli(int iKit) const;
    // Appends the component lines of the new (or merged) kit line iKit for
    // the quantity added, priced for the document with the editor's
    // discounts, and writes the kit's sums. False when the kit's bill of
    // materials could not be read (reported by the reader).
    bool getProdFigli(int iKit, const Decimale& quantita, const cDatiRiga& editor, const cContestoPrezzi& ctx);
    // A kit line's new quantity, discounts and amounts carried over to its
    // components: each component's quantity is its quantity per kit times
    // the kit's quantity; its taxable amount and VAT follow its own
    // quantity.
    void aggiornaQTFigli(int iKit, const Decimale& quantita);
    void aggiornaScontiFigli(int iKit, const Decimale& s1, const Decimale& s2, const Decimale& s3);
    void aggiornaStatisticheFigli(int iKit);

    // A line into gRigaCopiata; false for a component (nothing copied).
    bool copiaRiga(int iRiga);
    // The copied line added to this document; -1 when nothing was added.
    int incollaRiga(const cContestoPrezzi& ctx);
    // The question asked before pasting.
    static QString domandaIncolla(const cRigaDocumento& r);

    // Highlights a line: alone, or toggled among the others (Ctrl or Shift).
    void evidenziaRighe(int iRiga, bool bAggiungi);
    // Shows or hides the components of kit line iKit.
    void swapRoot(int iKit);
    // An empty line at iRiga; the lines from there move down.
    void spostaRighe(int iRiga);
    // The first row whose key ("DM_" and the stored key) is sKey; -1 none.
    int getRowByKey(const QString& sKey) const;

    // The line is a component of a kit (it names its kit line).
    static bool figlio(const cRigaDocumento& r);
    // The discounts as the grid shows them: "5,5+0+0".
    static QString testoSconti(const Decimale& s1, const Decimale& s2, const Decimale& s3);
    static bool codiceDistinta(const QString& sCodice);

private:
    cDocumento& m_doc;

    int scriviRiga(int iRiga, const cDatiRiga& d, const cContestoPrezzi& ctx, bool bFiglio, int iKit,
                   bool* bCreata);
    void inserisci(int iPos, const cRigaDocumento& r);
    bool appartiene(const cRigaDocumento& r, int iKit) const;
    int fineBlocco(int iKit) const;
    // The quantity per kit of the components of a loaded kit, once.
    void risolviQuantitaPerKit(int iKit);
};
