/*
 * Runs the document window over one cDocumento, m_doc: the constructor builds the widgets, then
 * startMe binds the field wrappers, places the window and loads or starts a document. What the
 * user types reaches the model through the leave handlers and leggiCampi, the model looks up and
 * reckons, and the mostra functions copy the result back. While they copy, m_bRiempimento keeps
 * handlers from taking the program's text for the user's; m_doc.bEdit decides whether a question
 * about saving is asked. One key filter turns function keys into commands, and m_bChiuso silences
 * the handlers once the window has closed.
 */
#include "frmMovimento.h"

#include "cModelloRighe.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bLunghezzeCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmMovimento");
const QString kChiaveLike = QStringLiteral("ChkLike_Movimento");
const QString kChiaveAnteprima = QStringLiteral("NoAnteprima");
const QString kDomandaSalva = QStringLiteral("Salvare le modifiche al Documento corrente?");

// One save function shared by all the windows. Being a static inside a function it exists from the
// first call, so it can be set at any point of the program's start, whatever the order in which
// globals are built.
std::function<bool(cDocumento&)>& salvaPredefinito()
{
    static std::function<bool(cDocumento&)> f;
    return f;
}

// A text read as a number: its leading numeric part, 0 when none ("(Auto)").
qint32 numeroDi(const QString& s)
{
    return qint32(valTesto(s.trimmed()));
}

