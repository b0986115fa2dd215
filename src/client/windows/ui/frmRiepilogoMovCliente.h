#pragma once
// "Riepilogo Movimenti di Magazzino per Cliente": a customer's document
// lines of a period, optionally of one product and one operator, with the
// totals the cashier quotes and their print. A double-click on a counter
// sale's line hands it back to the bill window (lIDMovimento, lExtraProg,
// lIDDettaglio); "Chiudi" and Esc give -1 three times.
//
// Keys: F5 searches, F12 prints, Esc closes, whatever has the focus; F3 in
// a code field opens its search. Nothing is kept between openings: the
// opener owns the window, calls startMe, reads the results and then
// deletes it.

#include "client/windows/bRiepilogoMovCliente.h"
#include "client/windows/ui/cRiepilogoVB.h"
#include "common/cModelloTabella.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class frmRiepilogoMovCliente : public cRiepilogoVB
{
    Q_OBJECT
public:
    explicit frmRiepilogoMovCliente(QWidget* parent = nullptr);
    ~frmRiepilogoMovCliente() override;

    // Shows the window modally over mForm for customer lIDContropartita;
    // returns when it is hidden.
    void startMe(qint32 lIDContropartita, QWidget* mForm);
    // The opening steps of startMe without showing the window: the
    // customer found by key, the current month, an empty list.
    void carica(qint32 lIDContropartita, QWidget* mForm);

    // The results (lIDMovimento, lExtraProg, lIDDettaglio) are -1 when none
    // was chosen.
    void eseguiRicerca() override;
    void formattaLista() override;
    void clearFields() override;
    void printReport() override;
    void cmdSfoglia_Click(int index) override;
    void lswElenco_DblClick() override;
    // The filters as the fields hold them.
    FiltriRiepilogoCliente filtri() const;

    QLineEdit *txtContropartita = nullptr, *txtProdotto = nullptr, *txtVenditore = nullptr;
    QLabel *lblContropartita = nullptr, *lblProdotto = nullptr, *lblVenditore = nullptr;
    QPushButton* cmdSfoglia[4] = {}; // 0 customer, 1 operator, 3 product
    cModelloTabella<RigaRiepilogoCliente>* modello = nullptr;
    QLabel *lblTOtQta = nullptr, *lblTotImponibile = nullptr, *lblTotIVA = nullptr, *lblTOtale = nullptr;

protected:
    std::optional<BoxCodice> boxCodice(const QLineEdit* box) const override;
    void esciBox(QLineEdit* box) override;

private:
    void costruisci();
    void setClassReferences();
    // The look-up of a code field when it is left.
    void txtContropartita_LostFocus();
    void esciCampo(QLineEdit* box);
    void scriviTotali(const TotaliRiepilogoCliente& t);
    void allargaColonne();
};

} // namespace client
