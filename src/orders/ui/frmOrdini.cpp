/*
 * Shows one customer order as a card, from loading and editing through saving and printing to
 * turning it into a product. The frame class drives the work and calls back the overrides here,
 * while cOrdine does the reading and writing: mostraOrdine spreads an order over the boxes and
 * ordineDaCampi gathers it again. Each reference, such as customer, paper or colour, lives in
 * three places that must change together: the code in its box, the row's key in the box's tag, and
 * the description in its label. The table in campoOrdine ties button numbers to those references.
 * startMe must run once after construction, because it binds the field wrappers and opens the
 * order.
 */
#include "frmOrdini.h"

#include "common/bEditori.h"
#include "orders/cConversioneOrdine.h"
#include "orders/ui/frmProduzioneWizard.h"
#include "products/ui/frmProdotto.h"
#include "platform/cMessages.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bValida.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "common/ui/bLunghezzeCampi.h"
#include "parties/ui/frmAnagrafica.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kTitolo = QStringLiteral("Ordini Cliente");

// The settings handed to the frame when the window is built. colonneUniche is the one this code
// changes later, before each save.
cImpostazioniEditor impostazioniOrdini()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmOrdini");
    imp.sTabella = QStringLiteral("Ordini");
    imp.sTitolo = kTitolo;
    imp.sRiquadro = QStringLiteral("Generale");
    imp.larghezzaTwips = 10620;
    imp.lunghezzaCodice = 10;
    imp.bDescrizioneMaiuscola = false;
    imp.bCodiceMaiuscolo = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    imp.bCaricaDaCodice = false;
    // The number is checked on an update only (saveRecord).
    imp.colonneUniche = {};
    imp.bDidascaliaConDescrizione = false;
    imp.bPulsanteStampa = true;
    imp.bSfogliaConF3 = false;
    imp.bCodiceDigitato = false;
    imp.sEtichettaCodice = QStringLiteral("Progressivo");
    return imp;
}

// A number text with at least n digits ("12" gives "0012" for 4); a text
// that is no whole number stays as it is.
QString cifre(const QString& testo, int n)
{
    // An empty text or "(Auto)" fails the conversion and comes back as it was, untrimmed.
    bool ok = false;
    const qlonglong v = testo.trimmed().toLongLong(&ok);
    if (!ok)
        return testo;
    // The zeros are added to the absolute value and the sign is put back in front, so -7 with 4
    // digits gives "-0007". A longer number is not cut: 12345 with 4 digits stays "12345".
    const QString s = QString::number(qAbs(v)).rightJustified(n, QLatin1Char('0'));
    return v < 0 ? u'-' + s : s;
}

// A null or invalid value gives an empty text. Without that test it would convert to 0 and show as
// a row of zeros, like a real number.
QString numeroStampato(const QVariant& v, int n)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return cifre(QString::number(v.toLongLong()), n);
}

// The code field of each look-up button from 1 on: its reference, its
// look-up, and the table, element name and caption of its "&Nuovo" editor
// (the customer's is the customer card).
struct cCampoOrdine {
    // Index into m_campo, m_etichetta, m_legame and the order's rif array. It is kept apart from
    // the button number because the two sequences are independent: buttons 9, 11 and 12 are the
    // three windows, with the packaging at 10 between them.
    int iRif;
    // Works in both directions through its references. The window calls it with an empty code and
    // a key to get the code and description of a row picked from a list, and hands it to
    // cLegameCodice for codes typed by the user.
    void (*valida)(QString&, QString&, qint32&);
    const char* sTabella;
    // Also the name an editor sends back with its saved record, by which the waiting field is
    // found. It must therefore differ between rows, even between the colour rows that share one
    // table.
    const char* sElemento;
    const char* sTitolo;
};

// Takes a button number from 0 to 12. Row 0 only fills the place of the frame's own browse button,
// so that the numbers index the table directly; its reference of -1 must not be used as an index.
const cCampoOrdine& campoOrdine(int iSfoglia)
{
    static const cCampoOrdine campi[13] = {
        {-1, nullptr, "", "", ""},
        {kRifDitta, validaAnagrafe, "Anagrafiche", "Ditta", ""},
        {kRifTipoCarta, validaColore, "Colori", "Tipo Carta", "Colore Tipo Carta"},
        {kRifFormatoCarta, validaFormatoCarta, "FormatoCarta", "Formato Carta", "Formato Carta"},
        {kRifStampaInterna, validaColore, "Colori", "Stampa Interna", "Colore Stampa Interna"},
        {kRifColore1, validaColore, "Colori", "Colore1", "Colore1"},
        {kRifColore2, validaColore, "Colori", "Colore2", "Colore2"},
        {kRifColore3, validaColore, "Colori", "Colore3", "Colore3"},
        {kRifColore4, validaColore, "Colori", "Colore4", "Colore4"},
        {kRifFinestra, validaFinestra, "FormatoFinestra", "Formato Finestra", "Formato Finestra"},
        {kRifConfezione, validaConfezione, "Confezioni", "Confezioni", "Confezioni"},
        {kRifFinestra2, validaFinestra, "FormatoFinestra", "Formato Finestra2", "Formato Finestra"},
        {kRifFinestra3, validaFinestra, "FormatoFinestra", "Formato Finestra3", "Formato Finestra"},
    };
    return campi[iSfoglia];
}

// The last valid row of the table in campoOrdine. Loops over the code fields run from 1 up to and
// including it, so a new field needs a table row, a button slot and this number raised together.
constexpr int kUltimoSfoglia = 12;

// Customers need a query of their own because they are named by Numero and Denominazione. The
// other look-ups differ only in the table, so the three window fields, for instance, offer the
// same list.
QString sqlSfoglia(int iSfoglia)
{
    if (iSfoglia == 1)
        return QStringLiteral("SELECT RID, Numero, Denominazione AS `Ragione Sociale`, CFiscale, PIVA AS `Partita Iva` "
                              "FROM Anagrafiche WHERE TIPO = \u00A4C\u00A4 ORDER BY DENOMINAZIONE");
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM ") + QLatin1String(campoOrdine(iSfoglia).sTabella)
        + QStringLiteral(" ORDER BY DESCRIZIONE");
}

