#pragma once
// The component lines of a bill of materials between loading and saving.
//
// The list of the bill-of-materials card shows these rows and holds nothing
// else: each row carries the values exactly as the list shows them
// (quantity and price rounded to the program's decimals, the VAT percentage
// to 2, a loaded amount to 2) and its state for the save:
//   "" or "0"  stored line, unchanged     -> nothing
//   "1"        new line, not stored yet    -> insert
//   "2"        stored line changed/moved   -> update by RID
//   "3"        line marked deleted         -> delete by RID (nothing if new)
// A deleted row keeps its place until the list is reloaded; it is left out
// of the totals and never receives a merged line.
//
// Rows are addressed by their 1-based index (their position, stored as Pos).

#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <optional>

// The values of the edit row, as its fields hold them.
struct cValoriRigaDistinta {
    QString sCodice;          // product code
    qint32 lIdProdotto = 0;   // Prodotti key
    QString sDescrizione;
    qint32 lIdIva = 0;        // Iva key
    QString sCodIva;
    QString sDescIva;
    Currency cPercentualeIva; // VAT percentage
    Currency cQuantita;
    qint32 lIdUM = -1;        // UnitaMisura key, -1 for no unit
    QString sUM;
    Currency cPrezzo;
};

// One row of the list.
struct cRigaDistinta : cValoriRigaDistinta {
    Currency cImporto;         // amount including VAT, as shown
    int iDecimaliImporto = 2;  // the program's decimals when applied in the editor, 2 when loaded
    QString sGestione;         // row state, see above
    qint32 lRid = 0;           // DistintaBaseDettagli key, 0 for a line never stored
    QString sChiave;           // the list's row key: "DD_" + RID for a loaded row, empty otherwise

    bool eliminata() const { return sGestione == QLatin1String("3"); }
};

struct cTotaliDistinta {
    Currency cImponibile;
    Currency cIva;
    Currency cTotale;
};

class cRigheDistinta
{
public:
    // The list's columns.
    enum Colonna {
        CO = 0, ID, DS, II, CI, DI, VS, QT, IDUM, UM, PZ, IM, GS, RD, NumeroColonne
    };
    struct DescrizioneColonna {
        const char* intestazione;
        const char* chiave;
        int larghezzaTwips; // 0: hidden, data only
        bool aDestra;
    };
    static const DescrizioneColonna& colonna(int iColonna);

    // iDecimali: the decimals of quantities, prices and applied amounts
    // (DecimaliDopo).
    explicit cRigheDistinta(int iDecimali = 2);

    int decimali() const { return m_iDecimali; }
    void setDecimali(int iDecimali);

    // Prepares the list (its columns are in place) and removes every row.
    void formattaLista();
    bool preparata() const { return m_bPreparata; }

    int count() const { return int(m_righe.size()); }
    // Row by 1-based index.
    const cRigaDistinta& riga(int iIndice) const;
    const QList<cRigaDistinta>& righe() const { return m_righe; }
    // The cell's text as the list shows it.
    QString testo(int iIndice, int iColonna) const;

    // A row read from the stored lines: state empty, amount with 2 decimals.
    void aggiungiRigaCaricata(const cValoriRigaDistinta& v, Currency cImporto, qint32 lRid);

    // Index of the last row that is not deleted and has the same product
    // key, VAT key and shown price as the edit row, -1 when none; its
    // quantity goes to cQuantita (untouched when none).
    int controllaPresenzaElemento(const cValoriRigaDistinta& v, Currency& cQuantita) const;
    // Rows from the last back to iPosizione that are unchanged ("" or "0")
    // become "2": a line inserted at iPosizione moves them down.
    void updateNextRow(int iPosizione);

    // Applies the edit row. iPosizione is the position label: negative for
    // a new line (merged into an identical row when there is one), else the
    // index of the row being changed. With bAggiungiPrima and rows in the
    // list, a new line goes before iSelezionata (0: no selection, then it
    // goes at the end). Returns the index written, -1 when the position
    // names no row.
    int applica(const cValoriRigaDistinta& v, int iPosizione, bool bAggiungiPrima, int iSelezionata);

    // Marks the row deleted ("3").
    void elimina(int iIndice);
    // Puts a deleted row back: "0" when stored, "1" when never stored.
    void ripristina(int iIndice);

    // The totals of the rows not deleted; none before formattaLista.
    std::optional<cTotaliDistinta> calcolaTotali() const;

    // quantity x price x (1 + percentage / 100), exact, rounded to iDecimali.
    // A value in the amount pattern with iDecimali decimals ("1.234,50").
    static QString formatta(Currency c, int iDecimali);
    static Currency importoRiga(Currency cQuantita, Currency cPrezzo, Currency cPercentuale, int iDecimali);

private:
    Currency arrotonda(Currency c) const;
    cRigaDistinta daValori(const cValoriRigaDistinta& v, Currency cQuantita) const;
    void controllaIndice(int iIndice) const;

    int m_iDecimali = 2;
    bool m_bPreparata = false;
    QList<cRigaDistinta> m_righe;
};
