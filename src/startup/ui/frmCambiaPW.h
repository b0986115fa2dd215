#pragma once
// The password-change dialog ("Cambia password"): the old password, the new
// one and its confirmation. The new password (trimmed) must be at least 8
// characters without spaces; it is stored hashed in the option
// "Amministratore". A store that fails is shown and the dialog stays open:
// the old password is then still the valid one.

#include <QDialog>

class QLineEdit;
class QPushButton;
class cTextBox;

class frmCambiaPW : public QDialog
{
    Q_OBJECT
public:
    explicit frmCambiaPW(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void cmdOk_Click();

    QLineEdit* txtOld;
    QLineEdit* txtNewPw;
    QLineEdit* txtNewPw2;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;
    cTextBox* m_txtOld;
    cTextBox* m_txtNewPw;
    cTextBox* m_txtNewPw2;
    bool m_centrata = false;
};
