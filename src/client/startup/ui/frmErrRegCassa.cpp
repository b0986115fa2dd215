/*
 * Shows an error message and blocks in exec until one of three buttons is pressed. Each of these
 * calls scegli, which stores the answer, sets m_bScelto and ends the dialog; until then reject and
 * closeEvent refuse, so startMe cannot return without an answer. The fourth button opens the
 * queued text in a nested viewer and answers nothing.
 */
#include "frmErrRegCassa.h"

#include "frmBuffer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace client {

frmErrRegCassa::frmErrRegCassa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrRegCassa"));
    setWindowTitle(QStringLiteral("Registratore di Cassa"));
    setModal(true);
    // CustomizeWindowHint is what lets the close button be left out of the frame while the title
    // stays.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));

    lblDesc = new QLabel(this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setWordWrap(true);
    lblDesc->setMinimumWidth(420);
    QPalette p = lblDesc->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    lblDesc->setPalette(p);
    QFont f = lblDesc->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblDesc->setFont(f);

    cmdRiprova = new QPushButton(QStringLiteral("Riprova"), this);
    cmdRiprova->setObjectName(QStringLiteral("cmdRiprova"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla tutto"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    cmdInterrompi->setObjectName(QStringLiteral("cmdInterrompi"));
    cmdBuffer = new QPushButton(QStringLiteral("Visualizza il buffer"), this);
    cmdBuffer->setObjectName(QStringLiteral("cmdBuffer"));
    // No button answers Enter: the dialog opens by itself, also in the
    // middle of a scan, and the scanner's Enter would resend a frame the
    // register may already have printed. The cashier chooses.
    for (QPushButton* b : {cmdRiprova, cmdAnnulla, cmdInterrompi, cmdBuffer}) {
        // A QPushButton inside a QDialog is auto-default from the start, so both properties have
        // to be turned off.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdRiprova, &QPushButton::clicked, this, [this] { scegli(1); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { scegli(2); });
    connect(cmdInterrompi, &QPushButton::clicked, this, [this] { scegli(3); });
    connect(cmdBuffer, &QPushButton::clicked, this, [this] {
        // A viewer of its own, modal: the dialog stays open and its answer
        // unchanged.
        frmBuffer v(this);
        v.startMe(m_sBuffer, 1);
    });

    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(cmdRiprova);
    bottoni->addWidget(cmdAnnulla);
    bottoni->addWidget(cmdInterrompi);
    bottoni->addStretch();
    bottoni->addWidget(cmdBuffer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblDesc);
    l->addSpacing(12);
    l->addLayout(bottoni);
}

void frmErrRegCassa::startMe(const QString& sMessaggio, const QString& sBuffer)
{
    m_sBuffer = sBuffer;
    lblDesc->setText(sMessaggio);
    // Reset at each showing: with the flag left from an earlier answer, Esc would close the new
    // question unanswered.
    m_bScelto = false;
    exec();
}

void frmErrRegCassa::scegli(int iAzione)
{
    // Set before done, so that the answer is complete when exec returns. The dialog's result code
    // carries the same number.
    Azione = iAzione;
    m_bScelto = true;
    QDialog::done(iAzione);
}

void frmErrRegCassa::reject()
{
    // Esc and the frame do not answer.
    if (m_bScelto)
        QDialog::reject();
}

// Close requests can come from the system even without a close button. Ignoring one keeps the
// window open and exec running.
void frmErrRegCassa::closeEvent(QCloseEvent* e)
{
    if (!m_bScelto)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

}
