/*
 * Shows an error in a modal window and records whether the user wants to go on or leave. The
 * constructor builds all the widgets once; fill only replaces their texts, and startMe adds what
 * is needed to put the window in front and wait for the answer. The answer travels through the
 * public lAction, which the button handlers set before they end the dialog. The window has a
 * folded and an unfolded state, and setExpanded is the one place that switches widgets, button
 * caption and height together.
 */
#include "frmWarning.h"

#include "bFinestre.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmWarning::frmWarning(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(QStringLiteral("Quarnelo"));
    setModal(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    // Set before the heights further down are worked out, since those use the dialog's own font
    // metrics.
    setFont(f);

    auto* Picture1 = new QLabel(this);
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* Label2 = new QLabel(QStringLiteral("Nr."), this);
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    QFont big = f;
    big.setPointSize(14);
    big.setBold(true);
    lblNumero->setFont(big);

    auto* Label1 = new QLabel(QStringLiteral("Descrizione"), this);
    txtDescrizione = new QPlainTextEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setReadOnly(true);
    // Room for two lines, with 12 pixels for frame and margins; a longer description scrolls.
    txtDescrizione->setFixedHeight(fontMetrics().lineSpacing() * 2 + 12);

    auto* Label3 = new QLabel(QStringLiteral("Modulo"), this);
    txtModulo = new QLineEdit(this);
    txtModulo->setObjectName(QStringLiteral("txtModulo"));
    txtModulo->setReadOnly(true);

    auto* Label4 = new QLabel(QStringLiteral("Origine"), this);
    lblOrigine = new QLabel(this);
    lblOrigine->setObjectName(QStringLiteral("lblOrigine"));
    lblOrigine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Kept as a member, unlike the other captions, because setExpanded must hide it together with
    // its text box.
    Label7 = new QLabel(QStringLiteral("Avanzate"), this);
    txtAvanzate = new QPlainTextEdit(this);
    txtAvanzate->setObjectName(QStringLiteral("txtAvanzate"));
    txtAvanzate->setReadOnly(true);
    txtAvanzate->setFixedHeight(fontMetrics().lineSpacing() * 4 + 12);

    pctCommands = new QWidget(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), pctCommands);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = new QPushButton(QStringLiteral("Esci da Quarnelo"), pctCommands);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAvanzate = new QPushButton(QStringLiteral("Avanzate >>"), pctCommands);
    cmdAvanzate->setObjectName(QStringLiteral("cmdAvanzate"));
    auto* hb = new QHBoxLayout(pctCommands);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->addWidget(cmdAvanzate);
    hb->addStretch();
    hb->addWidget(cmdOK);
    hb->addWidget(cmdAnnulla);
    // Enter continues; leaving the program takes a deliberate click or closing the window.
    cmdOK->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Picture1, 0, 0, 2, 1);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(Label2);
    top->addWidget(lblNumero);
    grid->addLayout(top, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 1, Qt::AlignTop);
    grid->addWidget(txtDescrizione, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(txtModulo, 2, 2);
    grid->addWidget(Label4, 3, 1);
    grid->addWidget(lblOrigine, 3, 2);
    grid->addWidget(Label7, 4, 1, Qt::AlignTop);
    grid->addWidget(txtAvanzate, 4, 2);
    grid->setColumnStretch(2, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch();
    v->addWidget(pctCommands);

    // lAction is set first, so it is already valid when exec returns to startMe and from there to
    // the caller.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        lAction = 1;
        hide();
        done(QDialog::Accepted);
    });
    // 0 is also the initial value, so a new window closed from its title bar, which runs neither
    // handler, gives the same answer as this button.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        lAction = 0;
        hide();
        done(QDialog::Rejected);
    });
    connect(cmdAvanzate, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });

    resize(twips(7200), twips(3495));
    // Comes last because it touches widgets created above and measures the finished layout; child
    // widgets would otherwise all appear with the dialog.
    setExpanded(false);
}

void frmWarning::setExpanded(bool expanded)
{
    m_expanded = expanded;
    Label7->setVisible(expanded);
    txtAvanzate->setVisible(expanded);
    cmdAvanzate->setText(expanded ? QStringLiteral("<< Ripristina") : QStringLiteral("Avanzate >>"));
    // The twips heights are only a lower bound: where fonts or screen scaling make the content
    // taller, sizeHint wins and nothing is cut off. The width stays as the user has left it.
    const int h = expanded ? twips(4740) : twips(3495);
    setMinimumHeight(0);
    resize(width(), qMax(h, sizeHint().height()));
}

void frmWarning::fill(qint64 lNumErr, const QString& sDescrizione, const QString& sModulo, const QString& sRoutine,
                      const QString& sAdvanced, const QString& sOrigine)
{
    // Every report starts folded, even if the user had unfolded the one before.
    setExpanded(false);
    lblNumero->setText(QString::number(lNumErr));
    txtDescrizione->setPlainText(sDescrizione);
    // Gives for example "frmSelectElement.fillRows".
    txtModulo->setText(sModulo + u'.' + sRoutine);
    // setText leaves the cursor at the end, which would scroll the start of a long module name out
    // of sight.
    txtModulo->setCursorPosition(0);
    lblOrigine->setText(sOrigine);
    // Blanks alone count as no information, but a text that has content is shown untrimmed, with
    // its own indentation.
    txtAvanzate->setPlainText(sAdvanced.trimmed().isEmpty() ? QStringLiteral("Nessuna Informazione.") : sAdvanced);
}

void frmWarning::startMe(qint64 lNumErr, const QString& sDescrizione, const QString& sModulo, const QString& sRoutine,
                         const QString& sAdvanced, const QString& sOrigine, bool bCanContinue)
{
    Q_UNUSED(bCanContinue);
    fill(lNumErr, sDescrizione, sModulo, sRoutine, sAdvanced, sOrigine);
    setTopMost(this, true);
    // An hourglass left by the failed procedure goes back to the arrow.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Blocks until the window is answered. startMe returns nothing, so the caller reads lAction
    // afterwards.
    exec();
}