// Pads with zeros to five digits and never cuts: 12 gives 00012, 123456 stays as it is.
QString cinqueCifre(qint32 n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

// An invalid date gives an empty text, which leggiData turns back into an invalid date, so a date
// left blank survives a round trip through its field.
QString testoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A text that is not a real day in this form, such as 31/02/2024, gives an invalid date rather
// than a nearby one.
QDate leggiData(const QString& s)
{
    return QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QLabel* etichetta(const QString& testo)
{
    return new QLabel(testo);
}

// The framed label beside a code field. It expands and so takes the room left in its row, where
// the code fields have a maximum width.
QLabel* descrizione()
{
    auto* l = new QLabel;
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(60);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QLabel* totale()
{
    auto* l = new QLabel;
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

frmMovimento::frmMovimento(QMdiArea* mdi) : m_mdi(mdi)
{
    m_sNomeModulo = kModulo;
    setObjectName(kModulo);
    // The grid model keeps a pointer to m_doc, so the document must live as long as the model. It
    // has to exist before costruisci, which hands it to the table.
    m_righe = new cModelloRighe(&m_doc, this);
    costruisci();
    costruisciRighe();
    // The shared function is looked up when the command runs, not now, so one installed after this
    // window was built still serves it. With none installed the command gives false, which the
    // callers treat as a save that did not happen.
    comandoSalva = [this] {
        const auto& f = salvaPredefinito();
        return f ? f(m_doc) : false;
    };
    // The window's one key filter: it sees every key of the window's
    // widgets before they do.
    qApp->installEventFilter(this);
}

frmMovimento::~frmMovimento()
{
    delete m_filtroGriglia;
    // The filter sits on the application, not on a widget of the window, so it is taken off while
    // the window is still whole and no further key is sent to it.
    qApp->removeEventFilter(this);
}

void frmMovimento::impostaSalvaDocumento(std::function<bool(cDocumento&)> salva)
{
    salvaPredefinito() = std::move(salva);
}

// The order of the steps matters. Widgets are created without a parent and join the window through
// the layouts and the scroll area; the tab order and the search for all edit fields come after
// that, and the settings and the grid's format last, when everything they touch exists.
void frmMovimento::costruisci()
{
    // Window size of the layout: 15,100 by 9,240 twips.
    resize(twips(15100), twips(9240));

    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    TXPanelContainer1 = new QScrollArea(this);
    TXPanelContainer1->setWidgetResizable(true);
    TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    esterno->addWidget(TXPanelContainer1);
    picCont = new QWidget;
    picCont->setObjectName(QStringLiteral("picCont"));
    auto* corpo = new QVBoxLayout(picCont);
    corpo->setContentsMargins(twips(140), twips(140), twips(140), twips(140));

    fraGenerale = new QGroupBox(QStringLiteral("Generale"));
    fraGenerale->setObjectName(QStringLiteral("fraGenerale"));
    auto* generale = new QVBoxLayout(fraGenerale);
    corpo->addWidget(fraGenerale, 1);

    auto linea = [](const QString& nome) {
        auto* t = new QLineEdit;
        t->setObjectName(nome);
        return t;
    };
    // Makes a look-up button under a fixed number that the F3 key, the click handler and the
    // enabling of the two sides all use. Numbers 0 to 4 and 6 to 8 are made; there is no button 5.
    // With no focus policy the button stays out of the Tab order and a click leaves the focus in
    // the field. When comandoSfoglia is set it replaces the window's own handler, and is checked
    // at each click.
    auto sfoglia = [this](int i) {
        auto* b = new QToolButton;
        b->setText(QStringLiteral("..."));
        b->setObjectName(QStringLiteral("cmdSfoglia(%1)").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        cmdSfoglia[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (comandoSfoglia)
                comandoSfoglia(i);
            else
                cmdSfoglia_Click(i);
        });
        return b;
    };

    // --- Header ---------------------------------------------------------
    auto* testa = new QGridLayout;
    generale->addLayout(testa);
    txtProgressivo = linea(QStringLiteral("txtProgressivo"));
    txtProgressivo->setMaximumWidth(90);
    txtAnno = linea(QStringLiteral("txtAnno"));
    txtAnno->setMaximumWidth(60);
    txtData = linea(QStringLiteral("txtData"));
    txtData->setMaximumWidth(100);
    txtTipoDocumento = linea(QStringLiteral("txtTipoDocumento"));
    txtTipoDocumento->setMaximumWidth(100);
    lblTipoDocumento = descrizione();
    lblTipoDocumento->setObjectName(QStringLiteral("lblTipoDocumento"));
    lblOrigineCaption = etichetta(QStringLiteral("Origine"));
    lblOrigineCaption->setObjectName(QStringLiteral("lblOrigineCaption"));
    txtOrigine = linea(QStringLiteral("txtOrigine"));
    txtOrigine->setMaximumWidth(100);
    lblOrigine = descrizione();
    lblDestinazioneCaption = etichetta(QStringLiteral("Destinazione"));
    lblDestinazioneCaption->setObjectName(QStringLiteral("lblDestinazioneCaption"));
    txtDestinazione = linea(QStringLiteral("txtDestinazione"));
    txtDestinazione->setMaximumWidth(100);
    lblDestinazione = descrizione();
    txtPagamento = linea(QStringLiteral("txtPagamento"));
    txtPagamento->setMaximumWidth(100);
    lblPagamento = descrizione();
    txtBanca = linea(QStringLiteral("txtBanca"));
    txtBanca->setMaximumWidth(100);
    lblBanca = descrizione();
    txtRiferimenti = linea(QStringLiteral("txtRiferimenti"));
    txtRiferimenti->setMaximumWidth(200);
    txtCodPartita = linea(QStringLiteral("txtCodPartita"));
    txtCodPartita->setMaximumWidth(120);
    limitaAColonna(txtRiferimenti, QStringLiteral("Movimenti"), QStringLiteral("RIFERIMENTI"));
    limitaAColonna(txtCodPartita, QStringLiteral("Movimenti"), QStringLiteral("CODPARTITA"));
    chkPrezziIva = new QCheckBox(QStringLiteral("Usa prezzi con I.V.A."));
    chkPrezziIva->setObjectName(QStringLiteral("chkPrezziIva"));
    txtNumeroOriginale = linea(QStringLiteral("txtNumeroOriginale"));
    txtNumeroOriginale->setMaximumWidth(100);
    limitaAColonna(txtNumeroOriginale, QStringLiteral("Movimenti"), QStringLiteral("NUMEROORIGINALE"));
    txtDataOriginale = linea(QStringLiteral("txtDataOriginale"));
    txtDataOriginale->setMaximumWidth(100);
    // Hidden: it holds the key of the document shown, -1 until one is, and mostraIntestazione
    // keeps it in step with the model.
    lblRID = new QLabel(QStringLiteral("-1"));
    lblRID->setObjectName(QStringLiteral("lblRID"));
    lblRID->hide();
    lblStampato = new QLabel(QStringLiteral("Stampato il:"));
    lblStampato->setObjectName(QStringLiteral("lblStampato"));
    lblDataStampa = new QLabel;
    lblDataStampa->setObjectName(QStringLiteral("lblDataStampa"));
    lblPrimaNota = new QLabel;
    lblPrimaNota->setObjectName(QStringLiteral("lblPrimaNota"));

    auto riga = [](std::initializer_list<QWidget*> w) {
        auto* h = new QHBoxLayout;
        for (QWidget* x : w)
            h->addWidget(x);
        return h;
    };
    // The grid row being filled. The caption uses r and the fields beside it r++, so within each
    // pair the caption has to be added first.
    int r = 0;
    testa->addWidget(etichetta(QStringLiteral("Progressivo")), r, 0);
    auto* primaRiga = riga({txtProgressivo, sfoglia(0), etichetta(QStringLiteral("Anno")), txtAnno,
                            etichetta(QStringLiteral("Data")), txtData});
    primaRiga->addStretch(1);
    primaRiga->addWidget(lblStampato);
    primaRiga->addWidget(lblDataStampa);
    primaRiga->addWidget(lblPrimaNota);
    testa->addLayout(primaRiga, r++, 1);
    testa->addWidget(etichetta(QStringLiteral("Tipo Documento")), r, 0);
    testa->addLayout(riga({txtTipoDocumento, sfoglia(1), lblTipoDocumento}), r++, 1);
    testa->addWidget(lblOrigineCaption, r, 0);
    testa->addLayout(riga({txtOrigine, sfoglia(2), lblOrigine}), r++, 1);
    testa->addWidget(lblDestinazioneCaption, r, 0);
    testa->addLayout(riga({txtDestinazione, sfoglia(3), lblDestinazione}), r++, 1);
    testa->addWidget(etichetta(QStringLiteral("Mod. Pagamento")), r, 0);
    testa->addLayout(riga({txtPagamento, sfoglia(4), lblPagamento, etichetta(QStringLiteral("Banca")), txtBanca,
                           sfoglia(8), lblBanca}),
                     r++, 1);
    auto* originale = new QGroupBox(QStringLiteral("Documento originale"));
    auto* lo = new QHBoxLayout(originale);
    lo->setContentsMargins(6, 2, 6, 2);
    lo->addWidget(etichetta(QStringLiteral("Numero")));
    lo->addWidget(txtNumeroOriginale);
    lo->addWidget(etichetta(QStringLiteral("Data")));
    lo->addWidget(txtDataOriginale);
    testa->addWidget(etichetta(QStringLiteral("Riferim.")), r, 0);
    testa->addLayout(riga({txtRiferimenti, etichetta(QStringLiteral("Cod. Partita")), txtCodPartita, chkPrezziIva,
                           originale, lblRID}),
                     r++, 1);
    testa->setColumnStretch(1, 1);

    // --- Document commands ------------------------------------------------
    auto* comandi = new QHBoxLayout;
    generale->addLayout(comandi);
    auto* Frame1 = new QFrame;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* l1 = new QHBoxLayout(Frame1);
    l1->setContentsMargins(0, 0, 0, 0);
    // The position in this list is the command's number, used by cmdCommand_Click and
    // premiComando. The first six texts are replaced by impostaCaption, which adds the keys.
    const char* testi[12] = {"Nuovo",  "Salva", "Elimina", "Aggiorna", "Spedizione", "Stampa",
                             "P.N.",   "Genera P.N.", "Cod. a barre", "Genera", "Giacenze", "Elenco Speciale"};
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(testi[i]));
        b->setObjectName(QStringLiteral("cmdCommand(%1)").arg(i));
        cmdCommand[i] = b;
    }
    // The order on the screen differs from the numbers: Stampa (5) stands before Spedizione (4).
    // Moving a button here does not change what it does.
    for (int i : {0, 1, 2, 3, 5, 4})
        l1->addWidget(cmdCommand[i]);
    chkAnteprima = new QCheckBox(QStringLiteral("Non mostrare Anteprima"));
    chkAnteprima->setObjectName(QStringLiteral("chkAnteprima"));
    l1->addWidget(chkAnteprima);
    comandi->addWidget(Frame1);
    comandi->addStretch(1);
    auto* derivati = new QHBoxLayout;
    generale->addLayout(derivati);
    auto* Frame2 = new QFrame;
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* l2 = new QHBoxLayout(Frame2);
    l2->setContentsMargins(0, 0, 0, 0);
    for (int i = 6; i < 12; ++i)
        l2->addWidget(cmdCommand[i]);
    derivati->addWidget(Frame2);
    derivati->addStretch(1);
    cmdCommand[6]->setToolTip(QStringLiteral("Visualizza l'elenco dei movimenti di Prima Nota relativi al movimento selezionato"));
    cmdCommand[7]->setToolTip(QStringLiteral("Genera un movimento di Prima Nota dal movimento selezionato"));
    cmdCommand[8]->setToolTip(QStringLiteral("Genera la lista dei codici a barre per il movimento selezionato"));
    cmdCommand[9]->setToolTip(QStringLiteral("Genera un nuovo movimento partendo da quello selezionato."));
    cmdCommand[10]->setToolTip(QStringLiteral("Visualizza le giacenze per i prodotti elencati"));
    cmdCommand[11]->setToolTip(QStringLiteral("Stampa Elenco Speciale"));

    for (int i = 0; i < 12; ++i)
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { cmdCommand_Click(i); });

    // --- Line editor ------------------------------------------------------
    fraDettagli = new QGroupBox(QStringLiteral("Dettagli"));
    fraDettagli->setObjectName(QStringLiteral("fraDettagli"));
    auto* dettagli = new QVBoxLayout(fraDettagli);
    generale->addWidget(fraDettagli, 1);

    txtProdotto = linea(QStringLiteral("txtProdotto"));
    txtProdotto->setMaximumWidth(140);
    txtDescProdotto = linea(QStringLiteral("txtDescProdotto"));
    // The line's code and description take no more than the line keeps.
    limitaAColonna(txtProdotto, QStringLiteral("DettagliMovimento"), QStringLiteral("CodProdotto"));
    limitaAColonna(txtDescProdotto, QStringLiteral("DettagliMovimento"), QStringLiteral("DescProdotto"));
    lblMarca = new QLabel;
    lblMarca->setObjectName(QStringLiteral("lblMarca"));
    chkLike = new QCheckBox(QStringLiteral("..."));
    chkLike->setObjectName(QStringLiteral("chkLike"));
    txtQuantita = linea(QStringLiteral("txtQuantita"));
    txtQuantita->setMaximumWidth(80);
    lblGiacenzaCaption = etichetta(QStringLiteral("Giacenza:"));
    lblGiacenza = new QLabel;
    lblGiacenza->setObjectName(QStringLiteral("lblGiacenza"));
    auto* rigaProdotto = riga({etichetta(QStringLiteral("Prodotto")), txtProdotto, sfoglia(6), chkLike,
                               txtDescProdotto, lblMarca, etichetta(QStringLiteral("Q.tà")), txtQuantita,
                               lblGiacenzaCaption, lblGiacenza});
    dettagli->addLayout(rigaProdotto);
    // The search switch is toggled with F4 or the mouse: Tab goes from the
    // product to its quantity.
    chkLike->setFocusPolicy(Qt::NoFocus);
    // What a product fills in beside the quantity keeps its room, so the
    // quantity stays where it is when a product loads.
    lblMarca->setFixedWidth(twips(1200));
    lblGiacenzaCaption->setFixedWidth(lblGiacenzaCaption->sizeHint().width());
    {
        QSizePolicy sp = lblGiacenzaCaption->sizePolicy();
        // Keeps the caption's room in the row even while it is hidden, so that the fields do not
        // move.
        sp.setRetainSizeWhenHidden(true);
        lblGiacenzaCaption->setSizePolicy(sp);
    }
    lblGiacenza->setFixedWidth(twips(1300));
    lblGiacenza->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* rigaPrezzi = new QHBoxLayout;
    dettagli->addLayout(rigaPrezzi);
    pctPrezziSconti = new QFrame;
    pctPrezziSconti->setObjectName(QStringLiteral("pctPrezziSconti"));
    auto* lp = new QHBoxLayout(pctPrezziSconti);
    lp->setContentsMargins(0, 0, 0, 0);
    txtPrezzoListino = linea(QStringLiteral("txtPrezzoListino"));
    txtSconto1 = linea(QStringLiteral("txtSconto1"));
    txtSconto2 = linea(QStringLiteral("txtSconto2"));
    txtSconto3 = linea(QStringLiteral("txtSconto3"));
    txtPrezzoNetto = linea(QStringLiteral("txtPrezzoNetto"));
    txtPrezzoIvaInclusa = linea(QStringLiteral("txtPrezzoIvaInclusa"));
    txtIva = linea(QStringLiteral("txtIva"));
    for (QLineEdit* t : {txtPrezzoListino, txtPrezzoNetto, txtPrezzoIvaInclusa})
        t->setMaximumWidth(100);
    for (QLineEdit* t : {txtSconto1, txtSconto2, txtSconto3, txtIva})
        t->setMaximumWidth(55);
    lblIva = new QLabel;
    lblIva->setObjectName(QStringLiteral("lblIva"));
    lp->addWidget(etichetta(QStringLiteral("Prezzo List.")));
    lp->addWidget(txtPrezzoListino);
    lp->addWidget(etichetta(QStringLiteral("Sc. %")));
    lp->addWidget(txtSconto1);
    lp->addWidget(txtSconto2);
    lp->addWidget(txtSconto3);
    lp->addWidget(etichetta(QStringLiteral("P. Netto")));
    lp->addWidget(txtPrezzoNetto);
    lp->addWidget(etichetta(QStringLiteral("Prezzo IVA incl.")));
    lp->addWidget(txtPrezzoIvaInclusa);
    lp->addWidget(etichetta(QStringLiteral("IVA")));
    lp->addWidget(txtIva);
    lp->addWidget(sfoglia(7));
    lp->addWidget(lblIva);
    pctTotRiga = new QFrame;
    pctTotRiga->setObjectName(QStringLiteral("pctTotRiga"));
    auto* lt = new QHBoxLayout(pctTotRiga);
    lt->setContentsMargins(0, 0, 0, 0);
    lblTotRigaImponibile = totale();
    lblTotRigaImponibile->setObjectName(QStringLiteral("lblTotRigaImponibile"));
    lt->addWidget(etichetta(QStringLiteral("Tot. Riga")));
    lt->addWidget(lblTotRigaImponibile);
    lp->addWidget(pctTotRiga);
    rigaPrezzi->addWidget(pctPrezziSconti);
    pctMessage = new QFrame;
    pctMessage->setObjectName(QStringLiteral("pctMessage"));
    auto* lm = new QHBoxLayout(pctMessage);
    lm->setContentsMargins(0, 0, 0, 0);
    auto* avviso = new QLabel(QStringLiteral("SEZIONE NON DISPONIBILE PER MOVIMENTI DA MAGAZZINO A MAGAZZINO"));
    avviso->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); font-weight: bold;"));
    lm->addWidget(avviso);
    pctMessage->hide();
    rigaPrezzi->addWidget(pctMessage);
    rigaPrezzi->addStretch(1);

    auto* rigaAzioni = new QHBoxLayout;
    dettagli->addLayout(rigaAzioni);
    chkAddPrev = new QCheckBox(QStringLiteral("+"));
    chkAddPrev->setObjectName(QStringLiteral("chkAddPrev"));
    chkAddPrev->setToolTip(QStringLiteral("Aggiungi alla riga precedente"));
    rigaAzioni->addWidget(chkAddPrev);
    const char* azioni[6] = {"[F6] Aggiungi/Modifica", "[F8] Nuova Riga", "[F9] Elimina Riga", "Scheda Prodotto",
                             "Copia Riga", "Incolla Riga"};
    // The line commands are numbered like their captions. The click goes to comandoRiga, looked up
    // at that moment; while none is set the buttons do nothing.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(azioni[i]));
        b->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        cmdAction[i] = b;
        rigaAzioni->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (comandoRiga)
                comandoRiga(i);
        });
    }
    cmdAction[0]->setToolTip(QStringLiteral("[F6] - Aggiunge/Modifica la riga selezionata"));
    cmdAction[1]->setToolTip(QStringLiteral("[F8] - Nuova Riga"));
    cmdAction[2]->setToolTip(QStringLiteral("[F9] - Elimina Riga"));
    cmdAction[4]->setToolTip(QStringLiteral("Copia Riga"));
    cmdAction[5]->setToolTip(QStringLiteral("Incolla Riga"));
    rigaAzioni->addStretch(1);

    flxElement = new QTableView;
    flxElement->setObjectName(QStringLiteral("flxElement"));
    flxElement->setModel(m_righe);
    flxElement->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxElement->setSelectionMode(QAbstractItemView::SingleSelection);
    flxElement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxElement->setWordWrap(false);
    dettagli->addWidget(flxElement, 1);
    txtGrid = linea(QStringLiteral("txtGrid"));
    // The cell editor is a child of the viewport, so it is placed in the same coordinates as the
    // cells and is clipped at the grid's edge. It stays hidden until a cell is edited.
    txtGrid->setParent(flxElement->viewport());
    txtGrid->hide();
    lblPos = new QLabel(QStringLiteral("-1"));
    lblPos->setObjectName(QStringLiteral("lblPos"));
    lblPos->hide();
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the earlier one would be lost. The user's choice of a row goes into the
    // document; changes of the current row caused by refilling the grid are ignored, or they would
    // overwrite the selected line that mostraRighe is about to restore.
    connect(flxElement->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                if (!m_bRiempimento && cur.isValid())
                    m_doc.iRigaSelezionata = cur.row();
            });

    // --- Totals -----------------------------------------------------------
    pctBottom = new QFrame;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* lb = new QGridLayout(pctBottom);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setVerticalSpacing(0);
    lblTotQuantita = totale();
    lblTotRighe = totale();
    lblTotaleImponibile = totale();
    lblTotaleIva = totale();
    lblTotaleImporto = totale();
    lblRDAPerc = totale();
    lblRDAPercSu = totale();
    lblTotRDA = totale();
    lblTotPagare = totale();
    lblTotQuantita->setObjectName(QStringLiteral("lblTotQuantita"));
    lblTotRighe->setObjectName(QStringLiteral("lblTotRighe"));
    lblTotaleImponibile->setObjectName(QStringLiteral("lblTotaleImponibile"));
    lblTotaleIva->setObjectName(QStringLiteral("lblTotaleIva"));
    lblTotaleImporto->setObjectName(QStringLiteral("lblTotaleImporto"));
    lblRDAPerc->setObjectName(QStringLiteral("lblRDAPerc"));
    lblRDAPercSu->setObjectName(QStringLiteral("lblRDAPercSu"));
    lblTotRDA->setObjectName(QStringLiteral("lblTotRDA"));
    lblTotPagare->setObjectName(QStringLiteral("lblTotPagare"));
    auto* totali = new QHBoxLayout;
    for (auto [t, l] : {std::pair{"Totale Q.tà", lblTotQuantita}, std::pair{"Totale Righe", lblTotRighe},
                        std::pair{"Imponibile", lblTotaleImponibile}, std::pair{"I.V.A.", lblTotaleIva},
                        std::pair{"Totale", lblTotaleImporto}}) {
        totali->addWidget(etichetta(QString::fromUtf8(t)));
        totali->addWidget(l);
    }
    lb->addLayout(totali, 0, 0);
    // The withholding figures have a widget of their own so that impostaRDA can hide the whole row
    // at once.
    rigaRDA = new QWidget;
    auto* rda = new QHBoxLayout(rigaRDA);
    rda->setContentsMargins(0, 0, 0, 0);
    rda->addStretch(1);
    for (auto [t, l] : {std::pair{"R.D.A", lblRDAPerc}, std::pair{"/ %", lblRDAPercSu},
                        std::pair{"R.D.A.", lblTotRDA}, std::pair{"Tot. a Pagare", lblTotPagare}}) {
        rda->addWidget(etichetta(QString::fromUtf8(t)));
        rda->addWidget(l);
    }
    lb->addWidget(rigaRDA, 1, 0);
    auto* basso = new QHBoxLayout;
    basso->addStretch(1);
    basso->addWidget(pctBottom);
    generale->addLayout(basso);

    // From here on the content belongs to the window. The steps below depend on it: setTabOrder
    // wants widgets of the same window, and findChildren would not find the fields of a panel that
    // is still detached.
    TXPanelContainer1->setWidget(picCont);

    // Tab through the line editor: product, quantity, the prices, VAT,
    // then the description.
    {
        const QList<QWidget*> ordine = {txtProdotto, txtQuantita, txtPrezzoListino, txtSconto1, txtSconto2,
                                        txtSconto3, txtPrezzoNetto, txtPrezzoIvaInclusa, txtIva, txtDescProdotto};
        for (int i = 1; i < ordine.size(); ++i)
            QWidget::setTabOrder(ordine.at(i - 1), ordine.at(i));
    }

    // Every edit by the user marks the document changed: typing, a paste,
    // a cut or a deletion with the mouse. The number and the type fields
    // only choose which document is shown.
    for (QLineEdit* t : findChildren<QLineEdit*>()) {
        // The signal connected below, textEdited, comes from the user's edits and not from
        // setText, so showing a document does not mark it changed.
        if (t == txtProgressivo || t == txtTipoDocumento)
            continue;
        connect(t, &QLineEdit::textEdited, this, [this] { modificato(); });
    }
    // The switch is stored with the document, and decides how its totals
    // are reckoned.
    connect(chkPrezziIva, &QCheckBox::clicked, this, [this] {
        // The new state must be in the model before the totals are reckoned, because calcolaTotali
        // works on the model and not on the check box. The clicked signal, unlike toggled, does
        // not fire when mostraIntestazione sets the box.
        leggiCampi();
        modificato();
        m_doc.calcolaTotali();
        mostraTotali();
    });

    // Leave handlers, watched before the wrappers bind the boxes so that
    // the wrappers have put the content in form when the handlers read it.
    auto uscita = [this](QLineEdit* t, void (frmMovimento::*f)()) {
        // The filter calls the given method when the field is left. Qt runs the filter installed
        // last first, which is why the wrappers, bound later by inizializzaControlli, act before
        // this one. The handler stays silent while the fields are being filled and after the
        // window has closed.
        t->installEventFilter(new cUscitaCampo(t, [this, f](QLineEdit*) {
            if (m_bChiuso || m_bRiempimento)
                return;
            // The method runs inside Qt's event handling, and an exception must not travel through
            // it, so it is reported here.
            try {
                (this->*f)();
            } catch (...) {
                segnalaEccezione(m_sNomeModulo, QStringLiteral("LostFocus"));
            }
        }));
    };
    uscita(txtTipoDocumento, &frmMovimento::txtTipoDocumento_LostFocus);
    uscita(txtProgressivo, &frmMovimento::txtProgressivo_LostFocus);
    uscita(txtOrigine, &frmMovimento::txtOrigine_LostFocus);
    uscita(txtDestinazione, &frmMovimento::txtDestinazione_LostFocus);
    uscita(txtPagamento, &frmMovimento::txtPagamento_LostFocus);
    uscita(txtBanca, &frmMovimento::txtBanca_LostFocus);
    uscita(txtAnno, &frmMovimento::txtAnno_LostFocus);
    uscita(txtProdotto, &frmMovimento::txtProdotto_LostFocus);
    uscita(txtIva, &frmMovimento::txtIVA_LostFocus);
    for (QLineEdit* t : {txtData, txtNumeroOriginale, txtDataOriginale, txtRiferimenti, txtCodPartita})
        uscita(t, &frmMovimento::leggiCampi);
    // The line editor's quantity, discounts and prices follow what is typed
    // in them, as the grid's cell editor does.
    for (QLineEdit* t : {txtQuantita, txtSconto1, txtSconto2, txtSconto3, txtPrezzoListino, txtPrezzoNetto,
                         txtPrezzoIvaInclusa}) {
        // Same guards as the handlers above, but one method serves all seven fields, so it is
        // given the field that was left.
        t->installEventFilter(new cUscitaCampo(t, [this](QLineEdit* campo) {
            if (m_bChiuso || m_bRiempimento)
                return;
            try {
                esciCampoRiga(campo);
            } catch (...) {
                segnalaEccezione(m_sNomeModulo, QStringLiteral("LostFocus"));
            }
        }));
        // Records that the content was typed in the field now being edited. A value the program
        // puts there does not raise the flag, nor does an edit of a field that is not the one
        // entered.
        connect(t, &QLineEdit::textEdited, this, [this, t] {
            if (m_campoRiga == t)
                m_bDigitato = true;
        });
    }
    // Entering a field is seen once its own focus handling is done (the
    // text as the field shows it to the user).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ora) { entraCampoRiga(ora); });

    // Load of the window: grid, captions and the two kept check boxes.
    if (gUsaGrassetto) {
        QFont f = flxElement->font();
        f.setBold(true);
        flxElement->setFont(f);
    }
    // Needs the model set and lAltezzaRiga still to be chosen: the call sets that height, which
    // mostraRighe and mostraDieciRighe later rely on.
    formattaGriglia();
    impostaCaption();
    // Kept as "0" or "1" by salvaImpostazioni. A setting not there yet reads as "0", so both boxes
    // start unchecked on first use, and any number other than zero counts as checked.
    chkLike->setChecked(
        valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, kChiaveLike, QStringLiteral("0"))) != 0);
    chkAnteprima->setChecked(
        valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, kChiaveAnteprima, QStringLiteral("0"))) != 0);
    impostaRDA();
}

