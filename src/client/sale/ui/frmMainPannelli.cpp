// The favourite and category panels beside the sale grid: building them,
// their presses, the arrows and the slider that scroll the panel on top.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bPannelliVendita.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bValidaClient.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cSettings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace client {

namespace {

// Builds the category and favourite panels, which share one clipping view with one shown at a
// time, and turns their presses into lines of the sale or a change of panel. costruisciPannelli
// makes the widgets the other methods use, so it has to run first; getCategorie and getPreferiti
// then fill the panels. bPreferitiTop says which panel the arrows and the slider act on. Positions
// are kept in twips in m_topCategorie, m_topPreferiti and m_topSlade and converted only when a
// widget moves. The arrows move the panel and the slider follows; dragging the slider moves the
// panel.
const QString kModulo = QStringLiteral("frmMain");

// Light green and light orange (00BBGGRR C0FFC0 and C0E0FF).
const QString kVerde = QStringLiteral("background-color: #c0ffc0;");
const QString kArancio = QStringLiteral("background-color: #ffe0c0;");

// The panels' frame: the visible part 3525 x 6945 twips; beside it the
// arrows (600 twips high each) and the slider's track between them.
constexpr int kLarghezzaPannello = 3525;
constexpr int kAltezzaFreccia = 600;
// What the two arrows leave of the visible height: with 6945 twips, 6945 - 1200 = 5745.
constexpr int kAltezzaTraccia = kAltezzaVisibile - 2 * kAltezzaFreccia;
constexpr int kLarghezzaBarra = 600;

// The slider's mouse: moves with the left button held, and the release.
class cFiltroSlade : public QObject
{
public:
    cFiltroSlade(QObject* parent, std::function<void(int)> muovi, std::function<void()> rilascia)
        : QObject(parent), m_muovi(std::move(muovi)), m_rilascia(std::move(rilascia))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A move event names no button of its own, so the held ones are tested. The position
            // counts pixels from the top of the watched button; at 15 twips a pixel, 10 becomes
            // 150.
            if (m->buttons() & Qt::LeftButton)
                m_muovi(int(m->position().y()) * 15);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m_rilascia();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(int)> m_muovi;
    std::function<void()> m_rilascia;
};

// A favourite's caption: the button keeps the text, a label over it shows
// it wrapped on as many lines as the button holds (a product description
// rarely fits one line of a touch button).
void captionPreferito(QPushButton* b, const QString& sCaption)
{
    b->setText(sCaption);
    auto* l = b->findChild<QLabel*>(QStringLiteral("lblCaption"));
    // Made once per button and found by name afterwards, so a new caption reuses the same label.
    // Its place is taken from the button's size at that moment, which elemento has already fixed.
    if (!l) {
        l = new QLabel(b);
        l->setObjectName(QStringLiteral("lblCaption"));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        // Without this the label would take the presses meant for the button under it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button's own text is transparent; its label is not.
        l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        l->setGeometry(b->rect().adjusted(3, 3, -3, -3));
    }
    l->setText(sCaption);
}

// Makes a button that takes no focus, so pressing it leaves the focus where it was. It is in no
// layout: the caller must place it and show it. Name and index are joined, as in cmdCategoria3.
QPushButton* elemento(QWidget* pannello, const QString& nome, int index, int larghezza, int altezza)
{
    auto* b = new QPushButton(pannello);
    b->setObjectName(nome + QString::number(index));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(twips(larghezza), twips(altezza));
    return b;
}

} // namespace

