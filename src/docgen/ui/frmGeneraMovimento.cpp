/*
 * Carries the user's choices between the text boxes and the model m_g, and hands the outcome to
 * the document window through the function that installa registers. While the dialog is open,
 * leaving a field or picking from a search follows one cycle: leggi copies the boxes into the
 * model, the model works on the codes, and mostra writes the result back. m_bAggiorna is set while
 * the code itself changes fields or moves the focus, so that the focus filter does not start the
 * cycle again from inside. The dialog object outlives an "OK", so startMe resets the cancel flags
 * at each opening.
 */
#include "docgen/ui/frmGeneraMovimento.h"

#include "common/bErrori.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "documents/ui/cModelloRighe.h"
#include "documents/ui/frmMovimento.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Deleting the dialog clears this pointer, so the next instance() after scarica() builds a fresh
// one.
QPointer<frmGeneraMovimento>& unico()
{
    static QPointer<frmGeneraMovimento> f;
    return f;
}

} // namespace

frmGeneraMovimento::frmGeneraMovimento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGeneraMovimento"));
    setWindowTitle(QStringLiteral("Generazione Nuovo Movimento"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* fra = new QGroupBox(QStringLiteral("Informazioni per il nuovo Movimento"));
    auto* g = new QGridLayout(fra);
    // Builds one grid row: caption, code box, search button and description. The pointers come in
    // by reference because the lambda assigns the members themselves. iSfoglia is the number that
    // cmdSfoglia_Click later passes to the model, so rows use 1 to 3 and slot 0 stays null.
    const auto campo = [&](int riga, QLabel*& caption, const QString& sCaption, QLineEdit*& txt, const QString& sNome,
                           QLabel*& lbl, int iSfoglia) {
        caption = new QLabel(sCaption);
        g->addWidget(caption, riga, 0);
        txt = new QLineEdit;
        txt->setObjectName(sNome);
        txt->setMaxLength(20);
        g->addWidget(txt, riga, 1);
        cmdSfoglia[iSfoglia] = new QPushButton(QStringLiteral("..."));
        cmdSfoglia[iSfoglia]->setToolTip(QStringLiteral("Cerca [F3]"));
        // In a QDialog, Enter presses an auto-default button; with this turned off, Enter in a
        // text box does not open a search or close the dialog.
        cmdSfoglia[iSfoglia]->setAutoDefault(false);
        cmdSfoglia[iSfoglia]->setFixedWidth(28);
        g->addWidget(cmdSfoglia[iSfoglia], riga, 2);
        lbl = new QLabel;
        lbl->setMinimumWidth(200);
        g->addWidget(lbl, riga, 3);
    };
    // This caption keeps its text, so no member is needed for it; mostra rewrites the other two
    // from the model.
    QLabel* lblTipoCaption = nullptr;
    campo(0, lblTipoCaption, QStringLiteral("Tipo Documento"), txtTipoDocumento, QStringLiteral("txtTipoDocumento"),
          lblTipoDocumento, 1);
    campo(1, lblOrigineCaption, QStringLiteral("Origine"), txtOrigine, QStringLiteral("txtOrigine"), lblOrigine, 2);
    campo(2, lblDestinazioneCaption, QStringLiteral("Destinazione"), txtDestinazione, QStringLiteral("txtDestinazione"),
          lblDestinazione, 3);
    g->addWidget(new QLabel(QStringLiteral("Righe selezionate")), 3, 0);
    lblSelectedRows = new QLabel(QStringLiteral("0"));
    g->addWidget(lblSelectedRows, 3, 1);
    cmdSelectAll = new QPushButton(QStringLiteral("Seleziona tutte le righe"));
    cmdSelectAll->setAutoDefault(false);
    g->addWidget(cmdSelectAll, 3, 3);
    v->addWidget(fra);
    auto* h = new QHBoxLayout;
    h->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"));
    cmdOK->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);
    h->addWidget(cmdOK);
    h->addWidget(cmdAnnulla);
    v->addLayout(h);

    connect(cmdOK, &QPushButton::clicked, this, &frmGeneraMovimento::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmGeneraMovimento::cmdAnnulla_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmGeneraMovimento::cmdSelectAll_Click);
    for (int i = 1; i <= 3; ++i)
        connect(cmdSfoglia[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione})
        t->installEventFilter(this);
}

frmGeneraMovimento::~frmGeneraMovimento() = default;

frmGeneraMovimento* frmGeneraMovimento::instance()
{
    if (!unico())
        unico() = new frmGeneraMovimento;
    return unico();
}

void frmGeneraMovimento::scarica()
{
    // Deleting null is allowed, so this may be called when no dialog exists.
    delete unico().data();
}

void frmGeneraMovimento::installa()
{
    // Turns the modal dialog into a function with an answer: an empty optional after a cancel,
    // otherwise the model's result. On a cancel the dialog is destroyed here; after "OK" it stays
    // alive but hidden until it is reused or scarica() is called.
    frmMovimento::aperture().sceltaGeneraMovimento = [](frmMovimento& f) -> std::optional<cSceltaGeneraMovimento> {
        frmGeneraMovimento* d = instance();
        d->startMe(&f);
        if (d->bCancel) {
            scarica();
            return std::nullopt;
        }
        return d->risultato();
    };
}

// Must run once for each dialog, or the boxes would get a second set of wrappers; m_bCaricato in
// startMe sees to that. The wrappers are children of the dialog and are freed with it.
void frmGeneraMovimento::inizializzaControlli()
{
    for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
    }
}