// The captions only name the keys; what a key does is decided in tastoGiu, so a key that changes
// must change in both places, and in the list of eventFilter.
void frmMovimento::impostaCaption()
{
    cmdCommand[0]->setToolTip(QStringLiteral("Nuovo [F2]"));
    cmdCommand[1]->setToolTip(QStringLiteral("Salva [F5]"));
    cmdCommand[2]->setToolTip(QStringLiteral("Elimina [F7]"));
    cmdCommand[3]->setToolTip(QStringLiteral("Aggiorna [F11]"));
    cmdCommand[5]->setToolTip(QStringLiteral("Stampa [F12]"));
    cmdCommand[4]->setToolTip(QStringLiteral("Dettagli Spedizione"));
    cmdCommand[0]->setText(QStringLiteral("Nuovo [F2]"));
    cmdCommand[1]->setText(QStringLiteral("Salva [F5]"));
    cmdCommand[2]->setText(QStringLiteral("Elimina [F7]"));
    cmdCommand[3]->setText(QStringLiteral("Aggiorna [F11]"));
    cmdCommand[4]->setText(QStringLiteral("Dettagli Spedizione"));
    cmdCommand[5]->setText(QStringLiteral("Stampa [F12]"));
}

void frmMovimento::formattaGriglia()
{
    // 30 pixels a data row (the header 20).
    lAltezzaRiga = 30;
    cModelloRighe::formattaGriglia(flxElement, lAltezzaRiga);
}

