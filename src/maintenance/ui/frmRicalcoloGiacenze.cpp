/*
 * Window that recalculates the stock of one product, or of the whole catalogue when none is
 * chosen. The chosen product's key lives in the "Tag" property of the code field: search and
 * validation write it through impostaProdotto, and cmdOK_Click reads it. The run is one
 * transaction on the interface thread, so progress is painted directly instead of through events.
 * Two flags guard the flow: m_bInRicerca keeps search and validation from entering each other, and
 * m_bInEsecuzione keeps the window open and refuses a second start while a run is on.
 */
#include "frmRicalcoloGiacenze.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "platform/cMessages.h"
#include "rules/bRicalcolo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QChar CR(u'\r');

const QString kPronto = QStringLiteral("Pronto per avviare il ricalcolo.");

// The progress is drawn at most this often (and at the last step): a run
// over a large catalogue would otherwise spend its time painting.
const qint64 kIntervalloDisegnoMs = 100;

// The hourglass pointer for the length of a run.
class cClessidra
{
public:
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { fine(); }
    // Ends the hourglass early, before a message box is shown. It may be called more than once:
    // m_attiva lets just the first call through, since a second restore would take away a cursor
    // set by someone else.
    void fine()
    {
        if (m_attiva) {
            m_attiva = false;
            QApplication::restoreOverrideCursor();
        }
    }

private:
    bool m_attiva = true;
};

} // namespace

frmRicalcoloGiacenze::frmRicalcoloGiacenze(QWidget* parent) : QDialog(parent)
{
    setObjectName(m_modulo);
    setWindowTitle(QStringLiteral("Ricalcolo Giacenze"));
    // Naming the hints one by one leaves the title, system menu and close button, and no others
    // such as minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    costruisci();
}

