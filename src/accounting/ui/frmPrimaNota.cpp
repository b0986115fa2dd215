/*
 * Edits one journal entry: its heading, two debit and two credit account slots, the linked
 * document and the way to its due dates. Loading goes from the database into m_pn and from there
 * into the boxes; saving goes through daCampi() into a copy of m_pn, which is written and then
 * loaded again. A code box shows a code but keeps the record's key in its tag, and the key is what
 * is saved. Leaving a box starts its lookup, and a changed causal reloads the slots. Amounts
 * written by the program keep their exact value in m_esatti beside the rounded text. startMe and
 * startAdvanced are the two entry points, and both attach the box wrappers first.
 */
#include "frmPrimaNota.h"

#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/cAdoSqlServer.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "accounting/ui/frmRiepilogoScadenze.h"
#include "common/bValida.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "common/ui/bLunghezzeCampi.h"
#include "doctypes/ui/frmCausali.h"
#include "parties/ui/frmAnagrafica.h"
#include "parties/ui/frmPagamenti.h"
#include "platform/cMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QStyle>
#include <limits>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Describes this window to the common editor frame. F3 and the search for a typed number are
// handled in this class, by tastoEditor and txtProgressivo_LostFocus.
cImpostazioniEditor impostazioniPrimaNota()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmPrimaNota");
    imp.sTabella = QStringLiteral("PrimaNota");
    imp.sTitolo = QStringLiteral("PrimaNota");
    imp.larghezzaTwips = 9060;
    imp.lunghezzaCodice = 10;
    imp.bDescrizioneMaiuscola = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    imp.bCaricaDaCodice = false;
    imp.colonneUniche = {};
    imp.bDidascaliaConDescrizione = false;
    imp.bPulsanteStampa = true;
    imp.bSfogliaConF3 = false;
    imp.bCodiceDigitato = false;
    imp.sEtichettaCodice = QStringLiteral("Progressivo");
    imp.sDomandaModifiche = QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?");
    return imp;
}

QLabel* etichettaValore()
{
    auto* l = new QLabel;
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(160);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QLineEdit* casella(const char* nome, int larghezza = 0)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    if (larghezza > 0)
        t->setFixedWidth(larghezza);
    return t;
}

QString importoMostrato(Currency c)
{
    return formattaImporto(QVariant::fromValue(c), gDecimaliDopo);
}

// The key a field keeps in its tag; 0 when it holds none.
qint32 chiaveTag(const QWidget* w)
{
    // An empty tag, a text that is no number and a number too large for 32 bits all give 0. A tag
    // of -1 comes back as -1, so callers must test for a positive key and not for zero.
    bool ok = false;
    const qint32 v = tag(w).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An empty or unreadable box gives a null date, not today's.
QDate dataCampo(const QLineEdit* t)
{
    const auto d = leggiDataOra(t->text().trimmed());
    return d ? d->date() : QDate();
}

// The hourglass around a write; restored before any message.
struct cCursoreAttesa {
    cCursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cCursoreAttesa() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an hourglass set by someone
    // else.
    cCursoreAttesa(const cCursoreAttesa&) = delete;
    cCursoreAttesa& operator=(const cCursoreAttesa&) = delete;
};

} // namespace