void frmMovimento::inizializzaControlli()
{
    // startMe may be called again for a window already open. Without this check every field would
    // get a second wrapper, and each change would be formatted twice.
    if (!m_wrapper.isEmpty())
        return;
    // Binds a wrapper that formats the field's content by type. The window is its parent, but it
    // is also kept in m_wrapper so that closeEvent can drop it earlier.
    auto lega = [this](QLineEdit* t, int tipo) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        w->setTypeFormat(tipo);
        m_wrapper << w;
        return w;
    };
    // No thousands separator in the number and the year: numeroDi reads back the leading numeric
    // part of the text, and a separator inside 1234 would get in its way.
    lega(txtProgressivo, cTextBox::NumeroDestra)->setSeparatoreMigliaia(false);
    lega(txtData, cTextBox::Data);
    lega(txtAnno, cTextBox::Intero)->setSeparatoreMigliaia(false);
    lega(txtNumeroOriginale, cTextBox::Testo);
    lega(txtDataOriginale, cTextBox::Data);
    for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione, txtPagamento, txtBanca, txtRiferimenti,
                         txtCodPartita, txtProdotto, txtDescProdotto, txtIva})
        lega(t, cTextBox::Testo);
    lega(txtQuantita, cTextBox::Importo)->setDecimalPrecision(gDecimaliDopo);
    for (QLineEdit* t : {txtPrezzoListino, txtPrezzoNetto})
        lega(t, cTextBox::Importo)->setDecimalPrecision(gDecimaliDopo);
    // The price with VAT is shown with cents whatever the decimals of the
    // other prices: its field keeps what it shows.
    lega(txtPrezzoIvaInclusa, cTextBox::Importo)->setDecimalPrecision(2);
    for (QLineEdit* t : {txtSconto1, txtSconto2, txtSconto3})
        lega(t, cTextBox::Importo)->setDecimalPrecision(2);
    lega(txtGrid, cTextBox::Testo);
    for (QCheckBox* c : {chkPrezziIva, chkAnteprima, chkLike}) {
        auto* w = new cCheckBox(this);
        w->setCheckBoxRef(c);
        m_wrapperCheck << w;
    }
}

