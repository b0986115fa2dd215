#include "frmMain.h"

#include "client/sale/bCalcoliVendita.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bProdottoVendita.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bValidaClient.h"
#include "client/startup/ui/CTextBox.h"
#include "client/startup/ui/frmCodiceVenditore.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bLunghezzeCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "platform/ui/cIstanzaSingola.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");
const QString kAuto = QStringLiteral("(Auto)");

// A colour written 00BBGGRR.
QColor coloreBgr(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void dipingi(QPushButton* b, const QColor& c)
{
    // No colour: the system's button face.
    b->setStyleSheet(c.isValid() ? QStringLiteral("background-color: %1;").arg(c.name()) : QString());
}

QString importo(Currency c, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(c), iDecimali);
}

// The shift state as one whole number: 1 Shift, 2 Ctrl, 4 Alt.
int statoShift(const QKeyEvent* k)
{
    Qt::KeyboardModifiers m = k->modifiers();
    // Releasing a modifier key reports the state without it.
    if (k->type() == QEvent::KeyRelease) {
        if (k->key() == Qt::Key_Shift)
            m &= ~Qt::ShiftModifier;
        if (k->key() == Qt::Key_Control)
            m &= ~Qt::ControlModifier;
        if (k->key() == Qt::Key_Alt)
            m &= ~Qt::AltModifier;
    }
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

QLabel* etichetta(QWidget* parent, const char* nome, const QString& testo = QString())
{
    auto* l = new QLabel(testo, parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A row of captions and amounts (the balance, the totals under the grid,
// the last sale beside the display) that never widens the window: the
// amounts grow with the sale, and a row asking for more than the till's
// screen has would push the display and the bill buttons beyond its edge.
// The row takes the width its column has; its gaps give way first. Each
// row is laid out with room for the amounts of a large sale beside its
// captions.
QWidget* rigaImporti(QWidget* parent, QLayout* riga)
{
    auto* w = new QWidget(parent);
    riga->setContentsMargins(0, 0, 0, 0);
    w->setLayout(riga);
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    w->setMinimumWidth(0);
    return w;
}

QLineEdit* casella(QWidget* parent, const char* nome)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

// What each command needs that is not there yet; empty for the commands
// whose procedure is there.
QString mancaComando(int i)
{
    switch (i) {
    case 1:
    case 2:
        return QStringLiteral("spostamento tra le vendite salvate");
    case 3:
        return QStringLiteral("ricerca di una vendita");
    case 4:
        return QStringLiteral("cancellazione della vendita");
    case 6:
        return QStringLiteral("cancellazione delle righe");
    case 8:
        return QStringLiteral("stampa della vendita");
    case 9:
        return QStringLiteral("salvataggio della vendita");
    case 10:
        return QStringLiteral("cambio del pagamento");
    case 11:
        return QStringLiteral("avvio del programma di gestione");
    case 12:
        return QStringLiteral("vendite sospese");
    case 13:
        return QStringLiteral("conversione in documento");
    case 14:
        return QStringLiteral("copia della vendita");
    case 16:
        return QStringLiteral("sconto immediato");
    case 17:
        return QStringLiteral("incasso");
    case 18:
        return QStringLiteral("riepilogo dei movimenti");
    case 19:
        return QStringLiteral("movimenti del cliente");
    default:
        return QString();
    }
}

QString mancaConto(int i)
{
    switch (i) {
    case 5:
        return QStringLiteral("ricerca del cliente");
    case 6:
        return QStringLiteral("righe del documento");
    case 7:
        return QStringLiteral("ricerca del prodotto");
    case 10:
        return QStringLiteral("informazioni sul prodotto");
    case 13:
        return QStringLiteral("ricerca dell'IVA");
    default:
        return QString();
    }
}

QString nonDisponibile(const QString& manca)
{
    return QStringLiteral("Non ancora disponibile: ") + manca;
}

} // namespace

frmMain::frmMain(QWidget* parent) : cFinestraConto(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    costruisci();
    costruisciRiga();
    costruisciComandi();
    costruisciEventi();
    Form_Load();
    // The window sees every key before the focused field.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QString frmMain::caption(const QDate& oggi)
{
    return QStringLiteral("Tolvexa\u00AE") + QString::number(oggi.year()).rightJustified(4, u'0')
        + QStringLiteral(" Quarnelo - Client di vendita al banco    ");
}

void frmMain::costruisci()
{
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);

    // --- Header ----------------------------------------------------------------
    lblConto = etichetta(this, "lblConto");
    lblConto->setFont(grande);
    lblCassa = etichetta(this, "lblCassa");
    lblCassa->setFont(grande);
    lblCassa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRID = etichetta(this, "lblRID", QStringLiteral("-1"));
    lblRID->hide();
    shRegCassa = new QFrame(this);
    shRegCassa->setObjectName(QStringLiteral("shRegCassa"));
    shRegCassa->setFixedSize(16, 16);
    shRegCassa->hide();
    // The light follows the link, also a link started after this window.
    mostraStatoRegCassa();
    seguiRegCassa(this, [this] { mostraStatoRegCassa(); });

    txtData = casella(this, "txtData");
    txtProg = casella(this, "txtProg");
    txtNumDoc = casella(this, "txtNumDoc");
    txtNumDoc->hide();
    txtSottoProg = casella(this, "txtSottoProg");
    txtCodCliente = casella(this, "txtCodCliente");
    setTag(txtCodCliente, QString());
    // Wide enough for a date, a number and "(Auto)"; the header fits the
    // counter screen beside the button panels.
    txtData->setMinimumWidth(80);
    txtProg->setMinimumWidth(60);
    txtSottoProg->setMinimumWidth(55);
    for (QLineEdit* t : {txtData, txtProg, txtSottoProg})
        t->setMaximumWidth(100);
    txtCodCliente->setMinimumWidth(70);
    txtCodCliente->setMaximumWidth(110);
    lblDescCliente = etichetta(this, "lblDescCliente");
    lblDescCliente->setMinimumWidth(150);
    lblDescCliente->setFrameShape(QFrame::Panel);
    lblDescCliente->setFrameShadow(QFrame::Sunken);
    lblVenditore = etichetta(this, "lblVenditore");
    lblVenditore->setMinimumWidth(100);
    lblVenditore->setFrameShape(QFrame::Panel);
    lblVenditore->setFrameShadow(QFrame::Sunken);
    cmdOperatore = new QPushButton(QStringLiteral("OPERATORE"), this);
    cmdOperatore->setObjectName(QStringLiteral("cmdOperatore"));
    connect(cmdOperatore, &QPushButton::clicked, this, [this] { cmdOperatore_Click(); });
    chkPagato = new QCheckBox(QStringLiteral("PAGATO"), this);
    chkPagato->setObjectName(QStringLiteral("chkPagato"));
    chkPrezziIva = new QCheckBox(QStringLiteral("Usa prezzi con IVA"), this);
    chkPrezziIva->setObjectName(QStringLiteral("chkPrezziIva"));
    lblSaldo = etichetta(this, "lblSaldo", QStringLiteral("0,00"));
    lblFido = etichetta(this, "lblFido", QStringLiteral("0,00"));
    lblDataStampa = etichetta(this, "lblDataStampa");
    pctPrint = etichetta(this, "pctPrint");
    pctPrint->hide();
    pctSave = etichetta(this, "pctSave", QStringLiteral("\u25CF"));
    pctSave->setStyleSheet(QStringLiteral("color: #c00000;"));
    pctSave->setToolTip(QStringLiteral("Vendita non salvata"));
    pctSave->hide();
    pctFido = etichetta(this, "pctFido", QStringLiteral("FIDO!"));
    pctFido->hide();
    pctSegnala = etichetta(this, "pctSegnala", QStringLiteral("Cliente Segnalato!"));
    pctSegnala->hide();
    // The warnings blink: their room stays while they are off, so that the
    // header does not move at every blink and the window's minimum holds
    // them.
    for (QLabel* l : {pctFido, pctSegnala}) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }

    // The header in three rows, each laid out on its own: the date and
    // numbers; the customer; balance, operator and payment. The warnings
    // sit beside what they are about.
    auto* riga0 = new QHBoxLayout;
    riga0->addWidget(new QLabel(QStringLiteral("Conto"), this));
    riga0->addWidget(lblConto);
    riga0->addSpacing(6);
    riga0->addWidget(new QLabel(QStringLiteral("Data"), this));
    riga0->addWidget(txtData);
    riga0->addSpacing(6);
    riga0->addWidget(new QLabel(QStringLiteral("Prog."), this));
    riga0->addWidget(txtProg);
    riga0->addWidget(txtNumDoc);
    riga0->addWidget(new QLabel(QStringLiteral("/"), this));
    riga0->addWidget(txtSottoProg);
    riga0->addWidget(pctSave);
    riga0->addWidget(lblDataStampa);
    riga0->addWidget(pctPrint);
    riga0->addStretch(1);
    riga0->addWidget(new QLabel(QStringLiteral("Cassa"), this));
    riga0->addWidget(lblCassa);
    riga0->addWidget(shRegCassa);
    auto* riga1 = new QHBoxLayout;
    riga1->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    riga1->addWidget(txtCodCliente);
    riga1->addWidget(lblDescCliente, 1);
    riga1->addWidget(pctSegnala);
    riga1->addWidget(chkPagato);
    riga1->addWidget(chkPrezziIva);
    auto* riga2 = new QHBoxLayout;
    riga2->addWidget(new QLabel(QStringLiteral("Saldo"), this));
    riga2->addWidget(lblSaldo);
    riga2->addSpacing(6);
    riga2->addWidget(new QLabel(QStringLiteral("Fido"), this));
    riga2->addWidget(lblFido);
    riga2->addWidget(pctFido);
    riga2->addSpacing(6);
    riga2->addWidget(new QLabel(QStringLiteral("Operatore"), this));
    riga2->addWidget(lblVenditore, 1);
    riga2->addWidget(cmdOperatore);
    lblDescPagamento = etichetta(this, "lblDescPagamento");
    lblDescPagamento->setFrameShape(QFrame::Panel);
    lblDescPagamento->setFrameShadow(QFrame::Sunken);
    lblFasciaScoCli = etichetta(this, "lblFasciaScoCli");
    lblCatSconto = etichetta(this, "lblCatSconto");
    riga1->addWidget(lblFasciaScoCli);
    riga1->addWidget(lblCatSconto);
    m_timerLampeggio = new QTimer(this);
    m_timerLampeggio->setSingleShot(true);
    m_timerLampeggio->setInterval(500);
    connect(m_timerLampeggio, &QTimer::timeout, this, [this] { fineLampeggio(); });
    auto* testata = new QVBoxLayout;
    testata->setSpacing(4);
    testata->addLayout(riga0);
    testata->addLayout(riga1);
    testata->addWidget(rigaImporti(this, riga2));

    // --- Totals ----------------------------------------------------------------
    QFont display = font();
    display.setPointSize(display.pointSize() + 16);
    display.setBold(true);
    lblMainDisplay = etichetta(this, "lblMainDisplay", QStringLiteral("0,00"));
    lblMainDisplay->setFont(display);
    lblMainDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMainDisplay->setStyleSheet(QStringLiteral("background: black; color: #00ff00; padding: 4px;"));
    // As wide as the button panels below it, which fix the column: a
    // larger total must not widen the column and move the screen.
    lblMainDisplay->setMinimumWidth(200);
    lblMainDisplay->setSizePolicy(QSizePolicy::Ignored, lblMainDisplay->sizePolicy().verticalPolicy());
    lblLastMainDisplay = etichetta(this, "lblLastMainDisplay");
    lblLastMainDisplay->hide();
    lblUltimaVendita = etichetta(this, "lblUltimaVendita");
    lblTotConto = etichetta(this, "lblTotConto");
    lblTotLordo = etichetta(this, "lblTotLordo", QStringLiteral("0,00"));
    lblTotNetto = etichetta(this, "lblTotNetto", QStringLiteral("0,00"));
    lblTotQta = etichetta(this, "lblTotQta", QStringLiteral("0,00"));
    lblTotRighe = etichetta(this, "lblTotRighe", QStringLiteral("0"));
    // The working values of the line being entered: read by the line's
    // procedures, not shown.
    for (auto [l, nome] : {std::pair{&lblScNetto, "lblScNetto"}, std::pair{&lblTotPrezzoNetto, "lblTotPrezzoNetto"},
                           std::pair{&lblIvaProdotto, "lblIvaProdotto"}, std::pair{&lblTotIVA, "lblTotIVA"},
                           std::pair{&lblTotRiga, "lblTotRiga"}, std::pair{&lblPrezzoListino, "lblPrezzoListino"}}) {
        *l = etichetta(this, nome);
        (*l)->hide();
    }
    // The credit warning blinks while its timer runs.
    tmrFido = new QTimer(this);
    tmrFido->setObjectName(QStringLiteral("tmrFido"));
    tmrFido->setInterval(500);
    connect(tmrFido, &QTimer::timeout, this, [this] { pctFido->setVisible(!pctFido->isVisible()); });
    // The big display above the bill buttons; the last sale and the
    // bill's total under them.
    auto* totali = new QVBoxLayout;
    totali->addWidget(lblMainDisplay);

    // --- Bill and field buttons --------------------------------------------------
    const QStringList captionConto = {
        QStringLiteral("Conto &1"), QStringLiteral("Conto &2"), QStringLiteral("Conto &3"), QStringLiteral("Conto &4"),
        QStringLiteral("&DATA"), QStringLiteral("&CLIENTE"), QStringLiteral("PRO&G"), QStringLiteral("&PROD."),
        QStringLiteral("&Q.TA'"), QStringLiteral("P.LIST"), QStringLiteral("INFO"), QStringLiteral("SC"),
        QStringLiteral("P.FIN"), QStringLiteral("&IVA")};
    m_contiPronti = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 14; ++i) {
        auto* b = new QPushButton(captionConto.at(i), this);
        b->setObjectName(QStringLiteral("cmdConto%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        // As wide as the caption: the field buttons stand over their
        // fields, some of which are narrower than a standard button.
        b->setMinimumSize(b->fontMetrics().horizontalAdvance(QString(captionConto.at(i)).remove(u'&')) + 16, 32);
        if (i == 10)
            b->setToolTip(QStringLiteral("Informazioni sul prodotto"));
        if (!m_contiPronti.contains(i)) {
            b->setEnabled(false);
            b->setToolTip(nonDisponibile(mancaConto(i)));
        }
        connect(b, &QPushButton::clicked, this, [this, i] { cmdConto_Click(i); });
        cmdConto[size_t(i)] = b;
    }
    auto* conti = new QHBoxLayout;
    for (int i = 0; i < 4; ++i)
        conti->addWidget(cmdConto[size_t(i)]);

    // --- The line-entry row ----------------------------------------------------
    pctPrezzi = new QFrame(this);
    pctPrezzi->setObjectName(QStringLiteral("pctPrezzi"));
    txtCodProdotto = casella(pctPrezzi, "txtCodProdotto");
    txtDescProdotto = casella(pctPrezzi, "txtDescProdotto");
    // The line's code and description take no more than the sale line keeps.
    limitaAColonna(txtCodProdotto, QStringLiteral("DettagliMovimento"), QStringLiteral("CodProdotto"));
    limitaAColonna(txtDescProdotto, QStringLiteral("DettagliMovimento"), QStringLiteral("DescProdotto"));
    txtQta = casella(pctPrezzi, "txtQta");
    txtIVA = casella(pctPrezzi, "txtIVA");
    lblIVA = etichetta(pctPrezzi, "lblIVA");
    txtPrezzoListino = casella(pctPrezzi, "txtPrezzoListino");
    txtPrezzoListinoLordo = casella(pctPrezzi, "txtPrezzoListinoLordo");
    txtSconto1 = casella(pctPrezzi, "txtSconto1");
    txtSconto2 = casella(pctPrezzi, "txtSconto2");
    txtSconto3 = casella(pctPrezzi, "txtSconto3");
    txtPrezzoNetto = casella(pctPrezzi, "txtPrezzoNetto");
    txtPrezzoFinito = casella(pctPrezzi, "txtPrezzoFinito");
    TxtPrezzoRiga = casella(pctPrezzi, "TxtPrezzoRiga");
    chkReso = new QCheckBox(QStringLiteral("RESO (SHF+F6)"), pctPrezzi);
    chkReso->setObjectName(QStringLiteral("chkReso"));
    costruisciReso();
    chkCodiceProdotto = new QCheckBox(QStringLiteral("Cerca codice F4"), pctPrezzi);
    chkCodiceProdotto->setObjectName(QStringLiteral("chkCodiceProdotto"));
    chkCodiceProdotto->setFocusPolicy(Qt::NoFocus);
    cmdAddRow = new QPushButton(QStringLiteral("+"), pctPrezzi);
    cmdAddRow->setObjectName(QStringLiteral("cmdAddRow"));
    cmdAddRow->setEnabled(false);
    cmdAddRow->setFocusPolicy(Qt::NoFocus);
    cmdAddRow->setMinimumWidth(30);
    connect(cmdAddRow, &QPushButton::clicked, this, [this] { cmdComando_Click(15); });
    // Each field wide enough for its value ("100,00" for a discount,
    // "12.345,67" for a price), never wider than the row allows on the
    // counter screen.
    txtDescProdotto->setMinimumWidth(110);
    for (QLineEdit* t : {txtQta, txtIVA, txtPrezzoListino, txtPrezzoListinoLordo, txtSconto1, txtSconto2, txtSconto3,
                         txtPrezzoNetto, txtPrezzoFinito, TxtPrezzoRiga})
        t->setMaximumWidth(95);
    const int cifra = txtQta->fontMetrics().horizontalAdvance(u'0');
    for (QLineEdit* t : {txtSconto1, txtSconto2, txtSconto3})
        t->setMinimumWidth(6 * cifra + 6);
    txtIVA->setMinimumWidth(4 * cifra + 10);
    for (QLineEdit* t : {txtQta, txtPrezzoListino, txtPrezzoListinoLordo, txtPrezzoNetto, txtPrezzoFinito, TxtPrezzoRiga})
        t->setMinimumWidth(8 * cifra + 8);
    txtCodProdotto->setMinimumWidth(80);
    txtCodProdotto->setMaximumWidth(150);
    // The list price and the price at the end of the line: fields lying on
    // top of each other, the one chosen in front (setTipoPrezzo).
    m_listino = new QStackedWidget(pctPrezzi);
    m_listino->addWidget(txtPrezzoListino);
    m_listino->addWidget(txtPrezzoListinoLordo);
    m_listino->setMaximumWidth(95);
    m_listino->setMinimumWidth(txtPrezzoListino->minimumWidth());
    m_prezzoFine = new QStackedWidget(pctPrezzi);
    m_prezzoFine->addWidget(txtPrezzoNetto);
    m_prezzoFine->addWidget(txtPrezzoFinito);
    m_prezzoFine->addWidget(TxtPrezzoRiga);
    m_prezzoFine->setMaximumWidth(95);
    m_prezzoFine->setMinimumWidth(txtPrezzoNetto->minimumWidth());

    auto* riga = new QGridLayout(pctPrezzi);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->setHorizontalSpacing(4);
    riga->setVerticalSpacing(3);
    // The field buttons above their fields.
    riga->addWidget(cmdConto[7], 0, 0);
    riga->addWidget(cmdConto[10], 0, 1);
    riga->addWidget(cmdConto[8], 0, 2);
    riga->addWidget(cmdConto[13], 0, 3);
    riga->addWidget(cmdConto[9], 0, 4);
    riga->addWidget(cmdConto[11], 0, 5, 1, 3);
    riga->addWidget(cmdConto[12], 0, 8);
    riga->addWidget(txtCodProdotto, 1, 0);
    riga->addWidget(txtDescProdotto, 1, 1);
    riga->addWidget(txtQta, 1, 2);
    riga->addWidget(txtIVA, 1, 3);
    riga->addWidget(m_listino, 1, 4);
    riga->addWidget(txtSconto1, 1, 5);
    riga->addWidget(txtSconto2, 1, 6);
    riga->addWidget(txtSconto3, 1, 7);
    riga->addWidget(m_prezzoFine, 1, 8);
    riga->addWidget(cmdAddRow, 1, 9);
    // The switches of the line under it, on a row of their own.
    auto* sotto = new QHBoxLayout;
    sotto->setSpacing(8);
    sotto->addWidget(chkReso);
    sotto->addWidget(chkCodiceProdotto);
    sotto->addWidget(lblIVA);
    sotto->addStretch(1);
    riga->addLayout(sotto, 2, 0, 1, 10);
    riga->setColumnStretch(1, 1);

    m_campiRiga = {txtCodProdotto, txtDescProdotto, txtQta, txtIVA, txtPrezzoListino, txtPrezzoListinoLordo,
                   txtSconto1, txtSconto2, txtSconto3, txtPrezzoNetto, txtPrezzoFinito, TxtPrezzoRiga};
    m_campiPrezzo = {txtSconto1, txtSconto2, txtSconto3, txtPrezzoFinito, txtPrezzoListino, txtPrezzoNetto,
                     txtPrezzoListinoLordo, TxtPrezzoRiga};

    // --- The grid ------------------------------------------------------------------
    flxVB = new QTableView(this);
    flxVB->setObjectName(QStringLiteral("flxVB"));
    flxVB->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxVB->setSelectionMode(QAbstractItemView::SingleSelection);
    flxVB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxVB->setFocusPolicy(Qt::NoFocus);
    flxVB->verticalHeader()->hide();
    flxVB->setWordWrap(false);
    // A line hidden or shown again (deleted, a kit collapsed) changes its height.
    // The line's picture in the second column: a kit, an ordinary line, a
    // component shown under its kit.
    m_vendita.modelloRighe()->setAltroRuolo([this](const cRigaVendita& r, int colonna, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole)
            return cellaReso(r, colonna) ? QVariant(QColor(0xFF, 0, 0)) : QVariant();
        if (ruolo == Qt::BackgroundRole)
            return sfondoGriglia(r, colonna);
        if (colonna != colIcona || ruolo != Qt::DecorationRole)
            return {};
        switch (r.icona) {
        case IconaRiga::Distinta:
            return style()->standardIcon(QStyle::SP_DirIcon);
        case IconaRiga::Ordinaria:
            return style()->standardIcon(QStyle::SP_FileIcon);
        case IconaRiga::Componente:
            return style()->standardIcon(QStyle::SP_ArrowRight);
        default:
            return {};
        }
    });
    connect(m_vendita.modelloRighe(), &QAbstractItemModel::rowsInserted, this, &frmMain::altezzeRighe);
    connect(m_vendita.modelloRighe(), &QAbstractItemModel::dataChanged, this, &frmMain::altezzeRighe);
    connect(m_vendita.modelloRighe(), &QAbstractItemModel::modelReset, this, &frmMain::altezzeRighe);

    // --- Information panel, VAT panel, button panels ---------------------------------
    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("pctInfo"));
    info->setFrameShape(QFrame::StyledPanel);
    lblGiacenza = etichetta(info, "lblGiacenza", QStringLiteral("0"));
    lblUbicazione = etichetta(info, "lblUbicazione");
    lblPrezzoCosto = etichetta(info, "lblPrezzoCosto");
    lblMargineEuro = etichetta(info, "lblMargineEuro");
    lblMarginePerc = etichetta(info, "lblMarginePerc");
    lblPrezzoListinoPanel = etichetta(info, "lblPrezzoListinoPanel", QStringLiteral("0,00"));
    lblDataListinoPanel = etichetta(info, "lblDataListinoPanel");
    lblOperatoreScreen = etichetta(info, "lblOperatoreScreen");
    lblOra = etichetta(info, "lblOra");
    lswAlternativi = new QTreeWidget(info);
    lswAlternativi->setObjectName(QStringLiteral("lswAlternativi"));
    lswAlternativi->setRootIsDecorated(false);
    lswAlternativi->setFocusPolicy(Qt::NoFocus);
    // Under the grid, three label and value pairs a row, the alternatives
    // beside them: the column on the right belongs to the button panels.
    auto* fi = new QGridLayout(info);
    fi->setContentsMargins(4, 3, 4, 3);
    fi->setHorizontalSpacing(6);
    fi->setVerticalSpacing(1);
    int r = 0;
    for (auto [testo, l] : std::initializer_list<std::pair<const char*, QLabel*>>{
             {"Giacenza", lblGiacenza}, {"Ubicazione", lblUbicazione}, {"Costo", lblPrezzoCosto},
             {"Margine", lblMargineEuro}, {"Margine %", lblMarginePerc}, {"Listino", lblPrezzoListinoPanel},
             {"Data listino", lblDataListinoPanel}, {"Operatore", lblOperatoreScreen}, {"Ora", lblOra}}) {
        fi->addWidget(new QLabel(QString::fromUtf8(testo), info), r / 3, (r % 3) * 2);
        fi->addWidget(l, r / 3, (r % 3) * 2 + 1);
        l->setMinimumWidth(60);
        ++r;
    }
    for (int c = 1; c < 6; c += 2)
        fi->setColumnStretch(c, 1);
    lswAlternativi->setMinimumWidth(160);
    lswAlternativi->setMaximumHeight(4 * fontMetrics().height());
    fi->addWidget(lswAlternativi, 0, 6, 3, 1);
    fi->setColumnStretch(6, 2);

    pctIVA = new QFrame(this);
    pctIVA->setObjectName(QStringLiteral("pctIVA"));
    pctIVA->setFrameShape(QFrame::StyledPanel);
    (new QVBoxLayout(pctIVA))->addWidget(new QLabel(QStringLiteral("Prezzi con IVA"), pctIVA));
    pctIVA->hide();
    sotto->addWidget(pctIVA);

    // Under the bill buttons, in the display's column: the last sale, the
    // bill's total and the payment, each value with the whole column beside
    // its caption (a payment is named in words, "PAGAMENTO BANCOMAT").
    auto* ultimi = new QGridLayout;
    ultimi->setHorizontalSpacing(6);
    ultimi->setVerticalSpacing(2);
    int u = 0;
    for (auto [testo, l] : std::initializer_list<std::pair<const char*, QLabel*>>{
             {"Ultima vendita:", lblUltimaVendita}, {"Tot. conto:", lblTotConto}, {"Pagamento", lblDescPagamento}}) {
        ultimi->addWidget(new QLabel(QString::fromUtf8(testo), this), u, 0);
        ultimi->addWidget(l, u++, 1);
        if (l != lblDescPagamento)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ultimi->setColumnStretch(1, 1);

    auto* destra = new QVBoxLayout;
    destra->setSpacing(4);
    destra->addLayout(totali);
    destra->addLayout(conti);
    destra->addWidget(rigaImporti(this, ultimi));
    destra->addStretch(1);
    destra->addWidget(costruisciPannelli());

    auto* piede = new QHBoxLayout;
    piede->addWidget(new QLabel(QStringLiteral("Righe"), this));
    piede->addWidget(lblTotRighe);
    piede->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Preferred));
    piede->addWidget(new QLabel(QStringLiteral("Q.t\u00E0"), this));
    piede->addWidget(lblTotQta);
    piede->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Preferred));
    piede->addWidget(new QLabel(QStringLiteral("Totale Netto:"), this));
    piede->addWidget(lblTotNetto);
    piede->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Preferred));
    piede->addWidget(new QLabel(QStringLiteral("Totale senza Sconto:"), this));
    piede->addWidget(lblTotLordo);
    piede->addStretch(1);

    // --- Commands ----------------------------------------------------------------
    const QStringList captionComandi = {
        QStringLiteral("&NUOVA VND (F2)"), QStringLiteral("PR&ECED. (SHF <~)"), QStringLiteral("SUCCESS. (SHF ~>)"),
        QStringLiteral("V&AI A..."), QStringLiteral("CANCELLA (SHF+F7)"), QStringLiteral("N&UOVO CNT (F8)"),
        QStringLiteral("CANC. &RIGA (F9)"), QStringLiteral("C&HIUDI (F10)"), QStringLiteral("&STAMPA (F12)"),
        QStringLiteral("SA&LVA VND (F5)"), QStringLiteral("ALTRI PAGAM."), QStringLiteral("&QUARNELO"),
        QStringLiteral("VEN. SOSP. (F11)"), QStringLiteral("CON&VERTI"), QStringLiteral("RICOPIA"),
        QStringLiteral("NUOVA RIGA (F6)"), QStringLiteral(" "), QStringLiteral("IN&CASSO"),
        QStringLiteral("ELENCO MOV."), QString()};
    m_comandiPronti = {0, 5, 7, 15};
    m_comandiPronti += {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}; // the command dispatcher
    // Three rows of seven: ten of these captions a row are wider than the
    // counter screen.
    auto* comandi = new QGridLayout;
    comandi->setSpacing(4);
    for (int i = 0; i < 20; ++i) {
        auto* b = new QPushButton(captionComandi.at(i), this);
        b->setObjectName(QStringLiteral("cmdComando%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(34);
        if (!m_comandiPronti.contains(i)) {
            b->setEnabled(false);
            b->setToolTip(nonDisponibile(mancaComando(i)));
        }
        connect(b, &QPushButton::clicked, this, [this, i] { cmdComando_Click(i); });
        cmdComando[size_t(i)] = b;
        comandi->addWidget(b, i / 7, i % 7);
    }
    setTag(cmdComando[16], QStringLiteral("0"));

    auto* sinistra = new QVBoxLayout;
    sinistra->setSpacing(4);
    sinistra->addLayout(testata);
    auto* campi = new QHBoxLayout;
    campi->addWidget(cmdConto[4]);
    campi->addWidget(cmdConto[5]);
    campi->addWidget(cmdConto[6]);
    campi->addStretch(1);
    sinistra->addLayout(campi);
    sinistra->addWidget(pctPrezzi);
    // The grid takes whatever the screen has beyond the other rows.
    sinistra->addWidget(flxVB, 1);
    sinistra->addWidget(rigaImporti(this, piede));
    sinistra->addWidget(info);

    auto* centro = new QHBoxLayout;
    centro->setSpacing(6);
    centro->addLayout(sinistra, 1);
    centro->addLayout(destra);

    // The whole window fits the till's 1024x768 screen under a title bar.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addLayout(centro, 1);
    v->addLayout(comandi);

    TimerKeys = new QTimer(this);
    TimerKeys->setObjectName(QStringLiteral("TimerKeys"));
    connect(TimerKeys, &QTimer::timeout, this, &frmMain::TimerKeys_Timer);

    // The customer field's key comes back into the model however it is
    // set (the start-up empties it for a new bill).
    connect(txtCodCliente, &QLineEdit::textEdited, this, [this] { leggiCliente(); });
    // The date the cashier types is the sale's date.
    connect(txtData, &QLineEdit::textChanged, this, [this] { leggiData(); });
    costruisciGriglia();
}

void frmMain::mostraStatoRegCassa()
{
    // Green only while receipts really go out: a cashier who sees green
    // trusts that every sale gets its receipt.
    QString sColore, sStato;
    switch (statoRegCassa()) {
    case StatoRegCassa::Collegato:
        sColore = QStringLiteral("#00a000");
        sStato = QStringLiteral("collegato");
        break;
    case StatoRegCassa::Disattivato:
        sColore = QStringLiteral("#e0a000");
        sStato = QStringLiteral("invio disattivato");
        break;
    case StatoRegCassa::NonCollegato:
        sColore = QStringLiteral("#d00000");
        sStato = QStringLiteral("non collegato");
        break;
    }
    shRegCassa->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;").arg(sColore));
    shRegCassa->setToolTip(QStringLiteral("Registratore di cassa: ") + sStato);
}

void frmMain::Form_Load()
{
    m_vendita.stato().bModificaAbilitata = true;
    lblUltimaVendita->setText(QStringLiteral("0,00"));
    lblTotConto->setText(QStringLiteral("0,00"));
    initTextBoxes();
    lblCassa->setText(QString::number(gIDCassa));
    setWindowTitle(caption());
    shRegCassa->setVisible(!gRegCassa.isEmpty());
    setTipoPrezzo();
    chkCodiceProdotto->setChecked(
        cSettings::GetSetting(kAppClient, kSezioneOptions, QStringLiteral("ChkLike_Prodotto"), QStringLiteral("0"))
            .toInt()
        != 0);
    // A change of the switch, by a click or by F4, is kept for the next start.
    connect(chkCodiceProdotto, &QCheckBox::toggled, this, &frmMain::chkCodiceProdotto_Click);
}

void frmMain::initTextBoxes()
{
    struct Campo {
        QLineEdit* box;
        int tipo;
        quint32 sfondo, focus;
        int decimali;        // -1: the wrapper's own
        bool sepMigliaia;
    };
    const int n = gDecimaliDopo;
    const QList<Campo> campi = {
        {txtData, CTextBox::Data, 0xC0FFFF, 0xC0FFC0, -1, true},
        {txtProg, CTextBox::Intero, 0xC0FFFF, 0xC0FFC0, -1, false},
        {txtSottoProg, CTextBox::Intero, 0xC0FFFF, 0xC0FFC0, -1, true},
        {txtCodCliente, 0, 0xC0FFFF, 0xC0FFC0, -1, false},
        {txtCodProdotto, 0, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtDescProdotto, 0, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtQta, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtIVA, 0, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtPrezzoNetto, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, n, true},
        {txtPrezzoListino, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, n, true},
        {txtPrezzoListinoLordo, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtPrezzoFinito, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {TxtPrezzoRiga, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtSconto1, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtSconto2, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
        {txtSconto3, CTextBox::Decimale, 0xE0E0E0, 0xFFFFC0, -1, true},
    };
    for (const Campo& c : campi) {
        auto* w = new CTextBox(this);
        w->textBoxRef(c.box);
        w->txtType(c.tipo);
        w->txtBGColor(qint32(c.sfondo));
        w->txtGotFocusColor(qint32(c.focus));
        w->usaTastierino(true);
        w->sepMigliaia(c.sepMigliaia);
        if (c.decimali >= 0)
            w->decimali(c.decimali);
        if (c.box == txtCodProdotto)
            w->cancelTabStep(true);
        m_caselle.append(w);
    }
}

void frmMain::setTipoPrezzo()
{
    QLineEdit* davanti = nullptr;
    QString testo;
    switch (gPrezzoType) {
    case 0:
        davanti = txtPrezzoNetto;
        testo = QStringLiteral("P.NET");
        break;
    case 1:
        davanti = txtPrezzoFinito;
        testo = QStringLiteral("P.FIN");
        break;
    case 2:
        davanti = TxtPrezzoRiga;
        testo = QStringLiteral("P.TOT");
        break;
    default:
        break;
    }
    if (davanti) {
        m_prezzoFine->setCurrentWidget(davanti);
        for (QLineEdit* t : {txtPrezzoNetto, txtPrezzoFinito, TxtPrezzoRiga})
            t->setFocusPolicy(t == davanti ? Qt::StrongFocus : Qt::ClickFocus);
        cmdConto[12]->setText(testo);
    }
    const bool lordo = gPrezzoListinoLordo != 0;
    m_listino->setCurrentWidget(lordo ? txtPrezzoListinoLordo : txtPrezzoListino);
    txtPrezzoListinoLordo->setFocusPolicy(lordo ? Qt::StrongFocus : Qt::ClickFocus);
    txtPrezzoListino->setFocusPolicy(lordo ? Qt::ClickFocus : Qt::StrongFocus);
}

void frmMain::formattaListaAlternativi()
{
    lswAlternativi->clear();
    lswAlternativi->setColumnCount(3);
    lswAlternativi->setHeaderHidden(true);
    lswAlternativi->setColumnWidth(0, twips(500));
    lswAlternativi->setColumnWidth(1, twips(1400));
    lswAlternativi->setColumnWidth(2, twips(1000));
}

void frmMain::formattaGriglia()
{
    try {
        const QFontMetrics fm(flxVB->horizontalHeader()->font());
        // The caption's text and the header's margins; a blank is as wide
        // as a digit, so that the blanks of a caption make room for the
        // numbers below it as they were meant to.
        m_vendita.impostaColonne(gPrezzoType, [fm](const QString& s) {
            QString t = s;
            t.replace(u' ', u'0');
            return fm.horizontalAdvance(t) + 12;
        });
        impostaColonne(flxVB, m_vendita.modelloRighe());
        // The description takes what the other columns leave; they widen
        // for a large quantity or amount, the description gives way.
        flxVB->horizontalHeader()->setSectionResizeMode(colDescrizione, QHeaderView::Stretch);
        flxVB->horizontalHeader()->setFixedHeight(twips(kAltezzaIntestazione));
        flxVB->horizontalHeader()->setSectionsClickable(false);
        flxVB->verticalHeader()->setMinimumSectionSize(0);
        flxVB->verticalHeader()->setDefaultSectionSize(twips(kAltezzaRiga));
        svuotaGriglia();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaGriglia"));
    }
}

void frmMain::svuotaGriglia()
{
    m_vendita.svuotaGriglia();
    lblTotRighe->setText(QStringLiteral("0"));
}

void frmMain::altezzeRighe()
{
    const auto* m = m_vendita.modelloRighe();
    for (int i = 0; i < m->rowCount(); ++i) {
        // A row of height 0 stays in the grid: positions never move.
        const bool v = m->riga(i).visibile();
        flxVB->setRowHidden(i, !v);
        if (v)
            flxVB->verticalHeader()->resizeSection(i, twips(kAltezzaRiga));
    }
}

void frmMain::startMe(qint16 iConto, qint32 lProg, qint32 lSottoProg, qint32 lRIDMovim,
                      qint32 lIDPagamentoSelezionato)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_iThisConto = iConto;
        lblConto->setText(QString::number(iConto + 1));
        getCategorie();
        getPreferiti();
        m_vendita.stato().bPreferitiTop =
            cSettings::GetSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), QStringLiteral("0"))
                .toInt()
            != 0;
        formattaListaAlternativi();
        leggiTipoDocumento();
        setNuovoPagamento(lIDPagamentoSelezionato > 0 ? lIDPagamentoSelezionato : gCausalePagVb);
        m_vendita.testata().lIDCliente = gClientePredefinito;
        setTag(txtCodCliente, QString::number(gClientePredefinito));
        formattaGriglia();
        // The whole screen also where no window manager maximises it.
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry());
        showMaximized();
        activateWindow();
        if (lProg < 0)
            nuovoDocumento();
        if (m_bChiuso) {
            QApplication::restoreOverrideCursor();
            return;
        }
        // A document given by its key opens on its first sale, lines and
        // all; a number alone loads that sale of the till's type.
        if (lRIDMovim > 0)
            showVendita(lRIDMovim, -1, 1, -1);
        else if (lProg > 0)
            showVendita(lRIDMovim, lProg, lSottoProg, -1);
        QApplication::restoreOverrideCursor();
        setTag(lblVenditore, QString::number(gIDVenditore));
        lblVenditore->setText(gDescVenditore);
        if (gVenditoriObbligatori == 1) {
            if (gIDVenditore < 1)
                premiOperatore();
            if (tag(lblVenditore).toInt() <= 0) {
                close();
                return;
            }
        }
        if (m_vendita.stato().bPreferitiTop) {
            pctPreferiti->setVisible(true);
            pctCategorie->setVisible(false);
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmMain::leggiTipoDocumento()
{
    // A type that cannot be read (told once by the read) leaves the
    // settings of no type (no prices with VAT): the save reads it again and
    // stops while it cannot be read, instead of numbering the sale under no
    // type.
    setInfoDocumento(gTipoDocVb);
}

// --- Document type, payment causal, returns -----------------------------------

void frmMain::setInfoDocumento(qint32 lRID)
{
    try {
        if (m_vendita.setInfoDocumento(lRID))
            setViewMode(m_vendita.usaPrezziIva());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setInfoDocumento"));
    }
}

void frmMain::setInfoPagamento(qint32 lRID)
{
    if (m_vendita.setInfoPagamento(lRID))
        mostraPagamento();
}

void frmMain::setNuovoPagamento(qint32 lIDNuovoPagamento)
{
    m_vendita.setNuovoPagamento(lIDNuovoPagamento);
    mostraPagamento();
}

void frmMain::mostraPagamento()
{
    const cTestataVendita& t = m_vendita.testata();
    lblDescPagamento->setText(t.sDescPagamento);
    setTag(lblDescPagamento, t.lPagamentoMostrato > 0 ? QString::number(t.lPagamentoMostrato) : QString());
}

namespace {

// The two pictures of the return switch: pressed (a return) and raised.
QPixmap immagineReso(bool bPremuto)
{
    QPixmap p(22, 22);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, 20, 20);
    g.setPen(QPen(bPremuto ? QColor(0x60, 0, 0) : QColor(0x80, 0x80, 0x80), 1.5));
    g.setBrush(bPremuto ? QColor(0xd0, 0x10, 0x10) : QColor(0xe8, 0xe8, 0xe8));
    g.drawRoundedRect(r, 3, 3);
    g.setPen(bPremuto ? Qt::white : QColor(0x50, 0x50, 0x50));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(13);
    g.setFont(f);
    g.drawText(r, Qt::AlignCenter, QStringLiteral("R"));
    return p;
}

} // namespace