frmPrimaNota::frmPrimaNota(QMdiArea* mdi) : cEditorRecord(impostazioniPrimaNota(), mdi)
{
    mNomeModulo = QStringLiteral("frmPrimaNota");
    setAttribute(Qt::WA_DeleteOnClose);
    // Both names point to the same widget: the frame's code box serves as the box of the entry
    // number.
    txtProgressivo = txtCodice;
    txtProgressivo->setObjectName(QStringLiteral("txtProgressivo"));
    fraMain->setTitle(QStringLiteral("Prima Nota"));

    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    txtAnno = casella("txtAnno", w * 7);
    txtData = casella("txtData", w * 13);
    txtDataValuta = casella("txtDataValuta", w * 13);
    aggiungiRiga({{QStringLiteral("Anno"), txtAnno},
                  {QStringLiteral("Data Operaz."), txtData},
                  {QStringLiteral("Data Valuta"), txtDataValuta}});

    // The number's lookup is the frame's browse button.
    cmdSfoglia[0] = cEditorRecord::cmdSfoglia;
    cmdSfoglia[0]->show();
    cmdSfoglia[0]->setToolTip(QStringLiteral("Cerca [F3]"));
    // Cuts the links the frame made from its browse button to this window. Without this a click
    // would run the frame's search as well as cmdSfoglia_Click(0), which is connected further
    // down.
    disconnect(cEditorRecord::cmdSfoglia, nullptr, this, nullptr);
    for (int i = 0; i < 5; ++i)
        cmdCommand[i] = cEditorRecord::cmdCommand[i];

    // Builds one row of code box, search button, optional card button and description, and hands
    // box and label back through the references. iSfoglia is the number cmdSfoglia_Click expects,
    // so payment is 3 and cost centre 4 although the cost centre comes first on screen. An iAction
    // of -1 means no card button.
    auto codice = [&](const char* nomeBox, const char* nomeLabel, QLineEdit*& box, QLabel*& lbl,
                      const QString& sEtichetta, int iSfoglia, int iAction) {
        box = casella(nomeBox, w * 10);
        lbl = etichettaValore();
        lbl->setObjectName(QString::fromLatin1(nomeLabel));
        auto* sfoglia = new QToolButton;
        sfoglia->setObjectName(QStringLiteral("cmdSfoglia%1").arg(iSfoglia));
        sfoglia->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        sfoglia->setToolTip(QStringLiteral("Cerca [F3]"));
        // The Tab key skips the button, but a click gives it the focus, so the code box runs its
        // leave rule before the search opens.
        sfoglia->setFocusPolicy(Qt::ClickFocus);
        cmdSfoglia[iSfoglia] = sfoglia;
        QList<QPair<QString, QWidget*>> riga{{sEtichetta, box}, {QString(), sfoglia}};
        if (iAction >= 0) {
            auto* azione = new QToolButton;
            azione->setObjectName(QStringLiteral("cmdAction%1").arg(iAction));
            azione->setText(QStringLiteral("..."));
            azione->setToolTip(QStringLiteral("Apri la scheda"));
            azione->setFocusPolicy(Qt::ClickFocus);
            cmdAction[iAction] = azione;
            riga.append({QString(), azione});
        }
        riga.append({QString(), lbl});
        aggiungiRiga(riga);
    };
    codice("txtCausale", "lblCausale", txtCausale, lblCausale, QStringLiteral("Causale"), 1, 0);
    codice("txtContropartita", "lblContropartita", txtContropartita, lblContropartita,
           QStringLiteral("Contropartita"), 2, 1);
    codice("txtCentroCosto", "lblCentroCosto", txtCentroCosto, lblCentroCosto, QStringLiteral("Centro di Costo"), 4, -1);
    // The cost centre has its leave rule in this helper; the other code boxes have theirs in the
    // LostFocus methods below.
    m_legameCentroCosto = new cLegameCodice(txtCentroCosto, lblCentroCosto, validaCentroCosto, this);
    codice("txtPagamento", "lblPagamento", txtPagamento, lblPagamento, QStringLiteral("Pagamento"), 3, 2);

    // The code fields take what the code of the row they name holds, the
    // texts what their columns hold: the matching code a document writes
    // (50 characters) comes back whole and is saved again whole.
    const QString sTabella = QStringLiteral("PrimaNota");
    limitaAColonna(txtCausale, sTabella, QStringLiteral("FK_Causale"));
    limitaAColonna(txtCentroCosto, sTabella, QStringLiteral("FK_CentroCosto"));
    limitaAColonna(txtPagamento, sTabella, QStringLiteral("FK_Pagamento"));
    txtRiferimenti = casella("txtRiferimenti");
    limitaAColonna(txtRiferimenti, sTabella, QStringLiteral("Riferimenti"));
    aggiungiRiga({{QStringLiteral("Riferimenti"), txtRiferimenti}});
    txtCodicePartita = casella("txtCodicePartita", w * 16);
    limitaAColonna(txtCodicePartita, sTabella, QStringLiteral("CodicePartita"));
    txtImporto = casella("txtImporto", w * 16);
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNumDocumento = casella("txtNumDocumento", w * 14);
    limitaAColonna(txtNumDocumento, sTabella, QStringLiteral("NumDocumento"));
    aggiungiRiga({{QStringLiteral("Codice Partita"), txtCodicePartita},
                  {QStringLiteral("Importo"), txtImporto},
                  {QStringLiteral("Nr. Documento"), txtNumDocumento}});

    // The four account slots.
    auto* fraDettagli = new QGroupBox(QStringLiteral("Dettagli"));
    fraDettagli->setObjectName(QStringLiteral("fraDettagli"));
    auto* g = new QGridLayout(fraDettagli);
    g->addWidget(new QLabel(QStringLiteral("Dare")), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Avere")), 0, 2, 1, 2);
    const char* nomiBox[4] = {"txtDare1", "txtDare2", "txtAvere1", "txtAvere2"};
    const char* nomiLbl[4] = {"lblDare1", "lblDare2", "lblAvere1", "lblAvere2"};
    // Slots 0 and 1 are debit, 2 and 3 credit, in the same order as m_pn.slot. The column pair
    // follows from i < 2 and the row from i % 2: slot 3 lands in row 2, columns 2 and 3.
    for (int i = 0; i < 4; ++i) {
        lblConto[i] = etichettaValore();
        lblConto[i]->setObjectName(QString::fromLatin1(nomiLbl[i]));
        txtSlot[i] = casella(nomiBox[i], w * 16);
        txtSlot[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int col = i < 2 ? 0 : 2;
        const int riga = 1 + (i % 2);
        g->addWidget(lblConto[i], riga, col);
        g->addWidget(txtSlot[i], riga, col + 1);
    }
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    griglia()->addWidget(fraDettagli, griglia()->rowCount(), 0, 1, 2);

    lblErrore = new QLabel(QStringLiteral("Errore Quadratura"));
    lblErrore->setObjectName(QStringLiteral("lblErrore"));
    lblErrore->setAutoFillBackground(true);
    lblErrore->setAlignment(Qt::AlignCenter);
    {
        QPalette p = lblErrore->palette();
        p.setColor(QPalette::Window, Qt::red);
        p.setColor(QPalette::WindowText, Qt::yellow);
        lblErrore->setPalette(p);
        QFont f = lblErrore->font();
        f.setBold(true);
        lblErrore->setFont(f);
    }
    lblErrore->hide();

    // The linked document.
    pctMovimento = new QFrame;
    pctMovimento->setObjectName(QStringLiteral("pctMovimento"));
    pctMovimento->setFrameShape(QFrame::StyledPanel);
    auto* hm = new QHBoxLayout(pctMovimento);
    hm->setContentsMargins(4, 2, 4, 2);
    cmdMovimento = new QToolButton;
    cmdMovimento->setObjectName(QStringLiteral("cmdCommand5"));
    cmdCommand[5] = cmdMovimento;
    cmdMovimento->setText(QStringLiteral("..."));
    cmdMovimento->setToolTip(QStringLiteral("Visualizza il Movimento relativo alla Prima Nota selezionata"));
    hm->addWidget(cmdMovimento);
    lblIDMovimento = new QLabel;
    lblIDMovimento->setObjectName(QStringLiteral("lblIDMovimento"));
    lblProgMovimento = new QLabel;
    lblProgMovimento->setObjectName(QStringLiteral("lblProgMovimento"));
    lblCodMovimento = new QLabel;
    lblCodMovimento->setObjectName(QStringLiteral("lblCodMovimento"));
    lblDescrMovimento = new QLabel;
    lblDescrMovimento->setObjectName(QStringLiteral("lblDescrMovimento"));
    lblDataMovimento = new QLabel;
    lblDataMovimento->setObjectName(QStringLiteral("lblDataMovimento"));
    hm->addWidget(lblIDMovimento);
    hm->addWidget(lblDescrMovimento, 1);
    hm->addWidget(lblDataMovimento);
    // The number and the type code are kept for the document's window.
    lblProgMovimento->hide();
    lblCodMovimento->hide();
    hm->addWidget(lblProgMovimento);
    hm->addWidget(lblCodMovimento);
    pctMovimento->hide();

    // This hidden label is working storage: it carries the key of the linked document from
    // mostraIntestazione or startAdvanced to daCampi.
    lblRifMovimento = new QLabel(this);
    lblRifMovimento->setObjectName(QStringLiteral("lblRifMovimento"));
    lblRifMovimento->hide();
    // Shows that Shift is held, which lets ctrlEliminazioneModifica offer to go on where it would
    // otherwise refuse.
    lblShift = new QLabel(QStringLiteral("SHIFT"));
    lblShift->setObjectName(QStringLiteral("lblShift"));
    lblShift->hide();

    // The entry's due dates.
    Frame3 = new QFrame;
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* h3 = new QHBoxLayout(Frame3);
    h3->setContentsMargins(0, 0, 0, 0);
    auto* cmdScadenze = new QToolButton;
    cmdScadenze->setObjectName(QStringLiteral("cmdCommand6"));
    cmdScadenze->setText(QStringLiteral("Scadenze"));
    cmdScadenze->setToolTip(QStringLiteral("Visualizza l'elenco delle Scadenze relative alla Prima Nota selezionata"));
    cmdCommand[6] = cmdScadenze;
    h3->addWidget(cmdScadenze);

    auto* basso = new QHBoxLayout;
    basso->addWidget(Frame3);
    basso->addWidget(pctMovimento, 1);
    basso->addWidget(lblShift);
    basso->addWidget(lblErrore);
    griglia()->addLayout(basso, griglia()->rowCount(), 0, 1, 2);

    // Leaving the amount boxes: the amount goes to the sides that have one
    // box, then the balance is checked again. Installed before the boxes'
    // wrappers, so that the text is in form when it is read.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        if (box == txtImporto)
            setImportoDareAvere();
        controllaQuadratura();
    });
    // Qt calls the filter installed last before the others. The wrappers are attached later, in
    // inizializzaControlli, so they have already formatted the text when this filter reads it.
    txtImporto->installEventFilter(uscita);
    for (QLineEdit* b : txtSlot)
        b->installEventFilter(uscita);

    // Leaving the boxes that look records up. Installed before the boxes'
    // wrappers, like the amounts' above.
    auto* uscitaCodici = new cUscitaCampo(this, [this](QLineEdit* box) {
        // A box also loses the focus while the window closes or is hidden; a lookup or a message
        // at that moment would act on a window that is going away.
        if (isChiuso() || !isVisible())
            return;
        if (box == txtProgressivo)
            txtProgressivo_LostFocus();
        else if (box == txtAnno)
            txtAnno_LostFocus();
        else if (box == txtCausale)
            txtCausale_LostFocus();
        else if (box == txtContropartita)
            txtContropartita_LostFocus();
        else if (box == txtCentroCosto)
            txtCentroCosto_LostFocus();
        else if (box == txtPagamento)
            txtPagamento_LostFocus();
    });
    for (QLineEdit* b : {txtProgressivo, txtAnno, txtCausale, txtContropartita, txtCentroCosto, txtPagamento})
        b->installEventFilter(uscitaCodici);

    // Buttons 5 and 6 belong to this class and are connected here; 0 to 4 are the frame's own.
    for (int i = 5; i < 7; ++i)
        connect(cmdCommand[i], &QAbstractButton::clicked, this, [this, i] { cmdCommand_Click(i); });
    for (int i = 0; i < 5; ++i)
        connect(cmdSfoglia[i], &QAbstractButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdAction[i], &QAbstractButton::clicked, this, [this, i] { cmdAction_Click(i); });

    // The window's load step.
    txtAnno->setText(gAnnoCorrente);
}

void frmPrimaNota::inizializzaControlli()
{
    // startMe and startAdvanced both come through here. A second pass would put two wrappers on
    // each box.
    if (m_bWrapper)
        return;
    m_bWrapper = true;
    // The defaults mean no change: a type of 0 sets no format and -1 decimals leave the precision
    // alone. Number and year are shown without thousands separators because their text is read
    // back with toInt, which does not accept them.
    auto lega = [this](QLineEdit* box, int tipo, int decimali = -1, bool migliaia = true) {
        auto* t = new cTextBox(this);
        m_wrapper << t;
        t->setTextBoxRef(box);
        if (tipo != 0)
            t->setTypeFormat(tipo);
        if (!migliaia)
            t->setSeparatoreMigliaia(false);
        if (decimali >= 0)
            t->setDecimalPrecision(qint16(decimali));
    };
    lega(txtProgressivo, 2, -1, false);
    lega(txtData, 1);
    lega(txtAnno, 8, -1, false);
    lega(txtDataValuta, 1);
    for (QLineEdit* b : {txtCausale, txtContropartita, txtCentroCosto, txtPagamento, txtDescrizione, txtRiferimenti,
                         txtCodicePartita})
        lega(b, 0);
    // The precision is the one importoMostrato uses, so the wrapper and the program show an amount
    // with the same decimals.
    lega(txtImporto, 3, gDecimaliDopo);
    for (QLineEdit* b : txtSlot)
        lega(b, 3, gDecimaliDopo);
    lega(txtNumDocumento, 0);
}

void frmPrimaNota::closeEvent(QCloseEvent* event)
{
    cEditorRecord::closeEvent(event);
    // The frame decides first. If it refuses the close the window stays in use and still needs its
    // wrappers.
    if (!event->isAccepted() || !isChiuso())
        return;
    // Unloading releases the boxes' wrappers.
    for (const QPointer<cTextBox>& t : std::as_const(m_wrapper))
        if (t)
            t->deleteLater();
    m_wrapper.clear();
}