// ---------------------------------------------------------------------------
// Opening

void frmMovimento::startMe(qint32 lRid, bool, qint32, const QString&, qint32 lRowSel, qint16 iTipoDoc,
                           bool bGeneraNuovo)
{
    m_sNomeModulo = kModulo;
    // Set before the document is loaded, so that the row asked for is already in the model while
    // loading. The wrappers too are bound first, so the first values shown are formatted.
    m_doc.m_lRowSel = lRowSel;
    m_lRid = lRid;
    inizializzaControlli();
    m_sCaption = QStringLiteral("Movimento");
    setWindowTitle(m_sCaption);

    // Placing and sizing happen once. A later call loads another document into the window where
    // the user has put it.
    if (!m_bMostrato) {
        m_bMostrato = true;
        QMdiArea* mdi = m_mdi ? m_mdi.data() : cEditorRecord::areaMdiPrincipale();
        QMdiSubWindow* sub = mostraInMdi(this, mdi ? QSize(twips(15100), twips(9240)) : QSize(), mdi);
        if (sub) {
            // Taller where the area allows, so that the grid shows ten rows;
            // a window the area maximised keeps its size.
            mostraDieciRighe(sub, mdi->viewport()->height());
            // Moves a window that ends below the area up until its bottom edge shows, without
            // pushing its title above the top. With an area 600 high, a window of 500 at 150 goes
            // to 100.
            if (!sub->isMaximized() && sub->geometry().bottom() >= mdi->viewport()->height())
                sub->move(sub->x(), qMax(0, mdi->viewport()->height() - sub->height()));
        } else {
            activateWindow();
            if (const QScreen* schermo = screen()) {
                // resize counts the inside of a window, while the screen's room has to hold its
                // frame too, so the height of title and borders is taken off first.
                mostraDieciRighe(this, schermo->availableGeometry().height() - (frameGeometry().height() - height()));
                int lOffset = -1;
                CenterForm(this, lOffset);
            }
        }
    }

    // Clears the mark so that the load or the new document below starts without the question about
    // saving.
    m_doc.bEdit = false;
    if (m_lRid > 0)
        showData(m_lRid, 0);
    else
        newRecord();
    if (bGeneraNuovo)
        newRecord();
    // The type is applied after the new or loaded document is in place, since starting one later
    // would replace it. caricaMovimento then clears bEdit: a window opened on a type and closed
    // untouched asks nothing.
    if (iTipoDoc > 0) {
        m_doc.m_iTipoDoc = iTipoDoc;
        caricaMovimento(iTipoDoc);
        setFocusSafe(txtTipoDocumento);
    }
}

// Makes the window tall enough for ten grid rows by measuring what is missing. A maximised or
// full-screen window is left alone, because its size belongs to the area or the screen.
void frmMovimento::mostraDieciRighe(QWidget* finestra, int iAltezzaMassima)
{
    if (!finestra || finestra->isMaximized() || finestra->isFullScreen())
        return;
    // The layout as it stands at the window's size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Forces both layouts to compute now. The window has just been shown, and without this the
    // heights read below could still be those from before its final size.
    if (QLayout* l = layout())
        l->activate();
    if (QLayout* l = picCont->layout())
        l->activate();
    // Header, ten rows and the frame above and below: with a frame of 1 pixel, 20 + 300 + 2 = 322.
    const int iVoluta = flxElement->horizontalHeader()->height() + 10 * lAltezzaRiga + 2 * flxElement->frameWidth();
    // What the scroll area hides below, and what the grid lacks.
    const int iNascosta = std::max(0, picCont->height() - TXPanelContainer1->viewport()->height());
    // Both shortages are added to the window's height. A window of 600 with 40 hidden below and a
    // grid 80 too low would want 720; where the room is 700 it gets 700. A window already taller
    // than the room is made smaller by the same minimum.
    const int iMancante = std::max(0, iVoluta - flxElement->height());
    // Never taller than the room there is.
    const int h = std::min(finestra->height() + iNascosta + iMancante, iAltezzaMassima);
    if (h != finestra->height() && h > 0)
        finestra->resize(finestra->width(), h);
}

// Applies a type to the model and shows the result. The mark is cleared at the end because
// choosing a type for the user is not an edit that should be saved.
void frmMovimento::caricaMovimento(qint32 lTipo)
{
    m_doc.caricaMovimento(lTipo);
    mostraDocumento();
    impostaRDA();
    m_doc.bEdit = false;
}

// ---------------------------------------------------------------------------
// The model shown

void frmMovimento::mostraDocumento()
{
    // Another document (or the same one again): no line of it is under edit.
    pulisciRiga();
    // Raised for the whole refill, so that the nested functions find it up and leave it up. The
    // line editor is emptied before, and the flag is lowered only when header, lines and totals
    // agree with the model.
    m_bRiempimento = true;
    mostraIntestazione();
    mostraRighe();
    mostraTotali();
    impostaRDA();
    m_bRiempimento = false;
}

void frmMovimento::mostraIntestazione()
{
    // Restores the earlier value instead of lowering the flag, because this also runs inside
    // mostraDocumento, which still has lines and totals to fill.
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    const cIntestazione& h = m_doc.intestazione;
    lblRID->setText(QString::number(h.lRid));
    txtProgressivo->setText(h.lProgressivo > 0 ? cinqueCifre(h.lProgressivo) : QStringLiteral("(Auto)"));
    // The tag remembers the number loaded, and checkProgressivo compares the typed one with it to
    // see whether another document is wanted. An empty tag reads as 0, which no typed number above
    // zero equals.
    setTag(txtProgressivo, h.lProgressivo > 0 ? QString::number(h.lProgressivo) : QString());
    txtProgressivo->setReadOnly(h.bProgressivoBloccato);
    txtAnno->setText(h.iAnno > 0 ? QString::number(h.iAnno) : QString());
    txtData->setText(testoData(h.data));
    txtNumeroOriginale->setText(h.sNumeroOriginale);
    txtDataOriginale->setText(testoData(h.dataOriginale));

    txtTipoDocumento->setText(h.tipoDocumento.sCodice);
    setTag(txtTipoDocumento, QString::number(h.tipoDocumento.lRid));
    txtTipoDocumento->setReadOnly(h.bTipoBloccato);
    lblTipoDocumento->setText(h.tipoDocumento.sDescrizione);
    setTag(lblTipoDocumento, QString::number(h.lUltimoTipo));

    // Fills one side, origin or destination, from the model. Field and look-up button are enabled
    // together, so a side that the type closes cannot be changed through its button either.
    auto lato = [](const cLatoDocumento& l, QLabel* caption, QLineEdit* t, QLabel* d, QToolButton* b) {
        caption->setText(l.sCaption);
        t->setText(l.campo.sCodice);
        setTag(t, QString::number(l.campo.lRid));
        d->setText(l.campo.sDescrizione);
        t->setEnabled(l.bAbilitato);
        b->setEnabled(l.bAbilitato);
    };
    lato(h.origine, lblOrigineCaption, txtOrigine, lblOrigine, cmdSfoglia[2]);
    lato(h.destinazione, lblDestinazioneCaption, txtDestinazione, lblDestinazione, cmdSfoglia[3]);
    auto codice = [](const cCampoCodice& c, QLineEdit* t, QLabel* d) {
        t->setText(c.sCodice);
        setTag(t, QString::number(c.lRid));
        d->setText(c.sDescrizione);
    };
    codice(h.pagamento, txtPagamento, lblPagamento);
    codice(h.banca, txtBanca, lblBanca);
    txtRiferimenti->setText(h.sRiferimenti);
    txtCodPartita->setText(h.sCodPartita);
    // Checked and enabled are separate: a document can use prices with VAT while the type does not
    // let the user change it.
    chkPrezziIva->setChecked(h.bPrezziIva);
    chkPrezziIva->setEnabled(h.bUsaPrezziIva);

    lblRDAPerc->setText(formattaImporto(QVariant(h.rdaPerc.toCurrency().toDouble()), 2));
    lblRDAPercSu->setText(formattaImporto(QVariant(h.rdaPercSu.toCurrency().toDouble()), 2));
    lblDataStampa->setText(testoData(h.dataStampa));
    lblStampato->setVisible(h.dataStampa.isValid());
    lblPrimaNota->setText(h.lProgPrimaNota > 0 ? QStringLiteral("P.N.: ") + cinqueCifre(h.lProgPrimaNota)
                                                : QString());
    // Prices and the notice share one place in the row, and exactly one of the two is meant to be
    // visible.
    pctPrezziSconti->setVisible(h.bMostraPrezzi);
    pctMessage->setVisible(!h.bMostraPrezzi);
    cmdCommand[4]->setEnabled(h.bSpedizioneAbilitata);
    cmdCommand[9]->setEnabled(h.bGeneraNuovoAbilitato);
    cmdCommand[11]->setEnabled(h.bElencoSpecialeAbilitato);
    aggiornaDidascalia();
    m_bRiempimento = prima;
}