void frmMain::costruisciReso()
{
    pctResoDown = etichetta(this, "pctResoDown");
    pctResoDown->setPixmap(immagineReso(true));
    pctResoDown->hide();
    pctResoUp = etichetta(this, "pctResoUp");
    pctResoUp->setPixmap(immagineReso(false));
    pctResoUp->hide();
    m_iconaResoDown = QIcon(pctResoDown->pixmap());
    m_iconaResoUp = QIcon(pctResoUp->pixmap());
    chkReso->setIcon(m_iconaResoUp);
    chkReso->setIconSize(QSize(22, 22));
    chkReso->setFocusPolicy(Qt::NoFocus);
    connect(chkReso, &QCheckBox::clicked, this, &frmMain::chkReso_Click);
}

void frmMain::mostraReso(bool bReso)
{
    const QSignalBlocker b(chkReso);
    chkReso->setChecked(bReso);
    chkReso->setIcon(bReso ? m_iconaResoDown : m_iconaResoUp);
    m_vendita.rigaEditor().bReso = bReso;
}

void frmMain::setReso(qint16 iValue)
{
    try {
        const bool bReso = statoReso(iValue, chkReso->isChecked());
        setResoStatus(bReso ? 1 : 0);
        const QString q = quantitaReso(txtQta->text(), bReso);
        if (!q.isEmpty()) {
            txtQta->setText(q);
            m_vendita.rigaEditor().dQuantita = leggiDecimale(q);
            // The quantity's leave handling recomputes the line.
            txtQta_LostFocus();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setReso"));
    }
}

void frmMain::setResoStatus(qint16 iValue)
{
    try {
        const bool bReso = iValue == 1;
        const bool bCambia = chkReso->isChecked() != bReso;
        mostraReso(bReso);
        // A changed value runs the switch's click, as a click does.
        if (bCambia)
            setReso(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setResoStatus"));
    }
}

// --- The customer ----------------------------------------------------------------

void frmMain::validaCodiceCliente()
{
    txtCodCliente_KeyPress();
}

bool frmMain::lampeggioAttivo() const
{
    return m_timerLampeggio->isActive() || nonTrovatoAttivo();
}

void frmMain::getCliente(qint32 lRid, QString& sCode, bool& bFound)
{
    bFound = false;
    try {
        const std::optional<cClienteVendita> c = leggiClienteVendita(lRid, sCode);
        if (!c) {
            // Red for half a second from a timer: the window keeps running,
            // the keys typed meanwhile are handled after the flash.
            if (!m_timerLampeggio->isActive()) {
                m_paletteCodCliente = txtCodCliente->palette();
                m_paletteDescCliente = lblDescCliente->palette();
            }
            lblDescCliente->setText(QStringLiteral("CLIENTE NON TROVATO!"));
            QPalette p = m_paletteCodCliente;
            p.setColor(QPalette::Text, coloreBgr(0x0000FF));
            txtCodCliente->setPalette(p);
            QPalette q = m_paletteDescCliente;
            q.setColor(QPalette::WindowText, coloreBgr(0x0000FF));
            lblDescCliente->setPalette(q);
            txtCodCliente->repaint();
            lblDescCliente->repaint();
            m_timerLampeggio->start();
        } else {
            bFound = true;
            mostraCliente(*c);
            if (m_vendita.testata().nuova() && lblRID->text().toInt() < 0 && c->lRid != gClientePredefinito) {
                qint32 lDoc = 0;
                getDocumentoForCliente(c->lRid, lDoc);
                // The unprinted document goes on with its first sale and
                // its lines.
                if (lDoc > 0)
                    showVendita(lDoc, -1, 1, -1);
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getCliente"));
    }
    showClienteSegnalato();
    bloccaPrezzi();
}

void frmMain::mostraCliente(const cClienteVendita& c)
{
    cTestataVendita& t = m_vendita.testata();
    t.lIDCliente = c.lRid;
    t.sCodCliente = c.sNumero;
    t.sDescCliente = c.sDenominazione;
    t.lPagamentoCliente = c.lPagamento;
    t.dScontoCliente = c.dSconto;
    t.cFido = c.cFido;
    t.bCtrlFido = c.iCtrlFido == 1;
    t.bClienteSegnalato = c.iSegnala == 1;
    t.cSaldo = c.cSaldo;
    m_bScriveTestata = true;
    txtCodCliente->setText(c.sNumero);
    setTag(txtCodCliente, QString::number(c.lRid));
    lblDescCliente->setText(c.sDenominazione);
    setTag(lblDescCliente, c.sNumero);
    lblFasciaScoCli->setText(c.sFascia);
    lblCatSconto->clear();
    lblFido->setText(importo(c.cFido, 2));
    setTag(lblFido, QString::number(c.iCtrlFido));
    setTag(pctSegnala, QString::number(c.iSegnala));
    setTag(lblSaldo, importo(c.cSaldo, 2));
    lblSaldo->setText(tag(lblSaldo));
    m_bScriveTestata = false;
}

void frmMain::fineLampeggio()
{
    txtCodCliente->setPalette(m_paletteCodCliente);
    lblDescCliente->setPalette(m_paletteDescCliente);
    cTestataVendita& t = m_vendita.testata();
    t.lIDCliente = -1;
    t.sCodCliente.clear();
    t.sDescCliente.clear();
    t.cFido = Currency();
    t.bCtrlFido = false;
    t.bClienteSegnalato = false;
    t.cSaldo = Currency();
    m_bScriveTestata = true;
    txtCodCliente->clear();
    setTag(txtCodCliente, QStringLiteral("-1"));
    lblDescCliente->clear();
    setTag(lblDescCliente, QString());
    lblFasciaScoCli->clear();
    lblCatSconto->clear();
    lblFido->setText(QStringLiteral("0,00"));
    setTag(lblFido, QStringLiteral("0"));
    setTag(pctSegnala, QStringLiteral("0"));
    setTag(lblSaldo, QStringLiteral("0,00"));
    lblSaldo->setText(tag(lblSaldo));
    m_bScriveTestata = false;
    consegnaTastiInAttesa();
}

void frmMain::getDocumentoForCliente(qint32 lRidCliente, qint32& lRID)
{
    lRID = 0;
    try {
        const qint32 lDoc = documentoNonStampato(lRidCliente);
        if (lDoc > 0
            && MsgBox(QStringLiteral("Attenzione per il cliente selezionato [") + lblDescCliente->text()
                          + QStringLiteral("], \resiste gi\u00E0 un documento non ancora stampato.\r"
                                           "Continuare con quello esistente?"),
                      MsgButtons::YesNo, MsgIcon::Information)
                   == MsgResult::Yes)
            lRID = lDoc;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getDocumentoForCliente"));
    }
}

// --- The operator ------------------------------------------------------------------

void frmMain::selectVenditore(QString& sTemp, qint16& iResult)
{
    qint16 r = 0;
    try {
        QString sCodice;
        {
            frmCodiceVenditore d(this);
            d.startMe(sTemp);
            sCodice = d.sCodice;
            d.bCanUnload = true;
            d.close();
        }
        if (!sCodice.isEmpty()) {
            r = 1;
            if (const std::optional<cVenditore> v = cercaVenditore(sCodice)) {
                gIDVenditore = v->lRid;
                gDescVenditore = v->sDescrizione;
                setTag(lblVenditore, QString::number(v->lRid));
                lblVenditore->setText(nomeVenditoreBreve(v->sDescrizione));
                r = 2;
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("selectVenditore"));
    }
    iResult = r;
}

void frmMain::cmdOperatore_Click()
{
    qint16 r = 0;
    do {
        QString s;
        selectVenditore(s, r);
    } while (r == 1);
}

const QIcon& frmMain::iconaReso(bool bPremuto) const
{
    return bPremuto ? m_iconaResoDown : m_iconaResoUp;
}

bool frmMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
        m_bFuocoAllAttivazione = true;
    }
    if (e->type() == QEvent::WindowDeactivate) {
        // The release of a held arrow goes to another window: the repeat
        // must not run on without it.
        TimerKeys->stop();
        // The window that takes the activation is already the active one.
        // A modal dialog over the bill gives the activation back when it
        // closes, after the code that opened it has placed the focus; and a
        // bill left for another program is no bill left for another till
        // window. Only a window of the till switched to moves the focus on
        // the way back.
        QWidget* nuova = QApplication::activeWindow();
        m_bFuocoAllAttivazione = nuova && nuova != this && !QApplication::activeModalWidget();
    }
    return cFinestraConto::event(e);
}

void frmMain::Form_Activate()
{
    // Errors here are ignored: the activation goes on.
    try {
        for (int i = 0; i < 4; ++i)
            dipingi(cmdConto[size_t(i)], gConti[size_t(i)] ? coloreBgr(0x00FF00) : QColor());
        if (m_iThisConto >= 0 && m_iThisConto < 4)
            dipingi(cmdConto[size_t(m_iThisConto)], coloreBgr(0x0080FF));
    } catch (...) {
    }
    if (gFlagVenditeSospese || !m_bFuocoAllAttivazione)
        return;
    cStatoEditor& s = m_vendita.stato();
    // A nested activation (caused by the focus change itself) moves no focus.
    if (++s.iAttivazioni == 1) {
        if (tag(txtCodCliente).toInt() <= 0)
            setFocusSafe(txtCodCliente);
        else
            setFocusSafe(txtCodProdotto);
    }
    s.iAttivazioni = 0;
}

// --- New sale and resets --------------------------------------------------------

void frmMain::nuovoDocumento()
{
    try {
        cTestataVendita& t = m_vendita.testata();
        cDocumentoDelGiorno giorno;
        if (m_iThisConto == 0 && !m_vendita.usaPrezziIva())
            giorno = getProgByDataForNewVendita(QDate::currentDate());
        bool bUnita = false;
        if (m_iThisConto == 0 && giorno.lProgressivo > 0) {
            // The day's document, header only, loaded as a saved sale is:
            // its date and customer locked, since a date or a customer
            // typed here would rewrite the whole day's document. The new
            // sale becomes its next sub-number when it is saved; the
            // counter-sale customer's sale is paid at the counter.
            showVendita(giorno.lRid, -1, -1, -1);
            bUnita = t.lRid > 0;
            if (bUnita) {
                resetTotali();
                setStatoPagato(false);
                txtSottoProg->setText(kAuto);
                setFocusSafe(txtCodProdotto);
            }
        }
        // No day's document, or it has gone since it was found: a header
        // of its own.
        if (!bUnita) {
            resetTestata();
            txtNumDoc->hide();
            t.lSottoProgressivo = 0;
            t.lIDCliente = gClientePredefinito;
            t.bPagato = true;
            t.bPrezziIva = false;
            mostraTestata();
            chkPagato->setEnabled(false);
            if (m_iThisConto == 0)
                chkPrezziIva->setEnabled(true);
            cmdComando[13]->setEnabled(false);
            txtData->setReadOnly(false);
            txtCodCliente->setReadOnly(false);
            // The customer field validated as if Enter had been typed.
            caricaCliente();
            mostraTestata();
            setFocusSafe(txtCodProdotto);
            if (m_iThisConto == 0)
                m_vendita.stato().bInChiusura = false;
        }
        m_vendita.stato().bVenditaModificata = false;
        m_vendita.stato().bModificaAbilitata = true;
        abilitaModifica();
        lblLastMainDisplay->setText(lblMainDisplay->text());

        if (gVenditoriObbligatori != 0) {
            if (gVenditoriBlocco == 1 && gVenditaSalvata) {
                gIDVenditore = -1;
                gDescVenditore.clear();
                setTag(lblVenditore, QStringLiteral("-1"));
                lblVenditore->clear();
                lblOperatoreScreen->clear();
            }
            if (gIDVenditore > 0)
                return;
            premiOperatore();
            if (gIDVenditore <= 0)
                close();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("nuovoDocumento"));
    }
}

void frmMain::premiOperatore()
{
    // The operator's selection sets gIDVenditore when it is there; a
    // disabled button does nothing and the bill stays without one.
    cmdOperatore->click();
}

void frmMain::resetTestata()
{
    m_vendita.resetTestata(QDate::currentDate());
    chkPagato->setEnabled(true);
    mostraTestata();
    mostraDopoResetTotali();
}

void frmMain::resetTotali()
{
    m_vendita.resetTotali();
    mostraDopoResetTotali();
}

void frmMain::mostraDopoResetTotali()
{
    tmrFido->stop();
    pctFido->hide();
    if (tmrSegnala)
        tmrSegnala->stop();
    pctSegnala->hide();
    mostraRigaEditor(false);
    accettaCampiRiga();
    lswAlternativi->clear();
    abilitaModifica();
    mostraTotali();
    pctSave->hide();
    showStatoStampa();
    lblTotRighe->setText(QStringLiteral("0"));
    const cScontoImmediato& s = m_vendita.testata().scontoImmediato;
    cmdComando[16]->setText(s.sCodice.isEmpty() ? QStringLiteral(" ") : s.sCodice);
    setTag(cmdComando[16], s.presente() ? s.dPercentuale.toString() : QStringLiteral("0"));
}

void frmMain::resetRiga(bool bKeepCode)
{
    m_vendita.resetRiga(bKeepCode);
    mostraRigaEditor(bKeepCode);
    accettaCampiRiga();
    lswAlternativi->clear();
    abilitaModifica();
}

void frmMain::mostraRigaEditor(bool bKeepCode)
{
    const cRigaEditor& r = m_vendita.rigaEditor();
    const int n = gDecimaliDopo;
    if (!bKeepCode)
        txtCodProdotto->setText(r.sCodProdotto);
    txtDescProdotto->setText(r.sDescrizione);
    // A description longer than its field is read from its first word.
    txtDescProdotto->setCursorPosition(0);
    txtQta->setText(testoDecimale(r.dQuantita, 2));
    txtPrezzoNetto->setText(importo(r.cPrezzoNetto, n));
    txtIVA->setText(r.sCodIva);
    lblIVA->setText(r.lIDIva > 0 ? r.sDescIva : QString());
    txtSconto1->setText(testoDecimale(r.dSconto1, 2));
    txtSconto2->setText(testoDecimale(r.dSconto2, 2));
    txtSconto3->setText(testoDecimale(r.dSconto3, 2));
    TxtPrezzoRiga->setText(importo(r.cPrezzoRiga, 2));
    txtPrezzoFinito->setText(importo(r.cPrezzoFinito, 2));
    txtPrezzoListino->setText(importo(r.cPrezzoListino, n));
    txtPrezzoListinoLordo->setText(importo(r.cPrezzoListinoLordo, n));
    mostraReso(r.bReso);
    // The information panel belongs to the product in the row.
    lblGiacenza->setText(QStringLiteral("0"));
    for (QLabel* l : {lblUbicazione, lblMargineEuro, lblPrezzoCosto, lblMarginePerc, lblDataListinoPanel,
                      lblOperatoreScreen, lblOra})
        l->clear();
    lblOra->setToolTip(QString());
    lblPrezzoListinoPanel->setText(QStringLiteral("0,00"));
}

void frmMain::mostraTestata()
{
    m_bScriveTestata = true;
    const cTestataVendita& t = m_vendita.testata();
    lblRID->setText(QString::number(t.lRid));
    txtData->setText(formattaData(t.data));
    txtProg->setText(t.lProgressivo > 0 ? QString::number(t.lProgressivo) : kAuto);
    txtSottoProg->setText(t.lSottoProgressivo > 0 ? QString::number(t.lSottoProgressivo) : kAuto);
    txtNumDoc->clear();
    txtCodCliente->setText(t.sCodCliente);
    setTag(txtCodCliente, t.lIDCliente > 0 ? QString::number(t.lIDCliente) : QString());
    lblDescCliente->setText(t.sDescCliente);
    setTag(lblDescCliente, t.sCodCliente);
    lblSaldo->setText(importo(t.cSaldo, 2));
    lblFido->setText(importo(t.cFido, 2));
    // The balance in the books and the customer's credit check.
    setTag(lblSaldo, importo(t.cSaldo, 2));
    setTag(lblFido, t.bCtrlFido ? QStringLiteral("1") : QStringLiteral("0"));
    chkPagato->setChecked(t.bPagato);
    chkPrezziIva->setChecked(t.bPrezziIva);
    m_bScriveTestata = false;
}

void frmMain::caricaCliente()
{
    // The customer of the header's key, read as the customer field reads
    // it (name, terms, discount, credit limit, warnings and balance).
    cTestataVendita& t = m_vendita.testata();
    std::optional<cClienteVendita> c;
    if (t.lIDCliente > 0)
        c = leggiClienteVendita(t.lIDCliente, QString());
    t.sCodCliente = c ? c->sNumero : QString();
    t.sDescCliente = c ? c->sDenominazione : QString();
    if (!c)
        return;
    t.lPagamentoCliente = c->lPagamento;
    t.dScontoCliente = c->dSconto;
    t.cFido = c->cFido;
    t.bCtrlFido = c->iCtrlFido == 1;
    t.bClienteSegnalato = c->iSegnala == 1;
    t.cSaldo = c->cSaldo;
}

void frmMain::leggiCliente()
{
    if (m_bScriveTestata)
        return;
    cTestataVendita& t = m_vendita.testata();
    const QString k = tag(txtCodCliente);
    t.lIDCliente = k.isEmpty() ? -1 : k.toInt();
    t.sCodCliente = txtCodCliente->text();
    // Without a customer there is no name either (the name label may be
    // emptied after the key).
    t.sDescCliente = t.lIDCliente > 0 ? lblDescCliente->text() : QString();
}

void frmMain::leggiData()
{
    if (m_bScriveTestata)
        return;
    // Read as the field writes it on leaving ("181226" is 18/12/2026); an
    // empty or unreadable date is none, which the save refuses.
    const std::optional<QDateTime> d =
        leggiDataOra(CTextBox::formatta(txtData->text(), CTextBox::Data, false, 0));
    m_vendita.testata().data = d ? d->date() : QDate();
}

void frmMain::abilitaModifica()
{
    const bool b = m_vendita.stato().bModificaAbilitata;
    for (int i : {4, 6, 9, 16})
        cmdComando[size_t(i)]->setEnabled(b && m_comandiPronti.contains(i));
    for (int i = 4; i < 14; ++i)
        cmdConto[size_t(i)]->setEnabled(b && m_contiPronti.contains(i));
    for (QLineEdit* t : m_campiRiga)
        t->setReadOnly(!b);
    chkReso->setEnabled(b);
    if (b)
        bloccaPrezzi();
}

void frmMain::bloccaPrezzi()
{
    cmdComando[16]->setEnabled(m_comandiPronti.contains(16));
    if (!m_vendita.prezziBloccati(gLockVBPrezzo))
        return;
    for (QLineEdit* t : m_campiPrezzo)
        t->setReadOnly(true);
    cmdComando[16]->setEnabled(false);
}

void frmMain::setViewMode(bool bValue)
{
    try {
        if (!bValue)
            return;
        // The VAT panel shown beside the prices; a switched layout stays.
        pctIVA->setVisible(true);
        cmdAddRow->setEnabled(true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setViewMode"));
    }
}

void frmMain::mostraTotali()
{
    const cTestiTotali t = testiTotali(m_vendita.totali());
    lblMainDisplay->setText(t.sMainDisplay);
    lblTotLordo->setText(t.sTotLordo);
    lblTotNetto->setText(t.sTotNetto);
    lblTotQta->setText(t.sTotQta);
    lblTotRighe->setText(t.sTotRighe);
}

void frmMain::calcolaTotali(bool bShow)
{
    try {
        m_vendita.calcolaTotali(gDistintaBase);
        mostraTotali();
        setTag(lblMainDisplay, lblMainDisplay->text());
        if (bShow)
            lblLastMainDisplay->setText(lblMainDisplay->text());
        else
            aggiornaSaldoFido();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("calcolaTotali"));
    }
}

std::optional<Currency> frmMain::totaleBase() const
{
    const QString s = tag(lblMainDisplay);
    if (s.isEmpty())
        return std::nullopt;
    return leggiDecimale(s).toCurrency();
}

void frmMain::aggiornaSaldoFido()
{
    const cSaldoFido r = client::aggiornaSaldoFido(
        leggiDecimale(tag(lblSaldo)).toCurrency(), leggiDecimale(lblMainDisplay->text()).toCurrency(),
        leggiDecimale(lblLastMainDisplay->text()).toCurrency(), tag(lblFido), leggiDecimale(lblFido->text()).toCurrency());
    lblSaldo->setText(importo(r.saldo, 2));
    if (!r.bControlla)
        return;
    if (r.bAvviso) {
        if (!tmrFido->isActive())
            tmrFido->start();
    } else {
        tmrFido->stop();
        pctFido->hide();
    }
}

void frmMain::mFrmPagamento_evtTotaleVendita(Currency curTotale)
{
    const cTotaleConcordato r = applicaTotaleConcordato(
        curTotale, leggiDecimale(lblMainDisplay->text()).toCurrency(), totaleBase(), m_vendita.totali().totale);
    if (!r.bCambiato)
        return;
    lblMainDisplay->setText(importo(r.display, 2));
    applicaTotalePagamento(r);
    aggiornaSaldoFido();
}

void frmMain::applicaTotalePagamento(const cTotaleConcordato& concordato)
{
    if (concordato.percentuale) {
        // The lines total the agreed total, or, without a line to take the
        // last cents, what they now total: shown at once, as it is saved.
        ricalcolaScontiAfterPag(*concordato.percentuale, concordato.display);
        m_vendita.calcolaTotali(gDistintaBase);
        mostraTotali();
        setTag(lblMainDisplay, lblMainDisplay->text());
    } else {
        setTag(lblMainDisplay, importo(concordato.base, 2));
        lblMainDisplay->setText(importo(concordato.display, 2));
    }
    if (!concordato.sMessaggio.isEmpty())
        MsgBox(concordato.sMessaggio, MsgButtons::Ok, MsgIcon::Exclamation);
}

Currency frmMain::calcolaPrezzoNetto(Currency listino, const Decimale& aliquota)
{
    try {
        const cImportiVendita i = client::calcolaPrezzoNetto(
            listino, leggiDecimale(txtSconto1->text()), leggiDecimale(txtSconto2->text()),
            leggiDecimale(txtSconto3->text()), aliquota, leggiDecimale(txtQta->text()));
        const cTestiImporti t = testiImporti(i);
        lblScNetto->setText(t.sScNetto);
        lblTotPrezzoNetto->setText(t.sTotPrezzoNetto);
        lblIvaProdotto->setText(t.sIvaProdotto);
        lblTotIVA->setText(t.sTotIVA);
        lblTotRiga->setText(t.sTotRiga);
        cRigaEditor& r = m_vendita.rigaEditor();
        r.cPrezzoNetto = i.prezzoNetto;
        r.cScNetto = i.scontoUnitario;
        r.cTotPrezzoNetto = i.totaleNetto;
        r.cIvaProdotto = i.ivaUnitaria;
        r.cTotIva = i.ivaRiga;
        r.cTotRiga = i.totaleRiga;
        return i.prezzoNetto;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("calcolaPrezzoNetto"));
        return Currency();
    }
}

cRigaSconti frmMain::rigaSconti() const
{
    cRigaSconti r;
    r.lCliente = tag(txtCodCliente).toInt();
    r.quantita = leggiDecimale(txtQta->text());
    r.sconto1 = leggiDecimale(txtSconto1->text());
    r.sconto2 = leggiDecimale(txtSconto2->text());
    r.sconto3 = leggiDecimale(txtSconto3->text());
    r.prezzoListino = leggiDecimale(txtPrezzoListino->text()).toCurrency();
    r.aliquota = m_vendita.rigaEditor().dValoreIva;
    r.scontoImmediato = m_vendita.testata().scontoImmediato.dPercentuale;
    return r;
}

bool frmMain::applicaSconti(const cEsitoSconti& e)
{
    if (!e.bRegole)
        return false;
    cRigaEditor& r = m_vendita.rigaEditor();
    if (e.bPrezzo) {
        txtPrezzoListino->setText(e.sPrezzoListino);
        txtPrezzoListinoLordo->setText(e.sPrezzoListinoLordo);
        lblPrezzoListino->setText(e.sPrezzoListino);
        r.cPrezzoListino = e.prezzoListino;
        r.cPrezzoListinoLordo = e.prezzoListinoLordo;
    }
    if (e.bSconti) {
        const std::array<QLineEdit*, 3> campi{txtSconto1, txtSconto2, txtSconto3};
        const std::array<QString, 3> testi{e.sSconto1, e.sSconto2, e.sSconto3};
        for (int i = 0; i < 3; ++i) {
            campi[i]->setText(testi[i]);
            setTag(campi[i], testi[i]);
        }
        r.dSconto1 = e.sconto1;
        r.dSconto2 = e.sconto2;
        r.dSconto3 = e.sconto3;
    }
    return true;
}

bool frmMain::setSconti(qint32 lProdotto)
{
    try {
        return applicaSconti(client::setSconti(lProdotto, rigaSconti()));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setSconti"));
        return false;
    }
}

bool frmMain::setScontiVendita(qint32 lCategoria, qint32 lMarca, qint32 lProdotto)
{
    try {
        return applicaSconti(client::setScontiVendita(lCategoria, lMarca, rigaSconti(), lProdotto));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setScontiVendita"));
        return false;
    }
}

// --- Commands -----------------------------------------------------------------

frmMain* frmMain::apriNuovoConto(const QString& sCodCliente)
{
    int libero = -1;
    for (int i = 0; i < 4 && libero < 0; ++i)
        if (!gConti[size_t(i)])
            libero = i;
    if (libero < 0) {
        MsgBox(QStringLiteral("Nessun conto disponibile!\rChiudere prima un conto e riprovare."), MsgButtons::Ok,
               MsgIcon::Critical);
        return nullptr;
    }
    cmdConto_Click(libero);
    auto* f = qobject_cast<frmMain*>(gConti[size_t(libero)].data());
    if (!f)
        return nullptr;
    ShowWindow(f);
    if (sCodCliente.isEmpty()) {
        f->txtCodCliente->clear();
        setTag(f->txtCodCliente, QStringLiteral("-1"));
        f->lblDescCliente->clear();
        f->leggiCliente();
        f->txtCodCliente->setFocus();
    } else {
        f->txtCodCliente->setText(sCodCliente);
        f->leggiCliente();
        f->validaCodiceCliente();
    }
    return f;
}

// --- Keyboard -----------------------------------------------------------------

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (filtroGriglia(watched, e))
        return true;
    if (t == QEvent::DynamicPropertyChange && watched == txtCodCliente) {
        leggiCliente();
        return false;
    }
    if (t == QEvent::FocusOut)
        return filtroRiga(watched, e);
    if (m_bTrattieniTasti && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease
                              || t == QEvent::MouseButtonDblClick)) {
        // While the keys before a question are gathered the window takes
        // no click, as it takes none while the question is shown.
        auto* w = qobject_cast<QWidget*>(watched);
        return w && w->window() == this;
    }
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this)
        return false;
    if (m_bTrattieniTasti) {
        // Keys that came before a question wait for its answer; each is
        // kept once, where it arrived.
        QWidget* fuoco = QApplication::focusWidget();
        if (!fuoco || fuoco == w || !w->isAncestorOf(fuoco))
            m_tastiTrattenuti.push_back(std::unique_ptr<QEvent>(e->clone()));
        return true;
    }
    if (lampeggioAttivo()) {
        // Keys typed or scanned during the flash wait for its end; each is
        // kept once, where it arrived.
        QWidget* fuoco = QApplication::focusWidget();
        if (!fuoco || fuoco == w)
            m_tastiInAttesa.push_back({w, std::unique_ptr<QEvent>(e->clone())});
        return true;
    }
    if (t == QEvent::KeyPress && watched == txtCodCliente) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtCodCliente_KeyPress();
            return true;
        }
    }
    if (t == QEvent::KeyPress && filtroRiga(watched, e))
        return true;
    // A key not taken by the focused field travels up to the window: the
    // window takes it once, where it arrived.
    if (QWidget* f = QApplication::focusWidget(); f && f != w && w->isAncestorOf(f))
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (t == QEvent::KeyPress) {
        if (Form_KeyDown(k))
            return true;
        return Form_KeyPress(k);
    }
    return Form_KeyUp(k);
}