void frmPrimaNota::startMe(qint32 lRid)
{
    try {
        mNomeModulo = QStringLiteral("frmPrimaNota");
        mRid = lRid;
        inizializzaControlli();
        // Lowered before anything is loaded, because showData and newRecord ask about unsaved
        // changes while the flag is up.
        setModificato(false);
        // The frame shows the window (caption "PrimaNota"); then the entry
        // of the key, or a new entry. A key that matches no entry leaves
        // the window as it was shown.
        apri(-1, false);
        // Only a positive key loads an entry; 0 and the default of -1 both start a new one.
        if (mRid > 0)
            showData(mRid, 0);
        else
            newRecord();
        setModificato(false);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("startMe"));
    }
}

void frmPrimaNota::refreshRecord()
{
    try {
        // Goes through showData, which asks about unsaved changes. A caller that has just saved,
        // or wants to drop the changes, must lower the flag first, as saveRecord does.
        showData(chiave(), 0);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("refreshRecord"));
    }
}

qint32 frmPrimaNota::leggiRecord(qint32 lRid, const QString& sCodice)
{
    // A key takes precedence, and the typed number counts only without one. A text such as 0012
    // reads as 12, and one that is no number as 0.
    const qint32 lNumero = lRid > 0 ? 0 : sCodice.trimmed().toInt();
    // The search works on a copy, so an entry that is not found leaves m_pn and the boxes as they
    // were. A search by number looks in gAnnoCorrente, not in the year box.
    cPrimaNota pn = m_pn;
    const cPrimaNota::Esito esito =
        pn.carica(lRid, lNumero, gAnnoCorrente.toInt(), mNomeModulo + QStringLiteral(".showData"));
    if (esito != cPrimaNota::Esito::Trovata)
        return 0;
    m_pn = pn;
    // Clearing also empties the slots of m_pn, so it has to come before showDettagli, which loads
    // them again.
    pulisciCampi();
    mostraIntestazione();
    showDettagli(m_pn.lRid);
    // The document named by the entry itself is preferred; only without one is a document looked
    // for that belongs to this entry. The panel's visibility is more than display:
    // ctrlEliminazioneModifica reads it as the sign that the entry is linked.
    if (m_pn.lRifMovimento > 0)
        pctMovimento->setVisible(setRiferimentoMovimenti(m_pn.lRifMovimento));
    else
        pctMovimento->setVisible(checkRiferimentoMovimenti(m_pn.lRid));
    // The number of a loaded entry is fixed. The lock also tells txtProgressivo_LostFocus that
    // there is nothing to search for.
    txtProgressivo->setReadOnly(true);
    return m_pn.lRid;
}

void frmPrimaNota::showData(qint32 lKey, qint32 lNumero)
{
    try {
        // Asked first, since the load overwrites the boxes. If the user stops here, the entry on
        // screen stays.
        if (!chiediSalvataggioModifiche())
            return;
        if (lKey <= 0 && lNumero <= 0)
            return;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Ripristina {
                ~Ripristina() { QApplication::restoreOverrideCursor(); }
            } ripristina;
            leggiRecord(lKey, lKey > 0 ? QString() : QString::number(lNumero));
        }
        // leggiRecord changes nothing when it finds no entry, so a key that is still not positive
        // means the number does not exist. Number 12 in 2024 is reported as 00012/2024.
        if (lNumero > 0 && chiave() <= 0) {
            MsgBox(QStringLiteral("Progressivo: ") + QStringLiteral("%1").arg(lNumero, 5, 10, QLatin1Char('0'))
                       + u'/' + gAnnoCorrente + QStringLiteral(" non trovato!"),
                   MsgButtons::Ok, MsgIcon::Information);
            txtProgressivo->setText(QStringLiteral("(Auto)"));
        }
        // Filling the boxes is not an edit by the user, so the flag is lowered after the load.
        setModificato(false);
        controllaQuadratura();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(mNomeModulo, QStringLiteral("showData"));
    }
}

void frmPrimaNota::mostraIntestazione()
{
    const cPrimaNota& p = m_pn;
    lblRID->setText(QString::number(p.lRid));
    // Padded to four digits, so 12 shows as 0012; a longer number is shown whole.
    txtProgressivo->setText(QStringLiteral("%1").arg(p.lProgressivo, 4, 10, QLatin1Char('0')));
    txtData->setText(formattaData(p.dData));
    txtDataValuta->setText(formattaData(p.dDataValuta));
    setWindowTitle(QStringLiteral("Prima Nota: N.") + QString::number(p.lProgressivo) + QStringLiteral(" del ")
                   + formattaData(p.dData));
    txtCausale->setText(p.sCodCausale);
    // Two tags hold the causal's key. The one on the box is the causal chosen, the one on the
    // label is the causal whose accounts fill the slots. They are equal after a load, and
    // seguiCausale uses the pair to decide whether the accounts must be fetched.
    setTag(txtCausale, QString::number(p.lCausale));
    lblCausale->setText(p.sDescCausale);
    setTag(lblCausale, QString::number(p.lCausale));
    mGeneraScad = p.bGeneraScad;
    mScadenzeNegative = p.bScadenzeNegative;
    // A null or zero number leaves the box empty; 123 shows as 00123.
    const qint64 numero = p.numeroAnagrafe.isNull() ? 0 : p.numeroAnagrafe.toLongLong();
    txtContropartita->setText(numero > 0 ? QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')) : QString());
    // A missing key of -1 becomes 0. Both mean none to the readers of the tag, which test for a
    // positive key.
    setTag(txtContropartita, QString::number(qMax(p.lAnagrafe, 0)));
    lblContropartita->setText(p.sDescAnagrafe);
    txtPagamento->setText(p.sCodPagamento);
    setTag(txtPagamento, QString::number(qMax(p.lPagamento, 0)));
    lblPagamento->setText(p.sDescPagamento);
    txtCentroCosto->setText(p.sCodCentroCosto);
    setTag(txtCentroCosto, QString::number(qMax(p.lCentroCosto, 0)));
    lblCentroCosto->setText(p.sDescCentroCosto);
    txtDescrizione->setText(p.sDescrizione);
    txtRiferimenti->setText(p.sRiferimenti);
    txtCodicePartita->setText(p.sCodicePartita);
    // An entry without an amount shows zero as plain text, with no exact value recorded for the
    // box.
    if (p.importo)
        scriviImporto(txtImporto, *p.importo);
    else
        txtImporto->setText(importoMostrato(Currency()));
    lblRifMovimento->setText(p.lRifMovimento > 0 ? QString::number(p.lRifMovimento) : QString());
    txtNumDocumento->setText(p.sNumDocumento);
    // Remembers the document number as stored, so that checkNumDocumento can tell a changed number
    // from an untouched one.
    setTag(txtNumDocumento, p.sNumDocumento);
}

void frmPrimaNota::showDettagli(qint32 lKey)
{
    try {
        // Locks the four boxes until mostraSlot unlocks the usable ones. If loading the lines
        // fails, they stay locked and no amount can be typed against a missing account.
        for (QLineEdit* b : txtSlot)
            b->setReadOnly(true);
        m_pn.lRid = lKey;
        m_pn.caricaDettagli(mNomeModulo + QStringLiteral(".showDettagli"));
        mostraSlot(true);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("showDettagli"));
    }
}

// Shows the accounts of m_pn.slot. With bImporti the stored amounts are shown too, as after a
// load; without it the boxes are left empty, as after a change of causal.
void frmPrimaNota::mostraSlot(bool bImporti)
{
    for (int i = 0; i < 4; ++i) {
        const SlotConto& s = m_pn.slot[size_t(i)];
        // A slot without an account is locked and tagged -1. Both marks are read elsewhere:
        // setImportoDareAvere takes a read-only box as unusable, and daCampi takes the tag as no
        // account.
        if (!s.bUsabile) {
            txtSlot[i]->clear();
            txtSlot[i]->setReadOnly(true);
            lblConto[i]->clear();
            setTag(lblConto[i], QStringLiteral("-1"));
            continue;
        }
        lblConto[i]->setText(s.sCodice + QStringLiteral(" - ") + s.sDescrizione);
        setTag(lblConto[i], QString::number(s.lConto));
        // Drops the exact amount of the previous account, which must not survive when the box is
        // only cleared.
        m_esatti.remove(txtSlot[i]);
        if (bImporti)
            scriviImporto(txtSlot[i], s.importo);
        else
            txtSlot[i]->clear();
        txtSlot[i]->setReadOnly(false);
    }
}

void frmPrimaNota::pulisciDettagli()
{
    // The slots of m_pn are emptied together with the boxes, so that the object and the window do
    // not disagree about the accounts.
    m_pn.pulisciSlot();
    for (int i = 0; i < 4; ++i) {
        txtSlot[i]->clear();
        txtSlot[i]->setReadOnly(true);
        lblConto[i]->clear();
        setTag(lblConto[i], QStringLiteral("-1"));
        m_esatti.remove(txtSlot[i]);
    }
}

