#pragma once
// The change calculator of the till: a small modal touch window that shows
// the sale's total, takes what the customer hands over (on-screen keypad or
// keyboard) and shows the change, green when it is enough, red when not.
// The total may be corrected here: when the window closes, however it is
// closed, it hands its total back once through evtTotaleVendita, before
// startMe returns. It writes nothing to the database.
//
//   frmPagamento f(this);
//   connect(&f, &frmPagamento::evtTotaleVendita, this, [](Currency c) { ... });
//   f.startMe(totale);

#include "platform/Currency.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class CTastierino;
class CTextBox;

class frmPagamento : public QDialog
{
    Q_OBJECT
public:
    explicit frmPagamento(QWidget* parent = nullptr);
    ~frmPagamento() override;

    // Writes the total (2 decimals) and shows the window modally; returns
    // once it has closed and handed its total back.
    void startMe(Currency curTotaleVendita);
    // The change for the amounts typed, into lblResto (run when Enter is
    // released in an amount field, and by the keypad's Enter).
    void calcolaResto();

    QLineEdit* txtTotale = nullptr;
    QLineEdit* txtPagato = nullptr;
    QLabel* lblResto = nullptr;
    QPushButton* cmdEsci = nullptr;
    // The keypad; each key sends its Tag to the keypad object.
    std::array<QPushButton*, 16> tasto{};

Q_SIGNALS:
    // The total of the window, once, while it closes.
    void evtTotaleVendita(Currency curTotale);

public Q_SLOTS:
    // Esc, the frame's close and cmdEsci all end here.
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void Form_Load();
    void Form_Unload();
    void tasto_Click(int index);

    CTastierino* mCTastierino = nullptr;
    CTextBox* mCTxtPagato = nullptr;
    CTextBox* mCTxtTotale = nullptr;
    Currency m_totaleApertura;
    bool m_bScaricata = false;
    // Enter was pressed in an amount field: its release computes the change
    // wherever the focus went meanwhile.
    bool m_bInvioInCampo = false;
};

} // namespace client
