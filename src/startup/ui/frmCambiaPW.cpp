/*
 * Replaces the administrator password once the old one has been proved. The constructor builds
 * three masked boxes and leads both the OK button and Enter in the confirmation box to
 * cmdOk_Click. That method checks the old password, then that the two new entries match, then
 * their length and spaces, and only then stores. Each refusal shows a message, puts the focus on
 * the box to correct and leaves the dialog open; only a successful store reaches accept().
 */
#include "frmCambiaPW.h"

#include "common/bErrori.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "startup/bPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kModulo = QStringLiteral("frmCambiaPW");

QLineEdit* casella(QWidget* parent, const char* nome)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, so typed text shows as a row of * whatever mask
    // the style would use.
    t->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    t->setMinimumWidth(200);
    return t;
}
}

frmCambiaPW::frmCambiaPW(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Cambia password"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgChiave"));
    img->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    img->setAlignment(Qt::AlignTop);

    txtOld = casella(this, "txtOld");
    txtNewPw = casella(this, "txtNewPw");
    txtNewPw2 = casella(this, "txtNewPw2");
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Vecchia Password"), this), 0, 0);
    g->addWidget(txtOld, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nuova Password"), this), 1, 0);
    g->addWidget(txtNewPw, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Conferma nuova"), this), 2, 0);
    g->addWidget(txtNewPw2, 2, 1);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // With auto-default off, QDialog does not click this button when Enter is pressed in a box, so
    // Enter in the first two boxes can move on instead of submitting.
    cmdOk->setAutoDefault(false);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(cmdOk);
    lb->addWidget(cmdAnnulla);

    auto* alto = new QHBoxLayout;
    alto->addWidget(img);
    alto->addSpacing(8);
    alto->addLayout(g, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(alto);
    l->addLayout(lb);
    // The window keeps to the layout's size hint and cannot be resized by the user.
    l->setSizeConstraint(QLayout::SetFixedSize);

    // The three boxes behave as every field of the back office (Enter and
    // the arrows move on); the wrappers go with the window.
    m_txtOld = new cTextBox(this);
    m_txtOld->setTextBoxRef(txtOld);
    m_txtNewPw = new cTextBox(this);
    m_txtNewPw->setTextBoxRef(txtNewPw);
    m_txtNewPw2 = new cTextBox(this);
    m_txtNewPw2->setTextBoxRef(txtNewPw2);
    // Installed after the wrapper, so it sees Enter first: in the
    // confirmation box Enter confirms the change.
    txtNewPw2->installEventFilter(this);

    connect(cmdOk, &QPushButton::clicked, this, &frmCambiaPW::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCambiaPW::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event can come more than once. The flag limits the centring and the first focus to
    // the first one, so a later show does not move a window the user has placed.
    if (!m_centrata) {
        m_centrata = true;
        int lOffset = -1;
        CenterForm(this, lOffset);
        setFocusSafe(txtOld);
    }
}

bool frmCambiaPW::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNewPw2 && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad; both confirm.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            try {
                cmdOk_Click();
            } catch (...) {
                segnalaEccezione(kModulo, QStringLiteral("txtNewPw2_KeyPress"));
            }
            // Returning true consumes the key press, so neither the wrapper nor the line edit acts
            // on the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCambiaPW::cmdOk_Click()
{
    try {
        // The old password is compared as typed, while the new one is trimmed below.
        if (!controllaPasswordAmministratore(txtOld->text())) {
            MsgBox(QStringLiteral("Attenzione la password di accesso inserita non è corretta!\n"
                                  "Accertarsi di averla digitata correttamente e riprovare!"),
                   MsgButtons::Ok, MsgIcon::Critical);
            setFocusSafe(txtOld);
            return;
        }
        // Both entries are trimmed before the comparison, so an outer space in just one of them is
        // not a difference: " segreta12" and "segreta12" match.
        const QString nuova = trimSpazi(txtNewPw->text());
        const QString conferma = trimSpazi(txtNewPw2->text());
        if (nuova != conferma) {
            MsgBox(QStringLiteral("Attenzione le password inserite non coincidono.\n"
                                  "Digitare la stessa password in entrambe le caselle di testo"),
                   MsgButtons::Ok, MsgIcon::Critical);
            setFocusSafe(txtNewPw);
            return;
        }
        // The text is already trimmed, so a space found here is an inner one. "abcd 1234" has 9
        // characters but is refused for its space, "abcdefg" for having only 7.
        if (nuova.size() < 8 || nuova.contains(u' ')) {
            MsgBox(QStringLiteral("Attenzione la nuova password deve essere:\n- Non meno di 8 caratteri\n- Senza spazi"),
                   MsgButtons::Ok, MsgIcon::Critical);
            setFocusSafe(txtNewPw);
            return;
        }
        if (!salvaPasswordAmministratore(nuova)) {
            // The failure itself was reported by the access object; the old
            // password is still the valid one, so the change is not confirmed.
            MsgBox(QStringLiteral("Attenzione la nuova password non è stata salvata.\n"
                                  "La password di accesso resta quella precedente."),
                   MsgButtons::Ok, MsgIcon::Critical);
            setFocusSafe(txtNewPw);
            return;
        }
        MsgBox(QStringLiteral("Password modificata!"), MsgButtons::Ok, MsgIcon::Information);
        accept();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdOk_Click"));
    }
}