void frmPrimaNota::pulisciCampi()
{
    lblRID->setText(QStringLiteral("-1"));
    setWindowTitle(QStringLiteral("Prima Nota"));
    txtProgressivo->clear();
    txtAnno->setText(gAnnoCorrente);
    txtData->setText(formattaData(QDate::currentDate()));
    txtDataValuta->setText(formattaData(QDate::currentDate()));
    for (QLineEdit* b : {txtCausale, txtContropartita, txtPagamento, txtCentroCosto}) {
        // Text and tag are reset together; a key left in a tag would be saved although the box
        // looks empty.
        b->clear();
        setTag(b, QStringLiteral("-1"));
    }
    lblCausale->clear();
    // An empty tag records that no causal's accounts are in the slots.
    setTag(lblCausale, QString());
    lblContropartita->clear();
    lblPagamento->clear();
    lblCentroCosto->clear();
    txtDescrizione->clear();
    txtRiferimenti->clear();
    txtCodicePartita->clear();
    txtImporto->clear();
    // The exact amounts belong to the previous entry. One left behind would be used again if a box
    // happened to show the same text.
    m_esatti.clear();
    lblRifMovimento->clear();
    txtNumDocumento->clear();
    setTag(txtNumDocumento, QString());
    lblErrore->hide();
    pctMovimento->hide();
    mGeneraScad = false;
    mScadenzeNegative = false;
    pulisciDettagli();
    setModificato(false);
}

bool frmPrimaNota::newRecord()
{
    try {
        // If the user chooses not to leave the current entry, nothing is cleared and the caller
        // gets false.
        if (!chiediSalvataggioModifiche())
            return false;
        pulisciCampi();
        // daCampi starts from m_pn, so without a fresh object the new entry would inherit values
        // of the old one that no box shows.
        m_pn = cPrimaNota();
        txtProgressivo->setReadOnly(false);
        // toInt reads this text as 0, so a new entry reaches the save with number 0 unless the
        // user types one.
        txtProgressivo->setText(QStringLiteral("(Auto)"));
        txtProgressivo->setFocus(Qt::OtherFocusReason);
        return true;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("newRecord"));
        return false;
    }
}

void frmPrimaNota::controllaCampi(QStringList& righe)
{
    // The causal and the payment terms are judged by the keys in their tags, so a code that
    // matched no record counts as missing even though the box shows text.
    righe << righeObbligatoriePrimaNota(txtProgressivo->text(), chiaveTag(txtCausale), txtData->text(),
                                        txtAnno->text(), txtDataValuta->text(), mGeneraScad,
                                        chiaveTag(txtPagamento));
}

bool frmPrimaNota::checkNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno)
{
    try {
        // The query finds the entry itself too: only a number changed since
        // the load is reported.
        const QString msg =
            messaggioNumDocumento(sNumero, lAnagrafe, lCausale, sAnno, mNomeModulo + QStringLiteral(".checkNumDocumento"));
        // A new entry has an empty tag, so a number typed there counts as changed. A stored entry
        // with number 45 passes while the box still says 45, and is checked once it says 46.
        if (msg.isEmpty() || txtNumDocumento->text().trimmed() == tag(txtNumDocumento).trimmed())
            return true;
        MsgBox(msg, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("checkNumDocumento"));
        // A failure of the query is shown but does not stop the save.
        return true;
    }
}

cPrimaNota frmPrimaNota::daCampi() const
{
    // Starting from a copy of m_pn carries along the values that have no box in this window.
    cPrimaNota pn = m_pn;
    pn.lRid = chiave();
    // A stored entry keeps its number: the box may hold a number typed to
    // find another entry.
    pn.lProgressivo = pn.lRid > 0 ? m_pn.lProgressivo : txtProgressivo->text().trimmed().toInt();
    pn.dData = dataCampo(txtData);
    pn.dDataValuta = dataCampo(txtDataValuta);
    pn.lCausale = chiaveTag(txtCausale);
    pn.lAnagrafe = chiaveTag(txtContropartita);
    pn.lCentroCosto = chiaveTag(txtCentroCosto);
    pn.lPagamento = chiaveTag(txtPagamento);
    pn.sCodicePartita = txtCodicePartita->text();
    pn.sDescrizione = txtDescrizione->text();
    pn.sRiferimenti = txtRiferimenti->text();
    pn.sNumDocumento = txtNumDocumento->text();
    pn.importo = importoCampo();
    // An empty label reads as 0, and values that are not positive are turned into -1, the mark for
    // no linked document.
    const qint32 rif = lblRifMovimento->text().trimmed().toInt();
    pn.lRifMovimento = rif > 0 ? rif : -1;
    pn.bGeneraScad = mGeneraScad;
    pn.bScadenzeNegative = mScadenzeNegative;
    for (int i = 0; i < 4; ++i) {
        SlotConto& s = pn.slot[size_t(i)];
        // The account comes from the label's tag, not from m_pn: a tag of -1 makes the slot
        // unusable and clears its account.
        const qint32 conto = chiaveTag(lblConto[i]);
        s.lConto = conto > 0 ? conto : -1;
        s.bUsabile = conto > 0;
        // An empty box, or one without a number, writes 0.
        s.importo = valoreImporto(txtSlot[i]);
    }
    return pn;
}

qint32 frmPrimaNota::scriviRecord(qint32)
{
    // The save works on a local object. m_pn takes it over only on success, so a failed save
    // leaves the loaded state untouched for another attempt.
    cPrimaNota pn = daCampi();
    cEsitoRegola esito = cEsitoRegola::fallito();
    {
        // The inner block ends before the result is examined, so the error message appears with
        // the normal cursor.
        cCursoreAttesa attesa;
        esito = pn.salva(mNomeModulo);
    }
    if (!esito.ok()) {
        // A failed rule may come without a message; the save then ends quietly, and the caller
        // sees 0.
        if (!esito.messaggio().isEmpty())
            msgErrore(esito.messaggio());
        return 0;
    }
    m_pn = pn;
    return esito.chiave();
}

