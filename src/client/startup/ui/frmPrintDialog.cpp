/*
 * Asks how a sale being closed should end and leaves the answer in iRetValue. Buttons and keys
 * share one path: the application-wide event filter turns the release of a known key into a click
 * on its button, and the click runs scegli, which stores the value and ends the modal loop opened
 * by startMe. Closing from the frame goes through the cancel button as well, so disabling that
 * button in startMe blocks the key, the click and the frame together.
 */
#include "frmPrintDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace client {

frmPrintDialog::frmPrintDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintDialog"));
    setWindowTitle(QStringLiteral("Richiesta messaggio stampa"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label8 = new QLabel(QStringLiteral("Selezionare l'azione desiderata..."), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont f = Label8->font();
    f.setBold(true);
    Label8->setFont(f);

    // Each button carries its own answer in its click handler, so the number passed here is the
    // one the caller reads back.
    auto pulsante = [this](const QString& nome, const QString& testo, QStyle::StandardPixmap icona, int valore) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(testo);
        b->setIcon(style()->standardIcon(icona));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumSize(130, 70);
        connect(b, &QToolButton::clicked, this, [this, valore] { scegli(valore); });
        return b;
    };
    cmdEsc = pulsante(QStringLiteral("cmdEsc"), QStringLiteral("C&HIUDI (F10)"), QStyle::SP_DialogCloseButton, 0);
    cmdAnnulla =
        pulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("&ANNULLA (ESC)"), QStyle::SP_DialogCancelButton, 3);
    cmdPrint = pulsante(QStringLiteral("cmdPrint"), QStringLiteral("S&TAMPA (F12)"), QStyle::SP_DialogSaveButton, 1);
    cmdSimula = pulsante(QStringLiteral("cmdSimula"), QStringLiteral("SIMULA STAMPA (F5)"),
                         QStyle::SP_FileDialogContentsView, 2);
    setTabOrder(cmdEsc, cmdAnnulla);
    setTabOrder(cmdAnnulla, cmdPrint);
    setTabOrder(cmdPrint, cmdSimula);

    auto* bottoni = new QHBoxLayout;
    for (QToolButton* b : {cmdEsc, cmdAnnulla, cmdPrint, cmdSimula})
        bottoni->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label8);
    l->addSpacing(8);
    l->addLayout(bottoni);

    // The window sees the keys before its buttons.
    qApp->installEventFilter(this);
}

frmPrintDialog::~frmPrintDialog()
{
    qApp->removeEventFilter(this);
}

void frmPrintDialog::startMe(bool bSaved)
{
    // A saved sale cannot be cancelled any more.
    cmdAnnulla->setEnabled(!bSaved);
    // The focus starts on the button that closes without printing, so the space bar gives answer
    // 0.
    cmdEsc->setFocus();
    exec();
}

void frmPrintDialog::scegli(int iValore)
{
    // QDialog::done is called directly and does not pass through reject, so a cancel that began
    // there is not entered twice.
    iRetValue = iValore;
    QDialog::done(iValore);
}

void frmPrintDialog::reject()
{
    // With the button disabled nothing happens and the dialog stays open until one of the other
    // three answers is given.
    if (cmdAnnulla->isEnabled())
        cmdAnnulla->click();
}

QToolButton* frmPrintDialog::pulsantePer(int tasto) const
{
    switch (tasto) {
    case Qt::Key_Escape: return cmdAnnulla;
    case Qt::Key_F10: return cmdEsc;
    case Qt::Key_F12: return cmdPrint;
    case Qt::Key_F5: return cmdSimula;
    default: return nullptr;
    }
}

bool frmPrintDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole program: those for other windows, for objects that
    // are not widgets, or arriving while the dialog is hidden must go on untouched.
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & ~Qt::KeypadModifier)
        return false;
    QToolButton* b = pulsantePer(k->key());
    if (!b)
        return false;
    // Accepting the override stops Qt from treating the key as a shortcut, so it comes back as a
    // plain press and release.
    if (t == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // The key goes down unseen by the buttons and acts on release; a
    // disabled button's key does nothing, as the button cannot.
    if (t == QEvent::KeyRelease && !k->isAutoRepeat() && b->isEnabled())
        b->click();
    return true;
}

}