void frmMovimento::aggiornaDidascalia()
{
    const QString& nome = m_doc.intestazione.sDenominazione;
    setWindowTitle(nome.isEmpty() ? m_sCaption : m_sCaption + QStringLiteral(": ") + nome);
}

void frmMovimento::mostraRighe()
{
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    // First the rows, then their heights: the heights are set by row number and would fall on
    // other lines if the rows were rebuilt afterwards.
    m_righe->aggiorna();
    m_righe->applicaAltezze(flxElement, lAltezzaRiga);
    // Restored before the selection: called on its own, the function then selects as a user's
    // choice would, and inside mostraDocumento the flag stays up. selFlexRow records the line in
    // the document itself, so the result is the same either way.
    m_bRiempimento = prima;
    // A selected line that no longer exists, for instance after a shorter document is loaded,
    // leaves the grid without a selection.
    if (m_doc.iRigaSelezionata >= 0 && m_doc.iRigaSelezionata < m_doc.righe.size())
        selFlexRow(m_doc.iRigaSelezionata);
    else
        flxElement->clearSelection();
}

// Shows the totals the model holds and reckons nothing, so after a change calcolaTotali has to run
// first. The quantity follows gDecimaliDopo, the money values have two decimals.
void frmMovimento::mostraTotali()
{
    const cTotaliDocumento& t = m_doc.totali;
    lblTotQuantita->setText(formattaImporto(QVariant(t.quantita.toCurrency().toDouble()), gDecimaliDopo));
    lblTotRighe->setText(QString::number(t.iRighe));
    lblTotaleImponibile->setText(formattaImporto(QVariant(t.imponibile.toDouble()), 2));
    lblTotaleIva->setText(formattaImporto(QVariant(t.iva.toDouble()), 2));
    lblTotaleImporto->setText(formattaImporto(QVariant(t.totale.toDouble()), 2));
    lblTotRDA->setText(formattaImporto(QVariant(t.rda.toDouble()), 2));
    lblTotPagare->setText(formattaImporto(QVariant(t.totPagare.toDouble()), 2));
}

// Makes a line current in both the document and the grid, scrolls to it and refreshes the
// highlight. A negative number falls back to the first line, a number past the end is ignored.
void frmMovimento::selFlexRow(int iRiga)
{
    try {
        // No row: the first one, unless no row is current at all.
        if (iRiga < 0) {
            if (!flxElement->currentIndex().isValid() || m_doc.righe.isEmpty())
                return;
            iRiga = 0;
        }
        if (iRiga >= m_doc.righe.size())
            return;
        m_doc.iRigaSelezionata = iRiga;
        // Column 2 is the first visible column with text. Column 0 is hidden, so scrolling to it
        // would not help, and column 1 holds only the icon.
        const QModelIndex i = m_righe->index(iRiga, 2);
        flxElement->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        flxElement->scrollTo(i);
        evidenziaRighe();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("selFlexRow"));
    }
}

// Copies to the model the fields that need no look-up. Number, type, origin, destination, payment
// and bank are not read here, because their leave handlers have to find the record behind the
// code. While the fields are being filled it does nothing, or half of the old document would be
// written over the new one.
void frmMovimento::leggiCampi()
{
    if (m_bRiempimento)
        return;
    cIntestazione& h = m_doc.intestazione;
    h.data = leggiData(txtData->text());
    h.iAnno = numeroDi(txtAnno->text());
    h.sNumeroOriginale = txtNumeroOriginale->text();
    h.dataOriginale = leggiData(txtDataOriginale->text());
    h.sRiferimenti = txtRiferimenti->text();
    h.sCodPartita = txtCodPartita->text();
    h.bPrezziIva = chkPrezziIva->isChecked();
}

void frmMovimento::modificato()
{
    // Programmatic filling can reach this method as well as typing, and must not turn a document
    // just loaded into a changed one.
    if (!m_bRiempimento)
        m_doc.bEdit = true;
}

// ---------------------------------------------------------------------------
// New, load, save

bool frmMovimento::chiediSalvataggio(RispostaSalva& risposta)
{
    // Asks whether to save, but does not save: the answer goes to the model, which calls the
    // function from salvataggio when it is yes. The result is false only when the user cancels,
    // and the caller then leaves everything as it is. A document without changes counts as
    // answered with no.
    risposta = RispostaSalva::No;
    if (!m_doc.bEdit)
        return true;
    switch (MsgBox(kDomandaSalva, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes:
        risposta = RispostaSalva::Si;
        return true;
    case MsgResult::No:
        return true;
    // Covers Cancel and every other way of leaving the question, so that closing it by accident
    // loses nothing.
    default:
        risposta = RispostaSalva::Annulla;
        return false;
    }
}

cDocumento::Salvataggio frmMovimento::salvataggio()
{
    // The fields are read when the model calls the function, not when it is made, so the save gets
    // what is in the window at that moment.
    return [this] {
        leggiCampi();
        return comandoSalva ? comandoSalva() : false;
    };
}

bool frmMovimento::newRecord()
{
    try {
        RispostaSalva r;
        if (!chiediSalvataggio(r))
            return false;
        // The model saves first when the answer was yes, and gives false when it could not go on.
        // The window is refilled in both cases, because it must show what the model now holds,
        // whichever document that is.
        const bool ok = m_doc.newRecord(r, salvataggio());
        mostraDocumento();
        if (!ok)
            return false;
        // On a new document the number may be typed to call up a stored one. Read-only is lifted
        // and the tag emptied, so that any number above zero counts as different from the one
        // loaded.
        txtProgressivo->setReadOnly(false);
        setTag(txtProgressivo, QString());
        // With a preset type the user starts from the type field, otherwise from the number.
        setFocusSafe(m_doc.m_iTipoDoc > 0 ? txtTipoDocumento : txtProgressivo);
        return true;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("newRecord"));
        return false;
    }
}

// Loads by key, or by number when the key is 0: checkProgressivo passes (0, n), the other callers
// here pass (key, 0). The question comes before the wait cursor, which would otherwise stand over
// the message. False means either that the user cancelled or that the model did not load.
bool frmMovimento::showData(qint32 lRid, qint32 lNumero)
{
    RispostaSalva r;
    if (!chiediSalvataggio(r))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_doc.showData(lRid, lNumero, r, salvataggio());
    mostraDocumento();
    QApplication::restoreOverrideCursor();
    setFocusSafe(txtProgressivo);
    return ok;
}

// Loads the stored document again. A document never saved has no key and is left as it is; with
// pending changes showData asks about them first.
void frmMovimento::refreshRecord()
{
    if (m_doc.intestazione.lRid > 0)
        showData(m_doc.intestazione.lRid, 0);
}