// The label expands sideways, so it takes the width that the fixed code box leaves in its row, and
// keeps at least 120 pixels when the window is narrow.
QLabel* etichettaDescrizione(const QString& nome)
{
    auto* l = new QLabel;
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(120);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

} // namespace

// Builds the card in a fixed order: the frame's own rows are rearranged first, then the boxes are
// created, then the arrays by reference are filled, and only then are buttons and look-ups
// connected, since these read the arrays. The field wrappers are left to startMe.
frmOrdini::frmOrdini(QMdiArea* mdi) : cEditorRecord(impostazioniOrdini(), mdi)
{
    mNomeModulo = QStringLiteral("frmOrdini");
    // The window destroys itself when closed, so a plain pointer to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContextID", 1007);
    // The number box and button 0 belong to the frame. They only get a second name here, so both
    // names always reach the same widget.
    txtNumero = txtCodice;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    cmdSfogliaCampo[0] = cmdSfoglia;
    cmdSfoglia->setToolTip(QStringLiteral("Cerca [F3]"));

    // The width of a "0" in the window's font is the unit for box widths, so a box of 10 holds
    // about ten digits whatever the font size.
    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A width of 0 characters sets no fixed width, and the box may then stretch with its row, as
    // the two print descriptions do.
    auto casella = [w](const char* nome, int caratteri = 0) {
        auto* t = new QLineEdit;
        t->setObjectName(QString::fromLatin1(nome));
        if (caratteri > 0)
            t->setFixedWidth(w * caratteri);
        return t;
    };
    auto sfoglia = [this](int i) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("cmdSfoglia%1").arg(i));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(QStringLiteral("Cerca [F3]"));
        // Tab passes over these buttons and goes from field to field, while a mouse click still
        // moves the focus to the button.
        b->setFocusPolicy(Qt::ClickFocus);
        cmdSfogliaCampo[i] = b;
        return b;
    };

    // The frame's description is the order's description: its row moves
    // below the customer and the quantity. Taken off its parent, the box
    // joins the tab order where it is added again.
    if (QLayoutItem* etichetta = griglia()->itemAtPosition(1, 0)) {
        // removeItem hands the layout item over to the caller, so the caption and its item are
        // deleted here. Otherwise the old caption would stay on the window without a place in the
        // grid.
        griglia()->removeItem(etichetta);
        delete etichetta->widget();
        delete etichetta;
    }
    if (QLayoutItem* riga = griglia()->itemAtPosition(1, 1)) {
        griglia()->removeItem(riga);
        // Only the row goes; txtDescrizione must outlive it, because it is added again below the
        // quantity. It is therefore taken out of the row's layout before that layout is deleted.
        if (riga->layout())
            riga->layout()->removeWidget(txtDescrizione);
        delete riga;
    }
    txtDescrizione->setParent(nullptr);

    txtData = casella("txtData", 12);
    // The number and the date side by side.
    if (QLayoutItem* riga = griglia()->itemAtPosition(0, 1)) {
        if (auto* box = qobject_cast<QHBoxLayout*>(riga->layout())) {
            auto* lblData = new QLabel(QStringLiteral("Data"));
            lblData->setBuddy(txtData);
            // Each insertion goes just before the last item, which stays last. In a row of three
            // items the gap goes to position 2, the caption to 3 and the date box to 4, and the
            // old last item ends at 5.
            box->insertSpacing(box->count() - 1, 16);
            box->insertWidget(box->count() - 1, lblData);
            box->insertWidget(box->count() - 1, txtData);
        }
    }

    // Creates the box, button and label of one code field, stores box and label in the members
    // passed by reference, and returns the three as parts of a row. The captions are empty; the
    // caller fills in the first one. The button number must be a valid row of campoOrdine.
    auto codice = [&](int iSfoglia, const char* nomeBox, const char* nomeLabel, QLineEdit*& box, QLabel*& lbl) {
        box = casella(nomeBox, 10);
        // The field shows the code of the row it names: no more than that
        // code holds (the customer, named by number, keeps its 20).
        box->setMaxLength(lunghezzaLimitata(20, QLatin1String(campoOrdine(iSfoglia).sTabella), QStringLiteral("CODICE")));
        lbl = etichettaDescrizione(QString::fromLatin1(nomeLabel));
        return QList<QPair<QString, QWidget*>>{{QString(), box}, {QString(), sfoglia(iSfoglia)}, {QString(), lbl}};
    };
    auto riga = [](const QString& sEtichetta, QList<QPair<QString, QWidget*>> campi) {
        campi.first().first = sEtichetta;
        return campi;
    };

    aggiungiRiga(riga(QStringLiteral("Ditta"), codice(1, "txtDitta", "lblDitta", txtDitta, lblDitta)));

    txtQuantita = casella("txtQuantita", 14);
    chkContoLavorazione = new QCheckBox(QStringLiteral("Conto Lavorazione"));
    chkContoLavorazione->setObjectName(QStringLiteral("chkContoLavorazione"));
    aggiungiRiga({{QStringLiteral("Quantità"), txtQuantita}, {QString(), chkContoLavorazione}});

    aggiungiRiga({{QStringLiteral("Descrizione"), txtDescrizione}});

    aggiungiRiga(riga(QStringLiteral("Tipo Carta"), codice(2, "txtTipoCarta", "lblTipoCarta", txtTipoCarta, lblTipoCarta)));
    txtGrMq = casella("txtGrMq", 10);
    txtFustella = casella("txtFustella", 10);
    txtResa = casella("txtResa", 10);
    aggiungiRiga({{QStringLiteral("GR/mq"), txtGrMq},
                  {QStringLiteral("Fustella"), txtFustella},
                  {QStringLiteral("Resa"), txtResa}});
    aggiungiRiga(riga(QStringLiteral("Formato Carta"),
                      codice(3, "txtFormatoCarta", "lblFormatoCarta", txtFormatoCarta, lblFormatoCarta)));

    aggiungiIntestazione(QStringLiteral("Stampa"));
    aggiungiRiga(riga(QStringLiteral("Stampa Interna"), codice(4, "txtStampaInt", "lblStampaInt", txtStampaInt, lblStampaInt)));
    txtDescStampaInt = casella("txtDescStampaInt");
    limitaAColonna(txtDescStampaInt, QStringLiteral("Ordini"), QStringLiteral("DESCSTAMPAINTERNA"));
    aggiungiRiga({{QStringLiteral("Descrizione"), txtDescStampaInt}});
    cmbStampaEsterna = new QComboBox;
    cmbStampaEsterna->setObjectName(QStringLiteral("cmbStampaEsterna"));
    // The position in this list is the value stored with the order and the case tested in
    // gestColor: 0 is FLEXO, 1 is OFFSET. Reordering the entries would change the meaning of
    // stored orders.
    cmbStampaEsterna->addItems({QStringLiteral("FLEXO"), QStringLiteral("OFFSET")});
    // Filling an empty combo box selects its first entry; -1 takes that back, so no process
    // appears chosen.
    cmbStampaEsterna->setCurrentIndex(-1);
    cmbStampaEsterna->setMinimumWidth(w * 14);
    aggiungiRiga({{QStringLiteral("Stampa Esterna"), cmbStampaEsterna}});
    txtDescStampaEst = casella("txtDescStampaEst");
    limitaAColonna(txtDescStampaEst, QStringLiteral("Ordini"), QStringLiteral("DESCSTAMPAESTERNA"));
    aggiungiRiga({{QStringLiteral("Descrizione"), txtDescStampaEst}});
    // The colours two to a row.
    for (int r = 0; r < 2; ++r) {
        QList<QPair<QString, QWidget*>> campi;
        for (int c = 0; c < 2; ++c) {
            // Numbers the colours from 0 along the rows: the second row's first column gives 2,
            // which makes "txtColore3" with button 7.
            const int i = r * 2 + c;
            const QByteArray nBox = "txtColore" + QByteArray::number(i + 1);
            const QByteArray nLbl = "lblColore" + QByteArray::number(i + 1);
            auto parte = codice(5 + i, nBox.constData(), nLbl.constData(), txtColore[i], lblColore[i]);
            parte.first().first = QStringLiteral("Colore %1").arg(i + 1);
            campi << parte;
        }
        aggiungiRiga(campi);
    }

    aggiungiIntestazione(QStringLiteral("Finestre e Confezione"));
    aggiungiRiga(riga(QStringLiteral("Finestra 1"), codice(9, "txtFinestra", "lblFinestra", txtFinestra, lblFinestra)));
    aggiungiRiga(riga(QStringLiteral("Finestra 2"), codice(11, "txtFinestra2", "lblFinestra2", txtFinestra2, lblFinestra2)));
    aggiungiRiga(riga(QStringLiteral("Finestra 3"), codice(12, "txtFinestra3", "lblFinestra3", txtFinestra3, lblFinestra3)));
    aggiungiRiga(riga(QStringLiteral("Confezione"), codice(10, "txtConfezione", "lblConfezione", txtConfezione, lblConfezione)));

    // From here on the code fields are reached through these two arrays. Both need an entry for
    // each reference, because clearing, showing and saving run over the whole range without
    // testing for null.
    m_campo[kRifDitta] = txtDitta;
    m_campo[kRifTipoCarta] = txtTipoCarta;
    m_campo[kRifFormatoCarta] = txtFormatoCarta;
    m_campo[kRifStampaInterna] = txtStampaInt;
    m_campo[kRifFinestra] = txtFinestra;
    m_campo[kRifFinestra2] = txtFinestra2;
    m_campo[kRifFinestra3] = txtFinestra3;
    m_campo[kRifConfezione] = txtConfezione;
    m_etichetta[kRifDitta] = lblDitta;
    m_etichetta[kRifTipoCarta] = lblTipoCarta;
    m_etichetta[kRifFormatoCarta] = lblFormatoCarta;
    m_etichetta[kRifStampaInterna] = lblStampaInt;
    m_etichetta[kRifFinestra] = lblFinestra;
    m_etichetta[kRifFinestra2] = lblFinestra2;
    m_etichetta[kRifFinestra3] = lblFinestra3;
    m_etichetta[kRifConfezione] = lblConfezione;
    // Relies on the four colour references being consecutive, as does the colour loop in
    // mostraOrdine.
    for (int i = 0; i < 4; ++i) {
        m_campo[kRifColore1 + i] = txtColore[i];
        m_etichetta[kRifColore1 + i] = lblColore[i];
    }
    // Starts at 1 because button 0 is the frame's browse button. The number is captured by value,
    // so each button and field keeps its own.
    for (int i = 1; i <= kUltimoSfoglia; ++i) {
        connect(cmdSfogliaCampo[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
        const cCampoOrdine& c = campoOrdine(i);
        // An unknown code does not hold the focus in this window.
        m_legame[c.iRif] = new cLegameCodice(m_campo[c.iRif], m_etichetta[c.iRif], c.valida, this);
        m_legame[c.iRif]->setRitornaFocus(false);
        // A customer number typed as "12" becomes "0012", the same form mostraRiferimento gives to
        // a customer picked from the list.
        if (c.iRif == kRifDitta)
            m_legame[c.iRif]->setFormatoCodice([](const QString& s) { return cifre(s, 4); });
        // Leaving a code field is watched before its wrapper is bound
        // (startMe), so that the wrapper has put the text in form when the
        // field is looked up.
        m_campo[campoOrdine(i).iRif]->installEventFilter(new cUscitaCampo(this, [this, i](QLineEdit*) {
            if (!isChiuso() && isVisible())
                esciDaRiferimento(i);
        }));
    }

    // The command buttons from left to right 0, 1, 2, 4, 3, then the
    // conversion in a group of its own.
    cmdConverti = new QPushButton(QStringLiteral("Converti in Prodotto"), this);
    cmdConverti->setObjectName(QStringLiteral("cmdCommand5"));
    cmdConverti->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    cmdConverti->setAutoDefault(false);
    if (QHBoxLayout* box = rigaPulsanti()) {
        // The button is taken out before the position of button 3 is asked for, since removing it
        // can shift that position. With buttons 0 to 3 at positions 0 to 3, print goes in at 3 and
        // delete's neighbour moves to 4, so the gap lands at 5 and the conversion at 6.
        box->removeWidget(cmdCommand[4]);
        box->insertWidget(box->indexOf(cmdCommand[3]), cmdCommand[4]);
        const int dopo = box->indexOf(cmdCommand[3]) + 1;
        box->insertSpacing(dopo, 16);
        box->insertWidget(dopo + 1, cmdConverti);
    }
    cmdCommand[4]->setText(QStringLiteral("Stampa"));
    // The conversion shares the entry point of the other commands under number 5, so its
    // exceptions are caught and reported in the same place.
    connect(cmdConverti, &QPushButton::clicked, this, [this] { cmdCommand_Click(5); });
    // A choice of the user (mouse or keys) applies the colour rule, even
    // the process already chosen.
    connect(cmbStampaEsterna, &QComboBox::activated, this, [this](int) { gestColor(); });

    impostaCaption();
}

void frmOrdini::impostaCaption()
{
    const char* const testi[6] = {"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]", "Stampa [F12]",
                                  "Converti in Prodotto"};
    for (int i = 0; i < 5; ++i)
        cmdCommand[i]->setToolTip(QString::fromUtf8(testi[i]));
    cmdConverti->setToolTip(QString::fromUtf8(testi[5]));
}

void frmOrdini::setClassReferences()
{
    // Binding happens once for the life of the window. A second startMe passes over it, so no
    // field gets two wrappers.
    if (m_bWrapper)
        return;
    m_bWrapper = true;
    // The frame has bound the number and the description already: their
    // wrappers take the kind here, so that no box has two.
    auto lega = [this](QLineEdit* box, int tipo) {
        cTextBox* t = nullptr;
        // The wrappers are direct children of the window, so a search one level deep finds one
        // already bound to the box. A new one is made only when none is found.
        for (cTextBox* w : findChildren<cTextBox*>(Qt::FindDirectChildrenOnly))
            if (w->TextBoxRef() == box)
                t = w;
        if (!t) {
            t = new cTextBox(this);
            t->setTextBoxRef(box);
        }
        // Kind 0 leaves the wrapper's format as it is, so a wrapper made by the frame keeps its
        // setting. The number fields are given 2 and the date 1.
        if (tipo != 0)
            t->setTypeFormat(tipo);
    };
    lega(txtNumero, 2);
    lega(txtData, 1);
    lega(txtDitta, 0);
    lega(txtQuantita, 2);
    lega(txtDescrizione, 0);
    lega(txtTipoCarta, 0);
    lega(txtGrMq, 2);
    lega(txtFustella, 2);
    lega(txtResa, 2);
    lega(txtFormatoCarta, 0);
    lega(txtStampaInt, 0);
    lega(txtDescStampaInt, 0);
    for (QLineEdit* b : txtColore)
        lega(b, 0);
    lega(txtDescStampaEst, 0);
    lega(txtFinestra, 0);
    lega(txtFinestra2, 0);
    lega(txtFinestra3, 0);
    lega(txtConfezione, 0);
    auto* c = new cComboBox(this);
    c->setComboBoxRef(cmbStampaEsterna);
    auto* k = new cCheckBox(this);
    k->setCheckBoxRef(chkContoLavorazione);
}

// Opens the order whose key is passed. bNuovo and sName have no effect: the key alone decides
// between a stored order and a new one.
void frmOrdini::startMe(qint32 m_lRid, bool bNuovo, const QString& sName)
{
    Q_UNUSED(bNuovo);
    Q_UNUSED(sName);
    try {
        mNomeModulo = QStringLiteral("frmOrdini");
        setClassReferences();
        // The frame shows the window and opens the order of the key, or a
        // new order (PerChiave).
        apri(m_lRid, false);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // The sub-window's border and title are measured as the difference between its size
            // and the card's, then added to the wanted size, so that the card itself gets that
            // size. A negative difference counts as 0.
            const QSize cornice = sub->size() - size();
            QSize voluta(twips(10620), twips(7530));
            // The card is kept inside the visible area: a viewport of 800 by 600 allows at most
            // 784 by 560. A viewport 100 pixels high or less sets no limit, as the card would
            // otherwise shrink to almost nothing.
            if (QMdiArea* mdi = sub->mdiArea(); mdi && mdi->viewport()->height() > 100)
                voluta = voluta.boundedTo(mdi->viewport()->size() - QSize(16, 40));
            sub->resize(voluta + cornice.expandedTo(QSize(0, 0)));
        } else {
            resize(twips(10620), twips(7530));
        }
        int lOffset = -1;
        CenterForm(this, lOffset);
        // Tests the key after opening, so the focus also goes to the number when a key was passed
        // but no order is on the card.
        if (chiave() <= 0)
            txtNumero->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("startMe"));
    }
}

