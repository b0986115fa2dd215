#pragma once
// The login dialog of the back office ("Accesso a Quarnelo"). It hides
// itself when the user answers, so that the start-up reads sPassword,
// bCancel and bOptChanged before destroying it. "Opzioni" opens the
// server-settings dialog; once it has been opened the start-up reads the
// server settings again, saved or not. Closing the window from its frame
// counts as "Annulla".

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmPw : public QDialog
{
    Q_OBJECT
public:
    explicit frmPw(QWidget* parent = nullptr);

    // The password box's text, as typed, when "OK" was pressed.
    QString sPassword;
    // True after "Annulla" (or closing the window).
    bool bCancel = false;
    // True once the server-settings dialog has been opened from here.
    bool bOptChanged = false;

    void reject() override;

private:
    void cmdOK_Click();
    void cmdAdvanced_Click();

    QLineEdit* txtPassword;
    QPushButton* cmdAdvanced;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
};