void frmGeneraMovimento::startMe(frmMovimento* m_FrmMov_)
{
    try {
        sModule = QStringLiteral("frmGeneraMovimento");
        // The dialog may have been used before, so a flag left over from an earlier cancel has to
        // be cleared before it opens.
        bCancel = false;
        m_FrmMov = m_FrmMov_;
        if (m_FrmMov)
            m_g.startMe(m_FrmMov->documento());
        m_g.bCancel = false;
        mostra();
        // Centring and wrapping belong to the first opening; when the dialog is reused they are
        // skipped.
        if (!m_bCaricato) {
            m_bCaricato = true;
            int lOffset = 0;
            CenterForm(this, lOffset);
            inizializzaControlli();
        }
        // Blocks until done() is called, so the caller can read bCancel as soon as startMe
        // returns.
        exec();
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmGeneraMovimento"), QStringLiteral("startMe"));
    }
}

void frmGeneraMovimento::mostra()
{
    // Disabling a box that has the focus makes it lose that focus, which would run the leaving
    // check halfway through the refresh. The flag keeps eventFilter out until the fields are
    // filled.
    m_bAggiorna = true;
    txtTipoDocumento->setText(m_g.tipo.sCodice);
    lblTipoDocumento->setText(m_g.tipo.sDescrizione);
    const auto lato = [](const cLatoDocumento& l, QLabel* caption, QLineEdit* txt, QLabel* lbl, QPushButton* btn) {
        caption->setText(l.sCaption);
        txt->setText(l.campo.sCodice);
        lbl->setText(l.campo.sDescrizione);
        txt->setEnabled(l.bAbilitato);
        btn->setEnabled(l.bAbilitato);
    };
    lato(m_g.origine.lato, lblOrigineCaption, txtOrigine, lblOrigine, cmdSfoglia[2]);
    lato(m_g.destinazione.lato, lblDestinazioneCaption, txtDestinazione, lblDestinazione, cmdSfoglia[3]);
    lblSelectedRows->setText(QString::number(m_g.iRigheSelezionate));
    m_bAggiorna = false;
}

// Takes the codes alone; descriptions are filled by the model and flow in the other direction.
void frmGeneraMovimento::leggi()
{
    m_g.tipo.sCodice = txtTipoDocumento->text();
    m_g.origine.lato.campo.sCodice = txtOrigine->text();
    m_g.destinazione.lato.campo.sCodice = txtDestinazione->text();
}

void frmGeneraMovimento::cmdOK_Click()
{
    leggi();
    hide();
    done(QDialog::Accepted);
}

void frmGeneraMovimento::cmdAnnulla_Click()
{
    bCancel = true;
    m_g.bCancel = true;
    hide();
    done(QDialog::Rejected);
}

// QDialog calls this for Esc, and also when a visible dialog is closed, so those ways out set the
// same flags as "Annulla".
void frmGeneraMovimento::reject()
{
    cmdAnnulla_Click();
}

void frmGeneraMovimento::closeEvent(QCloseEvent* event)
{
    // Closing by the frame counts as "Annulla".
    bCancel = true;
    m_g.bCancel = true;
    QDialog::closeEvent(event);
}

void frmGeneraMovimento::cmdSelectAll_Click()
{
    try {
        // The pointer is null once the document window is gone, and then there are no lines to
        // select.
        if (!m_FrmMov)
            return;
        m_g.selezionaTutte(m_FrmMov->documento());
        // Repaint the lines only: reloading the grid would move its
        // current row, and a plain row change highlights that row alone.
        m_FrmMov->modelloRighe()->aggiornaDati();
        mostra();
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("cmdSelectAll_Click"));
    }
}

qint32 frmGeneraMovimento::cerca(const QString& sSql)
{
    frmRicerca f(this);
    f.startMe(sSql, 0, false, true, 2, QString(), QString(), false);
    return f.RID();
}

void frmGeneraMovimento::cmdSfoglia_Click(int Index)
{
    try {
        // What has been typed must reach the model first, because mostra writes the three boxes
        // back from it.
        leggi();
        const QString sql = m_g.sqlRicerca(Index);
        if (sql.isEmpty())
            return;
        const qint32 lRid = cerca(sql);
        // Covers both a cancelled search (0) and "&Nuovo" (-1): the fields stay as they were.
        if (lRid <= 0)
            return;
        m_g.sceltaRicerca(Index, lRid);
        mostra();
        QLineEdit* t = Index == 1 ? txtTipoDocumento : (Index == 2 ? txtOrigine : txtDestinazione);
        // Moving the focus takes it from another control, and that would run the leaving check
        // over the choice just made.
        m_bAggiorna = true;
        t->setFocus(Qt::OtherFocusReason);
        m_bAggiorna = false;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("cmdSfoglia_Click"));
    }
}

bool frmGeneraMovimento::eventFilter(QObject* watched, QEvent* event)
{
    // The model's check for the field being left runs before mostra, so a changed code and its
    // description appear together. The event is then passed on, since the box still has to handle
    // its own loss of focus.
    if (event->type() == QEvent::FocusOut && !m_bAggiorna) {
        leggi();
        if (watched == txtTipoDocumento)
            m_g.esciTipoDocumento();
        else if (watched == txtOrigine)
            m_g.esciOrigine();
        else if (watched == txtDestinazione)
            m_g.esciDestinazione();
        mostra();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        const int i = watched == txtTipoDocumento ? 1 : (watched == txtOrigine ? 2 : (watched == txtDestinazione ? 3 : 0));
        if (i > 0) {
            cmdSfoglia_Click(i);
            // F3 is consumed here so that the box does not receive it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
