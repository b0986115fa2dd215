/*
 * Window that starts the recalculation of the document lines, normal or forced by the check box,
 * and shows its progress. cmdOK_Click asks for consent and locks the buttons, eseguiRicalcolo runs
 * the repair and reports the outcome, then the buttons are released. The enabled state of
 * cmdCancel doubles as the sign that no run is going on, and the Esc key obeys it.
 */
#include "frmRicalcolaCampiVuotiDettMovim.h"

#include "bPannelloPatch.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/bRiparazioni.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString CR = QStringLiteral("\r");
}

frmRicalcolaCampiVuotiDettMovim::frmRicalcolaCampiVuotiDettMovim(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRicalcolaCampiVuotiDettMovim"));
    // The dialog is deleted when exec() ends, so the caller must not touch it after startMe
    // without checking its guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bug #1.2.9 (ricalcolo movimenti)"));
    auto* info = pannelloInformazioniPatch(
        this,
        QStringLiteral("Questa Patch risolve il Bug #1.2.9 riguardante i Movimenti, in particolare i campi Sconti, "
                       "Imponibile e IVA"),
        QStringLiteral("La Patch deve essere applicata a partire dalla versione 1.2.9 di Quarnelo, qualora siano "
                       "state utilizzate versioni precedenti."),
        QStringLiteral("20/02/2006    (Patch non necessaria per installazioni successive)"));
    chkCompleto = new QCheckBox(QStringLiteral("Ricalcolo forzato"), this);
    chkCompleto->setObjectName(QStringLiteral("chkCompleto"));
    lblInfo = new QLabel(QStringLiteral("Pronto per applicare la Patch"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    pgbMain = new QProgressBar(this);
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    pgbMain->setRange(0, 100);
    pgbMain->setValue(0);
    cmdOK = new QPushButton(QStringLiteral("&Avvia il ricalcolo"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Neither button takes Enter as its own, so the repair starts by a deliberate press.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(chkCompleto);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addWidget(lblInfo);
    v->addWidget(pgbMain);
    v->addLayout(pulsanti);
    setFixedWidth(520);
    connect(cmdOK, &QPushButton::clicked, this, &frmRicalcolaCampiVuotiDettMovim::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmRicalcolaCampiVuotiDettMovim::startMe()
{
    exec();
}

// Replaces the dialog's own handling of Esc, which would close it even during a run. While
// cmdCancel is disabled the key is accepted and has no effect; other keys go to QDialog.
void frmRicalcolaCampiVuotiDettMovim::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (cmdCancel->isEnabled())
            close();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmRicalcolaCampiVuotiDettMovim::cmdOK_Click()
{
    if (MsgBox(QStringLiteral("Applicare la Patch #1.2.9?") + CR + CR
                   + QStringLiteral("Si consiglia di effettuare prima un backup del DataBase."),
               MsgButtons::YesNo, MsgIcon::Question)
        != MsgResult::Yes)
        return;
    // Both are locked before the run: one against a second start, the other against closing the
    // window that the progress callback writes to. They come back after the result message has
    // been answered, whether the run succeeded or not.
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    eseguiRicalcolo();
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
}

void frmRicalcolaCampiVuotiDettMovim::eseguiRicalcolo()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The check box is read once, as the call is made, so the choice holds for the whole run.
    const riparazioni::EsitoRicalcolo e = riparazioni::eseguiRicalcolo(
        ado(), chkCompleto->isChecked(), [this](qint32 n, qint32 totale) {
            lblInfo->setText(QStringLiteral("Ricalcolo Movimento ") + formattaIntero(n) + QStringLiteral(" di ")
                             + formattaIntero(totale));
            // The product is taken in 64 bits, as n * 100 would overflow 32 bits beyond about 21
            // million documents. 50 of 200 gives 25; qMax avoids a division by zero when the total
            // is 0.
            pgbMain->setValue(int(qint64(n) * 100 / qMax(1, totale)));
            // Lets the label and the bar be painted during the run while user input waits.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    if (e.ok) {
        MsgBox(QStringLiteral("Ricalcolo dei campi eseguito correttamente."), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    QString testo = QStringLiteral("Impossibile eseguire il ricalcolo dei campi!");
    // The document and line keys are added when the repair gave a reason; with an empty errore
    // they would say nothing, so the general message stands alone.
    if (!e.errore.isEmpty())
        testo += CR + QStringLiteral("Movimento ID %1, riga ID %2: %3").arg(e.lMovimento).arg(e.lRiga).arg(e.errore);
    MsgBox(testo, MsgButtons::Ok, MsgIcon::Critical);
}
