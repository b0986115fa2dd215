/*
 * Runs the card that edits one bill of materials: its head fields, the component lines in the
 * embedded panel and the look-ups that fill both. The record m_d loads, saves and deletes;
 * campiInRecord copies the widgets into it before such an operation and mostraRecord copies the
 * outcome back. The component lines are not copied, because the record is built on the panel's own
 * rows. After construction startMe must run, since it binds the field wrappers and opens the first
 * bill. Codes are resolved on leaving a field, on a choice in a look-up, or when an editor opened
 * from a look-up closes with a key.
 */
#include "frmDistintaBase.h"

#include "cRigheDistintaBase.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmIva.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "common/bLunghezze.h"
#include "common/ui/bLunghezzeCampi.h"
#include "orders/bBarcodeDistinta.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "products/bCodiciProdotto.h"
#include "products/ui/frmProdotto.h"
#include "rules/bPrezzi.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmDistintaBase");
// The setting that keeps the state of chkLike between sessions: the constructor reads it and
// closeEvent writes it.
const QString kChiaveLike = QStringLiteral("ChkLike_Distinta");

// Collects what the generic record editor needs to know about this table; the constructor hands
// the result to the base class before any control of this card is built.
cImpostazioniEditor impostazioniDistinta()
{
    cImpostazioniEditor imp;
    imp.sModulo = kModulo;
    imp.sTabella = QStringLiteral("DistintaBase");
    imp.sTitolo = cDistintaBase::didascaliaBase();
    imp.sRiquadro = QStringLiteral("Generale");
    // In twips, 1440 to the inch, so a little over seven inches; startMe uses the same width for
    // the window and the two should change together.
    imp.larghezzaTwips = 10185;
    imp.lunghezzaCodice = 49;
    imp.bDescrizioneMaiuscola = false;
    imp.bCodiceMaiuscolo = true;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    // The record checks the code and loads by it itself.
    imp.colonneUniche = {};
    imp.bPulsanteStampa = true;
    // F3 opens the look-up of the field it is pressed in.
    imp.bSfogliaConF3 = false;
    // Set on closing, with the description of that moment.
    imp.sDomandaModifiche = QStringLiteral("Salvare le modifiche alla Distinta ?");
    return imp;
}

// A sunken label for the description that belongs to a code. It expands sideways, so it takes the
// width that the fixed code box and the browse button leave in the row.
QLabel* etichettaDescrizione(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(160);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// The width is the given count times the width of a zero in the box's font: with zeros 8 pixels
// wide, 16 characters give 128 pixels. It limits what is visible, not what can be typed; the
// length limit is set separately. A count of zero or less keeps the natural width.
QLineEdit* casella(const char* nome, int caratteri)
{
    auto* t = new QLineEdit;
    t->setObjectName(QLatin1String(nome));
    if (caratteri > 0)
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caratteri);
    return t;
}

// The number names the button and is also the look-up that cmdSfoglia_Click runs for it. Click
// focus keeps the button out of the Tab sequence, and without auto-default Enter in a field does
// not press it.
QPushButton* pulsanteSfoglia(int i)
{
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("cmdSfoglia%1").arg(i));
    b->setIcon(qApp->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setToolTip(QStringLiteral("Cerca [F3]"));
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
    return b;
}

// The label paints no background of its own, so the fill must be switched on or the new palette
// colour would not show.
void coloraEtichetta(QLabel* l, const QColor& c)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}

// The VAT rate as text with two decimals, the form in which it is kept in the tag of lblIva.
QString percentuale(float v)
{
    return formattaImporto(QVariant(double(v)), 2);
}

// Compares just the first character of the setting: if it began with an asterisk, "*ABC" would
// match and "A*" would not. An empty setting matches no code. impostaProdotto shows or hides the
// price box by the answer.
bool rigaLibera(const QString& sCodice)
{
    return !gRigaLibera.isEmpty() && sCodice.startsWith(gRigaLibera.left(1));
}

// A character typed: every key that types one but Enter (Tab and Esc move
// and close, Delete types nothing).
bool carattereDigitato(const QKeyEvent* k)
{
    const QString t = k->text();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    // Only the first character counts. Backspace carries character 8, which is not excluded here,
    // so deleting text with it counts as an edit; a key without text has already returned false.
    return c != u'\r' && c != u'\n' && c != u'\t' && c != QChar(27) && c != QChar(127);
}

} // namespace

// The order matters: costruisci creates righe and chkLike, which the following lines use, and the
// record then receives a pointer to the panel's rows, so the panel has to stay alive as long as
// the record works. The empty record is shown at the end so that widgets and record start out
// equal. The wrappers are not bound here but in startMe.
frmDistintaBase::frmDistintaBase(QMdiArea* mdi)
    : cEditorRecord(impostazioniDistinta(), mdi)
{
    setProperty("HelpContextID", 1006);
    costruisci();
    // The record works on the lines the panel shows.
    m_d = std::make_unique<cDistintaBase>(&righe->righe());
    setCaptionPulsanti();
    // The setting is stored as text and compared as a number: "1" ticks the box, and a missing
    // setting falls back to "0" and leaves it clear.
    chkLike->setChecked(
        valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, kChiaveLike, QStringLiteral("0"))) == 1.0);
    m_d->clearFields();
    mostraRecord(true);
}

