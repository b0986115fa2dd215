/*
 * Asks for one code in a modal dialog and leaves the answer in sCodice. From construction to
 * destruction the object filters the events of the whole application, and while it is visible it
 * turns the reader's prefix into a move of the focus to the box. startMe blocks in exec until
 * accept or reject has set sCodice and ended the dialog; closeEvent refuses every other close
 * until the caller sets bCanUnload.
 */
#include "frmCodiceVenditore.h"

#include "common/bGlobali.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace client {

frmCodiceVenditore::frmCodiceVenditore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodiceVenditore"));
    setWindowTitle(QStringLiteral("Inserire il Codice  Operatore"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label = new QLabel(QStringLiteral("Utilizzare il lettore di codice a barre"), this);
    Label->setObjectName(QStringLiteral("Label"));
    txtCodice = new QLineEdit(this);
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    QFont f = txtCodice->font();
    f.setPointSize(f.pointSize() + 4);
    txtCodice->setFont(f);
    txtCodice->setMinimumWidth(300);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Otherwise Annulla would become the default button while it has the focus, and Enter would
    // cancel instead of confirming.
    cmdAnnulla->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmCodiceVenditore::accept);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmCodiceVenditore::reject);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(cmdOK);
    bottoni->addWidget(cmdAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label);
    l->addWidget(txtCodice);
    l->addLayout(bottoni);

    // The window sees every typed character first.
    qApp->installEventFilter(this);
}

frmCodiceVenditore::~frmCodiceVenditore()
{
    qApp->removeEventFilter(this);
}

void frmCodiceVenditore::startMe(const QString& sTemp)
{
    txtCodice->setText(sTemp);
    txtCodice->setFocus();
    m_bCursoreInFondo = true;
    exec();
}

void frmCodiceVenditore::accept()
{
    sCodice = txtCodice->text();
    QDialog::done(Accepted);
}

void frmCodiceVenditore::reject()
{
    sCodice.clear();
    QDialog::done(Rejected);
}

void frmCodiceVenditore::closeEvent(QCloseEvent* e)
{
    // Not from the frame: only the two buttons end the question.
    if (bCanUnload)
        e->accept();
    else
        e->ignore();
}

bool frmCodiceVenditore::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCodice && event->type() == QEvent::FocusIn && m_bCursoreInFondo) {
        // Showing the dialog enters the box as a Tab would, selecting its
        // text: the caret goes after it instead, so that what the cashier
        // types is added to it.
        m_bCursoreInFondo = false;
        // The box handles its focus first, selection included, and only then is the selection
        // dropped. Returning true stops a second delivery, which would select the text again.
        static_cast<QObject*>(txtCodice)->event(event);
        txtCodice->end(false);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys for other windows pass untouched, and so does the copy of a key that Qt first sends to
    // the QWindow, which is no QWidget.
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    const QString prefisso = client::gLaserChar.left(1);
    if (prefisso.isEmpty() || static_cast<QKeyEvent*>(event)->text() != prefisso)
        return false;
    // The reader's prefix: the code that follows goes into the box.
    txtCodice->setFocus(Qt::OtherFocusReason);
    // Swallowed, so the prefix never reaches the box, not even when typed there by hand.
    return true;
}

}