bool frmMovimento::saveRecord()
{
    // A key can start the save while a field still has the focus, and that field's leave handler
    // may not have run; reading here brings the latest content into the model.
    leggiCampi();
    bool ok = false;
    // Taken before the save, to tell afterwards whether the save itself reloaded the document. If
    // it was 3 and is now 4, showing the model is enough and a second load is spared.
    const int iCaricamenti = m_doc.iCaricamenti;
    try {
        ok = comandoSalva && comandoSalva();
    } catch (...) {
        // An exception counts as a failed save: bEdit stays set and the content stays in the
        // window, so closeEvent does not let the window go.
        segnalaEccezione(m_sNomeModulo, QStringLiteral("saveRecord"));
        ok = false;
    }
    if (ok) {
        // Cleared before the reload: refreshRecord goes through showData, which would otherwise
        // ask whether to save what has just been saved.
        m_doc.bEdit = false;
        // A save that reloaded the document leaves it to be shown; one that
        // did not is followed by the load.
        if (m_doc.iCaricamenti != iCaricamenti && m_doc.intestazione.lRid > 0) {
            mostraDocumento();
            setFocusSafe(txtProgressivo);
        } else
            refreshRecord();
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Header fields

QLineEdit* frmMovimento::controparteSaltata(QWidget* dove) const
{
    // The chain from the type field to where the focus went: a side now
    // enabled, then only fields that could not take the focus (the sides
    // were disabled while Tab chose), then the field the focus is in.
    QLineEdit* saltato = nullptr;
    // Limits the walk, in case the chain does not lead back to the type field.
    int passi = 0;
    for (QWidget* w = txtTipoDocumento->nextInFocusChain(); w && w != txtTipoDocumento && passi < 1000;
         w = w->nextInFocusChain(), ++passi) {
        // Reached the field that has the focus by passing nothing that could have taken it: this
        // was a Tab. The result is the side passed on the way, or null when none is open. Example:
        // the type opens an empty origin and Tab had gone on to the payment; the walk meets the
        // origin, then the payment, and gives the origin.
        if (w == dove)
            return saltato;
        if (w == txtOrigine || w == txtDestinazione) {
            auto* t = static_cast<QLineEdit*>(w);
            // The empty side first: the one the user has to fill.
            if (t->isEnabled() && (!saltato || (!saltato->text().trimmed().isEmpty() && t->text().trimmed().isEmpty())))
                saltato = t;
            // A side does not end the walk even though it can take the focus now: when Tab chose,
            // it was still disabled.
            continue;
        }
        // The look-up buttons have no focus policy, so those between the fields do not end the
        // walk here.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return nullptr; // the focus went elsewhere than the next stop (a click)
    }
    return nullptr;
}

// Applies the type typed by the user: the model looks it up and sets captions, sides and rates,
// then header and totals are shown again. At the end the focus is corrected and a number typed
// earlier is looked for. The wait cursor is restored after the catch, so an error does not leave
// it on.
void frmMovimento::txtTipoDocumento_LostFocus()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Where the focus is going, chosen before the type enabled the sides.
    QPointer<QWidget> dove = QApplication::focusWidget();
    try {
        leggiCampi();
        cCampoCodice& t = m_doc.intestazione.tipoDocumento;
        const QString s = txtTipoDocumento->text().trimmed();
        t.sCodice = s;
        // Without a code the old key must go, or the document would keep a type the field no
        // longer shows. An unknown code also ends with a key below 1, but only the unknown code
        // brings the focus back.
        if (s.isEmpty())
            t.lRid = -1;
        // Kept and put back, so a document already changed stays changed and an untouched one
        // stays untouched.
        const bool bEdit = m_doc.bEdit;
        m_doc.applicaTipoDocumento();
        // Applying a type is no edit of the document by itself.
        m_doc.bEdit = bEdit;
        mostraIntestazione();
        impostaRDA();
        m_doc.calcolaTotali();
        mostraTotali();
        if (!s.isEmpty() && t.lRid < 1) {
            // The focus is still moving while this handler runs, and setting it now could be
            // undone by that move. The timer of zero waits until the move is complete.
            QTimer::singleShot(0, this, [this] { setFocusSafe(txtTipoDocumento); });
        } else if (dove && dove != txtTipoDocumento) {
            // Tab left the type while its sides were disabled, and went past
            // them: the focus goes to the side the type has opened.
            if (QLineEdit* lato = controparteSaltata(dove))
                QTimer::singleShot(0, this, [this, lato, dove] {
                    // By the time this runs the user may have gone elsewhere or closed the window.
                    // The focus is moved only if it is still where Tab had put it.
                    if (!m_bChiuso && QApplication::focusWidget() == dove)
                        setFocusSafe(lato);
                });
        }
        // A number typed before the type was passed over, since checkProgressivo needs a type to
        // search in. Now that there is one, the search can take place.
        checkProgressivo();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtTipoDocumento_LostFocus"));
    }
    QApplication::restoreOverrideCursor();
}

void frmMovimento::txtProgressivo_LostFocus()
{
    checkProgressivo();
}

// Loads the document whose number was typed. Nothing happens when the number equals the loaded
// one, when no type is set, or for zero and text such as "(Auto)". So 00012 with a tag of 12 reads
// nothing again, while 15 loads document 15 of the type. Both leave handlers, number and type, end
// here.
void frmMovimento::checkProgressivo()
{
    try {
        const qint32 n = numeroDi(txtProgressivo->text());
        const qint32 caricato = numeroDi(tag(txtProgressivo));
        if (n == caricato || m_doc.intestazione.tipoDocumento.lRid <= 0 || n <= 0)
            return;
        // Brings date and year from the window into the model before the search, and gives a save
        // that the user may choose on the way the current content.
        leggiCampi();
        if (showData(0, n))
            return;
        msgInformazione(QStringLiteral("Movimento non trovato!"));
        txtProgressivo->setText(cinqueCifre(caricato));
        // After the focus change under way (the field is being left).
        QTimer::singleShot(0, this, [this] {
            setFocusSafe(txtProgressivo);
            txtProgressivo->selectAll();
        });
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("checkProgressivo"));
    }
}

// Shows the withholding row only for a rate above zero and gives the bottom panel the height of
// two rows or one. The height is fixed, so it must change together with the visibility, or the
// second row would be cut off or leave a gap. To be called whenever the rate may have changed.
void frmMovimento::impostaRDA()
{
    const bool bRDA = m_doc.intestazione.rdaPerc.toCurrency() > Currency();
    pctBottom->setFixedHeight(twips(bRDA ? 645 : 345));
    rigaRDA->setVisible(bRDA);
}

// The model is cleared first and the header redrawn from it, so code, description and tag
// disappear together.
void frmMovimento::pulisciPagamento()
{
    m_doc.intestazione.pagamento.pulisci();
    mostraIntestazione();
}

void frmMovimento::pulisciBanca()
{
    m_doc.intestazione.banca.pulisci();
    mostraIntestazione();
}

void frmMovimento::pulisciOrigineDestinazione(int iQuale)
{
    m_doc.pulisciOrigineDestinazione(iQuale);
    // A cleared destination makes the next application of a type count as
    // a change of type.
    if (iQuale == 1 || iQuale == 2)
        m_doc.intestazione.lUltimoTipo = -1;
    mostraIntestazione();
}

// ---------------------------------------------------------------------------
// Keys

void frmMovimento::esciDalCampo()
{
    // The window sees the key before the field: the field is left first, as
    // a click on a button leaves it, so that the command finds what was
    // typed already checked and looked up.
    QWidget* f = QApplication::focusWidget();
    // Only an edit field inside this window has something to finish. A focus on the grid, on a
    // button or in another window is left untouched.
    if (!f || !isAncestorOf(f) || !qobject_cast<QLineEdit*>(f))
        return;
    // The leave handler may delete the field or close the window, so the pointer has to notice.
    QPointer<QWidget> campo(f);
    // Runs the leave handlers before returning: the look-ups are done, and any message has been
    // answered, when the command starts.
    f->clearFocus();
    // The leave handler may have put the focus somewhere on purpose.
    if (campo && !QApplication::focusWidget() && campo->isVisible() && campo->isEnabled())
        campo->setFocus(Qt::OtherFocusReason);
}

// Gives a key the effect of its button. click does nothing on a disabled button, so the key
// respects the same state. Leaving the field can end in the window being closed, hence the check
// between the two steps.
void frmMovimento::premiComando(int i)
{
    esciDalCampo();
    if (!m_bChiuso)
        cmdCommand[i]->click();
}

