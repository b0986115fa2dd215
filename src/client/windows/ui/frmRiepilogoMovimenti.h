#pragma once
// "Riepilogo Movimenti di Magazzino": the till's sales of a period, one row
// per document line, filtered by document type, product, category, brand,
// group and operator, with the totals under the list and their print. A
// double-click on a line of the till's sale type hands that sale back to
// the bill window (lIDMovimento, lExtraProg, lIDDettaglio); "Chiudi" and
// Esc give -1 three times.
//
// Keys: F5 searches, F12 prints, Esc closes, F3 in a filter box searches.
// The opener owns the window: it calls startMe, reads the results and then
// deletes it.

#include "client/windows/bRiepilogoMovimenti.h"
#include "common/cModelloTabella.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

class CTextBox;

class frmRiepilogoMovimenti : public QDialog
{
    Q_OBJECT
public:
    explicit frmRiepilogoMovimenti(QWidget* parent = nullptr);
    ~frmRiepilogoMovimenti() override;

    // Shows the window modally over mForm; returns when it is hidden.
    void startMe(QWidget* mForm);

    // The results: the chosen line's document, sale sub-number and line.
    qint32 lIDMovimento = 0;
    qint32 lExtraProg = 0;
    qint32 lIDDettaglio = 0;

    void eseguiRicerca();
    void formattaLista();
    void clearFields();
    void raiseTxtTipoDocumento();
    void printReport();
    void cmdAction_Click(int index);
    void cmdEsci_Click();
    void cmdSfoglia_Click(int index);
    void lswElenco_DblClick();
    // The filters as the boxes hold them.
    FiltriRiepilogoVB filtri() const;

    QLineEdit *txtDataDa = nullptr, *txtDataA = nullptr;
    QLineEdit *txtTipoDocumento = nullptr, *txtProdotto = nullptr, *txtCategoria = nullptr, *txtMarca = nullptr,
              *txtGruppo = nullptr, *txtVenditore = nullptr;
    QLabel *lblTipoDocumento = nullptr, *lblProdotto = nullptr, *lblCategoria = nullptr, *lblMarca = nullptr,
           *lblGruppo = nullptr, *lblVenditore = nullptr;
    QPushButton* cmdSfoglia[8] = {};
    QPushButton* cmdAction[3] = {};
    QPushButton* cmdEsci = nullptr;
    QTableView* lswElenco = nullptr;
    cModelloTabella<RigaRiepilogoVB>* modello = nullptr;
    QLabel *lblTotImponibile = nullptr, *lblTotIVA = nullptr, *lblTotale = nullptr, *lblTOtQta = nullptr,
           *lblTotVendite = nullptr, *lblTotalePagato = nullptr, *lblTotaleNonPagato = nullptr;

    // What the last search left for the print.
    QString msFormulaSelezione;
    QString msFormule;
    bool m_bRicercaFatta = false; // a search completed in this opening

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    // One filter row: its search button's index, box, description label,
    // code lookup and search statement.
    struct FiltroRiga {
        int indice;
        QLineEdit* box;
        QLabel* etichetta;
        void (*valida)(QString&, QString&, qint32&);
        QString sqlSfoglia;
    };
    QList<FiltroRiga> righeFiltro() const;
    // The row of a box, or of a search button's index.
    std::optional<FiltroRiga> rigaFiltro(const QLineEdit* box, int index) const;
    // The filter box's lookup of a typed code (on leaving it).
    void esciFiltro(QLineEdit* box);
    void scriviTotali(const TotaliRiepilogoVB& t);

    QPointer<QWidget> mFormChiamante;
    QList<CTextBox*> m_wrapper;
};

}
