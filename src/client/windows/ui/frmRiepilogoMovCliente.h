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
#include "common/cModelloTabella.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

class CTextBox;

class frmRiepilogoMovCliente : public QDialog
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

    // The results: the chosen line's document, sale sub-number and line;
    // -1 when none was chosen.
    qint32 lIDMovimento = -1;
    qint32 lExtraProg = -1;
    qint32 lIDDettaglio = -1;

    void eseguiRicerca();
    void formattaLista();
    void clearFields();
    void printReport();
    void cmdAction_Click(int index);
    void cmdEsci_Click();
    void cmdSfoglia_Click(int index);
    void lswElenco_DblClick();
    // The filters as the fields hold them.
    FiltriRiepilogoCliente filtri() const;

    QLineEdit *txtDataDa = nullptr, *txtDataA = nullptr;
    QLineEdit *txtContropartita = nullptr, *txtProdotto = nullptr, *txtVenditore = nullptr;
    QLabel *lblContropartita = nullptr, *lblProdotto = nullptr, *lblVenditore = nullptr;
    QPushButton* cmdSfoglia[4] = {}; // 0 customer, 1 operator, 3 product
    QPushButton* cmdAction[3] = {};
    QPushButton* cmdEsci = nullptr;
    QTableView* lswElenco = nullptr;
    cModelloTabella<RigaRiepilogoCliente>* modello = nullptr;
    QLabel *lblTOtQta = nullptr, *lblTotImponibile = nullptr, *lblTotIVA = nullptr, *lblTOtale = nullptr;

    // What the last completed search left for the print.
    QString msFormulaSelezione;
    QString msFormule;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    // The look-up of a code field when it is left.
    void txtContropartita_LostFocus();
    void txtProdotto_LostFocus();
    void txtVenditore_LostFocus();
    void esciCampo(QLineEdit* box);
    void scriviTotali(const TotaliRiepilogoCliente& t);
    void allargaColonne();

    QPointer<QWidget> mFormChiamante;
    QList<CTextBox*> m_wrapper;
    bool m_bRicercaFatta = false; // a search completed in this opening
};

} // namespace client