// ---------------------------------------------------------------------------
// Loading and clearing

void frmOrdini::showData(qint32 lKey, qint32 lNumero)
{
    // With neither a key nor a number there is nothing to load and the card stays untouched.
    // Reloading an order not yet saved ends here, since its key is -1.
    if (lKey <= 0 && lNumero <= 0)
        return;
    // The key wins over the number. A number travels as text, since the frame looks up by code,
    // and leggiRecord turns it back into a number.
    cEditorRecord::showData(lKey > 0 ? lKey : 0, lKey > 0 ? QString() : QString::number(lNumero));
}

qint32 frmOrdini::leggiRecord(qint32 lRid, const QString& sCodice)
{
    // Only one criterion is passed on: a key above 0 sets the number to 0, and a text that is no
    // whole number gives 0 too.
    const qint32 lNumero = lRid > 0 ? 0 : sCodice.toInt();
    cOrdine o;
    const cOrdine::Esito esito = o.carica(lRid, lNumero, mNomeModulo);
    // A failed query changes nothing; a query that found nothing leaves a
    // new order.
    if (esito == cOrdine::Esito::Errore)
        return 0;
    // Cleared before the result is examined, so a number that finds nothing leaves an empty card
    // and not the previous order under a wrong number.
    clearFields();
    if (esito != cOrdine::Esito::Trovato)
        return 0;
    mostraOrdine(o);
    return o.lRid;
}