bool frmMain::Form_KeyDown(QKeyEvent* k)
{
    cStatoEditor& s = m_vendita.stato();
    // Qt leaves a modifier key's own bit out of its press: Shift or Ctrl
    // pressed alone is held all the same.
    s.bShiftPremuto = (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Shift;
    s.bCtrlPremuto = (k->modifiers() & Qt::ControlModifier) || k->key() == Qt::Key_Control;
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        // The platform's auto-repeat must not restart the timer: the timer
        // itself repeats while the key is held.
        if (!k->isAutoRepeat()) {
            s.iDirezioneFreccia = k->key() == Qt::Key_Up ? 1 : 2;
            m_bFrecciaScattata = false;
            TimerKeys->start(100);
        }
        return true;
    }
    if (!k->isAutoRepeat() && k->key() != Qt::Key_Shift && k->key() != Qt::Key_Control && k->key() != Qt::Key_Alt) {
        m_iTastoPremuto = k->key();
        m_iShiftPremuto = statoShift(k);
    }
    return false;
}

bool frmMain::Form_KeyPress(QKeyEvent* k)
{
    if (gLaserChar.isEmpty() || k->text().isEmpty() || k->text().at(0) != gLaserChar.at(0))
        return false;
    // The barcode reader's prefix: the code that follows goes into the
    // product code, in an empty entry row.
    m_vendita.stato().bBarcode = true;
    resetRiga(false);
    setFocusSafe(txtCodProdotto);
    return true;
}