void frmMovimento::premiAzione(int i)
{
    esciDalCampo();
    // The key runs the command even while its button is disabled (F9
    // deletes the selected line without loading it first).
    if (!m_bChiuso && comandoRiga)
        comandoRiga(i);
}

void frmMovimento::frecciaFuoriGriglia(bool bGiu)
{
    const int n = int(m_doc.righe.size());
    int i = m_doc.iRigaSelezionata;
    int j = i;
    do {
        j += bGiu ? 1 : -1;
    } while (j >= 0 && j < n && cModelloRighe::rigaNascosta(m_doc.righe.at(j)));
    if (j >= 0 && j < n && j != i)
        selFlexRow(j);
    flxElement->setFocus(Qt::OtherFocusReason);
}

// True means the key is used up and the widget does not see it; false lets it go on to the widget.
// The state of Control and Shift is only noted, so the two keys keep their usual effect. Function
// keys without a case fall through to the widget.
bool frmMovimento::tastoGiu(QWidget* campo, QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_F2: premiComando(0); return true;
    case Qt::Key_F4: chkLike->setChecked(!chkLike->isChecked()); return true;
    case Qt::Key_F5: premiComando(1); return true;
    case Qt::Key_F6: premiAzione(0); return true;
    case Qt::Key_F7: premiComando(2); return true;
    case Qt::Key_F8: premiAzione(1); return true;
    case Qt::Key_F9: premiAzione(2); return true;
    case Qt::Key_F11: premiComando(3); return true;
    case Qt::Key_F12: premiComando(5); return true;
    case Qt::Key_Escape:
        // The field is left before closing, so that an edit still in it is in the model when
        // closeEvent looks at bEdit and asks.
        esciDalCampo();
        chiudi();
        return true;
    case Qt::Key_Control: bControlPressed = true; return false;
    case Qt::Key_Shift: BShiftPressed = true; return false;
    case Qt::Key_F3: {
        // F3 in a code field presses its look-up button when the field is
        // not locked.
        const QList<QPair<QLineEdit*, int>> campi = {{txtProgressivo, 0}, {txtTipoDocumento, 1}, {txtOrigine, 2},
                                                     {txtDestinazione, 3}, {txtPagamento, 4}, {txtProdotto, 6},
                                                     {txtIva, 7}, {txtBanca, 8}};
        // The numbers are those of the look-up buttons. F3 is used up in a code field even when
        // the field is locked or the button disabled; in other fields it goes on to the widget.
        for (const auto& [t, i] : campi)
            if (campo == t) {
                if (!t->isReadOnly() && cmdSfoglia[i]->isEnabled())
                    cmdSfoglia[i]->click();
                return true;
            }
        return false;
    }
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With the focus already in the grid the arrows belong to it and move the current row by
        // themselves.
        m_bFocusGriglia = flxElement->hasFocus();
        if (m_bFocusGriglia)
            return false;
        frecciaFuoriGriglia(k->key() == Qt::Key_Down);
        return true;
    default:
        break;
    }
    // Typing marks the document changed, except Enter and typing in the
    // number and type fields.
    const int c = codiceTasto(k);
    // Leaves out keys without a character (0), Enter (13), Tab (9) and Escape (27), which do not
    // change a text. Read-only fields and widgets other than edit fields do not count either.
    if (!m_doc.bEdit && c != 0 && c != 13 && c != 9 && c != 27 && campo != txtProgressivo
        && campo != txtTipoDocumento) {
        auto* t = qobject_cast<QLineEdit*>(campo);
        if (t && !t->isReadOnly())
            m_doc.bEdit = true;
    }
    return false;
}

// Receives the events of the whole application, so the cheap test of the type comes first and lets
// nearly everything pass. What remains is narrowed to widgets of this window. Shortcuts are
// claimed, releases clear the modifier flags, and presses go to tastoGiu.
bool frmMovimento::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || m_bChiuso || (w != this && !isAncestorOf(w)))
        return false;
    // Popups and dialogs opened over the window keep their keys.
    if (w->window() != window())
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (t == QEvent::ShortcutOverride) {
        switch (k->key()) {
        case Qt::Key_F2: case Qt::Key_F3: case Qt::Key_F4: case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F7:
        case Qt::Key_F8: case Qt::Key_F9: case Qt::Key_F11: case Qt::Key_F12: case Qt::Key_Escape:
            // Qt asks with this event before it looks for a shortcut. Accepting it keeps a menu or
            // action with the same key from running, and the key then arrives as an ordinary
            // press, which tastoGiu handles. A key that is missing from this list could be taken
            // by such a shortcut.
            event->accept();
            return true;
        default:
            return false;
        }
    }
    if (t == QEvent::KeyRelease) {
        if (k->key() == Qt::Key_Control)
            bControlPressed = false;
        else if (k->key() == Qt::Key_Shift)
            BShiftPressed = false;
        return false;
    }
    try {
        return tastoGiu(w, k);
    } catch (...) {
        // The details of the key go into the report. The key then counts as used, so that after a
        // command failed halfway the widget does not act on it as well.
        segnalaEccezione(m_sNomeModulo, QStringLiteral("Form_KeyDown"), infoTastoGiu(k));
        return true;
    }
}

// ---------------------------------------------------------------------------
// Closing

void frmMovimento::chiudi()
{
    // Inside an area the frame is what has to close; closing only the content would leave an empty
    // frame. The frame passes the request on, so closeEvent can still refuse in both cases.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmMovimento::salvaImpostazioni()
{
    // Writes the two check boxes once per window, even if closing is gone through again.
    if (m_bImpostazioniSalvate)
        return;
    m_bImpostazioniSalvate = true;
    cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, kChiaveAnteprima,
                           chkAnteprima->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, kChiaveLike,
                           chkLike->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Decides whether the window may go. With changes pending, yes closes only if the save succeeds,
// no drops the changes, and cancel keeps the window open. Once closing is accepted the settings
// are stored and the field wrappers released, in that order, because the settings are read from
// check boxes the wrappers are bound to.
void frmMovimento::closeEvent(QCloseEvent* event)
{
    // A second request finds everything already done and must not ask or store again.
    if (m_bChiuso) {
        event->accept();
        return;
    }
    if (m_doc.bEdit) {
        switch (MsgBox(kDomandaSalva, MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes:
            // The message about the failure has been given by then; the window stays with the
            // content as entered, so the user can correct it.
            if (!saveRecord()) {
                event->ignore();
                return;
            }
            break;
        case MsgResult::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    event->accept();
    // Raised before the wrappers are deleted. Focus and key events that still arrive during the
    // teardown then find the handlers silent and do not reach the model.
    m_bChiuso = true;
    salvaImpostazioni();
    // The list holds guarded pointers: a wrapper already destroyed reads as null, and deleting
    // null does nothing.
    for (const QPointer<cTextBox>& w : std::as_const(m_wrapper))
        delete w.data();
    m_wrapper.clear();
    for (const QPointer<cCheckBox>& w : std::as_const(m_wrapperCheck))
        delete w.data();
    m_wrapperCheck.clear();
}

// ---------------------------------------------------------------------------
// Openers

namespace {

frmMovimento* nuovaFinestra(QMdiArea* mdi)
{
    auto* f = new frmMovimento(mdi);
    // A window standing alone frees itself when it closes, so a pointer returned by the openers
    // must not be used after that.
    if (!mdi && !cEditorRecord::areaMdiPrincipale())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

} // namespace

frmMovimento* apriMovimento(QMdiArea* mdi)
{
    frmMovimento* f = nuovaFinestra(mdi);
    f->startMe();
    return f;
}

// Passes -1 as the key, so startMe begins a new document and then applies the type, leaving the
// focus on the type field.
frmMovimento* apriMovimentoTipo(qint32 lTipo, QMdiArea* mdi)
{
    frmMovimento* f = nuovaFinestra(mdi);
    f->startMe(-1, false, -1, QString(), 0, qint16(lTipo));
    return f;
}

// Opens a stored document when the key is above zero; with any other key startMe begins a new one.
// The row asked for goes into the model before the load.
frmMovimento* apriDocumento(qint32 lRid, qint32 lRowSel, QMdiArea* mdi)
{
    frmMovimento* f = nuovaFinestra(mdi);
    f->startMe(lRid, false, -1, QString(), lRowSel);
    return f;
}