void frmOrdini::mostraOrdine(const cOrdine& o)
{
    auto riferimento = [this, &o](int i) {
        // Writes the three parts of a reference together. The key in the tag is what gets saved,
        // so changing only the text would leave the old row linked.
        const cRiferimentoOrdine& r = o.rif[size_t(i)];
        m_campo[i]->setText(r.sCodice);
        setTag(m_campo[i], QString::number(r.lRid));
        m_etichetta[i]->setText(r.sDescrizione);
    };
    lblRID->setText(QString::number(o.lRid));
    cmdConverti->setEnabled(true);
    txtNumero->setText(numeroStampato(o.numero, 5));
    txtData->setText(formattaData(o.data));
    riferimento(kRifDitta);
    txtQuantita->setText(formattaIntero(o.quantita));
    txtDescrizione->setText(o.sDescrizione);
    riferimento(kRifTipoCarta);
    txtGrMq->setText(formattaIntero(o.grMq));
    txtFustella->setText(formattaIntero(o.fustella));
    txtResa->setText(formattaIntero(o.resa));
    riferimento(kRifFormatoCarta);
    riferimento(kRifStampaInterna);
    txtDescStampaInt->setText(o.sDescStampaInterna);
    // The process before the colours: the rule may empty colours 3 and 4,
    // and the stored ones are shown all the same.
    if (o.iStampaEsterna < -1 || o.iStampaEsterna >= cmbStampaEsterna->count())
        throw cErrore(380, QStringLiteral("Valore della proprietà non valido"), mNomeModulo);
    // The check above lets through -1 for no process, 0 and 1; with two entries a 2 raises the
    // error. The index must be set before gestColor, which reads it from the combo box.
    cmbStampaEsterna->setCurrentIndex(o.iStampaEsterna);
    gestColor();
    for (int i = kRifColore1; i <= kRifColore4; ++i)
        riferimento(i);
    txtDescStampaEst->setText(o.sDescStampaEsterna);
    riferimento(kRifFinestra);
    riferimento(kRifFinestra2);
    riferimento(kRifFinestra3);
    riferimento(kRifConfezione);
    chkContoLavorazione->setChecked(o.bContoLavorazione);
    // Kept as well as shown, so that didascalia can return it later. Order 12 begins with "Ordini
    // Cliente n.00012 del: ", followed by its date and the customer's name.
    m_sDidascalia = kTitolo + QStringLiteral(" n.") + numeroStampato(o.numero, 5) + QStringLiteral(" del: ")
        + formattaData(o.data) + QStringLiteral(" - ") + o.rif[kRifDitta].sDescrizione;
    setWindowTitle(m_sDidascalia);
}

