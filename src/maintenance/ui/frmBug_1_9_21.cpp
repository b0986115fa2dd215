/*
 * Window that starts the counter sales repair and shows its progress. One button serves two
 * phases: it runs the repair until m_bFatto is set by a success, and closes the window from then
 * on. The repair itself is done by riparazioni::eseguiPatch1_9_21, which reports back through a
 * callback that moves the bar and the status text.
 */
#include "frmBug_1_9_21.h"

#include "bPannelloPatch.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/bRiparazioni.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString CR = QStringLiteral("\r");
}

frmBug_1_9_21::frmBug_1_9_21(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBug_1_9_21"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bug #1.9.21 (correzione prima nota)"));
    auto* esecuzione = new QGroupBox(QStringLiteral("Esecuzione della Patch"), this);
    cmdEsegui = new QPushButton(QStringLiteral("Esegui"), esecuzione);
    cmdEsegui->setObjectName(QStringLiteral("cmdEsegui"));
    // Without this the dialog would make it the default button, and Enter alone would start the
    // repair.
    cmdEsegui->setAutoDefault(false);
    pgBar = new QProgressBar(esecuzione);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    pgBar->setValue(0);
    lblInfo = new QLabel(QStringLiteral("Fai click su Esegui per applicare la Patch"), esecuzione);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto* ve = new QVBoxLayout(esecuzione);
    auto* riga = new QHBoxLayout;
    riga->addWidget(pgBar, 1);
    riga->addWidget(cmdEsegui);
    ve->addLayout(riga);
    ve->addWidget(lblInfo);
    auto* info = pannelloInformazioniPatch(
        this,
        QStringLiteral("Questa Patch risolve il Bug #1.9.21 riguardante IVA e Imponibile nei dettagli di Prima Nota "
                       "generate in automatico dalla Vendita al Banco."),
        QStringLiteral("La Patch deve essere applicata a partire dalla versione 1.9.21 di Quarnelo, qualora siano "
                       "state utilizzate versioni precedenti di \"Quarnelo - Vendita al Banco\"."),
        QStringLiteral("08/04/2010    (Patch non necessaria per installazioni successive)"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(esecuzione);
    v->addWidget(info);
    setFixedWidth(540);
    connect(cmdEsegui, &QPushButton::clicked, this, &frmBug_1_9_21::cmdEsegui_Click);
}

// The meaning of the click depends on m_bFatto: false runs the repair, true closes. A failed or
// refused run leaves it false, so the user can try again without reopening the window.
void frmBug_1_9_21::cmdEsegui_Click()
{
    if (m_bFatto) {
        close();
        return;
    }
    eseguiPatch();
}

void frmBug_1_9_21::eseguiPatch()
{
    if (MsgBox(QStringLiteral("Applicare la Patch #1.9.21?") + CR + CR
                   + QStringLiteral("Si consiglia di effettuare prima un backup del DataBase."),
               MsgButtons::YesNo, MsgIcon::Question)
        != MsgResult::Yes)
        return;
    // Disabled for the length of the run, so that a second repair cannot be started from inside
    // the first.
    cmdEsegui->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const riparazioni::EsitoPatch e = riparazioni::eseguiPatch1_9_21(ado(), [this](const QString& s, int p) {
        pgBar->setValue(p);
        lblInfo->setText(s);
        // The repair occupies the interface thread, so the new text and bar value are painted from
        // here. Clicks and keys are held back until the run is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Restored before the outcome is examined, so that both the error path and the message box
    // have the normal pointer.
    QApplication::restoreOverrideCursor();
    cmdEsegui->setEnabled(true);
    if (!e.ok) {
        lblInfo->setText(QStringLiteral("Esecuzione terminata con errori"));
        return;
    }
    QString testo = QStringLiteral("Applicazione Patch #1.9.21 Terminata con successo");
    // Entries left unbalanced do not make the run a failure: the count is added to the success
    // message, and a count of 0 adds nothing.
    if (e.registrazioniNonBilanciate > 0)
        testo += CR
            + QStringLiteral("Registrazioni di Prima Nota lasciate invariate perché non risulterebbero bilanciate: %1")
                  .arg(e.registrazioniNonBilanciate);
    MsgBox(testo, MsgButtons::Ok, MsgIcon::Information);
    // From here the button closes the window; the flag and the caption must change together.
    m_bFatto = true;
    cmdEsegui->setText(QStringLiteral("Chiudi"));
}