// Adds this card's controls to the body that the base class has already built; txtCodice,
// cmdSfoglia and the grid must therefore exist before the call. It also fills the browse slots 0
// to 5, whose positions are the look-up numbers used throughout the card.
void frmDistintaBase::costruisci()
{
    cmdSfogliaN[0] = cmdSfoglia;
    // The frame's browse button is look-up 0.
    disconnect(cmdSfoglia, &QPushButton::clicked, this, nullptr);
    // The disconnect before this line cuts the button's click from this form, so one click opens
    // one list instead of the frame's as well.
    connect(cmdSfoglia, &QPushButton::clicked, this, [this] { cmdSfoglia_Click(0); });

    // The code row: the prefix before the code, then barcode and extra code.
    lblPrecodice = new QLabel(cDistintaBase::precodice());
    lblPrecodice->setObjectName(QStringLiteral("lblPrecodice"));
    lblPrecodice->setFrameShape(QFrame::Panel);
    lblPrecodice->setFrameShadow(QFrame::Sunken);
    lblPrecodice->setAlignment(Qt::AlignCenter);
    // Room for a single character plus ten pixels for the frame and margins.
    lblPrecodice->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('#')) + 10);
    coloraEtichetta(lblPrecodice, kColoreNormale);
    txtCodice->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    txtBarCode = casella("txtBarCode", 16);
    // The kit is a product row: its codes take what the product's columns hold.
    txtBarCode->setMaxLength(lunghezze::lunghezzaColonna(QStringLiteral("Prodotti"), QStringLiteral("BARCODE")));
    txtExtraCod = casella("txtExtraCod", 16);
    txtExtraCod->setMaxLength(lunghezze::lunghezzaColonna(QStringLiteral("Prodotti"), QStringLiteral("EXTRACODICE")));
    QHBoxLayout* rigaCodice = nullptr;
    // Finds the row by the code box it contains rather than by a fixed position, so the card does
    // not depend on where the frame placed it. The search stops at the first match.
    for (int i = 0; i < griglia()->count() && !rigaCodice; ++i)
        if (auto* box = qobject_cast<QHBoxLayout*>(griglia()->itemAt(i)->layout()); box && box->indexOf(txtCodice) >= 0)
            rigaCodice = box;
    {
        if (QHBoxLayout* box = rigaCodice) {
            box->insertWidget(0, lblPrecodice);
            // Inserts before the last item of the row, so the widgets appear in the order of the
            // calls and the item that was last stays last.
            auto aggiungi = [box](QWidget* w) { box->insertWidget(box->count() - 1, w); };
            auto* lblBar = new QLabel(QStringLiteral("Codice a Barre"));
            lblBar->setBuddy(txtBarCode);
            auto* lblExtra = new QLabel(QStringLiteral("Codice Extra"));
            lblExtra->setBuddy(txtExtraCod);
            box->insertSpacing(box->count() - 1, 12);
            aggiungi(lblBar);
            aggiungi(txtBarCode);
            box->insertSpacing(box->count() - 1, 12);
            aggiungi(lblExtra);
            aggiungi(txtExtraCod);
        }
    }

    // Builds one row of code box, browse button and description label, and hands box and label
    // back through the reference parameters. The index is both the slot in cmdSfogliaN and the
    // look-up number, so Unità di Misura takes 5 while 3 and 4 belong to the buttons under the
    // component lines. The text length follows the product column that is named.
    auto codice = [this](const QString& sEtichetta, const char* nomeBox, const char* nomeLabel, int indice,
                         const char* colonna, QLineEdit*& box, QLabel*& lbl) {
        box = casella(nomeBox, 12);
        limitaAColonna(box, QStringLiteral("Prodotti"), QLatin1String(colonna));
        lbl = etichettaDescrizione(nomeLabel);
        cmdSfogliaN[size_t(indice)] = pulsanteSfoglia(indice);
        aggiungiRiga({{sEtichetta, box}, {QString(), cmdSfogliaN[size_t(indice)]}, {QString(), lbl}});
    };
    codice(QStringLiteral("Categoria"), "txtCategoria", "lblCategoria", 1, "FK_CATEGORIA", txtCategoria, lblCategoria);
    codice(QStringLiteral("Gruppo"), "txtGruppo", "lblGruppo", 2, "FK_GRUPPO", txtGruppo, lblGruppo);
    codice(QStringLiteral("Unità di Misura"), "txtUnitaMisura", "lblUnitaMisura", 5, "FK_UNITAMISURA", txtUnitaMisura, lblUnitaMisura);
    // An unknown code in these fields does not hold the focus.
    m_legameCategoria = new cLegameCodice(txtCategoria, lblCategoria, validaCategoria, this);
    // These links serve the exit from the three fields: esciDaCampoCodice picks the one that
    // belongs to the box and calls its esci().
    m_legameGruppo = new cLegameCodice(txtGruppo, lblGruppo, validaGruppo, this);
    m_legameUnitaMisura = new cLegameCodice(txtUnitaMisura, lblUnitaMisura, validaUnitaMisura, this);
    for (cLegameCodice* l : {m_legameCategoria, m_legameGruppo, m_legameUnitaMisura})
        l->setRitornaFocus(false);

    // The component lines, their edit row and totals.
    fraDettagli = new QGroupBox(QStringLiteral("Dettagli"));
    fraDettagli->setObjectName(QStringLiteral("fraDettagli"));
    auto* lyDettagli = new QVBoxLayout(fraDettagli);
    righe = new cRigheDistintaBase;
    righe->setObjectName(QStringLiteral("righe"));
    // Hidden until impostaProdotto finds a code that counts as a free line.
    righe->pctPrezzo->setVisible(false);
    chkLike = new QCheckBox(QStringLiteral("..."));
    chkLike->setObjectName(QStringLiteral("chkLike"));
    chkLike->setToolTip(QStringLiteral("Ricerca del codice prodotto per inizio [F4]"));
    cmdSfogliaN[3] = pulsanteSfoglia(3);
    cmdSfogliaN[3]->setText(QStringLiteral("Prodotto"));
    cmdSfogliaN[4] = pulsanteSfoglia(4);
    cmdSfogliaN[4]->setText(QStringLiteral("Iva"));
    auto* cerca = new QHBoxLayout;
    cerca->addWidget(cmdSfogliaN[3]);
    cerca->addWidget(chkLike);
    cerca->addWidget(cmdSfogliaN[4]);
    cerca->addStretch(1);
    lyDettagli->addWidget(righe, 1);
    lyDettagli->addLayout(cerca);
    // Read after the rows above were added, so the group lands below them. It spans both columns
    // and takes the stretch, which gives spare height to the component list.
    const int r = griglia()->rowCount();
    griglia()->addWidget(fraDettagli, r, 0, 1, 2);
    griglia()->setRowStretch(r, 1);
    // The card fills the body: the frame's room under the buttons goes to
    // the list.
    if (auto* corpo = qobject_cast<QVBoxLayout*>(picCont->layout())) {
        // Removes the last item only if it is a spacer. takeAt gives up ownership of the item, so
        // it has to be deleted here.
        if (corpo->count() > 0 && corpo->itemAt(corpo->count() - 1)->spacerItem())
            delete corpo->takeAt(corpo->count() - 1);
        corpo->setStretchFactor(fraMain, 1);
    }

    // Slot 0 was connected above. The loop needs slots 1 to 5 filled, so it must stay below the
    // creation of the last button.
    for (int i = 1; i < 6; ++i)
        connect(cmdSfogliaN[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });

    // Leaving the fields; installed before the wrappers bind the boxes of the
    // card, so that a wrapper has put its text in form first.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        // The barcode check may open a message box, which takes the focus and so sets off another
        // exit. The flag keeps that second exit from running the handlers inside the first one. A
        // closed or hidden card does no look-ups either.
        if (isChiuso() || m_bInDomanda || !isVisible())
            return;
        if (box == txtBarCode) {
            m_bInDomanda = true;
            // Starts as true so that an exception in the check is reported and still lets the user
            // leave the field.
            bool lascia = true;
            try {
                lascia = txtBarCode_Validate();
            } catch (...) {
                segnalaEccezione(kModulo, QStringLiteral("txtBarCode_Validate"));
            }
            m_bInDomanda = false;
            // The focus is given back from the event loop, because the change of focus that led
            // here is still under way. The box is the timer's context, so nothing runs if it is
            // destroyed before then.
            if (!lascia)
                QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        } else if (box == righe->txtProdotto) {
            esciDaProdotto();
        } else {
            esciDaCampoCodice(box);
        }
    });
    // Qt calls the filter installed last first. Wrappers bound later, in setClassReferences,
    // therefore see the focus leave before this filter does. txtCodice is not in the list because
    // esciDaCodice serves it.
    for (QLineEdit* t : {txtBarCode, txtCategoria, txtGruppo, txtUnitaMisura, righe->txtProdotto, righe->txtIva})
        t->installEventFilter(uscita);
}