// The argument is ignored. The long title needs both a key and a text built by mostraOrdine, so an
// order just inserted and not loaded since has the plain title.
QString frmOrdini::didascalia(const QString&) const
{
    return chiave() > 0 && !m_sDidascalia.isEmpty() ? m_sDidascalia : kTitolo;
}

// Puts the card in the state of a new order: key -1, today's date, zero quantities, no references
// and no process. leggiRecord also uses it to wipe the card before showing another order.
void frmOrdini::clearFields()
{
    lblRID->setText(QStringLiteral("-1"));
    m_sDidascalia.clear();
    setWindowTitle(kTitolo);
    txtNumero->setText(QStringLiteral("(Auto)"));
    txtData->setText(formattaData(QDate::currentDate()));
    for (int i = 0; i < kNumRiferimentiOrdine; ++i) {
        m_campo[i]->clear();
        // Emptying the text is not enough. Saving and the check of the customer read the tag, so a
        // key left there would link the new order to the old row.
        setTag(m_campo[i], QStringLiteral("-1"));
        m_etichetta[i]->clear();
    }
    for (QLineEdit* b : {txtQuantita, txtGrMq, txtFustella, txtResa})
        b->setText(QStringLiteral("0"));
    txtDescrizione->clear();
    txtDescStampaInt->clear();
    txtDescStampaEst->clear();
    cmbStampaEsterna->setCurrentIndex(-1);
    chkContoLavorazione->setChecked(false);
    // Called after the index is back to -1, which disables the four colour fields.
    gestColor();
    cmdConverti->setEnabled(false);
}

void frmOrdini::pulisciCampi()
{
    clearFields();
}

// Takes a colour from 0 to 3 and empties text, description and key together, so a colour the
// process does not allow is not saved either.
void frmOrdini::svuotaColore(int i)
{
    txtColore[i]->clear();
    lblColore[i]->clear();
    setTag(txtColore[i], QStringLiteral("-1"));
}

