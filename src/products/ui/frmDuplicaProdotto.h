#pragma once
// The assisted duplication of the product card: up to ten variants of the
// product the card shows, each the card's product with the code followed by
// a suffix and the description followed by a blank and the suffix, saved
// through the card's own checks and save. With "Aggiorna Prodotto Origine"
// the first ticked variant is written onto the product itself (keeping its
// barcode); every other variant is a new product with a barcode generated
// from the clock (year to minute, then 60 + its place among the ticked
// ones, then the check digit; saving takes the next free value on a clash).
//
// Variants whose code would pass 20 characters or whose description 255 are
// refused before anything is written. The end message tells how many
// variants were made and names those that were not.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmProdotto;

class frmDuplicaProdotto : public QDialog
{
    Q_OBJECT
public:
    explicit frmDuplicaProdotto(QWidget* parent = nullptr);

    // Takes the card's code and description as the base of every variant
    // and shows the dialog modally; returns when it is closed.
    void startMe(frmProdotto* m_FrmProdotto);

    QLineEdit* txtCodice;
    QLineEdit* txtVariante[10];
    QCheckBox* chkVariante[10];
    QCheckBox* chkSavePrd;
    QCheckBox* chkChiediConferma;
    QProgressBar* pgbMain;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // OK: the question (when "Chiedi Conferma" is ticked), the run, and the
    // two boxes stored in the settings. Public for the tests' sake of
    // pressing it without the event loop of the modal dialog.
    void cmdOK_Click();
    // Fills the dialog from the card without showing it.
    void prepara(frmProdotto* m_FrmProdotto);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void eseguiDuplicazione();

    frmProdotto* m_FrmProdotto = nullptr;
};

namespace prodotti {
// A variant's code and description: the base code followed by the suffix,
// the base description, one blank and the suffix.
QString codiceVariante(const QString& sCodice, const QString& sSuffisso);
QString descrizioneVariante(const QString& sDescrizione, const QString& sSuffisso);
} // namespace prodotti
