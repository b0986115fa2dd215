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
#include "client/windows/ui/cRiepilogoVB.h"
#include "common/cModelloTabella.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class frmRiepilogoMovimenti : public cRiepilogoVB
{
    Q_OBJECT
public:
    explicit frmRiepilogoMovimenti(QWidget* parent = nullptr);
    ~frmRiepilogoMovimenti() override;

    // Shows the window modally over mForm; returns when it is hidden.
    void startMe(QWidget* mForm);

    // The results (lIDMovimento, lExtraProg, lIDDettaglio) are 0 until a
    // line is chosen.
    void eseguiRicerca() override;
    void formattaLista() override;
    void clearFields() override;
    void raiseTxtTipoDocumento();
    void printReport() override;
    void cmdSfoglia_Click(int index) override;
    void lswElenco_DblClick() override;
    // The filters as the boxes hold them.
    FiltriRiepilogoVB filtri() const;

    QLineEdit *txtTipoDocumento = nullptr, *txtProdotto = nullptr, *txtCategoria = nullptr, *txtMarca = nullptr,
              *txtGruppo = nullptr, *txtVenditore = nullptr;
    QLabel *lblTipoDocumento = nullptr, *lblProdotto = nullptr, *lblCategoria = nullptr, *lblMarca = nullptr,
           *lblGruppo = nullptr, *lblVenditore = nullptr;
    QPushButton* cmdSfoglia[8] = {};
    cModelloTabella<RigaRiepilogoVB>* modello = nullptr;
    QLabel *lblTotImponibile = nullptr, *lblTotIVA = nullptr, *lblTotale = nullptr, *lblTOtQta = nullptr,
           *lblTotVendite = nullptr, *lblTotalePagato = nullptr, *lblTotaleNonPagato = nullptr;

protected:
    // "Nuova ricerca" comes back to the till's sale type.
    void nuovaRicerca() override;
    std::optional<BoxCodice> boxCodice(const QLineEdit* box) const override;
    void esciBox(QLineEdit* box) override;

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
    void scriviTotali(const TotaliRiepilogoVB& t);
};

}