// Fits the colour fields to the chosen process. With no process the fields are only disabled and
// keep what they hold, whereas the two processes empty colours 3 and 4. A caller that wants those
// shown must fill them afterwards, as mostraOrdine does.
void frmOrdini::gestColor()
{
    try {
        const int scelta = cmbStampaEsterna->currentIndex();
        auto abilita = [this](int i, bool b) {
            txtColore[i]->setEnabled(b);
            cmdSfogliaCampo[5 + i]->setEnabled(b);
        };
        switch (scelta) {
        case 0: // FLEXO: two colours
            abilita(0, true);
            abilita(1, true);
            for (int i = 2; i < 4; ++i) {
                abilita(i, false);
                svuotaColore(i);
            }
            break;
        case 1: // OFFSET: four colours, 3 and 4 start empty
            for (int i = 0; i < 4; ++i)
                abilita(i, true);
            svuotaColore(2);
            svuotaColore(3);
            break;
        default:
            for (int i = 0; i < 4; ++i)
                abilita(i, false);
            break;
        }
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("gestColor"));
    }
}

// ---------------------------------------------------------------------------
// Saving, deleting, reloading, printing

cOrdine frmOrdini::ordineDaCampi() const
{
    // The fields pass on the typed text as it stands. The order number is not among them: an
    // insertion finds its own and an update gets it as a separate argument.
    cOrdine o;
    o.lRid = chiave();
    o.data = txtData->text();
    o.quantita = txtQuantita->text();
    o.grMq = txtGrMq->text();
    o.fustella = txtFustella->text();
    o.resa = txtResa->text();
    o.sDescrizione = txtDescrizione->text();
    o.sDescStampaInterna = txtDescStampaInt->text();
    o.sDescStampaEsterna = txtDescStampaEst->text();
    o.iStampaEsterna = cmbStampaEsterna->currentIndex();
    o.bContoLavorazione = getBoolByChek(int(chkContoLavorazione->checkState()));
    for (int i = 0; i < kNumRiferimentiOrdine; ++i) {
        cRiferimentoOrdine& r = o.rif[size_t(i)];
        // The key comes from the tag, not from the code shown. A tag that is empty or no number
        // gives 0.
        r.lRid = tag(m_campo[i]).trimmed().toInt();
        r.sCodice = m_campo[i]->text();
        r.sDescrizione = m_etichetta[i]->text();
    }
    return o;
}

void frmOrdini::controllaCampi(QStringList& righe)
{
    // The customer counts as given only when the tag holds a key above 0; a text in the box alone
    // is not enough.
    if (tag(txtDitta).trimmed().toInt() <= 0)
        righe << rigaObbligatorio(QStringLiteral("Ditta"));
    // The 0 that clearFields puts in the box is refused as well, so a new order cannot be saved
    // until a quantity is typed.
    if (!(valTesto(txtQuantita->text()) > 0))
        righe << rigaObbligatorio(QStringLiteral("Quantità"));
    if (txtDescrizione->text().trimmed().isEmpty())
        righe << rigaObbligatorio(QStringLiteral("Descrizione"));
}

bool frmOrdini::saveRecord()
{
    // A stored order may take a number typed over its own, but not one
    // another order has; a new order always takes the next number.
    impostazioniModificabili().colonneUniche =
        chiave() > 0 ? QStringList{QStringLiteral("NUMERO")} : QStringList{};
    return cEditorRecord::saveRecord();
}

// Reads the number with the same function scriviRecord uses, so the value checked for duplicates
// is the value written.
QVariant frmOrdini::valoreUnico(const QString& sColonna) const
{
    if (sColonna.compare(QLatin1String("NUMERO"), Qt::CaseInsensitive) == 0)
        return numeroOrdineDaTesto(txtNumero->text());
    return cEditorRecord::valoreUnico(sColonna);
}

// Returns the key of the order written, or 0 when writing failed. On an insertion the text in the
// number box is ignored; the number assigned is kept in m_numeroNuovo until dopoSalvataggio shows
// it.
qint32 frmOrdini::scriviRecord(qint32 lRid)
{
    cOrdine o = ordineDaCampi();
    if (lRid <= 0) {
        const qint32 chiaveNuova = o.inserisci(mNomeModulo);
        if (chiaveNuova > 0)
            m_numeroNuovo = o.numero;
        return chiaveNuova;
    }
    return o.aggiorna(lRid, numeroOrdineDaTesto(txtNumero->text()), mNomeModulo) ? lRid : 0;
}

bool frmOrdini::dopoSalvataggio(bool bInserito)
{
    // A new order shows its number; an update keeps the card as typed.
    if (bInserito) {
        txtNumero->setText(numeroStampato(m_numeroNuovo, 4));
        // The conversion needs a stored order, so the button that clearFields disabled is released
        // once the insertion has succeeded.
        cmdConverti->setEnabled(true);
    }
    return true;
}

bool frmOrdini::eliminaRecord(qint32 lRid)
{
    return cOrdine::elimina(lRid, mNomeModulo);
}

QString frmOrdini::domandaEliminazione() const
{
    return QStringLiteral("Eliminare l' odine con progressivo ") + txtNumero->text() + u'?';
}

// Reads the stored order again by its key, which replaces edits not yet saved.
void frmOrdini::refreshRecord()
{
    try {
        showData(chiave(), 0);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("refreshRecord"));
    }
}

// The inner join leaves out an order whose FK_DITTA matches no row of Anagrafiche.
QString frmOrdini::sqlRicerca() const
{
    return QStringLiteral("SELECT O.RID, O.NUMERO, A.DENOMINAZIONE AS DITTA, O.DATA FROM Ordini O "
                          "INNER JOIN Anagrafiche A ON O.FK_DITTA = A.RID ORDER BY A.DENOMINAZIONE");
}

void frmOrdini::printRecord()
{
    // The order as stored prints; edits not saved show only in the title.
    const qint32 lRid = chiave();
    if (lRid <= 0)
        return;
    const QString sTitolo = QStringLiteral("Stampa Ordine n° ") + cifre(txtNumero->text(), 4) + QStringLiteral(" del ")
        + formattaData(txtData->text()) + QStringLiteral(" - ") + lblDitta->text();
    QMdiArea* area = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        area = sub->mdiArea();
    // Each print opens a new preview, and the member refers only to the latest. Outside an MDI
    // area the preview gets a null area.
    m_anteprima = new frmPreview(area);
    // The report is narrowed by a selection formula on the key: order 12 gives "{Ordini.RID}=12".
    m_anteprima->startReport(QStringLiteral("Ordini.rpt"), QStringLiteral("{Ordini.RID}=") + QString::number(lRid),
                             sTitolo);
}

