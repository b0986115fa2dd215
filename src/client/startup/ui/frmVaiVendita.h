#pragma once
// The cashier names a past counter sale to open: by its number and
// sub-number within a year, or by its date. The dialog only collects the
// four values: once it has hidden itself the caller reads the texts of
// txtData, txtProg, txtSottoProg and txtAnno (all four empty after
// "leave"). Built for the touch screen: its keypad types into the box that
// has the focus, and its buttons never take the focus from that box.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace client {

class CTextBox;

class frmVaiVendita : public QDialog
{
    Q_OBJECT
public:
    explicit frmVaiVendita(QWidget* parent = nullptr);

    QLineEdit* txtProg;
    QLineEdit* txtSottoProg;
    QLineEdit* txtData;
    QLineEdit* txtAnno;
    // The wrapper of the box of this dialog that last had the focus.
    CTextBox* mCurTxt = nullptr;

public Q_SLOTS:
    // Closing from the frame is leaving.
    void reject() override;

private:
    void statoIniziale();
    void conferma();
    void esci();
    void cancellaUltimo();
    void prossimoCampo();
    void tasto(const QString& sCaption);
    CTextBox* avvolgi(QLineEdit* box, int iTipo);

    QPushButton* cmdFiltro;
    QPushButton* cmdEsci;
    QPushButton* cmdInvio;
    QPushButton* cmdDel;
    QPushButton* cmdCE;
};

}
