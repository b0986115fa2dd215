#pragma once
// "Variazione Prezzi Prodotti": the prices of many products changed at
// once. The filter selects enabled products with a brand (code, barcode or
// extra code; description; category, brand and group look-ups; date of last
// change with an operator); the list shows their six prices, list-price
// date and stock; prices are changed by hand in the list or by a preview
// that applies an amount or a percentage to ticked columns; the definitive
// write stores the changed rows in one transaction. The list is the only
// working store until then (pricing/bVariazionePrezzi.h holds the rows and
// all the arithmetic).
//
// Row marks: grey, changed and not yet written; pale yellow, changed today;
// none otherwise. A double click on "Codice" opens the product card. Keys:
// F5 runs the search, F3 in a look-up field opens its search, Esc closes
// the window (while a cell is being edited it cancels that edit only).
//
// One shared window: apriVariazionePrezziProdotti shows the open one.

#include "pricing/bVariazionePrezzi.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class cLegameCodice;
class cTextBox;

class frmDataProdotti : public QWidget
{
    Q_OBJECT
public:
    explicit frmDataProdotti(QMdiArea* mdi = nullptr);
    ~frmDataProdotti() override;

    // Shows the window (not modal).
    void startMe();

    void eseguiRicerca();
    void eseguiAnteprima();
    void eseguiDefinitivo();
    // "Nuova ricerca": empties the filter and the list.
    void nuovaRicerca();

    // Row marks (rows from 0, in the list's order).
    void setRowChanged(int row);
    void setRowUnchanged(int row);
    void setRowToday(int row);
    bool rowChanged(int row) const;

    // Opens the editing box over a cell (list columns 5 to 11); sCarattere,
    // when given, replaces the cell's text as if typed. False when the
    // column is not editable.
    bool modificaCella(int row, int colonna, const QString& sCarattere = QString());
    // Accepts the editing box (false, with the message, when it is empty).
    bool accettaModifica();
    void annullaModifica();
    bool inModifica() const;

    // The search of the look-ups: the chosen key, 0 when cancelled. Default:
    // the search dialog.
    std::function<qint32(const QString& sSql)> cerca;

    cModelloVariazione* modello() const { return m_modello; }

    // Filter
    QLineEdit* txtCodice;
    QLineEdit* txtDescrizione;
    QLineEdit* txtCategoria;
    QLabel* lblCategoria;
    QLineEdit* txtMarca;
    QLabel* lblMarca;
    QLineEdit* txtGruppo;
    QLabel* lblGruppo;
    QComboBox* cmbOpData;
    QLineEdit* txtDataUM;
    QPushButton* cmdSfoglia[3];
    QPushButton* cmdAction[4];
    // Bulk change
    QLineEdit* txtValore;
    QRadioButton* optPerc;
    QRadioButton* optEuro;
    QComboBox* cmbSegno;
    QCheckBox* chkPAcquisto;
    QCheckBox* chkPVendita;
    QCheckBox* chkListino2;
    QCheckBox* chkListino3;
    QCheckBox* chkListino4;
    QCheckBox* chkListinoRif;
    QCheckBox* chkVariaDataListino;
    QLineEdit* txtDataListino;
    // List
    QTableView* lswElenco;
    QLineEdit* txtGrid;
    QLabel* lblTotRighe;
    QProgressBar* pgBar;

    // The look-up keys (tags): -1 empty, 0 a code that does not exist.
    qint32 idCategoria() const { return m_id[0]; }
    qint32 idMarca() const { return m_id[1]; }
    qint32 idGruppo() const { return m_id[2]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostra();
    cFiltroProdotti filtro() const;
    bool esciDaLookup(int i);
    void cercaLookup(int i);
    void ordina(int column);
    void avanzamento(int pct);
    void spostaCella(int dr, int dc);
    void nascondiBox();

    QPointer<QMdiArea> m_mdi;
    cModelloVariazione* m_modello;
    cTextBox* m_wGrid;
    QLineEdit* m_lookup[3];
    QLabel* m_lblLookup[3];
    qint32 m_id[3] = {-1, -1, -1};
    cLegameCodice* m_legami[3] = {};
    // The direction of the next sort per column: false ascending.
    QList<bool> m_ordineDesc;
    int m_rigaModifica = -1;
    int m_colModifica = -1;
    bool m_bAccettando = false;
    bool m_bMostrato = false;
};

// The main window's "&Variazione Prezzi Prodotti"
// (mnuVariazionePrezziProdotti): the one shared window.
frmDataProdotti* apriVariazionePrezziProdotti(QMdiArea* mdi = nullptr);