void frmOrdini::cmdCommand_Click(int index)
{
    try {
        // The frame gets the first chance at the command. The conversion starts only for number 5
        // and only when the frame has not handled it.
        if (!comando(index) && index == 5)
            convertiInProdotto();
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("cmdCommand_Click"));
    }
}

// ---------------------------------------------------------------------------
// Converting the order into a product

namespace {

// The hourglass while the conversion works, the normal pointer again on
// every way out.
class cClessidraConversione
{
public:
    cClessidraConversione() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidraConversione() { QGuiApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, and each one set needs exactly one restore. A copy would restore
    // a second time and remove a cursor it had not set.
    cClessidraConversione(const cClessidraConversione&) = delete;
    cClessidraConversione& operator=(const cClessidraConversione&) = delete;
};

} // namespace

// Works in stages, each of which can end the whole: the fields on the card, the check of the
// order, the dialog for the production data, the conversion itself, and last the card of the new
// product. Date, description and quantity are taken from the card as it stands, including edits
// not saved.
void frmOrdini::convertiInProdotto()
{
    try {
        // The quantity is read once, as the user reads it; the order's own
        // check refuses what could not be converted.
        const QString sQuantita = txtQuantita->text();
        const Currency quantita = getValoreCurrency(sQuantita);
        const std::optional<QDateTime> data = leggiDataOra(txtData->text());
        QStringList righe;
        if (!data || !data->date().isValid())
            righe << rigaObbligatorio(QStringLiteral("Data"));
        // A text that cannot be read as a number and a quantity of 0 or less lead to the same
        // line, so the user sees one message for both.
        if (!leggiNumero(sQuantita) || !(quantita > Currency()))
            righe << rigaObbligatorio(QStringLiteral("Quantità"));
        if (txtDescrizione->text().trimmed().isEmpty())
            righe << rigaObbligatorio(QStringLiteral("Descrizione"));
        if (!righe.isEmpty()) {
            MsgBox(messaggioAttenzione(righe), MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }

        cOrdineDaConvertire o;
        o.lRid = chiave();
        o.lNumero = numeroOrdineDaTesto(txtNumero->text());
        o.data = data->date();
        o.sDescrizione = txtDescrizione->text();
        o.quantita = quantita;
        o.bContoLavorazione = getChekByBool(int(chkContoLavorazione->checkState())) != 0;
        o.sTitolo = kTitolo;

        // Nothing is open while the user is in the dialog.
        const cEsitoConversione controllo = controllaConversione(o);
        if (controllo.stato == cEsitoConversione::Stato::Rifiutato) {
            msgErrore(controllo.sMessaggio);
            return;
        }
        // Only a refusal carries a message to show here. Any other result that is not ok ends the
        // conversion without a further message.
        if (!controllo.ok())
            return;
        // chiediDati, when set, takes the place of the dialog and must return the same data.
        // apriSchedaProdotto does likewise for opening the product at the end.
        const cDatiProduzione d = chiediDati ? chiediDati(o.bContoLavorazione) : chiediDatiProduzione(o.bContoLavorazione);
        if (d.bCancel)
            return;

        // Declared outside the block so that the result outlives the hourglass. The block ends
        // before a message or the product card appears, so the user meets those with the normal
        // pointer.
        cEsitoConversione esito;
        {
            cClessidraConversione clessidra;
            esito = convertiOrdineInProdotto(o, d);
        }
        if (esito.stato == cEsitoConversione::Stato::Rifiutato) {
            msgErrore(esito.sMessaggio);
            return;
        }
        if (!esito.ok())
            return;
        // The card opens on the product the commit has stored.
        if (apriSchedaProdotto)
            apriSchedaProdotto(areaMdi(), esito.lProdotto);
        else
            apriProdotto(areaMdi(), esito.lProdotto, false, false);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("convertiInProdotto"));
    }
}

// Returning true uses the key up; false lets it go on to the field.
bool frmOrdini::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    if (k->type() == QEvent::KeyPress && k->key() == Qt::Key_F12) {
        // Goes through the button, so F12 does nothing while printing is disabled, because Qt
        // ignores click on a disabled button.
        cmdCommand[4]->click();
        return true;
    }
    // F3 in a code field opens its list and still reaches the field; in
    // the number field the frame opens the order list.
    if (k->type() == QEvent::KeyPress && k->key() == Qt::Key_F3 && !k->isAutoRepeat()) {
        for (int i = 1; i <= kUltimoSfoglia; ++i)
            if (campo == m_campo[campoOrdine(i).iRif]) {
                cmdSfoglia_Click(i);
                break;
            }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Look-ups and code fields

QMdiArea* frmOrdini::areaMdi() const
{
    // Inside an MDI area the parent is the sub-window. For a window standing alone the result is
    // null, and callers pass that on to open their windows outside an area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->mdiArea();
    return nullptr;
}

// The answer is read once startMe has returned. cmdSfoglia_Click tells three cases apart: above 0
// a chosen row, 0 no choice, below 0 a request for a new record.
qint32 frmOrdini::cerca(const QString& sSql, bool bVisualizzaNuovo)
{
    frmRicerca f(this);
    f.startMe(sSql, 0, false, bVisualizzaNuovo, 2, QString(), QString(), false);
    return f.RID();
}

qint32 frmOrdini::cercaRecord(const QString& sSql)
{
    // The order list: no "&Nuovo".
    const qint32 lRid = cerca(sSql, false);
    // The frame expects a key or nothing, so a negative answer also becomes 0.
    return lRid > 0 ? lRid : 0;
}

// Sets code, key and description of one field in a single step. A customer's "12" is shown as
// "0012"; other codes are shown unchanged.
void frmOrdini::mostraRiferimento(int iSfoglia, const QString& sCodice, qint32 lRid, const QString& sDescrizione)
{
    const int r = campoOrdine(iSfoglia).iRif;
    m_campo[r]->setText(r == kRifDitta ? cifre(sCodice, 4) : sCodice);
    setTag(m_campo[r], QString::number(lRid));
    m_etichetta[r]->setText(sDescrizione);
}

void frmOrdini::cmdSfoglia_Click(int index)
{
    try {
        if (index == 0) {
            // The order list: a chosen order is loaded.
            sfoglia();
            return;
        }
        if (index < 1 || index > kUltimoSfoglia)
            return;
        const cCampoOrdine& c = campoOrdine(index);
        const qint32 lRid = cerca(sqlSfoglia(index), true);
        if (lRid > 0) {
            // The code goes in empty and the key leads the look-up, which fills in code and
            // description. lChiave is a copy because the function may change it.
            QString sCodice, sDescrizione;
            qint32 lChiave = lRid;
            c.valida(sCodice, sDescrizione, lChiave);
            mostraRiferimento(index, sCodice, lChiave, sDescrizione);
            m_campo[c.iRif]->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The list was left without a choice, so the field keeps what it had.
        if (lRid == 0)
            return;
        // "&Nuovo": a new editor, which replaces the one heard before; the
        // field waits for the record it saves.
        if (index == 1) {
            // An earlier editor may still be open. Once disconnected it can save its record
            // without overwriting the field, which now waits for the new editor.
            if (mFrmDitta)
                disconnect(mFrmDitta, nullptr, this, nullptr);
            auto* f = new frmAnagrafica(areaMdi());
            mFrmDitta = f;
            // Connected before startMe, so that no record sent by the editor is missed.
            connect(f, &cEditorRecord::evtUnloadWithRecord, this, &frmOrdini::mFrmDitta_evtUnloadWithRecord);
            f->startMe(-1, true, -1, QString::fromUtf8(c.sElemento), QString());
            // Without an MDI sub-window around it nothing else here would delete the editor, so it
            // is told to delete itself on closing.
            if (!f->parentWidget())
                f->setAttribute(Qt::WA_DeleteOnClose);
        } else {
            // One pointer serves all look-ups but the customer's. Opening a new record for Colore2
            // therefore stops listening to an editor still open for Colore1.
            if (mFrmSimple)
                disconnect(mFrmSimple, nullptr, this, nullptr);
            auto* f = new frmSimpleForm(areaMdi());
            mFrmSimple = f;
            connect(f, &cEditorRecord::evtUnloadWithRecord, this, &frmOrdini::mFrmSimple_evtUnloadWithRecord);
            f->startMe(QString::fromUtf8(c.sElemento), QString::fromUtf8(c.sTitolo), QString::fromUtf8(c.sTabella),
                       false, true, -1);
            if (!f->parentWidget())
                f->setAttribute(Qt::WA_DeleteOnClose);
        }
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmOrdini::mFrmDitta_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        // The order window may have closed while the editor was still open, and then the record
        // has no field to go to. A key below 1 means there is no customer to show.
        if (isChiuso() || sElement != QLatin1String("Ditta") || lRid < 1)
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        validaAnagrafe(sCodice, sDescrizione, lChiave);
        mostraRiferimento(1, sCodice, lRid, sDescrizione);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("mFrmDitta_evtUnloadWithRecord"));
    }
}

void frmOrdini::mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    try {
        if (isChiuso() || lRid < 0)
            return;
        // The element name tells which field asked, since all these editors share this handler:
        // "Colore2" stops at button 6 and fills only that colour, although the other colours use
        // the same table.
        for (int i = 2; i <= kUltimoSfoglia; ++i) {
            const cCampoOrdine& c = campoOrdine(i);
            if (sElement != QString::fromUtf8(c.sElemento))
                continue;
            QString sCodice, sDescrizione;
            qint32 lChiave = lRid;
            c.valida(sCodice, sDescrizione, lChiave);
            mostraRiferimento(i, sCodice, lChiave, sDescrizione);
            m_campo[c.iRif]->setFocus(Qt::OtherFocusReason);
            return;
        }
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("mFrmSimple_evtUnloadWithRecord"));
    }
}

