/*
 * Shows a modal dialog that asks for confirmation, waits for ::generaBarCode to finish and reports
 * its progress and outcome. A click on cmdOK goes to cmdOK_Click, which disables both buttons and
 * calls the member generaBarCode; the callback given to the free function then feeds the label and
 * the bar. While m_bInEsecuzione is set, reject does nothing and the dialog stays open.
 */
#include "frmGeneraBarCodeIntoProdotti.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "views/bGeneraBarCode.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kModulo = QStringLiteral("frmGeneraBarCodeIntoProdotti");
}

frmGeneraBarCodeIntoProdotti::frmGeneraBarCodeIntoProdotti(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Generazione BarCode"));
    setModal(true);
    lblInfo = new QLabel(QStringLiteral("Pronto per avviare la generazione di Codici a Barre "), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setMinimumHeight(twips(600));
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pgbMain = new QProgressBar(this);
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    pgbMain->setRange(0, 100);
    pgbMain->setValue(0);
    cmdOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Genera"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With auto-default off on both buttons QDialog picks no default one, so Enter cannot start
    // the run by accident.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(lblInfo);
    corpo->addWidget(pgbMain);
    corpo->addLayout(pulsanti);
    resize(twips(6500), twips(2200));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmGeneraBarCodeIntoProdotti::startMe()
{
    exec();
}

void frmGeneraBarCodeIntoProdotti::keyPressEvent(QKeyEvent* e)
{
    // Esc closes only while the dialog itself, not one of its buttons, has
    // the keyboard focus.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        QWidget* f = focusWidget();
        if (!f || f == this)
            reject();
        // The key is consumed in either case; passed on, QDialog's own handler would call reject
        // on Esc even with the focus on a button.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmGeneraBarCodeIntoProdotti::reject()
{
    // The title bar's close button ends here too: QDialog's close handler calls reject and ignores
    // the close event if the dialog is still visible afterwards.
    if (m_bInEsecuzione)
        return;
    QDialog::reject();
}

void frmGeneraBarCodeIntoProdotti::cmdOK_Click()
{
    try {
        if (m_bInEsecuzione)
            return;
        if (MsgBox(QStringLiteral("Eseguire la generazione dei Codici a Barre per i prodotti presenti?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return;
        cmdOK->setEnabled(false);
        cmdCancel->setEnabled(false);
        generaBarCode();
        cmdOK->setEnabled(true);
        cmdCancel->setEnabled(true);
    } catch (...) {
        cmdOK->setEnabled(true);
        cmdCancel->setEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("cmdOK_Click"));
    }
}

bool frmGeneraBarCodeIntoProdotti::generaBarCode()
{
    m_bInEsecuzione = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The product in progress; the label and the bar show it, painted once
    // per whole percentage: every product of a run of up to a hundred,
    // about a hundred times for a large catalogue.
    qint64 lCorrente = 0, lTotale = 0;
    QString sCorrente;
    // No percentage equals -1, so the first product is painted even at 0%. With 250 products,
    // product 1 gives 0 and paints, product 2 gives 0 and does not, product 3 gives 1 and paints.
    int iUltima = -1;
    const auto mostra = [&] {
        lblInfo->setText(QStringLiteral("Generazione Codice a Barre ") + formattaIntero(lCorrente) + QStringLiteral(" di ")
                         + formattaIntero(lTotale) + QStringLiteral(" in corso...") + u'\n' + QStringLiteral("Prodotto: ")
                         + sCorrente);
        pgbMain->setValue(iUltima);
        // repaint draws at once; update would wait for the event loop, which this function does
        // not return to before the run ends.
        lblInfo->repaint();
        pgbMain->repaint();
    };
    // The leading :: is needed because the member of the same name hides the free function.
    const bool ok = ::generaBarCode(
        [&](qint64 i, qint64 n, const QString& sDescrizione) {
            lCorrente = i;
            lTotale = n;
            sCorrente = sDescrizione;
            // The product is computed in 64 bits and narrowed only after the division; a total of
            // 0 gives 0 instead of a division by zero.
            const int p = n > 0 ? int(i * 100 / n) : 0;
            if (p != iUltima) {
                iUltima = p;
                mostra();
            }
        },
        kModulo);
    QApplication::restoreOverrideCursor();
    m_bInEsecuzione = false;
    // After a failure the label may lag behind, as it is painted only when the percentage changes.
    // If product 17 of 1000 fails, the last paint was at product 10, where 1% began, so mostra
    // runs once more to name product 17.
    if (ok) {
        lblInfo->setText(QStringLiteral("Generazione dei Codici a Barre avvenuta correttamente."));
    } else {
        // The label and the bar stay at the product that failed.
        if (lCorrente > 0)
            mostra();
        segnalaGenerazioneFallita();
    }
    return ok;
}