bool frmMain::Form_KeyUp(QKeyEvent* k)
{
    const int key = k->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The release of an auto-repeat is no release: the key is still held.
        if (!k->isAutoRepeat()) {
            // A tap shorter than the repeat's interval (a cashier's usual
            // press) still moves one line.
            const bool bTocco = TimerKeys->isActive() && !m_bFrecciaScattata;
            TimerKeys->stop();
            if (bTocco)
                TimerKeys_Timer();
        }
        return true;
    }
    if (k->isAutoRepeat())
        return false;
    try {
        int shift = statoShift(k);
        // The chord as it was pressed: Shift let go a moment before F6 is
        // still Shift+F6, not F6.
        if (key == m_iTastoPremuto) {
            shift = m_iShiftPremuto;
            m_iTastoPremuto = 0;
        }
        cStatoEditor& s = m_vendita.stato();
        if (shift != 2) {
            if (key == Qt::Key_Shift)
                s.bShiftPremuto = false;
            if (key == Qt::Key_Control)
                s.bCtrlPremuto = false;
        }
        int comando = -1;
        if (shift != 1 && shift != 2) {
            switch (key) {
            case Qt::Key_F2: comando = 0; break;
            case Qt::Key_F4:
                chkCodiceProdotto->setChecked(!chkCodiceProdotto->isChecked());
                return true;
            case Qt::Key_F5: comando = 9; break;
            case Qt::Key_F6: comando = 15; break;
            case Qt::Key_F8: comando = 5; break;
            case Qt::Key_F9: comando = 6; break;
            case Qt::Key_F10: comando = 7; break;
            case Qt::Key_F11: comando = 12; break;
            case Qt::Key_F12: comando = 8; break;
            default: break;
            }
        } else if (shift == 1) {
            switch (key) {
            case Qt::Key_Left: comando = 1; break;
            case Qt::Key_Right: comando = 2; break;
            case Qt::Key_F7: comando = 4; break;
            case Qt::Key_F6:
                setReso(3);
                return true;
            default: break;
            }
        } else if (shift == 2 && key == Qt::Key_F11) {
            mostraOpzioniClient();
            return true;
        }
        if (comando >= 0) {
            cmdComando_Click(comando);
            return true;
        }
    } catch (...) {
    }
    return false;
}

void frmMain::TimerKeys_Timer()
{
    m_bFrecciaScattata = true;
    const auto* m = m_vendita.modelloRighe();
    const int passo = m_vendita.stato().iDirezioneFreccia == 1 ? -1 : 1;
    int i = flxVB->currentIndex().isValid() ? flxVB->currentIndex().row() : (passo > 0 ? -1 : m->rowCount());
    // The next line shown in the direction held; none: the selection stays.
    for (i += passo; i >= 0 && i < m->rowCount(); i += passo) {
        if (m->riga(i).visibile()) {
            // The line reached is highlighted, brought into sight and loaded
            // as a line chosen in the grid: what the cashier sees highlighted
            // is what the entry row changes and F9 deletes.
            selFlexRow(i + 1);
            return;
        }
    }
}

void frmMain::closeEvent(QCloseEvent* e)
{
    e->accept();
    Form_Unload();
}

}