bool frmPrimaNota::saveRecord()
{
    try {
        // The checks run from the fields to the document number, the balance and the link to a
        // document, and the write comes last. A check that fails returns false with nothing
        // stored.
        if (!controllaInserimento())
            return false;
        if (!txtNumDocumento->text().trimmed().isEmpty()
            && !checkNumDocumento(txtNumDocumento->text(), chiaveTag(txtContropartita), chiaveTag(txtCausale),
                                  gAnnoCorrente)) {
            // A stored entry comes back as stored; a new one keeps what
            // was typed.
            setModificato(false);
            // Loads by the current key. A new entry has none, so showData returns at once and the
            // typed values remain.
            refreshRecord();
            return false;
        }
        // Judged on the lines the save writes, whatever the label shows:
        // an entry is stored balanced or not at all.
        const cPrimaNota pn = daCampi();
        QString sSbilancio;
        if (!pn.bilanciata(&sSbilancio)) {
            msgErrore(sSbilancio);
            return false;
        }
        // Here the two sides agree with each other but may differ from the amount above, for
        // example 90 against 90 with an amount of 100. That is left to the user's decision, unlike
        // an unbalanced entry.
        if (pn.diversaDaImporto()
            && MsgBox(QStringLiteral("Attenzione! C'è un errore nella quadratura degli importi.") + u'\n'
                          + QStringLiteral("Si desidera Continuare?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation)
                != MsgResult::Yes)
            return false;
        // Note the sense of the result: true means the user or the lock has stopped the change.
        if (ctrlEliminazioneModifica())
            return false;
        const qint32 lRid = scriviRecord(chiave());
        if (lRid <= 0)
            return false;
        // The key must be in its label before the reload, otherwise a new entry could not be found
        // again by refreshRecord.
        lblRID->setText(QString::number(lRid));
        // Lowered before the reload, or showData would ask whether to save what has just been
        // saved.
        setModificato(false);
        refreshRecord();
        return true;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(mNomeModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

bool frmPrimaNota::eliminaRecord(qint32 lRid)
{
    cCursoreAttesa attesa;
    return cPrimaNota::elimina(lRid, mNomeModulo);
}

bool frmPrimaNota::deleteRecord()
{
    try {
        const qint32 lRid = chiave();
        // An entry that was never stored has nothing to delete, so the window is simply made ready
        // for a new one.
        if (lRid <= 0) {
            newRecord();
            return true;
        }
        if (ctrlEliminazioneModifica())
            return false;
        const QString numero =
            QStringLiteral("%1").arg(txtProgressivo->text().trimmed().toInt(), 4, 10, QLatin1Char('0'));
        // The default answer is No, so pressing Enter without reading deletes nothing.
        if (MsgBox(QStringLiteral("Eliminare il movimento di Prima Nota con progressivo ") + numero + u'?',
                   MsgButtons::YesNo, MsgIcon::Information, QString(), MsgResult::No)
            != MsgResult::Yes)
            return false;
        if (!eliminaRecord(lRid))
            return false;
        // The deleted entry's typed changes are not asked about.
        setModificato(false);
        newRecord();
        return true;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("deleteRecord"));
        return false;
    }
}

void frmPrimaNota::getConti()
{
    azzeraConti();
    const qint32 lCausale = chiaveTag(txtCausale);
    // The slots were emptied just before, so a causal whose accounts cannot be read leaves them
    // empty rather than showing the accounts of the previous one.
    if (!m_pn.getConti(lCausale, mNomeModulo))
        return;
    // A causal brings accounts but no amounts, so the boxes open empty.
    mostraSlot(false);
    // Recorded only after success, so the label's tag names the causal whose accounts are really
    // shown.
    setTag(lblCausale, QString::number(lCausale));
}

void frmPrimaNota::seguiCausale()
{
    const qint32 lCausale = chiaveTag(txtCausale);
    // A causal that is missing or was not found takes its accounts away. The tag is set to -1
    // here, which also covers a box emptied while the old key was still in it.
    if (lCausale <= 0 || txtCausale->text().trimmed().isEmpty()) {
        setTag(txtCausale, QStringLiteral("-1"));
        azzeraConti();
        setTag(lblCausale, QString());
        m_pn.lCausaleCaricata = -1;
        return;
    }
    // getConti empties the amount boxes, so it must not run again each time the user passes
    // through an unchanged causal.
    if (causaleDaCaricare(lCausale, tag(lblCausale)))
        getConti();
}

void frmPrimaNota::setImportoDareAvere()
{
    try {
        // A slot is usable when its box is not read-only, the state mostraSlot gives it.
        // slotPerImporto chooses the targets from these four flags.
        std::array<bool, 4> usabili{};
        for (int i = 0; i < 4; ++i)
            usabili[size_t(i)] = !txtSlot[i]->isReadOnly();
        // The exact value is passed on, not the rounded text, so the slots do not lose decimals
        // against the amount.
        const Currency importo = valoreImporto(txtImporto);
        for (int i : slotPerImporto(usabili))
            scriviImporto(txtSlot[i], importo);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("setImportoDareAvere"));
    }
}

// Shows the warning when either side differs from the amount. An amount of 122 with debits of 100
// and 22 and a credit of 122 is in order; a credit of 120 brings the label up. An empty amount box
// shows no error. This is display only: saveRecord judges the lines again.
void frmPrimaNota::controllaQuadratura()
{
    const QString sImporto = txtImporto->text().trimmed();
    bool bErrore = false;
    if (!sImporto.isEmpty()) {
        Currency dare, avere;
        for (int i = 0; i < 4; ++i) {
            const QString t = txtSlot[i]->text().trimmed();
            if (t.isEmpty())
                continue;
            (i < 2 ? dare : avere) += valoreImporto(txtSlot[i]);
        }
        const Currency importo = valoreImporto(txtImporto);
        bErrore = dare != importo || avere != importo;
    }
    lblErrore->setVisible(bErrore);
}

void frmPrimaNota::mostraDocumento(const DocumentoCollegato& d)
{
    const QString numero = QStringLiteral("%1").arg(d.lProgressivo, 5, 10, QLatin1Char('0'));
    // The tag holds the document's key for apriMovimento and for the lock; the visible text is
    // type code and number, with 12 shown as 00012.
    setTag(lblIDMovimento, QString::number(d.lRid));
    lblIDMovimento->setText(d.sCodiceTipo + QStringLiteral(": ") + numero);
    // The number, description and date labels are read again by ctrlEliminazioneModifica to name
    // the document in its question.
    lblProgMovimento->setText(numero);
    lblCodMovimento->setText(d.sCodiceTipo);
    lblDescrMovimento->setText(d.sDescrizioneTipo);
    lblDataMovimento->setText(formattaData(d.data));
}

bool frmPrimaNota::checkRiferimentoMovimenti(qint32 lRidPN)
{
    const auto d = cPrimaNota::documentoPerPrimaNota(lRidPN, mNomeModulo + QStringLiteral(".checkRiferimentoMovimenti"));
    // Without a document the labels keep their old content; the caller hides the panel on false,
    // so it is not seen.
    if (!d)
        return false;
    m_pn.documento = d;
    mostraDocumento(*d);
    return true;
}

bool frmPrimaNota::setRiferimentoMovimenti(qint32 lRidDocumento)
{
    // Looks the document up by its own key, whereas checkRiferimentoMovimenti starts from the key
    // of the journal entry.
    const auto d = cPrimaNota::documentoPerChiave(lRidDocumento, mNomeModulo + QStringLiteral(".setRiferimentoMovimenti"));
    if (!d)
        return false;
    m_pn.documento = d;
    mostraDocumento(*d);
    return true;
}

frmPrimaNota* apriPrimaNota(QMdiArea* mdi)
{
    auto* f = new frmPrimaNota(mdi);
    f->startMe(-1);
    return f;
}

// ---------------------------------------------------------------------------
// Amounts written by the window

void frmPrimaNota::scriviImporto(QLineEdit* box, Currency c)
{
    // The shown text and the exact value are stored as a pair. With two decimals 10.0049 shows as
    // 10,00, and valoreImporto still returns 10.0049 while that text stands in the box.
    const QString testo = importoMostrato(c);
    box->setText(testo);
    m_esatti.insert(box, {testo, c});
}

Currency frmPrimaNota::valoreImporto(const QLineEdit* box) const
{
    const auto it = m_esatti.constFind(box);
    // The exact value counts only while the box still shows the text written with it. Once the
    // user edits the box the texts differ and the typed number is read instead.
    if (it != m_esatti.constEnd() && it->first == box->text())
        return it->second;
    return getValoreCurrency(box->text());
}

std::optional<Currency> frmPrimaNota::importoCampo() const
{
    const auto it = m_esatti.constFind(txtImporto);
    if (it != m_esatti.constEnd() && it->first == txtImporto->text())
        return it->second;
    const QString sImporto = cAdoSqlServer::getSqlNumber(txtImporto->text());
    // Unlike valoreImporto, this keeps a box without a number apart from zero: the entry's amount
    // is then left without a value.
    if (sImporto == QLatin1String("Null"))
        return std::nullopt;
    return Currency::fromString(sImporto);
}

// ---------------------------------------------------------------------------
// Keys

namespace {

// A key that types a character into a field (what reaches the window as a
// typed character): not Enter, Tab or Esc, not a key without text.
bool carattereDigitato(const QKeyEvent* k)
{
    // Keys such as the arrows or Shift alone carry no text and so change nothing in a field.
    if (k->text().isEmpty())
        return false;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return false;
    default: return true;
    }
}

std::function<void(qint32)>& apriDocumentoInstallato()
{
    // One function shared by all windows of this class, created empty at the first call. Callers
    // test it before use, since calling an empty std::function throws.
    static std::function<void(qint32)> f;
    return f;
}

} // namespace

void frmPrimaNota::impostaApriDocumento(std::function<void(qint32)> f)
{
    apriDocumentoInstallato() = std::move(f);
}

bool frmPrimaNota::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    if (k->type() == QEvent::KeyRelease) {
        // A key held down can produce repeated releases; only the real one ends the Shift state.
        if (k->key() == Qt::Key_Shift && !k->isAutoRepeat()) {
            mShift = false;
            lblShift->hide();
        }
        return false;
    }
    if (k->type() != QEvent::KeyPress)
        return false;
    // When Shift itself is pressed the modifiers may not include it yet, so the key is tested as
    // well. The flag stays in mShift for ctrlEliminazioneModifica, which runs later from a button
    // or a command.
    mShift = (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Shift;
    if (mShift)
        lblShift->show();
    // A key the field did not take comes here again for the field's
    // parents: the field is then the one with the focus.
    QWidget* dove = campo;
    QWidget* fuoco = QApplication::focusWidget();
    // The substitution is made only when the focused widget lies inside the one that reported the
    // key, so an unrelated field is never taken for the source.
    if (fuoco && fuoco != campo && campo->isAncestorOf(fuoco))
        dove = fuoco;
    switch (k->key()) {
    case Qt::Key_F3: {
        // The order must be that of the cases in cmdSfoglia_Click: number, causal, counterpart,
        // payment, cost centre. It is not the order on screen.
        const QLineEdit* caselle[5] = {txtProgressivo, txtCausale, txtContropartita, txtPagamento, txtCentroCosto};
        for (int i = 0; i < 5; ++i)
            if (dove == caselle[i]) {
                cmdSfoglia_Click(i);
                return true;
            }
        return false;
    }
    case Qt::Key_F12: return true;
    default: break;
    }
    // Typing in the number box is a search for another entry and not a change to this one, so it
    // does not raise the flag.
    if (!modificato() && dove != txtProgressivo && carattereDigitato(k))
        setModificato(true);
    return false;
}

// ---------------------------------------------------------------------------
// Commands

void frmPrimaNota::cmdCommand_Click(int Index)
{
    try {
        // The frame gets the first chance at a command; only what it does not handle falls through
        // to the document and the due dates.
        if (comando(Index))
            return;
        switch (Index) {
        case 5: apriMovimento(); break;
        case 6: apriScadenze(); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("cmdCommand_Click"));
    }
}

void frmPrimaNota::printRecord()
{
    stampaPrimaNota();
}

void frmPrimaNota::stampaPrimaNota()
{
    const qint32 lRid = chiave();
    // The report selects the stored entry by its key. An entry not yet saved has none and prints
    // nothing, and changes not yet saved do not appear on paper.
    if (lRid <= 0)
        return;
    auto* f = new frmPreview(areaMdiPrincipale());
    f->startReport(QStringLiteral("PrimaNota.rpt"), QStringLiteral("{PrimaNota.RID}=") + QString::number(lRid),
                   QStringLiteral("Stampa Prima Nota"));
}

void frmPrimaNota::apriMovimento()
{
    // An empty tag reads as 0, so without a linked document nothing is opened. The same goes for a
    // program in which no opening function was installed.
    const qint32 lRid = tag(lblIDMovimento).trimmed().toInt();
    if (lRid <= 0)
        return;
    if (apriDocumentoInstallato())
        apriDocumentoInstallato()(lRid);
}

void frmPrimaNota::apriScadenze()
{
    const qint32 lProgressivo = txtProgressivo->text().trimmed().toInt();
    const qint32 lAnagrafe = chiaveTag(txtContropartita);
    // A new entry's (Auto) reads as 0 and stops here: due dates can be shown only for an entry
    // with a number and a counterpart.
    if (lProgressivo < 1 || lAnagrafe <= 0)
        return;
    auto* f = new frmRiepilogoScadenze(areaMdiPrincipale());
    f->startMe(lAnagrafe, lProgressivo, txtData->text());
}

void frmPrimaNota::cmdAction_Click(int Index)
{
    // A failing editor leaves the window as it was.
    try {
        // The same order as the iAction numbers given in the constructor: causal, counterpart,
        // payment.
        QLineEdit* caselle[3] = {txtCausale, txtContropartita, txtPagamento};
        if (Index < 0 || Index > 2)
            return;
        // The card opens by the key in the tag; a box without a valid key has no card to show.
        const qint32 lRid = chiaveTag(caselle[Index]);
        if (lRid <= 0)
            return;
        QMdiArea* mdi = areaMdiPrincipale();
        switch (Index) {
        case 0: {
            auto* e = new frmCausali(mdi);
            e->setAttribute(Qt::WA_DeleteOnClose);
            e->startMe(lRid);
            break;
        }
        case 1: {
            auto* e = new frmAnagrafica(mdi);
            e->setAttribute(Qt::WA_DeleteOnClose);
            e->startMe(lRid);
            break;
        }
        default: {
            auto* e = new frmPagamenti(mdi);
            e->setAttribute(Qt::WA_DeleteOnClose);
            e->startMe(lRid);
            break;
        }
        }
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Lookups

QString frmPrimaNota::sqlElencoPrimaNote(int iAnno)
{
    // The number and the year as one text, written per server kind; its
    // commas are placeholders, so that the whole expression is the search
    // column. The embedded file keeps dates as text that starts with the
    // year, and its own functions write the number faster than a function
    // of the program could.
    const QString numero = QStringLiteral(
        "\u2022A\u2022printf(\u00A4%05d\u00A4\u2021 PrimaNota.Progressivo) || \u00A4/\u00A4 || substr(PrimaNota.Data\u2021 1\u2021 4)\u2022/A\u2022"
        "\u2022S\u2022CAST(PrimaNota.Progressivo AS VARCHAR(20)) + \u00A4/\u00A4 + CAST(YEAR(PrimaNota.Data) AS VARCHAR(4))\u2022/S\u2022"
        "\u2022M\u2022CONCAT(LPAD(PrimaNota.Progressivo\u2021 5\u2021 \u00A40\u00A4)\u2021 \u00A4/\u00A4\u2021 YEAR(PrimaNota.Data))\u2022/M\u2022");
    // The dates form a half-open range, for 2024 from 1 January 2024 up to but not including 1
    // January 2025, so an entry late on 31 December is still found whatever its time. The left
    // join keeps entries without a counterpart.
    const QDate da(iAnno, 1, 1);
    return QStringLiteral("SELECT PrimaNota.RID, ") + numero
        + QStringLiteral(" AS Numero, Anagrafiche.Denominazione AS Denominazione, PrimaNota.Data AS Data, "
                         "Causali.Descrizione AS Causale, PrimaNota.Importo AS Importo, "
                         "PrimaNota.DataValuta AS DataValuta "
                         "FROM (PrimaNota LEFT JOIN Anagrafiche ON PrimaNota.FK_Anagrafe = Anagrafiche.RID) "
                         "INNER JOIN Causali ON PrimaNota.FK_Causale = Causali.RID "
                         "WHERE PrimaNota.Data >= ")
        + ado().getSQLDate(da) + QStringLiteral(" AND PrimaNota.Data < ") + ado().getSQLDate(da.addYears(1))
        + QStringLiteral(" ORDER BY PrimaNota.Data DESC, PrimaNota.Progressivo DESC");
}

void frmPrimaNota::cmdSfoglia_Click(int Index)
{
    try {
        QString sql;
        QString sLarghezze;
        switch (Index) {
        case 0: {
            // The year typed in the year box; an empty or wrong box lists
            // the year 0, which holds no entry.
            const int iAnno = qBound(1, txtAnno->text().trimmed().toInt(), 9998);
            // An empty box reads as 0 and is raised to 1. The upper bound of 9998 keeps the
            // following year, which closes the range, within four digits.
            sql = sqlElencoPrimaNote(iAnno);
            // One width for each column after RID, in the order of the select list; the
            // counterpart list below follows the same rule.
            sLarghezze = QStringLiteral("1000,2200,1000,2200,1000,1000,");
            break;
        }
        case 1:
            // Only causals that produce journal entries are offered.
            sql = QStringLiteral("SELECT RID, CODICE, Descrizione FROM Causali WHERE GENERAPN <> 0 ORDER BY DESCRIZIONE");
            break;
        case 2:
            sql = QStringLiteral("SELECT RID, NUMERO AS CODICE, DENOMINAZIONE, Tipo, INDIRIZZO, CITTA, PROVINCIA "
                                 "FROM Anagrafiche ORDER BY DENOMINAZIONE");
            sLarghezze = QStringLiteral("800,3000,500,2000,2000,800,");
            break;
        case 3: sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Pagamenti ORDER BY DESCRIZIONE"); break;
        case 4: sql = QStringLiteral("SELECT RID, CODICE, Descrizione FROM CentriCosto ORDER BY DESCRIZIONE"); break;
        default: return;
        }
        qint32 lRid = 0;
        {
            // The search dialog lives only in this block, so it is gone before an editor or
            // another message opens.
            frmRicerca f(this);
            // The entry list is searched on its number (its first shown
            // column), the other lists on their description.
            f.startMe(sql, 0, false, Index != 0, Index == 0 ? 1 : 2, QString(), sLarghezze, false);
            lRid = f.RID();
        }
        // The search answers -1 when the user wants a new record. Other values below 1 mean
        // nothing was chosen, and the fields stay as they are.
        if (lRid == -1) {
            apriEditoreNuovo(Index);
            return;
        }
        if (lRid < 1)
            return;
        QString sCodice;
        QString sDescrizione;
        // The lookups are called with an empty code and a key: they find the record by the key and
        // fill in code and description.
        qint32 lChiave = lRid;
        switch (Index) {
        case 0:
            // The chosen entry and its key come together, by the load.
            showData(lRid, 0);
            break;
        case 1: {
            bool bGeneraScad = false;
            bool bScadenzeNegative = false;
            validaCausaleScadenze(sCodice, sDescrizione, lChiave, bGeneraScad, bScadenzeNegative);
            txtCausale->setText(sCodice);
            setTag(txtCausale, QString::number(lChiave));
            lblCausale->setText(sDescrizione);
            mGeneraScad = bGeneraScad;
            mScadenzeNegative = bScadenzeNegative;
            // Must follow the box and its tag, because seguiCausale reads both to decide whether
            // to load the accounts.
            seguiCausale();
            txtContropartita->setFocus(Qt::OtherFocusReason);
            break;
        }
        case 2: {
            validaAnagrafe(sCodice, sDescrizione, lChiave);
            bool ok = false;
            const qint64 n = sCodice.trimmed().toLongLong(&ok);
            // A numeric code is padded to five digits, 123 becoming 00123; any other code is shown
            // as it is.
            txtContropartita->setText(ok ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : sCodice);
            setTag(txtContropartita, QString::number(lChiave));
            lblContropartita->setText(sDescrizione);
            txtContropartita->setFocus(Qt::OtherFocusReason);
            break;
        }
        case 3:
            validaPagamento(sCodice, sDescrizione, lChiave);
            txtPagamento->setText(sCodice);
            setTag(txtPagamento, QString::number(lChiave));
            lblPagamento->setText(sDescrizione);
            txtPagamento->setFocus(Qt::OtherFocusReason);
            break;
        default:
            validaCentroCosto(sCodice, sDescrizione, lChiave);
            txtCentroCosto->setText(sCodice);
            setTag(txtCentroCosto, QString::number(lChiave));
            lblCentroCosto->setText(sDescrizione);
            txtCentroCosto->setFocus(Qt::OtherFocusReason);
            break;
        }
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmPrimaNota::apriEditoreNuovo(int Index)
{
    // Each editor starts on a new record and reports back through evtUnloadWithRecord. The signal
    // is connected before startMe, and the name passed to startMe is the one the handler compares
    // with, so the two must be changed together.
    QMdiArea* mdi = areaMdiPrincipale();
    switch (Index) {
    case 1: {
        auto* e = new frmCausali(mdi);
        e->setAttribute(Qt::WA_DeleteOnClose);
        mFrmCausale = e;
        connect(e, &cEditorRecord::evtUnloadWithRecord, this, &frmPrimaNota::mFrmCausale_evtUnloadWithRecord);
        e->startMe(-1, true, QStringLiteral("Causale"));
        break;
    }
    case 2: {
        auto* e = new frmAnagrafica(mdi);
        e->setAttribute(Qt::WA_DeleteOnClose);
        mFrmAnagrafe = e;
        connect(e, &cEditorRecord::evtUnloadWithRecord, this, &frmPrimaNota::mFrmAnagrafe_evtUnloadWithRecord);
        e->startMe(-1, true, -1, QStringLiteral("Anagrafe"), QString());
        break;
    }
    case 3: {
        auto* e = new frmPagamenti(mdi);
        e->setAttribute(Qt::WA_DeleteOnClose);
        mFrmPagamento = e;
        connect(e, &cEditorRecord::evtUnloadWithRecord, this, &frmPrimaNota::mFrmPagamento_evtUnloadWithRecord);
        e->startMe(-1, true, -1, QStringLiteral("Pagamento"));
        break;
    }
    case 4: {
        auto* e = new frmSimpleForm(mdi);
        e->setAttribute(Qt::WA_DeleteOnClose);
        mFrmCentroDiCosto = e;
        connect(e, &cEditorRecord::evtUnloadWithRecord, this,
                &frmPrimaNota::mFrmCentroDiCosto_evtUnloadWithRecord);
        e->startMe(QStringLiteral("CentriCosto"), QStringLiteral("Centri di Costo"), QStringLiteral("CentriCosto"),
                   false, true, -1);
        break;
    }
    default: break;
    }
}

// A record created in an editor: looked up by its key into the code box,
// which gets the focus (its leave rule runs when the user leaves it).
void frmPrimaNota::mFrmAnagrafe_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        // The editor is a separate window and may outlive this one, so a closed entry ignores its
        // answer. The name guards against a record of another kind.
        if (lRid < 0 || sElement != QLatin1String("Anagrafe") || isChiuso())
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        validaAnagrafe(sCodice, sDescrizione, lChiave);
        txtContropartita->setText(sCodice);
        setTag(txtContropartita, QString::number(lChiave));
        lblContropartita->setText(sDescrizione);
        txtContropartita->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("mFrmAnagrafe_evtUnloadWithRecord"));
    }
}

void frmPrimaNota::mFrmCausale_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        if (lRid < 0 || sElement != QLatin1String("Causale") || isChiuso())
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        // This lookup brings no due-date switches and no accounts. They follow when the focus
        // leaves the box and txtCausale_LostFocus looks the causal up again.
        validaCausale(sCodice, sDescrizione, lChiave);
        txtCausale->setText(sCodice);
        setTag(txtCausale, QString::number(lChiave));
        lblCausale->setText(sDescrizione);
        txtCausale->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("mFrmCausale_evtUnloadWithRecord"));
    }
}

