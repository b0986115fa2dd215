#pragma once
// "Modifica Scadenza": the date and amount of one instalment, shown with
// its counterpart, its journal entry and the entry's amount. The dialog
// reads and writes no table: the caller passes the texts, reads bCancel
// and the two edited texts after startMe returns, sets bScarica and closes
// it. It exists once in the program (instance()).
//
// The close box is refused while bScarica is false: the dialog is left
// through its two buttons only. Enter answers "Salva", Esc "Esci".
// "Salva" refuses an empty due date: the instalment would drop out of
// every list selected by due date.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class cTextBox;

class frmModificaScadenza : public QDialog
{
    Q_OBJECT
public:
    explicit frmModificaScadenza(QWidget* parent = nullptr);
    ~frmModificaScadenza() override;

    // The one dialog of the program, made at its first use.
    static frmModificaScadenza* instance();

    // Shows the texts and waits, modally, until a button hides the dialog.
    void startMe(const QString& sContropartita, const QString& sPrimaNota, const QString& sImporto,
                 const QString& sData, const QString& sImportoRata);
    void cmdSalva_Click();
    void cmdEsci_Click();
    // Closes the dialog for good (the caller sets bScarica first).
    void scarica();

    bool bCancel = false;
    bool bScarica = false;

    QLabel* lblContropartita;
    QLabel* lblPrimaNota;
    QLabel* lblImporto;
    QLineEdit* txtDataRata;
    QLineEdit* txtImportoRata;
    QPushButton* cmdSalva;
    QPushButton* cmdEsci;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    cTextBox* m_wData = nullptr;
    cTextBox* m_wImporto = nullptr;
};