void frmOrdini::esciDaRiferimento(int iSfoglia)
{
    const cCampoOrdine& c = campoOrdine(iSfoglia);
    try {
        // Looked up every time, also when the text did not change.
        m_legame[c.iRif]->esci();
    } catch (...) {
        // The name in the report is built from the box's object name, for example
        // "txtDitta_LostFocus", so renaming a box changes what is reported.
        segnalaEccezione(mNomeModulo, m_campo[c.iRif]->objectName() + QStringLiteral("_LostFocus"));
    }
}

void frmOrdini::esciDaCodice()
{
    try {
        // The number typed, with four digits; a text that starts with a
        // number loads the order with that number (grouping marks dropped,
        // as the save reads the field). Anything else, "(Auto)" among them,
        // loads nothing.
        const QString sNumero = cifre(txtNumero->text().trimmed(), 4);
        // The text is set only when it differs, so a number already in form is not written again
        // and the cursor in the box does not move.
        if (sNumero != txtNumero->text())
            txtNumero->setText(sNumero);
        // Typing "12" shows "0012", which reads back as 12 and loads that order.
        const qint32 lNumero = numeroOrdineDaTesto(sNumero);
        if (lNumero > 0)
            showData(0, lNumero);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("txtNumero_LostFocus"));
    }
}

// Opens a new window on an empty order each time it is called. The returned pointer is valid only
// while the window is open, since closing deletes it.
frmOrdini* apriOrdini(QMdiArea* mdi)
{
    auto* f = new frmOrdini(mdi);
    f->startMe(-1, true, QString());
    return f;
}