void frmRicalcoloGiacenze::costruisci()
{
    Frame1 = new QGroupBox(QStringLiteral("Selezionare un prodotto (facoltativo)"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label2 = new QLabel(QStringLiteral("Prodotto"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtProdotto = new QLineEdit(Frame1);
    txtProdotto->setObjectName(QStringLiteral("txtProdotto"));
    txtProdotto->setMaxLength(50);
    txtProdotto->setFixedWidth(fontMetrics().averageCharWidth() * 22);
    // -1 stands for no product chosen, the state in which the window opens.
    txtProdotto->setProperty("Tag", QStringLiteral("-1"));
    Label2->setBuddy(txtProdotto);
    cmdSfoglia = new QPushButton(Frame1);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdSfoglia->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSfoglia->setToolTip(QStringLiteral("Cerca [F3]"));
    cmdSfoglia->setAutoDefault(false);
    // A picture button beside the field: clicking it leaves the focus (and
    // the code typed) in the field.
    cmdSfoglia->setFocusPolicy(Qt::NoFocus);
    lblProdotto = new QLabel(Frame1);
    lblProdotto->setObjectName(QStringLiteral("lblProdotto"));
    lblProdotto->setFrameShape(QFrame::StyledPanel);
    lblProdotto->setFrameShadow(QFrame::Sunken);
    lblProdotto->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    lblProdotto->setMinimumHeight(txtProdotto->sizeHint().height());
    lblProdotto->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* griglia = new QGridLayout(Frame1);
    griglia->setHorizontalSpacing(6);
    griglia->addWidget(Label2, 0, 0);
    auto* rigaCodice = new QHBoxLayout;
    rigaCodice->setSpacing(2);
    rigaCodice->addWidget(txtProdotto);
    rigaCodice->addWidget(cmdSfoglia);
    rigaCodice->addStretch(1);
    griglia->addLayout(rigaCodice, 0, 1);
    griglia->addWidget(lblProdotto, 1, 1);
    griglia->setColumnStretch(1, 1);

    chkForced = new QCheckBox(QStringLiteral("Ricalcolo forzato"), this);
    chkForced->setObjectName(QStringLiteral("chkForced"));
    chkModifyOrigDest = new QCheckBox(QStringLiteral("Modifica Origine/Destinazione"), this);
    chkModifyOrigDest->setObjectName(QStringLiteral("chkModifyOrigDest"));
    // Has a meaning just for a forced run, so it stays disabled until chkForced is ticked.
    chkModifyOrigDest->setEnabled(false);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(chkForced);
    opzioni->addSpacing(16);
    opzioni->addWidget(chkModifyOrigDest);
    opzioni->addStretch(1);

    lblInfo = new QLabel(kPronto, this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    pgbMain = new QProgressBar(this);
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    pgbMain->setRange(0, 100);
    pgbMain->setValue(0);
    lblTimeRemaining = new QLabel(this);
    lblTimeRemaining->setObjectName(QStringLiteral("lblTimeRemaining"));
    lblTimeRemaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels keep their height when empty, so the window never jumps.
    lblInfo->setMinimumHeight(fontMetrics().height());
    lblTimeRemaining->setMinimumHeight(fontMetrics().height());

    cmdOK = new QPushButton(QStringLiteral("&Avvia il ricalcolo"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);

    auto* corpo = new QVBoxLayout(this);
    corpo->setSpacing(8);
    corpo->addWidget(Frame1);
    corpo->addLayout(opzioni);
    corpo->addSpacing(4);
    corpo->addWidget(lblInfo);
    corpo->addWidget(pgbMain);
    corpo->addWidget(lblTimeRemaining);
    corpo->addSpacing(4);
    corpo->addLayout(pulsanti);
    // A fixed-size dialog.
    corpo->setSizeConstraint(QLayout::SetFixedSize);

    m_cTxtProdotto = new cTextBox(this);
    m_cTxtProdotto->setTextBoxRef(txtProdotto);
    // Brings the field's F3 key and its loss of focus to eventFilter, since a plain QLineEdit has
    // no signal for either that would do here.
    txtProdotto->installEventFilter(this);

    connect(cmdSfoglia, &QPushButton::clicked, this, &frmRicalcoloGiacenze::cmdSfoglia_Click);
    // toggled is emitted on changes made by code too, so chkForced_Click clearing the other box
    // also calls that box's handler.
    connect(chkForced, &QCheckBox::toggled, this, &frmRicalcoloGiacenze::chkForced_Click);
    connect(chkModifyOrigDest, &QCheckBox::toggled, this, &frmRicalcoloGiacenze::chkModifyOrigDest_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmRicalcoloGiacenze::cmdOK_Click);
    // Connected to the overridden reject, so the button obeys the same lock as Esc.
    connect(cmdCancel, &QPushButton::clicked, this, &frmRicalcoloGiacenze::reject);
}

void frmRicalcoloGiacenze::startMe()
{
    int lOffset = -1;
    CenterForm(this, lOffset);
    exec();
}

// F3 in the code field opens the search and is consumed. Loss of focus starts the validation but
// is passed on, because the field needs the event itself to end its editing state. Focus changes
// recognised by focusEsterno or focusDaPopup do not validate.
bool frmRicalcoloGiacenze::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtProdotto) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            cmdSfoglia_Click();
            return true;
        }
        if (event->type() == QEvent::FocusOut && !focusEsterno(event) && !focusDaPopup(event))
            txtProdotto_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmRicalcoloGiacenze::reject()
{
    // Esc, "&Chiudi" and the close box wait for the run to end.
    if (m_bInEsecuzione)
        return;
    QDialog::reject();
}

// The close box arrives here as an event; during a run it must be ignored explicitly, as returning
// alone would leave it accepted and the window would close.
void frmRicalcoloGiacenze::closeEvent(QCloseEvent* event)
{
    if (m_bInEsecuzione) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The one place that writes code, key and description, so that the three stay in step. A code
// shown with the key of another product would send the run to the wrong one.
void frmRicalcoloGiacenze::impostaProdotto(const QString& sCodice, const QString& sDescrizione, qint32 lRid)
{
    txtProdotto->setText(sCodice);
    txtProdotto->setProperty("Tag", QString::number(lRid));
    lblProdotto->setText(sDescrizione);
}

void frmRicalcoloGiacenze::cmdSfoglia_Click()
{
    if (m_bInRicerca || m_bInEsecuzione)
        return;
    // Set before the search window opens: that window takes the focus from the code field, and
    // txtProdotto_LostFocus would otherwise validate a half-typed code underneath it.
    m_bInRicerca = true;
    try {
        frmRicerca f(this);
        f.startMe(QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
                                 "FROM Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID "
                                 "ORDER BY P.DESCRIZIONE"));
        // The focus returns to the field while the flag is still set, so this move starts no
        // validation either.
        setFocusSafe(txtProdotto);
        qint32 lRid = f.RID();
        // A key of 0 or less means nothing was picked, and the product already in the field stays.
        if (lRid > 0) {
            QString sCodice;
            QString sDescrizione;
            // Here the key is known and the texts start empty; txtProdotto_LostFocus makes the
            // same call the other way round, with the code typed and the key at 0.
            validaProdotto(sCodice, sDescrizione, lRid);
            impostaProdotto(sCodice, sDescrizione, lRid);
        }
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("cmdSfoglia_Click"));
    }
    // Reached after an exception too, since the handler above does not throw it further. A flag
    // left set would disable search and validation for the life of the window.
    m_bInRicerca = false;
}

void frmRicalcoloGiacenze::txtProdotto_LostFocus()
{
    if (m_bInRicerca)
        return;
    // Validation may move the focus, and the flag stops that from starting it again.
    m_bInRicerca = true;
    try {
        if (txtProdotto->text().isEmpty()) {
            // Emptying the field is how the user goes back to the whole catalogue: the key becomes
            // -1 and the description is cleared.
            impostaProdotto(QString(), QString(), -1);
        } else {
            QString sCodice = txtProdotto->text();
            QString sDescrizione;
            qint32 lRid = 0;
            validaProdotto(sCodice, sDescrizione, lRid);
            impostaProdotto(sCodice, sDescrizione, lRid);
        }
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("txtProdotto_LostFocus"));
    }
    m_bInRicerca = false;
}

// The second option follows the first: unticking the forced run disables it and also clears it. A
// box merely disabled would keep its tick, show a choice that no longer applies and bring it back
// at the next forced run.
void frmRicalcoloGiacenze::chkForced_Click()
{
    chkModifyOrigDest->setEnabled(chkForced->isChecked());
    if (!chkForced->isChecked())
        chkModifyOrigDest->setChecked(false);
}

void frmRicalcoloGiacenze::chkModifyOrigDest_Click()
{
    // The warning belongs to switching on; the clearing done by chkForced_Click ends here in
    // silence.
    if (!chkModifyOrigDest->isChecked())
        return;
    MsgBox(QStringLiteral("Attenzione! Questa opzione modificherà tutte le Origini/Destinazioni dei Movimenti "
                          "presenti in archivio, basandosi sulle attuali impostazioni delle Causali.")
               + CR + CR + QStringLiteral("Prima di procedere si consiglia di eseguire un Backup del Database."),
           MsgButtons::Ok, MsgIcon::Exclamation);
}

void frmRicalcoloGiacenze::cmdOK_Click()
{
    if (m_bInEsecuzione)
        return;
    try {
        // The property holds text; a missing or unreadable one converts to 0, which the next line
        // treats as no product.
        const qint32 lTag = txtProdotto->property("Tag").toString().toInt();
        // Brings every key that is not positive to the single value -1: "37" gives 37, while "0"
        // and "-1" both give -1.
        const qint32 lProdotto = lTag > 0 ? lTag : -1;
        // The run holds the database's write lock until it ends.
        if (!msgDomanda(QStringLiteral("Eseguire il ricalolo delle giacenze?") + CR + CR
                        + QStringLiteral("Durante il ricalcolo le casse e gli altri programmi non potranno salvare "
                                         "documenti né vendite.")))
            return;
        // Set before events are processed below, so that nothing handled there can start a second
        // run or close the window. A refused question has returned by now, with nothing to undo.
        m_bInEsecuzione = true;
        cmdCancel->setEnabled(false);
        cmdOK->setEnabled(false);
        // The run lets no event through until it ends: what the question
        // covered is drawn again now, before the transaction opens.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        repaint();
        eseguiRicalcolo(lProdotto, chkForced->isChecked());
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("cmdOK_Click"));
    }
    // Runs after success, failure and exception alike; without it the window could be neither used
    // nor closed again.
    cmdCancel->setEnabled(true);
    cmdOK->setEnabled(true);
    m_bInEsecuzione = false;
}

// Progress callback of both kinds of run. The first step, i = 0, restarts the clock and is drawn
// at once; later ones are skipped if the last drawing is less than 100 ms old, and the final one
// is drawn in any case. With n = 5000, step 1 after 3 ms is skipped, while step 5000 is shown
// however close it follows. bDurata asks for the remaining time as well.
void frmRicalcoloGiacenze::mostraAvanzamento(const QString& sOggetto, qint32 i, qint32 n, bool bDurata)
{
    // The projection counts from the start of the products' work.
    if (i == 0)
        m_lInizio = QDateTime::currentSecsSinceEpoch();
    if (i > 0 && i < n && m_ultimoDisegno.isValid() && m_ultimoDisegno.elapsed() < kIntervalloDisegnoMs)
        return;
    // Restarted just when something is drawn, so the interval runs from the last drawing and not
    // from the last call.
    m_ultimoDisegno.start();
    lblInfo->setText(QStringLiteral("Ricalcolo ") + sOggetto + u' ' + formattaIntero(i) + QStringLiteral(" di ")
                     + formattaIntero(n));
    // No event loop runs during the work, so setText alone would stay unseen; repaint draws at
    // once.
    lblInfo->repaint();
    // Multiplied in 64 bits against overflow on large counts; 1250 of 5000 gives 25. An empty run,
    // n = 0, shows 0 instead of dividing by zero.
    pgbMain->setValue(n > 0 ? int(qint64(i) * 100 / n) : 0);
    pgbMain->repaint();
    // At i = 0 nothing has been done yet, so there is no pace from which to project the remaining
    // time.
    if (bDurata && i > 0) {
        lblTimeRemaining->setText(
            testoDurataPrevista(QDateTime::currentSecsSinceEpoch() - m_lInizio, i, n));
        lblTimeRemaining->repaint();
    }
}

// Runs the recalculation in a transaction and reports the result. The work returns true or false
// to eseguiTransazione, whose own result decides the message, so success is announced on the
// outcome of the whole transaction and not of the calculation alone.
void frmRicalcoloGiacenze::eseguiRicalcolo(qint32 lProdotto, bool bForzato)
{
    // Declared outside the try block, so that the handler at the end can still put the pointer
    // back before it shows the error.
    cClessidra clessidra;
    const QString src = m_modulo + QStringLiteral(".eseguiRicalcolo");
    try {
        bool bOk = false;
        QString sMessaggio;
        bOk = eseguiTransazione(ado(), src, [&] {
            bool fatto = false;
            // Message and drawing clock are reset inside the block, so each time it is entered it
            // starts without traces of an earlier pass. With the clock invalid, the first progress
            // call is drawn whatever its number.
            sMessaggio.clear();
            m_ultimoDisegno.invalidate();
            if (bForzato) {
                const cEsitoRegola esito = ricalcoloGiacenzeForzato(
                    lProdotto, chkModifyOrigDest->isChecked(),
                    [this](qint32 i, qint32 n) { mostraAvanzamento(QStringLiteral("riga"), i, n, false); },
                    m_modulo);
                fatto = esito.ok();
                // The text is kept and not shown here: a message box at this point would hold the
                // transaction open until the user answered.
                if (esito.stato() == cEsitoRegola::Stato::Messaggio)
                    sMessaggio = esito.testo();
            } else {
                lblTimeRemaining->clear();
                lblTimeRemaining->repaint();
                // Gives the projection a valid start even if the first progress call does not
                // carry 0; a call with 0 sets it again.
                m_lInizio = QDateTime::currentSecsSinceEpoch();
                fatto = ricalcoloGiacenzeStandard(
                    lProdotto,
                    [this](qint32 i, qint32 n) { mostraAvanzamento(QStringLiteral("prodotto"), i, n, true); },
                    m_modulo);
                if (fatto)
                    lblTimeRemaining->clear();
            }
            return fatto;
        });
        // Before the messages, so that the user does not answer them under an hourglass. The
        // destructor's later call then has no effect.
        clessidra.fine();
        if (bOk) {
            msgInformazione(QStringLiteral("Ricalcolo della giacenze terminato."));
            return;
        }
        // The messages come once nothing of the run is left.
        if (!sMessaggio.isEmpty())
            msgErrore(sMessaggio);
        // Follows the specific message when there is one, and is the sole notice when the run
        // failed without giving a text.
        msgErrore(QStringLiteral("Impossibile eseguire il ricalcolo delle giacenze!"));
    } catch (...) {
        // A transaction still open after an exception is rolled back before the error is shown, so
        // its locks do not last while the message waits. The test is needed because the exception
        // may also come when none is open.
        if (ado().inTransaction())
            ado().rollbackTrasaction(src);
        clessidra.fine();
        segnalaEccezione(m_modulo, QStringLiteral("eseguiRicalcolo"));
    }
}