QWidget* frmMain::costruisciPannelli()
{
    auto* contenitore = new QWidget(this);
    contenitore->setObjectName(QStringLiteral("pctPannelli"));
    auto* h = new QHBoxLayout(contenitore);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);

    // The visible part: the panels move inside it, it clips them.
    m_vistaPannelli = new QWidget(contenitore);
    m_vistaPannelli->setObjectName(QStringLiteral("vistaPannelli"));
    m_vistaPannelli->setFixedSize(twips(kLarghezzaPannello), twips(kAltezzaVisibile));
    pctCategorie = new QFrame(m_vistaPannelli);
    pctCategorie->setObjectName(QStringLiteral("pctCategorie"));
    pctCategorie->setFixedWidth(twips(kLarghezzaPannello));
    pctPreferiti = new QFrame(m_vistaPannelli);
    pctPreferiti->setObjectName(QStringLiteral("pctPreferiti"));
    pctPreferiti->setFixedWidth(twips(kLarghezzaPannello));
    pctPreferiti->hide();
    h->addWidget(m_vistaPannelli);

    auto* barra = new QVBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);
    cmdSu = new QPushButton(QStringLiteral("\u25B2"), contenitore);
    cmdSu->setObjectName(QStringLiteral("cmdSu"));
    cmdDown = new QPushButton(QStringLiteral("\u25BC"), contenitore);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    for (QPushButton* b : {cmdSu, cmdDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(twips(kLarghezzaBarra), twips(kAltezzaFreccia));
    }
    fraSlade = new QFrame(contenitore);
    fraSlade->setObjectName(QStringLiteral("fraSlade"));
    fraSlade->setFrameShape(QFrame::StyledPanel);
    fraSlade->setFixedSize(twips(kLarghezzaBarra), twips(kAltezzaTraccia));
    pctSladeShadow = new QFrame(fraSlade);
    pctSladeShadow->setObjectName(QStringLiteral("pctSladeShadow"));
    pctSladeShadow->setStyleSheet(QStringLiteral("background-color: #808080;"));
    cmdSlade = new QPushButton(fraSlade);
    cmdSlade->setObjectName(QStringLiteral("cmdSlade"));
    cmdSlade->setFocusPolicy(Qt::NoFocus);
    // Both start in the same place: 30 twips from each side leaves 600 - 60 = 540 of width. The
    // shadow was created first, so it lies under the button.
    for (QWidget* w : {static_cast<QWidget*>(pctSladeShadow), static_cast<QWidget*>(cmdSlade)})
        w->setGeometry(twips(30), twips(kTopSladeMinimo), twips(kLarghezzaBarra) - 2 * twips(30), twips(kAltezzaSlade));
    barra->addWidget(cmdSu);
    barra->addWidget(fraSlade);
    barra->addWidget(cmdDown);
    barra->addStretch(1);
    h->addLayout(barra);

    TimerBars = new QTimer(this);
    TimerBars->setObjectName(QStringLiteral("TimerBars"));
    TimerBars->setInterval(100);
    connect(TimerBars, &QTimer::timeout, this, &frmMain::TimerBars_Timer);
    // Held: the timer repeats the step; released: it stops.
    connect(cmdSu, &QPushButton::pressed, this, [this] { cmdFreccia_Premuto(1); });
    connect(cmdDown, &QPushButton::pressed, this, [this] { cmdFreccia_Premuto(2); });
    connect(cmdSu, &QPushButton::released, TimerBars, &QTimer::stop);
    connect(cmdDown, &QPushButton::released, TimerBars, &QTimer::stop);
    // During a drag only the button moves and the shadow marks where it started; the release
    // brings the shadow to the button's top. The filter belongs to cmdSlade and goes with it.
    cmdSlade->installEventFilter(new cFiltroSlade(
        cmdSlade, [this](int y) { cmdSlade_MouseMove(y); },
        [this] { pctSladeShadow->move(pctSladeShadow->x(), twips(m_topSlade)); }));
    return contenitore;
}

// --- Building ------------------------------------------------------------------------

void frmMain::getCategorie()
{
    try {
        qDeleteAll(cmdCategoria);
        cmdCategoria.clear();
        // The designed element, above the visible top; never shown.
        QPushButton* disegnato = elemento(pctCategorie, QStringLiteral("cmdCategoria"), 0, kLarghezzaCategoria,
                                          kAltezzaCategoria);
        disegnato->move(twips(kLeftCategoria), twips(kTopCategoria));
        disegnato->hide();
        // Entry 0 keeps list position and button index equal: the first visible button is at 1,
        // and the click handler refuses lower numbers.
        cmdCategoria << disegnato;
        const std::optional<QList<cCategoriaPannello>> categorie = leggiCategorie();
        // "PREFERITI" also without categories: the favourites must stay
        // reachable from an empty category panel.
        QList<cCategoriaPannello> elementi{{-1, QStringLiteral("PREFERITI")}};
        if (categorie)
            elementi += *categorie;
        for (int i = 0; i < elementi.size(); ++i) {
            const int index = i + 1;
            QPushButton* b = elemento(pctCategorie, QStringLiteral("cmdCategoria"), index, kLarghezzaCategoria,
                                      kAltezzaCategoria);
            b->setText(elementi.at(i).sCaption);
            setTag(b, QString::number(elementi.at(i).lRid));
            if (i == 0)
                b->setStyleSheet(kVerde);
            b->move(twips(kLeftCategoria), twips(topCategoria(index)));
            b->show();
            connect(b, &QPushButton::clicked, this, [this, index] { cmdCategoria_Click(index); });
            cmdCategoria << b;
        }
        m_altezzaCategorie = topCategoria(int(elementi.size())) + kAltezzaCategoria;
        pctCategorie->setFixedHeight(twips(m_altezzaCategorie));
        spostaPannello(pctCategorie, 0, false);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getCategorie"));
    }
}

