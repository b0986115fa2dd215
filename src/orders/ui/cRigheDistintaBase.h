#pragma once
// The component lines of the bill-of-materials card: the list lswElenco,
// the edit row below it with its three line commands (apply, new line,
// delete) and the totals bar. The card puts this panel in its body, fills
// the edit row's code fields from its lookups (keys in the fields' "Tag"
// property) and loads and saves the rows through righe().
//
// The list is a view of the rows: every command changes righe() and then
// redraws the list from it. The line commands never mark the card changed.

#include "orders/cRigheDistinta.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cListView;
class cTextBox;

class cRigheDistintaBase : public QWidget
{
    Q_OBJECT
public:
    explicit cRigheDistintaBase(QWidget* parent = nullptr);

    cRigheDistinta& righe() { return m_righe; }
    const cRigheDistinta& righe() const { return m_righe; }

    // Prepares the list's fourteen columns and removes every row.
    void formattaLista();
    // Redraws the list from righe() (after the card's loader filled them).
    void aggiornaLista();
    // The three line commands: 0 apply, 1 new line, 2 delete.
    void cmdAction_Click(int Index);
    void addElement();
    bool controllaElemento();
    void calcolaTotali();
    void delProdotto();
    // Clears the edit row; the list and the focus stay as they are.
    void pulisciRiga();
    // Loads the selected row into the edit row (restoring it first when
    // deleted and the user agrees).
    void lswElenco_DblClick();

    // The selected row's 1-based index, 0 when none is selected.
    int rigaSelezionata() const;
    void selezionaRiga(int iIndice);

    // The controls, named as the card names them.
    cListView* lswElenco = nullptr;
    QLabel* lblPos = nullptr;
    QLineEdit* txtProdotto = nullptr;
    QLineEdit* txtDescProdotto = nullptr;
    QLineEdit* txtIva = nullptr;
    QLabel* lblIva = nullptr;
    QLabel* lblUM = nullptr;
    QLineEdit* txtQuantita = nullptr;
    QWidget* pctPrezzo = nullptr;
    QLineEdit* txtPrezzo = nullptr;
    QCheckBox* chkAddPrev = nullptr;
    std::array<QPushButton*, 3> cmdAction{};
    QLabel* lblTotaleImponibile = nullptr;
    QLabel* lblTotaleIva = nullptr;
    QLabel* lblTotaleImporto = nullptr;

private:
    void costruisci();
    cValoriRigaDistinta valoriRiga() const;
    void disegnaRiga(int iIndice);

    cRigheDistinta m_righe;
    cTextBox* m_wQuantita = nullptr;
    cTextBox* m_wPrezzo = nullptr;
};