void frmPrimaNota::mFrmCentroDiCosto_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        // The name is that of the table, as passed to startMe for the general form.
        if (lRid < 0 || sElement != QLatin1String("CentriCosto") || isChiuso())
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        validaCentroCosto(sCodice, sDescrizione, lChiave);
        txtCentroCosto->setText(sCodice);
        setTag(txtCentroCosto, QString::number(lChiave));
        lblCentroCosto->setText(sDescrizione);
        txtCentroCosto->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("mFrmCentroDiCosto_evtUnloadWithRecord"));
    }
}

void frmPrimaNota::mFrmPagamento_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        if (lRid < 0 || sElement != QLatin1String("Pagamento") || isChiuso())
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        validaPagamento(sCodice, sDescrizione, lChiave);
        txtPagamento->setText(sCodice);
        // With the key in the tag, leaving the box later confirms these terms by key and does not
        // search by text.
        setTag(txtPagamento, QString::number(lChiave));
        lblPagamento->setText(sDescrizione);
        txtPagamento->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("mFrmPagamento_evtUnloadWithRecord"));
    }
}

// ---------------------------------------------------------------------------
// Leaving the boxes

void frmPrimaNota::txtProgressivo_LostFocus()
{
    try {
        // A locked box holds the number of the entry shown: nothing to find.
        if (txtProgressivo->isReadOnly())
            return;
        QString s = txtProgressivo->text().trimmed();
        bool bNumero = false;
        // A plain number is padded to four digits, 12 becoming 0012. A text such as 12/2024 is no
        // number as a whole and stays as typed, but its leading digits are still used below.
        const qint64 n = s.toLongLong(&bNumero);
        if (bNumero)
            s = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        txtProgressivo->setText(s);
        // The whole number the text starts with.
        qint64 iniziale = 0;
        qsizetype i = 0;
        bool bCifre = false;
        // Collects leading digits only, so 12/2024 gives 12. The limit stops the loop long before
        // the 64-bit value could overflow, however many digits were typed.
        while (i < s.size() && s.at(i).isDigit() && iniziale < 10000000000LL) {
            iniziale = iniziale * 10 + s.at(i).digitValue();
            bCifre = true;
            ++i;
        }
        // No leading digit, zero, or a value above 2147483647 cannot be an entry number. The box
        // goes back to (Auto), as for a new entry.
        if (!bCifre || iniziale <= 0 || iniziale > std::numeric_limits<qint32>::max()) {
            txtProgressivo->setText(QStringLiteral("(Auto)"));
            return;
        }
        showData(0, qint32(iniziale));
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtProgressivo_LostFocus"));
    }
}