void frmMain::getPreferiti()
{
    try {
        qDeleteAll(cmdPreferito);
        cmdPreferito.clear();
        const int nTot = totPreferiti();
        const QList<QPoint> celle = celleFavoriti(nTot);
        // The bound is included because index 0 is the way back to the categories: 12 favourites
        // make 13 buttons, and celleFavoriti must give as many cells.
        for (int n = 0; n <= nTot; ++n) {
            QPushButton* b =
                elemento(pctPreferiti, QStringLiteral("cmdPreferito"), n, kLarghezzaPreferito, kAltezzaPreferito);
            if (n == 0) {
                b->setText(QStringLiteral("CATEGORIE"));
                setTag(b, QStringLiteral("-1"));
                b->setStyleSheet(kArancio);
            } else {
                const cPreferito p = getPreferito(n);
                b->setStyleSheet(kVerde + QStringLiteral(" color: transparent;"));
                // Before the button is shown: the label created here then appears with it, while a
                // child added to a visible widget would need its own show.
                captionPreferito(b, p.sCaption);
                setTag(b, QString::number(p.lProdotto));
            }
            b->move(twips(celle.at(n).x()), twips(celle.at(n).y()));
            b->show();
            connect(b, &QPushButton::clicked, this, [this, n] { cmdPreferito_Click(n); });
            cmdPreferito << b;
        }
        m_altezzaPreferiti = celle.last().y() + kAltezzaPreferito;
        pctPreferiti->setFixedHeight(twips(m_altezzaPreferiti));
        spostaPannello(pctPreferiti, 0, true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPreferiti"));
    }
}

// --- Presses -------------------------------------------------------------------------

void frmMain::cmdCategoria_Click(int index)
{
    if (!m_vendita.stato().bModificaAbilitata || index < 1 || index >= cmdCategoria.size())
        return;
    // A tag that holds no number reads as 0 and, like the -1 of the first button, leads to the
    // favourites.
    const qint32 lCategoria = tag(cmdCategoria.at(index)).toInt();
    if (lCategoria <= 0) {
        // The choice is written to the settings as well as to the state. The slider is then placed
        // from the favourites' own kept position, so each panel comes back scrolled as it was
        // left.
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), QStringLiteral("1"));
        m_vendita.stato().bPreferitiTop = true;
        pctPreferiti->show();
        pctCategorie->hide();
        setSladePreferiti();
        return;
    }
    cRichiestaRicerca r;
    const cSqlRicerca s = sqlRicercaCategoria(lCategoria);
    r.sSql = s.sql;
    r.parametri = s.parametri;
    r.sCampoSearch = r.sCampoOrder = QStringLiteral("DESCRIZIONE");
    r.bMultiSel = true;
    const QList<qint32> chiavi = chiaviRicerca(ricercaPulsanti(r));
    if (chiavi.isEmpty()) {
        setFocusSafe(txtCodProdotto);
        return;
    }
    // Each key is followed by a bar, as setArticoloGrid ignores what comes after the last one:
    // 12|34| splits into 12, 34 and an empty piece, and the two products are added.
    QString sElenco;
    for (qint32 k : chiavi)
        sElenco += QString::number(k) + u'|';
    setArticoloGrid(sElenco);
}

void frmMain::cmdPreferito_Click(int index)
{
    if (!m_vendita.stato().bModificaAbilitata || index < 0 || index >= cmdPreferito.size())
        return;
    if (index == 0) {
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), QStringLiteral("0"));
        m_vendita.stato().bPreferitiTop = false;
        pctPreferiti->hide();
        pctCategorie->show();
        setSladeCategorie();
        return;
    }
    cStatoEditor& st = m_vendita.stato();
    QPushButton* b = cmdPreferito.at(index);
    const qint32 lProdotto = tag(b).toInt();
    if (lProdotto <= 0 || st.bShiftPremuto) {
        // An empty slot is always assigned first; Shift assigns again.
        cRichiestaRicerca r;
        r.sSql = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti ");
        r.sCampoSearch = r.sCampoOrder = QStringLiteral("DESCRIZIONE");
        const QList<qint32> chiavi = chiaviRicerca(ricercaPulsanti(r));
        // Only the first key counts; with none chosen the slot keeps what it had. Tag, caption and
        // stored favourite change together.
        if (!chiavi.isEmpty()) {
            const cPreferito p{chiavi.first(), getDescrizioneProdotto(chiavi.first())};
            setTag(b, QString::number(p.lProdotto));
            captionPreferito(b, p.sCaption);
            setPreferito(index, p);
        }
        // Cleared here also when nothing was chosen, or the next press would open the assignment
        // again.
        st.bShiftPremuto = false;
        return;
    }
    if (st.bCtrlPremuto) {
        // An empty tag reads as 0, so the next press on this slot asks for a product.
        setTag(b, QString());
        captionPreferito(b, QString());
        setPreferito(index, cPreferito{});
        st.bCtrlPremuto = false;
        return;
    }
    // The closing bar matters even for one product: without it the split gives a single piece,
    // which setArticoloGrid treats as Enter on an empty code.
    setArticoloGrid(QString::number(lProdotto) + u'|');
}