// The texts follow the positions of cmdCommand, from new at 0 to print at 4. The keys named here
// are only text; F12, for example, is handled in tastoEditor.
void frmDistintaBase::setCaptionPulsanti()
{
    const char* const testi[5] = {"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]", "Stampa [F12]"};
    for (int i = 0; i < 5; ++i)
        cmdCommand[i]->setToolTip(QString::fromUtf8(testi[i]));
    cmdCommand[4]->setText(QStringLiteral("Stampa"));
}

void frmDistintaBase::setClassReferences()
{
    if (m_bWrapper)
        return;
    // Set before the bindings, so a second call does nothing even when one of them failed.
    m_bWrapper = true;
    // The frame and the line panel have bound some boxes already: their
    // wrappers take the settings here, so that no box has two. A binding
    // that fails leaves the box as it is and the next goes on.
    auto lega = [this](QLineEdit* box, int tipo, int caseState, int decimali) -> cTextBox* {
        try {
            cTextBox* t = nullptr;
            // The search goes down through all descendants, which brings in the wrappers the line
            // panel made for its own boxes.
            for (cTextBox* w : findChildren<cTextBox*>())
                if (w->TextBoxRef() == box)
                    t = w;
            if (!t) {
                t = new cTextBox(this);
                t->setTextBoxRef(box);
            }
            // Neutral arguments leave a setting as the wrapper has it: 0 for the type, 0 for the
            // case and -1 for the decimals.
            if (tipo != 0)
                t->setTypeFormat(tipo);
            if (caseState != 0)
                t->setCaseState(caseState);
            if (decimali >= 0)
                t->setDecimalPrecision(qint16(decimali));
            return t;
        } catch (...) {
            return nullptr;
        }
    };
    lega(txtCodice, 0, 1, -1);
    lega(txtBarCode, cTextBox::NumeroDestra, 0, -1);
    // Has to follow the binding, so that this alignment is the one that stays. The mask clears
    // just the horizontal flags and keeps the vertical ones.
    txtBarCode->setAlignment((txtBarCode->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
    lega(txtExtraCod, 0, 1, -1);
    lega(txtDescrizione, 0, 0, -1);
    lega(txtCategoria, 0, 0, -1);
    lega(txtUnitaMisura, 0, 0, -1);
    lega(txtGruppo, 0, 0, -1);
    lega(righe->txtProdotto, 0, 0, -1);
    lega(righe->txtDescProdotto, 0, 0, -1);
    lega(righe->txtIva, 0, 0, -1);
    // Quantity and price share the number of decimals that impostaProdotto uses to format the
    // price; a different value here would make typed and looked-up prices look different.
    lega(righe->txtQuantita, cTextBox::ImportoObbligatorio, 0, gDecimaliDopo);
    lega(righe->txtPrezzo, cTextBox::Importo, 0, gDecimaliDopo);
    auto* c = new cCheckBox(this);
    c->setCheckBoxRef(chkLike);
}

// Chains neighbours in pairs: 22 widgets give 21 calls, each continuing from the widget the
// previous call ended on. A new field has to be put at its place in the list to be reached in
// order. The browse buttons 1 to 5 are absent because they take the focus by click.
void frmDistintaBase::ordinaCampi()
{
    const QList<QWidget*> ordine{txtCodice,          txtBarCode,          txtExtraCod,
                                 txtDescrizione,     txtCategoria,        txtGruppo,
                                 txtUnitaMisura,     righe->txtProdotto,  righe->txtDescProdotto,
                                 righe->txtIva,      righe->txtQuantita,  righe->txtPrezzo,
                                 righe->chkAddPrev,  righe->cmdAction[0], righe->cmdAction[1],
                                 righe->cmdAction[2], chkLike,            cmdCommand[0],
                                 cmdCommand[1],      cmdCommand[2],       cmdCommand[3],
                                 cmdCommand[4]};
    for (qsizetype i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

// The area that holds this card's subwindow, or the program's main area when the card is not in a
// subwindow. Editors and previews opened from here go into it.
QMdiArea* frmDistintaBase::areaMdi() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->mdiArea();
    return areaMdiPrincipale();
}

// The source name for error reports, for example "frmDistintaBase.txtBarCode_Validate".
QString frmDistintaBase::origine(const QString& sProcedura) const
{
    return kModulo + u'.' + sProcedura;
}

// ---------------------------------------------------------------------------
// Opening

void frmDistintaBase::startMe(qint32 m_lRid, bool bNuovo)
{
    // The key alone decides what is opened; apriDistintaBase passes -1 to get a new bill.
    Q_UNUSED(bNuovo);
    try {
        // Comes before apri, so that the first record is put into boxes that already have their
        // wrappers.
        setClassReferences();
        setWindowTitle(cDistintaBase::didascaliaBase());
        setModificato(false);
        // The frame shows the window and loads the bill of the key, or starts
        // a new bill.
        apri(m_lRid, false);
        ordinaCampi();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // What the subwindow adds around the form; it is added back when the subwindow is
            // resized below.
            const QSize cornice = sub->size() - size();
            // At least what the fields need, so that nothing is cut off
            // where the screen has room for it.
            const QSize bordi = size() - TXPanelContainer1->viewport()->size();
            // Takes the larger value for each side separately: a standard size of 679 by 510
            // against contents that need 700 by 480 gives 700 by 510.
            QSize voluta = QSize(twips(10185), twips(7650))
                               .expandedTo(TXPanelContainer1->widget()->sizeHint() + bordi);
            // Leaves 16 pixels across and 40 down free in the area, so a viewport of 1000 by 600
            // caps the form at 984 by 560. A viewport 100 pixels high or less is not used as a
            // limit, since the result would be too small to work with.
            if (QMdiArea* mdi = sub->mdiArea(); mdi && mdi->viewport()->height() > 100)
                voluta = voluta.boundedTo(mdi->viewport()->size() - QSize(16, 40));
            // The difference is negative when the form is larger than its subwindow; raising it to
            // zero keeps it from shrinking the wanted size.
            sub->resize(voluta + cornice.expandedTo(QSize(0, 0)));
        } else {
            resize(twips(10185), twips(7650));
        }
        int lOffset = -1;
        CenterForm(this, lOffset);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

// ---------------------------------------------------------------------------
// The card and the record

void frmDistintaBase::campiInRecord()
{
    // An empty key label becomes -1, which the card treats as a bill not stored yet: its tests ask
    // whether the key is above zero.
    m_d->lblRID = lblRID->text().isEmpty() ? QStringLiteral("-1") : lblRID->text();
    m_d->txtCodice = txtCodice->text();
    m_d->txtCodiceTag = tag(txtCodice);
    m_d->bCodiceBloccato = txtCodice->isReadOnly();
    m_d->txtBarCode = txtBarCode->text();
    m_d->txtExtraCod = txtExtraCod->text();
    m_d->txtDescrizione = txtDescrizione->text();
    // A code field is three things that must travel together: the text typed, the key in the box's
    // tag and the description in the label.
    auto campo = [](cCampoCodiceDistinta& c, QLineEdit* txt, QLabel* lbl) {
        c.sTesto = txt->text();
        c.sTag = tag(txt);
        c.sDescrizione = lbl->text();
    };
    campo(m_d->categoria, txtCategoria, lblCategoria);
    campo(m_d->gruppo, txtGruppo, lblGruppo);
    campo(m_d->unitaMisura, txtUnitaMisura, lblUnitaMisura);
    m_d->sDidascalia = windowTitle();
    m_d->bModificato = modificato();
    // The barcode counts as generated only while the box still holds exactly the text
    // txtBarCode_Validate put there. Changing one digit makes it the user's own.
    m_d->bBarcodeGenerato = !m_sBarcodeGenerato.isEmpty() && txtBarCode->text() == m_sBarcodeGenerato;
}

// The reverse of campiInRecord: a field added to one must be added to the other, or its value is
// lost on the next round trip. The lines and totals are redrawn in both cases. Pass true when the
// card now holds another or a freshly stored bill, and false after a search that found nothing, so
// that a half-filled edit row survives.
void frmDistintaBase::mostraRecord(bool bPulisciRiga)
{
    lblRID->setText(m_d->lblRID);
    txtCodice->setText(m_d->txtCodice);
    setTag(txtCodice, m_d->txtCodiceTag);
    txtCodice->setReadOnly(m_d->bCodiceBloccato);
    txtBarCode->setText(m_d->txtBarCode);
    txtExtraCod->setText(m_d->txtExtraCod);
    txtDescrizione->setText(m_d->txtDescrizione);
    auto campo = [](const cCampoCodiceDistinta& c, QLineEdit* txt, QLabel* lbl) {
        txt->setText(c.sTesto);
        setTag(txt, c.sTag);
        lbl->setText(c.sDescrizione);
    };
    campo(m_d->categoria, txtCategoria, lblCategoria);
    campo(m_d->gruppo, txtGruppo, lblGruppo);
    campo(m_d->unitaMisura, txtUnitaMisura, lblUnitaMisura);
    setWindowTitle(m_d->sDidascalia);
    setModificato(m_d->bModificato);
    // Once the record no longer regards the barcode as generated, the remembered text is dropped,
    // so the same digits typed later are not taken for a generated code.
    if (!m_d->bBarcodeGenerato)
        m_sBarcodeGenerato.clear();
    righe->aggiornaLista();
    righe->calcolaTotali();
    if (bPulisciRiga) {
        // The barcode as loaded or stored, which txtBarCode_Validate compares with the box. It
        // stays untouched after a failed search, because the card still shows the earlier bill.
        m_sBarcodeCaricato = m_d->txtBarCode;
        righe->pulisciRiga();
        // The edit row is empty now, so the next product must be looked up again even if it is the
        // same one.
        m_sProdottoPrezzato.clear();
    }
}

// Searches by key, code or barcode; callers here give one of them and leave the others zero or
// empty. The widgets are copied into the record first, so that showing the record again after a
// failed search starts from what the user typed. The edit row is cleared only when a bill was
// found.
bool frmDistintaBase::showData(qint32 lRid, const QString& sCodice, const QString& sBarcode)
{
    campiInRecord();
    const bool bTrovata = m_d->showData(lRid, sCodice, sBarcode);
    mostraRecord(bTrovata);
    return bTrovata;
}

// Returns the key the record holds after loading, so a search by code yields the key too; 0 means
// that nothing was found.
qint32 frmDistintaBase::leggiRecord(qint32 lRid, const QString& sCodice)
{
    return showData(lRid, sCodice, QString()) ? m_d->chiave() : 0;
}

// ---------------------------------------------------------------------------
// Record operations

bool frmDistintaBase::newRecord()
{
    try {
        // The record may have to save the current card before clearing it, so it needs the latest
        // contents of the fields.
        campiInRecord();
        if (!m_d->newRecord()) {
            // A save asked for failed: the card stays as it was.
            return false;
        }
        mostraRecord(true);
        // A stored bill locks its code box. The new card needs it open and without a key in its
        // tag, and the focus goes there because the code comes first.
        txtCodice->setReadOnly(false);
        setTag(txtCodice, QString());
        setFocusSafe(txtCodice);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("newRecord"));
        return false;
    }
}

// Returns true only after the record was stored. In that case the card is filled again from the
// record, which shows values set while saving. When the record refuses, the widgets are left alone
// so the user can correct them; an exception is reported and counts as a refusal.
bool frmDistintaBase::saveRecord()
{
    try {
        campiInRecord();
        if (!m_d->saveRecord())
            return false;
        mostraRecord(true);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

// On a card without a stored bill it starts a new one instead and returns false, because nothing
// was deleted. After a real deletion the code box is opened and focused, as in newRecord.
bool frmDistintaBase::deleteRecord()
{
    try {
        if (chiave() <= 0) {
            newRecord();
            return false;
        }
        campiInRecord();
        if (!m_d->deleteRecord())
            return false;
        mostraRecord(true);
        txtCodice->setReadOnly(false);
        setTag(txtCodice, QString());
        setFocusSafe(txtCodice);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("deleteRecord"));
        return false;
    }
}

// Loads the bill again by its key, replacing what the card shows; a card without a stored bill is
// left alone. Look-up 0 also comes through here after writing the chosen key into lblRID.
void frmDistintaBase::refreshRecord()
{
    try {
        const qint32 lRid = chiave();
        if (lRid > 0)
            showData(lRid, QString(), QString());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("refreshRecord"));
    }
}

// Needs a stored bill, because the report is selected by key: for key 12 the filter reads
// {DistintaBase.RID}=12. The title takes the description from the box as it is at that moment.
void frmDistintaBase::printRecord()
{
    const qint32 lRid = chiave();
    if (lRid <= 0)
        return;
    m_anteprima = new frmPreview(areaMdi());
    m_anteprima->startReport(QStringLiteral("DistintaBase.rpt"),
                             QStringLiteral("{DistintaBase.RID}=") + QString::number(lRid),
                             QStringLiteral("Stampa Distinta Base: ") + txtDescrizione->text());
}

void frmDistintaBase::closeEvent(QCloseEvent* event)
{
    // The base class may refuse to close, and a close event can arrive for a card already closed.
    // Comparing the state before and after saves the check box setting once, at the real closing.
    const bool bGiaChiuso = isChiuso();
    impostazioniModificabili().sDomandaModifiche =
        QStringLiteral("Salvare le modifiche alla Distinta ") + txtDescrizione->text() + QStringLiteral("?");
    cEditorRecord::closeEvent(event);
    if (!bGiaChiuso && isChiuso())
        cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, kChiaveLike,
                               chkLike->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Look-ups

void frmDistintaBase::cmdSfoglia_Click(int Index)
{
    try {
        // Works in two steps around the search window: the first switch picks the query by look-up
        // number, the second puts the chosen key into the matching fields. A new look-up needs a
        // case in both, or its choice is ignored.
        QString sql;
        QString sLarghezze;
        bool bNuovo = true;
        switch (Index) {
        case 0:
            sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, BARCODE AS \"Codice a Barre\", "
                                 "EXTRACOD AS \"Codice Extra\" FROM DistintaBase ORDER BY DESCRIZIONE");
            // Bills are not created from this list, so a negative answer ends the look-up without
            // opening an editor.
            bNuovo = false;
            break;
        case 1:
            sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE");
            break;
        case 2:
            sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE");
            break;
        case 3:
            // The filter leaves out disabled products and those marked as bills, so this list does
            // not offer one bill as a component of another. The left joins keep products that have
            // no brand, category or collection.
            sql = QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE, M.CODICE AS MARCA, C.DESCRIZIONE AS CATEGORIA, "
                                 "CO.CODICE AS COLLEZIONE FROM ((Prodotti P LEFT JOIN Marche M ON P.FK_MARCA = M.RID) "
                                 "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID) "
                                 "LEFT JOIN Collezioni CO ON P.FK_COLLEZIONE = CO.RID "
                                 "WHERE P.DISABILITATO = 0 AND P.DISTINTABASE = 0 ORDER BY P.DESCRIZIONE");
            sLarghezze = QStringLiteral("1500,2200,1000,2200,");
            break;
        case 4:
            sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE");
            break;
        case 5:
            sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM UnitaMisura ORDER BY DESCRIZIONE");
            break;
        default:
            return;
        }
        qint32 lRid = 0;
        {
            // The inner block destroys the search window before its answer is acted on.
            frmRicerca f(this);
            f.startMe(sql, 0, false, bNuovo, 2, QString(), sLarghezze, false);
            lRid = f.RID();
        }
        // The answer has three meanings: 0 is no choice, a negative number asks for a new record
        // and a positive one is the key of the chosen row.
        if (lRid == 0)
            return;
        if (lRid < 0) {
            // Opened once the key that asked for the look-up has been
            // handled: a new editor joins the program's key filters, and
            // joining while a key is being filtered would hand that key to
            // this window a second time.
            if (bNuovo)
                QMetaObject::invokeMethod(
                    this,
                    [this, Index] {
                        // The call runs later from the event loop, so the card may have been
                        // closed meanwhile. It also has its own handler, because the one around
                        // cmdSfoglia_Click is no longer active by then.
                        try {
                            if (!isChiuso())
                                apriNuovo(Index);
                        } catch (...) {
                            segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
                        }
                    },
                    Qt::QueuedConnection);
            return;
        }
        QString c, d;
        qint32 r = lRid;
        // Called with empty texts and the key set, the validator finds the row by key and fills in
        // code and description. The key goes into the tag, where campiInRecord reads it.
        auto scegli = [&](QLineEdit* txt, QLabel* lbl, void (*valida)(QString&, QString&, qint32&)) {
            valida(c, d, r);
            txt->setText(c);
            setTag(txt, QString::number(r));
            lbl->setText(d);
        };
        switch (Index) {
        case 0:
            // The bill chosen replaces the card, without the question about
            // unsaved changes.
            lblRID->setText(QString::number(lRid));
            refreshRecord();
            break;
        case 1:
            scegli(txtCategoria, lblCategoria, validaCategoria);
            setFocusSafe(txtGruppo);
            break;
        case 2:
            scegli(txtGruppo, lblGruppo, validaGruppo);
            setFocusSafe(txtUnitaMisura);
            setModificato(true);
            break;
        case 3:
            // An empty code with a key means a search by key, so the prefix search is off. The
            // price is fetched at once and the product remembered, which spares a second look-up
            // when the field is left.
            impostaProdotto(QString(), lRid, false, true);
            setFocusSafe(righe->txtDescProdotto);
            setModificato(true);
            break;
        case 4: {
            float v = 0;
            validaIva(c, d, r, v);
            righe->txtIva->setText(c);
            setTag(righe->txtIva, QString::number(r));
            righe->lblIva->setText(d);
            // The rate travels in the tag of the description label, so code, key, description and
            // rate have to be set together.
            setTag(righe->lblIva, percentuale(v));
            setFocusSafe(righe->txtQuantita);
            setModificato(true);
            break;
        }
        case 5:
            scegli(txtUnitaMisura, lblUnitaMisura, validaUnitaMisura);
            setFocusSafe(righe->txtProdotto);
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Opens an editor for a new record in the table of the look-up and connects its closing signal,
// which brings the new key back to the card. The editors are not modal to this function: it
// returns at once and the fields are filled later by the matching evtUnloadWithRecord method.
void frmDistintaBase::apriNuovo(int Index)
{
    QMdiArea* mdi = areaMdi();
    switch (Index) {
    case 1:
    case 2:
    case 5: {
        // Indexed by look-up number; the empty rows at 0, 3 and 4 keep the positions right. The
        // first text of a row must match the names compared in mFrmSimple_evtUnloadWithRecord, or
        // the new record finds no field.
        static const char* const elementi[6][3] = {{},
                                                   {"Categoria", "Categoria Merceologica", "CategorieMerceologiche"},
                                                   {"Gruppo", "Gruppo", "Gruppi"},
                                                   {},
                                                   {},
                                                   {"UnitaMisura", "UnitaMisura", "UnitaMisura"}};
        // An editor opened earlier may still be there. Cutting its signal means that just the
        // latest one can fill the card; the older window itself stays open.
        if (mFrmSimple)
            disconnect(mFrmSimple.data(), &cEditorRecord::evtUnloadWithRecord, this, nullptr);
        mFrmSimple = apriTabella(mdi, QString::fromLatin1(elementi[Index][0]), QString::fromLatin1(elementi[Index][1]),
                                 QString::fromLatin1(elementi[Index][2]), false, true);
        if (mFrmSimple)
            connect(mFrmSimple.data(), &cEditorRecord::evtUnloadWithRecord, this,
                    [this](const QString& sElement, qint32 lRid) { mFrmSimple_evtUnloadWithRecord(sElement, lRid); });
        break;
    }
    case 3:
        if (mFrmProdotto)
            disconnect(mFrmProdotto.data(), &cEditorRecord::evtUnloadWithRecord, this, nullptr);
        mFrmProdotto = apriProdotto(mdi, -1, true, false);
        if (mFrmProdotto)
            connect(mFrmProdotto.data(), &cEditorRecord::evtUnloadWithRecord, this,
                    [this](const QString&, qint32 lRid) { mFrmProdotto_evtUnloadWithRecord(lRid); });
        break;
    case 4:
        if (mFrmIva)
            disconnect(mFrmIva.data(), &cEditorRecord::evtUnloadWithRecord, this, nullptr);
        mFrmIva = apriIvaNuova(mdi, false);
        if (mFrmIva)
            connect(mFrmIva.data(), &cEditorRecord::evtUnloadWithRecord, this,
                    [this](const QString&, qint32 lRid) { mFrmIva_evtUnloadWithRecord(lRid); });
        break;
    default:
        break;
    }
}

void frmDistintaBase::mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        // A negative key means that the editor closed without a record to hand over. The card may
        // also have been closed while the editor was open.
        if (lRid < 0 || isChiuso())
            return;
        setModificato(true);
        QString c, d;
        qint32 r = lRid;
        QLineEdit* txt = nullptr;
        QLabel* lbl = nullptr;
        // One editor type serves three tables, so the element name decides which validator, box
        // and label belong to the key. Another name leaves txt null and no field is filled.
        if (sElement == QLatin1String("Gruppo")) {
            validaGruppo(c, d, r);
            txt = txtGruppo;
            lbl = lblGruppo;
        } else if (sElement == QLatin1String("Categoria")) {
            validaCategoria(c, d, r);
            txt = txtCategoria;
            lbl = lblCategoria;
        } else if (sElement == QLatin1String("UnitaMisura")) {
            validaUnitaMisura(c, d, r);
            txt = txtUnitaMisura;
            lbl = lblUnitaMisura;
        }
        if (!txt)
            return;
        txt->setText(c);
        setTag(txt, QString::number(r));
        lbl->setText(d);
        setFocusSafe(txt);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("mFrmSimple_evtUnloadWithRecord"));
    }
}

void frmDistintaBase::mFrmIva_evtUnloadWithRecord(qint32 lRid)
{
    try {
        if (lRid < 0 || isChiuso())
            return;
        setModificato(true);
        QString c, d;
        qint32 r = lRid;
        float v = 0;
        // The code is empty and r holds the key, so the VAT row is found by key and code,
        // description and rate come back.
        validaIva(c, d, r, v);
        righe->txtIva->setText(c);
        setTag(righe->txtIva, QString::number(r));
        righe->lblIva->setText(d);
        setTag(righe->lblIva, percentuale(v));
        setFocusSafe(righe->txtIva);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("mFrmIva_evtUnloadWithRecord"));
    }
}

void frmDistintaBase::mFrmProdotto_evtUnloadWithRecord(qint32 lRid)
{
    try {
        if (lRid < 0 || isChiuso())
            return;
        setModificato(true);
        // Code, key, description, unit and VAT; the price comes on leaving
        // the product field.
        if (lRid > 0)
            impostaProdotto(QString(), lRid, false, false);
        // Puts the focus where leaving it completes the work: m_sProdottoPrezzato was not set for
        // this product, so esciDaProdotto looks it up again with its price.
        setFocusSafe(righe->txtProdotto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("mFrmProdotto_evtUnloadWithRecord"));
    }
}

// ---------------------------------------------------------------------------
// Fields

bool frmDistintaBase::impostaProdotto(const QString& sCodice, qint32 lRid, bool bPrefisso, bool bPrezzo)
{
    // Callers pass either a code with key 0 or a key with an empty code. The validator fills the
    // variables in place, including the final code when a prefix search found the product.
    QString c = sCodice, d, sCodIva, sCodUM, sCodMarca, sScelti;
    qint32 r = lRid, lUM = 0;
    float fIva = 0;
    quint8 bElenco = 0;
    double dGiacenza = 0;
    bool bCrea = false;
    validaProdottoEsteso(c, d, r, fIva, sCodIva, lUM, sCodUM, sCodMarca, bElenco, dGiacenza, bPrefisso, bCrea, false,
                         sScelti, 0);
    // A key below 1 means no product. The method returns before touching the edit row, so the code
    // typed stays visible.
    if (r < 1)
        return false;
    QLineEdit* txtProdotto = righe->txtProdotto;
    QLineEdit* txtDescProdotto = righe->txtDescProdotto;
    const QString sChiave = QString::number(r);
    txtProdotto->setText(c);
    setTag(txtProdotto, sChiave);
    // A description the user changed for this very product stays.
    if (txtDescProdotto->text().isEmpty() || tag(txtDescProdotto) != sChiave)
        txtDescProdotto->setText(d);
    // The tag tells which product the description belongs to. If the text of product 7 was edited,
    // setting product 7 again keeps the edit, while product 8 finds a different tag and replaces
    // it.
    setTag(txtDescProdotto, sChiave);
    setTag(righe->lblUM, QString::number(lUM));
    righe->lblUM->setText(sCodUM);
    righe->txtIva->setText(sCodIva);
    // Setting the text does not count as leaving the field, so the exit handler is called directly
    // to fill in the VAT key, description and rate.
    esciDaCampoCodice(righe->txtIva);
    if (bPrezzo) {
        quint8 bDaListino = 0;
        // The price is the selling price for the default customer, since a bill of materials has
        // no customer of its own.
        const Currency cPrezzo = getPrezzoVendita(gClientePredefinito, r, bDaListino, 0, true);
        righe->txtPrezzo->setText(formattaImporto(QVariant::fromValue(cPrezzo), gDecimaliDopo));
        // The price is set in either case, but its box is shown only for a free-line code.
        righe->pctPrezzo->setVisible(rigaLibera(c));
        // Code and key joined by a separator character, so that code "A1" with key 7 differs from
        // code "A" with key 17. esciDaProdotto builds the same text to recognise a product already
        // priced.
        m_sProdottoPrezzato = c + QChar(0x1f) + sChiave;
    }
    return true;
}

void frmDistintaBase::esciDaProdotto()
{
    try {
        QLineEdit* txtProdotto = righe->txtProdotto;
        const QString t = txtProdotto->text();
        // Emptying the code also empties the description and VAT fields and sets their tags to -1,
        // so no key of the former product stays behind. Forgetting the priced product makes the
        // same code count as new when it is typed again.
        if (t.isEmpty()) {
            righe->txtDescProdotto->clear();
            setTag(righe->txtDescProdotto, QStringLiteral("-1"));
            setTag(txtProdotto, QStringLiteral("-1"));
            righe->txtIva->clear();
            setTag(righe->txtIva, QStringLiteral("-1"));
            righe->lblIva->clear();
            setTag(righe->lblIva, QStringLiteral("-1"));
            m_sProdottoPrezzato.clear();
            return;
        }
        // The product the edit row already shows with its price (chosen in
        // the look-up) is not looked up again.
        if (t + QChar(0x1f) + tag(txtProdotto) == m_sProdottoPrezzato)
            return;
        // Here the search goes by the typed code, and chkLike decides whether its beginning is
        // enough.
        impostaProdotto(t, 0, chkLike->isChecked(), true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtProdotto_LostFocus"));
    }
}

// Category, group and unit go to their links; a box that is none of VAT, category and group is
// treated as the unit, so a further code field needs its own branch. The VAT field is resolved
// here because it has a rate to keep as well. impostaProdotto calls this directly, without a
// change of focus.
void frmDistintaBase::esciDaCampoCodice(QLineEdit* txt)
{
    try {
        if (txt != righe->txtIva) {
            (txt == txtCategoria ? m_legameCategoria : txt == txtGruppo ? m_legameGruppo : m_legameUnitaMisura)->esci();
            return;
        }
        // The VAT field keeps the rate beside its description.
        QLabel* lbl = righe->lblIva;
        // An emptied field gets the key -1 and loses both description and rate, so the former rate
        // cannot be applied to a line without a VAT code.
        if (txt->text().isEmpty()) {
            setTag(txt, QStringLiteral("-1"));
            lbl->clear();
            setTag(lbl, QString());
            return;
        }
        QString c = txt->text(), d;
        // Zero makes the validator search by the typed code; the key found comes back in the same
        // variable.
        qint32 r = 0;
        float v = 0;
        validaIva(c, d, r, v);
        setTag(lbl, percentuale(v));
        txt->setText(c);
        setTag(txt, QString::number(r));
        lbl->setText(d);
    } catch (...) {
        segnalaEccezione(kModulo, txt->objectName() + QStringLiteral("_LostFocus"));
    }
}

void frmDistintaBase::esciDaCodice()
{
    // Spaces around the code would make the search miss. The box is rewritten only when trimming
    // changed something.
    const QString sCodice = txtCodice->text().trimmed();
    if (sCodice != txtCodice->text())
        txtCodice->setText(sCodice);
    // Only a new card is replaced by the bill of its code: on a stored bill
    // the box is locked and what the user typed stays.
    // A code that names no stored bill leaves the card as the user made
    // it: what was typed before the code is still to be saved or asked
    // about on closing.
    if (!sCodice.isEmpty() && chiave() <= 0) {
        // showData goes through mostraRecord, which sets the changed mark from the record, so the
        // earlier state is kept here to be restored after a search without result.
        const bool bModificato = modificato();
        // The prefix stands in its own label and not in the box, so it is put back before the
        // search: a typed K10 is looked up as the prefix followed by K10.
        if (!showData(0, lblPrecodice->text() + sCodice, QString()))
            setModificato(bModificato);
    }
}

// Returns whether the focus may leave the field. The tests go from cheap to intrusive: the bill's
// own barcode passes, a barcode of a stored bill loads that bill, an empty box gets a generated
// code, and what remains is checked for its final digit. Only a failed check asks the user, and
// answering No returns false, which brings the focus back.
bool frmDistintaBase::txtBarCode_Validate()
{
    const QString t = txtBarCode->text();
    // A barcode that names no other bill is this card's own edit: the card
    // stays changed, or closing would drop a new barcode typed on a stored
    // bill without asking.
    const bool bModificato = modificato();
    // Passing over the stored bill's own barcode is no search: reloading the
    // bill would drop what was typed on its card.
    if (chiave() > 0 && !t.isEmpty() && t == m_sBarcodeCaricato)
        return true;
    if (!t.isEmpty() && showData(0, QString(), t))
        return true;
    setModificato(bModificato);
    if (t.isEmpty()) {
        // The generated code depends on the current time and the bill's key. Without a result the
        // box stays empty and the user can still go on.
        const std::optional<QString> b =
            distinte::barcodeGenerato(prodotti::adesso(), chiave(), origine(QStringLiteral("txtBarCode_Validate")));
        if (!b)
            return true;
        txtBarCode->setText(*b);
        // Remembered so that campiInRecord can tell the record that this barcode was generated and
        // not typed.
        m_sBarcodeGenerato = *b;
        return true;
    }
    bool bNumerico = prodotti::barcodeNumerico(t);
    // The last digit must equal the EAN-13 check digit: 1234567890128 passes, while 1234567890120
    // leads to the question below.
    if (bNumerico && t.right(1) == QString::number(getEAN13ChekDigit(t)))
        return true;
    QString sMessaggio = QStringLiteral("Codice a Barre non valido!\n");
    // The correct digit can be named only for a numeric code; for other text the message has just
    // the question.
    if (bNumerico)
        sMessaggio += QStringLiteral("Il Check Code corretto è: ") + QString::number(getEAN13ChekDigit(t))
            + QStringLiteral("\n");
    sMessaggio += QStringLiteral("\nSi desidera continuare?");
    return MsgBox(sMessaggio, MsgButtons::YesNo, MsgIcon::Exclamation) == MsgResult::Yes;
}

// ---------------------------------------------------------------------------
// Keys

bool frmDistintaBase::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    // The answer tells the frame whether the key is used up: true keeps it from the field, false
    // lets it go on.
    if (k->type() != QEvent::KeyPress)
        return false;
    if (carattereDigitato(k)) {
        // Marks the card changed for a character typed in any field passed here, before the
        // reader's header character is filtered out.
        setModificato(true);
        // The barcode reader's header character never reaches the barcode
        // and product fields.
        if ((campo == txtBarCode || campo == righe->txtProdotto) && !gLaserChar.isEmpty()
            && k->text() == gLaserChar.left(1))
            return true;
        return false;
    }
    switch (k->key()) {
    case Qt::Key_F12:
        // Clicking the button rather than calling printRecord means that a disabled button also
        // disables the key.
        cmdCommand[4]->click();
        return true;
    case Qt::Key_F4:
        chkLike->setChecked(!chkLike->isChecked());
        return true;
    case Qt::Key_F3: {
        // The look-up of the field; the key goes on to the field. The code
        // field's look-up is the frame's browse.
        const QList<QPair<QWidget*, int>> campi{{txtCategoria, 1}, {txtGruppo, 2}, {righe->txtProdotto, 3},
                                                {righe->txtIva, 4}, {txtUnitaMisura, 5}};
        // Compares the field that has the key with the list; F3 in another field opens nothing
        // here.
        for (const auto& [w, i] : campi)
            if (campo == w) {
                cmdSfoglia_Click(i);
                break;
            }
        return false;
    }
    default:
        return false;
    }
}

bool frmDistintaBase::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == txtCodice && (t == QEvent::FocusIn || t == QEvent::FocusOut) && !isChiuso()) {
        // The prefix lights up with its code box; it takes the boxes' colour
        // back once the box has been left (and its code looked up).
        if (t == QEvent::FocusIn) {
            coloraEtichetta(lblPrecodice, kColoreFocus);
        } else {
            // The base class handles the exit first and its answer is kept, so that the colour can
            // be restored before returning it.
            const bool r = cEditorRecord::eventFilter(watched, event);
            coloraEtichetta(lblPrecodice, kColoreNormale);
            return r;
        }
    }
    if (t == QEvent::ShortcutOverride && !isChiuso()) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        // Accepting this event makes Qt deliver F4 and F12 as ordinary key presses instead of
        // running a shortcut, and that is how they reach tastoEditor. The ancestor test limits
        // this to the card and its own widgets.
        if (w && (w == this || isAncestorOf(w)) && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F12)) {
            event->accept();
            return true;
        }
    }
    return cEditorRecord::eventFilter(watched, event);
}

// Opens the card on a new bill. The card deletes itself on closing, so a caller that keeps the
// returned pointer must not use it after that.
frmDistintaBase* apriDistintaBase(QMdiArea* mdi)
{
    auto* f = new frmDistintaBase(mdi);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->startMe(-1, false);
    return f;
}