void frmPrimaNota::txtAnno_LostFocus()
{
    try {
        const QString s = txtAnno->text().trimmed();
        // Compared as numbers, so leading zeros do not matter. A text that is no number reads as
        // 0, differs from the current year and is asked about too.
        if (s.isEmpty() || s.toLongLong() == gAnnoCorrente.trimmed().toLongLong())
            return;
        if (MsgBox(QStringLiteral("Attenzione! Il valore dell'Anno selezionato è diverso dall'anno in corso.") + u'\n'
                       + QStringLiteral("Si desidera continuare?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            == MsgResult::No)
            txtAnno->clear();
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtAnno_LostFocus"));
    }
}

void frmPrimaNota::txtCausale_LostFocus()
{
    try {
        QString sCodice = txtCausale->text().trimmed();
        // Emptying the box removes the causal completely: key, description, due-date switches and,
        // through seguiCausale, the accounts.
        if (sCodice.isEmpty()) {
            setTag(txtCausale, QStringLiteral("-1"));
            lblCausale->clear();
            mGeneraScad = false;
            mScadenzeNegative = false;
            seguiCausale();
            return;
        }
        QString sDescrizione;
        qint32 lRid = 0;
        bool bGeneraScad = false;
        bool bScadenzeNegative = false;
        // With a key of 0 the lookup goes by the typed code and returns the key it finds.
        validaCausaleScadenze(sCodice, sDescrizione, lRid, bGeneraScad, bScadenzeNegative);
        txtCausale->setText(sCodice);
        setTag(txtCausale, QString::number(lRid));
        lblCausale->setText(sDescrizione);
        mGeneraScad = bGeneraScad;
        mScadenzeNegative = bScadenzeNegative;
        seguiCausale();
        // An unknown code sends the focus back, so the user has to correct or clear it before
        // going on.
        if (lRid < 1)
            txtCausale->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtCausale_LostFocus"));
    }
}

void frmPrimaNota::txtContropartita_LostFocus()
{
    try {
        QString sCodice = txtContropartita->text().trimmed();
        bool bNumero = false;
        const qint64 n = sCodice.toLongLong(&bNumero);
        // Padded to four digits for the lookup and to five afterwards: 123 is searched as 0123 and
        // shown as 00123.
        if (bNumero)
            sCodice = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        txtContropartita->setText(sCodice);
        if (sCodice.isEmpty()) {
            setTag(txtContropartita, QStringLiteral("-1"));
            lblContropartita->clear();
            return;
        }
        QString sDescrizione;
        qint32 lRid = 0;
        // When the causal generates due dates, the counterpart's own payment terms are fetched
        // too. Their key goes into the tag of the payment box, and its leave rule then fills in
        // code and description from that key.
        if (mGeneraScad) {
            qint32 lPagamento = 0;
            validaAnagrafePagamento(sCodice, sDescrizione, lRid, lPagamento);
            const qint64 v = sCodice.toLongLong(&bNumero);
            txtContropartita->setText(bNumero ? QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')) : sCodice);
            setTag(txtContropartita, QString::number(lRid));
            lblContropartita->setText(sDescrizione);
            setTag(txtPagamento, QString::number(lPagamento));
            txtPagamento_LostFocus();
        } else {
            validaAnagrafe(sCodice, sDescrizione, lRid);
            const qint64 v = sCodice.toLongLong(&bNumero);
            txtContropartita->setText(bNumero ? QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')) : sCodice);
            setTag(txtContropartita, QString::number(lRid));
            lblContropartita->setText(sDescrizione);
        }
        if (lRid < 1)
            txtContropartita->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtContropartita_LostFocus"));
    }
}

void frmPrimaNota::txtCentroCosto_LostFocus()
{
    try {
        m_legameCentroCosto->esci();
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtCentroCosto_LostFocus"));
    }
}

void frmPrimaNota::txtPagamento_LostFocus()
{
    try {
        const qint32 lChiave = chiaveTag(txtPagamento);
        QString sCodice;
        QString sDescrizione;
        if (lChiave >= 1) {
            // The box shows the terms of its key, whatever was typed.
            qint32 lRid = lChiave;
            validaPagamento(sCodice, sDescrizione, lRid);
            txtPagamento->setText(sCodice);
            setTag(txtPagamento, QString::number(lRid));
            lblPagamento->setText(sDescrizione);
            return;
        }
        // Reached only without a key in the tag; here the typed code is what is searched.
        sCodice = txtPagamento->text().trimmed();
        if (sCodice.isEmpty()) {
            setTag(txtPagamento, QStringLiteral("-1"));
            lblPagamento->clear();
            return;
        }
        qint32 lRid = 0;
        validaPagamento(sCodice, sDescrizione, lRid);
        txtPagamento->setText(sCodice);
        setTag(txtPagamento, QString::number(lRid));
        lblPagamento->setText(sDescrizione);
        // Unknown terms keep the user in the box, as with the causal. An empty box was accepted
        // above.
        if (lRid < 1)
            txtPagamento->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("txtPagamento_LostFocus"));
    }
}

// ---------------------------------------------------------------------------
// The lock on entries that belong to a document

bool frmPrimaNota::ctrlEliminazioneModifica()
{
    // Turns true once a link is known, so that an error after that point still blocks the change,
    // while an error before it does not.
    bool bCollegata = false;
    try {
        // isHidden looks at the panel's own state. isVisible would also be false while the window
        // itself is not shown and would let a linked entry through.
        if (pctMovimento->isHidden())
            return false;
        bCollegata = true;
        const QString sDocumento = lblDescrMovimento->text() + QStringLiteral(" Nr.") + lblProgMovimento->text()
            + QStringLiteral(" del ") + lblDataMovimento->text();
        // Without the option set to 1 and without Shift the change is refused in any case; the
        // only choice offered is to open the document instead, and that needs an installed opening
        // function.
        if (gBloccoPN != 1 && !mShift) {
            if (MsgBox(QStringLiteral("Impossibile modificare il movimento di PrimaNota!") + QStringLiteral("\n\n")
                           + QStringLiteral("Vi sono relazioni con il seguente movimento: ") + sDocumento + u'\n'
                           + QStringLiteral("Modificare quello di riferimento?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation)
                    == MsgResult::Yes
                && apriDocumentoInstallato())
                apriDocumentoInstallato()(tag(lblIDMovimento).trimmed().toInt());
            return true;
        }
        // Here the user may go on, but only by an explicit Yes; the default is No, and any answer
        // other than Yes returns true, which stops the change.
        return MsgBox(QStringLiteral("Attenzione!") + QStringLiteral("\n\n")
                          + QStringLiteral("Vi sono relazioni con il seguente movimento: ") + sDocumento + u'\n'
                          + QStringLiteral("Si desidera continuare?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation, QString(), MsgResult::No)
            != MsgResult::Yes;
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("ctrlEliminazioneModifica"));
        return bCollegata;
    }
}

// ---------------------------------------------------------------------------
// A new entry from a document or an instalment

void frmPrimaNota::startAdvanced(qint32 m_lRIDMovimento, qint32 m_lRIDCausale, qint32 m_lRIDAnagrafe,
                                 qint32 m_lRIDPagamento, const QString& m_sDescrizione,
                                 const QString& m_sRiferimenti, const QString& m_sPartita, Currency curImporto,
                                 Currency curIva)
{
    try {
        mNomeModulo = QStringLiteral("frmPrimaNota");
        inizializzaControlli();
        // Starts from cleared boxes and a fresh m_pn, and must come first, since it would wipe
        // whatever is filled in below.
        newRecord();
        lblRifMovimento->setText(QString::number(m_lRIDMovimento));

        // The causal, its switches and its accounts.
        QString sCodice, sDescrizione;
        qint32 lRid = m_lRIDCausale;
        bool bGeneraScad = false;
        bool bScadenzeNegative = false;
        validaCausaleScadenze(sCodice, sDescrizione, lRid, bGeneraScad, bScadenzeNegative);
        txtCausale->setText(sCodice);
        lblCausale->setText(sDescrizione);
        setTag(txtCausale, QString::number(lRid));
        // An empty code means the causal was not found, so its switches are not taken over and the
        // payment terms below are skipped.
        mGeneraScad = sCodice.isEmpty() ? false : bGeneraScad;
        mScadenzeNegative = sCodice.isEmpty() ? false : bScadenzeNegative;
        // Needs the key already in the tag of txtCausale. It empties the amount boxes, so it has
        // to run before the amounts are spread. It also marks the causal as loaded.
        getConti();

        // The counterpart.
        sCodice.clear();
        sDescrizione.clear();
        lRid = m_lRIDAnagrafe;
        validaAnagrafe(sCodice, sDescrizione, lRid);
        txtContropartita->setText(sCodice);
        lblContropartita->setText(sDescrizione);
        setTag(txtContropartita, QString::number(lRid));

        // The payment terms, only where the causal generates due dates.
        if (mGeneraScad) {
            sCodice.clear();
            sDescrizione.clear();
            lRid = m_lRIDPagamento;
            validaPagamento(sCodice, sDescrizione, lRid);
            txtPagamento->setText(sCodice);
            lblPagamento->setText(sDescrizione);
            setTag(txtPagamento, QString::number(lRid));
        }

        txtDescrizione->setText(m_sDescrizione);
        txtRiferimenti->setText(m_sRiferimenti);
        txtCodicePartita->setText(m_sPartita);
        scriviImporto(txtImporto, curImporto);

        // The amount over the slots: the VAT to the second account of one
        // side, the net amount to the first account of that side, the whole
        // amount to the first account of the other. The boxes keep the
        // exact values; they show them with the decimals of the option.
        const Currency netto = curImporto - curIva;
        // With an amount of 122 and a VAT of 22, a second debit account gives debits of 100 and 22
        // against a credit of 122. If only the credit side has a second account the split is made
        // there; if both have one, debit wins. With neither, 122 goes to both first accounts.
        const bool bIvaDare = chiaveTag(lblConto[kDare2]) > 0;
        const bool bIvaAvere = !bIvaDare && chiaveTag(lblConto[kAvere2]) > 0;
        if (bIvaDare)
            scriviImporto(txtSlot[kDare2], curIva);
        else if (bIvaAvere)
            scriviImporto(txtSlot[kAvere2], curIva);
        scriviImporto(txtSlot[kDare1], bIvaDare ? netto : curImporto);
        scriviImporto(txtSlot[kAvere1], bIvaAvere ? netto : curImporto);

        // The window is opened only now, when its fields are complete.
        apri(-1, false);
        txtData->setFocus(Qt::OtherFocusReason);
        // Raised last, after the steps that lower it: nothing has been stored yet, so leaving the
        // window must ask whether to save.
        setModificato(true);
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmPrimaNota"), QStringLiteral("startAdvanced"));
    }
}