// --- Scrolling -----------------------------------------------------------------------

cGeometriaSlade frmMain::geometriaSlade() const
{
    // For the panel on top only; the setScroll and setSlade methods build the geometry of their
    // own panel, whichever is shown.
    const bool bPreferiti = m_vendita.stato().bPreferitiTop;
    return cGeometriaSlade{kAltezzaTraccia, kAltezzaSlade, bPreferiti ? m_altezzaPreferiti : m_altezzaCategorie};
}

int frmMain::topPannello(bool bPreferiti) const
{
    return bPreferiti ? m_topPreferiti : m_topCategorie;
}

// The twips are stored before the conversion to pixels, so later steps start from them and
// rounding does not add up. A top below 0 puts the upper part of the panel outside the view.
void frmMain::spostaPannello(QWidget* p, int topTwips, bool bPreferiti)
{
    (bPreferiti ? m_topPreferiti : m_topCategorie) = topTwips;
    p->move(0, twips(topTwips));
}

// Leaves the shadow alone, which is what lets it stay behind during a drag.
void frmMain::spostaSlade(int topTwips)
{
    m_topSlade = topTwips;
    cmdSlade->move(cmdSlade->x(), twips(topTwips));
}

void frmMain::setScrollCategorie()
{
    try {
        const cGeometriaSlade g{kAltezzaTraccia, kAltezzaSlade, m_altezzaCategorie};
        // Slider to panel: m_topSlade must already hold the new position. When the geometry does
        // not scroll, the panel stays where it is.
        if (g.scorrevole())
            spostaPannello(pctCategorie, topPannelloDaSlade(m_topSlade, g), false);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setScrollCategorie"));
    }
}

void frmMain::setScrollPreferiti()
{
    try {
        const cGeometriaSlade g{kAltezzaTraccia, kAltezzaSlade, m_altezzaPreferiti};
        if (g.scorrevole())
            spostaPannello(pctPreferiti, topPannelloDaSlade(m_topSlade, g), true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setScrollPreferiti"));
    }
}

void frmMain::setSladeCategorie()
{
    try {
        const cGeometriaSlade g{kAltezzaTraccia, kAltezzaSlade, m_altezzaCategorie};
        // Panel to slider, the reverse of setScrollCategorie. The shadow is moved after
        // spostaSlade because it takes the m_topSlade set there.
        spostaSlade(topSladeDaPannello(m_topCategorie, g));
        pctSladeShadow->move(pctSladeShadow->x(), twips(m_topSlade));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setSladeCategorie"));
    }
}

void frmMain::setSladePreferiti()
{
    try {
        const cGeometriaSlade g{kAltezzaTraccia, kAltezzaSlade, m_altezzaPreferiti};
        spostaSlade(topSladeDaPannello(m_topPreferiti, g));
        pctSladeShadow->move(pctSladeShadow->x(), twips(m_topSlade));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setSladePreferiti"));
    }
}

void frmMain::cmdFreccia_Premuto(int iDirezione)
{
    // 1 is the up arrow and 2 the down arrow, kept in a member because the timer passes no
    // argument. The first step comes 100 ms after the press.
    m_iDirezioneBarre = qint16(iDirezione);
    TimerBars->start(100);
}

void frmMain::TimerBars_Timer()
{
    const bool bPreferiti = m_vendita.stato().bPreferitiTop;
    const std::optional<int> t = topPannelloFrecce(topPannello(bPreferiti), m_iDirezioneBarre, geometriaSlade());
    // No value means no step; the timer goes on until the arrow is released.
    if (!t)
        return;
    spostaPannello(bPreferiti ? pctPreferiti : pctCategorie, *t, bPreferiti);
    if (bPreferiti)
        setSladePreferiti();
    else
        setSladeCategorie();
}

void frmMain::cmdSlade_MouseMove(int y)
{
    const std::optional<int> t = topSladeTrascinato(m_topSlade, y, geometriaSlade());
    if (!t)
        return;
    // The slider moves first, since the setScroll methods read m_topSlade. They do not move the
    // slider in turn, so the two cannot chase each other.
    spostaSlade(*t);
    if (m_vendita.stato().bPreferitiTop)
        setScrollPreferiti();
    else
        setScrollCategorie();
}

} // namespace client
