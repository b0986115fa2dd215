/*
 * Builds the login window in code and turns the user's answer into public members that the caller
 * reads afterwards. Confirming copies the typed text and accepts; every other way out runs through
 * the overridden reject, which raises the cancel flag first. The server-settings button leaves
 * this window open and only records that it was used. The password is not checked here: that is
 * left to whoever opened the dialog.
 */
#include "frmPw.h"

#include "frmOptionServer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmPw::frmPw(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPw"));
    setWindowTitle(QStringLiteral("Accesso a Quarnelo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* fra = new QGroupBox(QStringLiteral("Accesso"), this);
    fra->setObjectName(QStringLiteral("fraAccesso"));
    auto* img = new QLabel(fra);
    img->setObjectName(QStringLiteral("imgChiave"));
    img->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    img->setAlignment(Qt::AlignTop);
    auto* lblTesto = new QLabel(QStringLiteral("Inserire la password di accesso"), fra);
    auto* lblPassword = new QLabel(QStringLiteral("Password"), fra);
    txtPassword = new QLineEdit(fra);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, shown in place of the style's own mask character.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtPassword->setMinimumWidth(200);
    lblPassword->setBuddy(txtPassword);

    auto* riga = new QHBoxLayout;
    riga->addWidget(lblPassword);
    riga->addWidget(txtPassword, 1);
    auto* destra = new QVBoxLayout;
    destra->addWidget(lblTesto);
    destra->addLayout(riga);
    auto* lf = new QHBoxLayout(fra);
    lf->addWidget(img);
    lf->addSpacing(8);
    lf->addLayout(destra, 1);

    cmdAdvanced = new QPushButton(QStringLiteral("Opzioni"), this);
    cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter for
    // itself. Switching that off here and on "Annulla" keeps Enter on "OK".
    cmdAdvanced->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* lb = new QHBoxLayout;
    lb->addWidget(cmdAdvanced);
    lb->addStretch();
    lb->addWidget(cmdOK);
    lb->addWidget(cmdAnnulla);

    auto* l = new QVBoxLayout(this);
    l->addWidget(fra);
    l->addLayout(lb);
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmPw::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPw::reject);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmPw::cmdAdvanced_Click);
    txtPassword->setFocus();
}

void frmPw::cmdOK_Click()
{
    // Stored before accept(), because accept() ends exec() and the caller may read the member
    // straight after. The text is neither trimmed nor tested for being empty.
    sPassword = txtPassword->text();
    accept();
}

void frmPw::reject()
{
    // "Annulla", Esc and the window's close button alike.
    bCancel = true;
    QDialog::reject();
}

void frmPw::cmdAdvanced_Click()
{
    {
        // The inner block destroys the settings dialog before the flag is set and the focus goes
        // back to the password box.
        frmOptionServer f;
        f.startMe(true, nullptr);
    }
    bOptChanged = true;
    txtPassword->setFocus();
}
