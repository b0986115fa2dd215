/*
 * Builds the application's MDI main window, whose menu bar, toolbar and document drop-down mostly
 * run functions held in one table, m_comandi, keyed by the object name of the action. Actions
 * start hidden, and aggiornaVoce shows them once a command or opener exists for them. The
 * resulting action events reach eventFilter, which recomputes separators, menus and toolbar from
 * the inside out. The constructor must create the MDI area, then toolbar, then menus, before it
 * assigns commands and loads the document types from the database. An accepted close stops the
 * timer, detaches the error handler and releases the global objects.
 */
#include "frmMain.h"

#include "bEsportaAnagrafiche.h"
#include "bVociMenu.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "startup/ui/bAggiornamentiUi.h"
#include "startup/ui/bQuarnelo.h"
#include "startup/ui/frmCambiaPW.h"
#include "startup/ui/frmInformazioni.h"
#include "startup/ui/frmOptionServer.h"
#include "startup/ui/frmSplash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Set by the constructor and cleared by an accepted close or by the destructor, whichever comes
// first, so it is null outside the window's working life.
frmMain* gFrmMain = nullptr;

namespace {

// The client area: white, with the company's picture in the top-left
// corner when there is one.
class cAreaMdi : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;
    void setSfondo(const QPixmap& pm)
    {
        m_sfondo = pm;
        viewport()->update();
    }

protected:
    // The base class paints the white background first, so the picture has to be drawn after it.
    // QMdiArea is a scroll area, hence the painter opens on the viewport and not on the widget
    // itself.
    void paintEvent(QPaintEvent* e) override
    {
        QMdiArea::paintEvent(e);
        if (m_sfondo.isNull())
            return;
        QPainter p(viewport());
        p.drawPixmap(0, 0, m_sfondo);
    }

private:
    QPixmap m_sfondo;
};

// Both a name and a position: the number in brackets is the item's index among the actions of
// "mnuDocumenti".
const QString kSegnaposto = QStringLiteral("mnudocumento(3)");
// Index of the first document type in "mnuDocumenti". Positions 0 to 3 belong to the fixed items
// and survive clearMenuDocumenti; adding or removing a fixed item means changing this number,
// because mnudocumento_Click looks actions up by position.
const int kPrimoDocumento = 4;

QString nomeElementoDocumento(int i)
{
    return QStringLiteral("mnudocumento(%1)").arg(i);
}

// The hourglass for the life of the object.
class cClessidra
{
public:
    // Qt keeps override cursors on a stack, so instances may nest as long as each push here is
    // matched by the pop in the destructor.
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time for a single push, so copying is ruled out.
    cClessidra(const cClessidra&) = delete;
    cClessidra& operator=(const cClessidra&) = delete;
};

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    gFrmMain = this;
    // The area must exist before the toolbar and menus: they install this window as event filter,
    // and eventFilter reads m_mdi when it meets a child event.
    auto* area = new cAreaMdi(this);
    m_mdi = area;
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    m_mdi->setBackground(Qt::white);
    setCentralWidget(m_mdi);

    // The items the main window never offers: customer orders and the code
    // tables only they use.
    m_nascosti = {QStringLiteral("mnuOrdini"), QStringLiteral("mnuTab0"), QStringLiteral("mnuTab1"),
                  QStringLiteral("mnuTab2"), QStringLiteral("mnuTab3"), QStringLiteral("Ordini")};

    // Creates the toolbar as well, so it has to precede creaBarraMenu and every impostaComando,
    // which use m_toolbar and m_menuMovimenti. m_nascosti is filled before it because aggiornaVoce
    // consults that list.
    setStatusBar();
    if (frmSplash* s = splashAvvio())
        s->addInfo(QStringLiteral("Creazione Menu..."));
    creaBarraMenu();

    // The commands of this window.
    impostaComando(QStringLiteral("mnuEsci"), [this] { close(); });
    impostaComando(QStringLiteral("optServer"), [this] { optServer_Click(); });
    impostaComando(QStringLiteral("mnuCambiaPW"), [this] { mnuCambiaPW_Click(); });
    impostaComando(QStringLiteral("mnuInfo"), [this] { mnuInfo_Click(); });
    impostaComando(QStringLiteral("mnuCheckUpgrade"), [this] { mnuCheckUpgrade_Click(); });
    // The argument becomes the fragment of the help page's address; an empty one opens the page at
    // its top.
    impostaComando(QStringLiteral("mnuHelpIndex"), [this] { apriGuida(QStringLiteral("indice")); });
    impostaComando(QStringLiteral("mnuSommario"), [this] { apriGuida(QString()); });
    impostaComando(QStringLiteral("mnuTrovaArgomento"), [this] { apriGuida(QStringLiteral("cerca")); });
    impostaComando(QStringLiteral("mnuCategoriaValoreMagazzino"), [this] {
        stampaElenco(QStringLiteral("CategorieValoreMagazzino.rpt"), QStringLiteral("Categorie Valore Magazzino"),
                     QStringLiteral("mnuCategoriaValoreMagazzino_Click"), QString());
    });
    impostaComando(QStringLiteral("mnuStampaClienti"), [this] {
        stampaElenco(QStringLiteral("RiepilogoClienti.rpt"), QStringLiteral("Stampa Elenco Contatti"),
                     QStringLiteral("mnuStampaClienti_Click"), QStringLiteral("Stampa Elenco Contatti"));
    });
    impostaComando(QStringLiteral("mnuStampaFornitori"), [this] {
        stampaElenco(QStringLiteral("RiepilogoFornitori.rpt"), QStringLiteral("Stampa Elenco Fornitori"),
                     QStringLiteral("mnuStampaFornitori_Click"), QStringLiteral("Stampa Elenco Fornitori"));
    });
    impostaComando(QStringLiteral("mnuEsportaClienti"), [this] { esportaClienti(); });
    impostaComando(QStringLiteral("mnuEsportaFornitori"), [this] { esportaFornitori(); });
    // Runs after the window's own commands, so a command registered there under the same name
    // replaces the one set above.
    aggiungiVociMenu(this);

    fillMenuDocumenti();
    // The function captures this window, so closeEvent and the destructor replace it with an empty
    // one before the window goes away.
    impostaAggiornaMenuDocumenti([this] { fillMenuDocumenti(); });

    // From now on errors reach the log through this window's handler.
    gUsaEvtErrore = true;
    // An error object that already exists is kept; one is created only when there is none, so that
    // the connection below has a sender.
    if (!gCError)
        gCError = std::make_unique<cError>();
    connect(gCError.get(), &cError::evtErrore, this, &frmMain::m_CErr_evtErrore);
    // Prints of the back office are hosted by this window.
    gFormReport = this;

    // load returns false when the picture is missing or unreadable, and the area then stays plain
    // white.
    QPixmap sfondo;
    if (sfondo.load(cPaths::join(cPaths::programFolder(), QStringLiteral("bg.res"))))
        area->setSfondo(sfondo);
}

frmMain::~frmMain()
{
    // The test makes this a no-op after an accepted close, which has already cleared both, and
    // leaves the pointer alone if it has come to refer to another window.
    if (gFrmMain == this) {
        gFrmMain = nullptr;
        impostaAggiornaMenuDocumenti({});
    }
}

QStatusBar* frmMain::stbMain() const
{
    return statusBar();
}

// Besides the status bar this makes the toolbar, the title and the clock timer. The toolbar comes
// first because the menu code that follows depends on it.
void frmMain::setStatusBar()
{
    setToolbar();
    setWindowTitle(programTitle());

    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("stbMain"));
    // Permanent widgets line up in the order of the calls. A stretch of 1 lets the server panel
    // take the free width, while panels with 0 keep the size their text needs.
    auto pannello = [this, sb](const QString& nome, int stretch) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        sb->addPermanentWidget(l, stretch);
        return l;
    };
    m_pnlOra = pannello(QStringLiteral("pnlOra"), 0);
    // Reserves the width of a full clock text so the panel does not jump as the digits change; the
    // extra 12 pixels more than cover the 4-pixel margin on either side.
    m_pnlOra->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 - 00/00/0000")) + 12);
    m_pnlServer = pannello(QStringLiteral("pnlServer"), 1);
    m_pnlAnno = pannello(QStringLiteral("pnlAnno"), 0);
    m_pnlVersione = pannello(QStringLiteral("pnlVersione"), 0);
    aggiornaStatoServer();
    m_pnlAnno->setText(QStringLiteral("Anno Corrente: ") + gAnnoCorrente);
    m_pnlVersione->setText(QStringLiteral("Versione: ") + getVersion());

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &frmMain::timer1_Timer);
    // The clock panel gets its first text at the first tick, about a second later.
    m_timer1->start();
}

// Uses the 24-hour clock with leading zeros: five past nine in the evening and 7 seconds gives
// "21:05:07 - " followed by the date as formattaData writes it.
QString frmMain::testoOrologio(const QDateTime& momento)
{
    return momento.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + formattaData(momento.date());
}

void frmMain::timer1_Timer()
{
    m_pnlOra->setText(testoOrologio(QDateTime::currentDateTime()));
}

void frmMain::aggiornaStatoServer()
{
    m_pnlServer->setText(gDescrizioneServer);
    // The tooltip carries the same text, readable in full when the panel is too narrow for it.
    m_pnlServer->setToolTip(gDescrizioneServer);
}

void frmMain::mostraFiglia(QWidget* w)
{
    mostraInMdi(w, QSize(), m_mdi);
}

void frmMain::m_CErr_evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced,
                               bool bCanContinue)
{
    logErrore(sModulo, sRoutine, sAdvanced, bCanContinue);
}

// Works in two stages: first whatever can still refuse the close, then the teardown. Nothing
// global is touched until the user and the child windows have agreed, so a refused close leaves
// the program usable.
void frmMain::closeEvent(QCloseEvent* e)
{
    // While an error is being handled the question is skipped and the close goes straight on to
    // the child windows.
    if (!gErroreInCorso && !msgDomanda(QStringLiteral("Terminare l'esecuzione del programma?"))) {
        e->ignore();
        return;
    }
    // Child windows may refuse. One that is still in the list afterwards cancels the close of the
    // program, but those that did close stay closed.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        // A child window refused to close: the program goes on.
        e->ignore();
        return;
    }
    m_timer1->stop();
    // The error signal is detached and the flag switched off before the global objects are
    // released, so errors raised during the release no longer arrive at this window.
    if (gCError)
        QObject::disconnect(gCError.get(), nullptr, this, nullptr);
    gUsaEvtErrore = false;
    rilasciaOggettiGlobali();
    if (gFrmMain == this) {
        gFrmMain = nullptr;
        impostaAggiornaMenuDocumenti({});
    }
    e->accept();
}

// ---------------------------------------------------------------------------
// Toolbar

QString frmMain::fileClientVB()
{
    return cPaths::join(cPaths::join(cPaths::programFolder(), QStringLiteral("prgQuarneloClientVB")),
                        QStringLiteral("prgQuarneloClientVB"));
}

// Buttons are created hidden and without a command; impostaComando or aggiungiPulsante brings them
// to life later. The event filter is installed before the first button is added, so the bar
// follows its actions from the start.
void frmMain::setToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tlbMain"));
    m_toolbar->setObjectName(QStringLiteral("tlbMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Shown once it has a button to show.
    m_toolbar->installEventFilter(this);
    m_toolbar->setVisible(false);

    // The key serves as object name, icon key and command key at once. The action must be a direct
    // child of the toolbar, since voce and tlbMain_ButtonClick search only there.
    auto pulsante = [this](const QString& chiave, const QString& tooltip) {
        auto* a = new QAction(iconaMenu(chiave), QString(), m_toolbar);
        a->setObjectName(chiave);
        a->setToolTip(tooltip);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, chiave] { tlbMain_ButtonClick(chiave); });
        m_toolbar->addAction(a);
        return a;
    };
    for (const cPulsanteBarra& p : pulsantiBarra()) {
        if (p.sChiave.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* a = pulsante(p.sChiave, p.sTooltip);
        if (p.sChiave == QLatin1String("Movimenti")) {
            // This menu belongs to the window and not to the toolbar, so voce does not find its
            // entries; aggiornaVoce recognises them by their parent. Other methods use the pointer
            // without a test, so the button list has to contain the "Movimenti" key.
            m_menuMovimenti = new QMenu(this);
            m_menuMovimenti->setObjectName(QStringLiteral("mnuTlbMovimenti"));
            a->setMenu(m_menuMovimenti);
            if (auto* b = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(a))) {
                m_btnMovimenti = b;
                // Splits the button in two: the arrow opens the drop-down, while the button itself
                // still runs the "Movimenti" command.
                b->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
    // The counter-sales client, when it is installed beside the back office
    // (looked for once, now).
    if (esisteFile(fileClientVB())) {
        pulsante(QStringLiteral("VenditaBanco"), QStringLiteral("Vendita al Banco"));
        // A failed start is thrown as an error, which tlbMain_ButtonClick catches and reports. The
        // client starts with its own folder as working directory.
        m_comandi.insert(QStringLiteral("VenditaBanco"), [] {
            const QString programma = fileClientVB();
            if (!QProcess::startDetached(programma, {}, GetPathFromFile(programma)))
                throw cErrore(53, QStringLiteral("Impossibile avviare ") + programma, QStringLiteral("frmMain"));
        });
        // The button was created hidden, before its command existed, so its visibility has to be
        // worked out again now.
        aggiornaVoce(voce(QStringLiteral("VenditaBanco")));
    }
}

// Ignores a key that has no command, is listed in m_nascosti or has no button on the bar. Unlike
// esegui, it reports the failure of any command.
void frmMain::tlbMain_ButtonClick(const QString& sKey)
{
    const auto it = m_comandi.constFind(sKey);
    if (it == m_comandi.constEnd() || !it.value() || m_nascosti.contains(sKey)
        || !m_toolbar->findChild<QAction*>(sKey, Qt::FindDirectChildrenOnly))
        return;
    // Runs a copy, so the function stays alive even if the command replaces or removes its own
    // entry in the table.
    const std::function<void()> azione = it.value();
    try {
        azione();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("tlbMain_ButtonClick"));
    }
}

// ---------------------------------------------------------------------------
// Menu bar

QMenu* frmMain::creaMenu(QWidget* padre, const QString& sNome, const QString& sCaption)
{
    // The parent must be the menu bar or a QMenu, because the second branch casts without
    // checking.
    QMenu* m = nullptr;
    if (auto* mb = qobject_cast<QMenuBar*>(padre))
        m = mb->addMenu(sCaption);
    else
        m = static_cast<QMenu*>(padre)->addMenu(sCaption);
    m->setObjectName(sNome);
    // The menu and its action share one name, which is why voce has to skip actions that carry a
    // menu.
    m->menuAction()->setObjectName(sNome);
    m->installEventFilter(this);
    // A new menu has no visible item yet, so this hides it at once; it reappears when its first
    // item becomes visible.
    aggiornaVisibilita(m);
    return m;
}

// The connection holds the name and not the function, so a command can be set, replaced or removed
// later without reconnecting. With prima null the item goes to the end of the menu.
QAction* frmMain::nuovaVoce(QMenu* m, const QString& sNome, const QString& sCaption, QAction* prima)
{
    auto* a = new QAction(sCaption, m);
    a->setObjectName(sNome);
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, sNome] { esegui(sNome); });
    m->insertAction(prima, a);
    return a;
}

// Relies on parents preceding their children in the list: each parent is looked up by name among
// the menus already made, and an item's or a separator's parent is used without a test.
void frmMain::creaBarraMenu()
{
    for (const cVoceMenu& v : vociBarraMenu()) {
        QWidget* padre = v.sPadre.isEmpty() ? static_cast<QWidget*>(menuBar()) : menu(v.sPadre);
        switch (v.tipo) {
        case cVoceMenu::Menu: {
            QMenu* m = creaMenu(padre, v.sNome, v.sCaption);
            if (!v.sIcona.isEmpty())
                m->menuAction()->setIcon(iconaMenu(v.sIcona));
            break;
        }
        case cVoceMenu::Voce: {
            QAction* a = nuovaVoce(static_cast<QMenu*>(padre), v.sNome, v.sCaption, nullptr);
            if (!v.sIcona.isEmpty())
                a->setIcon(iconaMenu(v.sIcona));
            break;
        }
        case cVoceMenu::Separatore: {
            auto* a = new QAction(padre);
            a->setSeparator(true);
            a->setObjectName(v.sNome);
            // addAction is called through QWidget, so the same line serves the menu bar and a
            // menu.
            padre->addAction(a);
            break;
        }
        }
    }
    // The placeholder of the document types is never chosen.
    if (QAction* a = voce(kSegnaposto))
        a->setEnabled(false);

    // "&Finestre": the open child windows, rebuilt as they come and go.
    QMenu* finestre = menu(QStringLiteral("mnuWindow"));
    // Refreshing on opening would not be enough: without entries the menu is hidden and cannot be
    // opened. Window activation and the viewport's child events rebuild it from outside.
    connect(finestre, &QMenu::aboutToShow, this, &frmMain::aggiornaMenuFinestre);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::aggiornaMenuFinestre);
    m_mdi->viewport()->installEventFilter(this);
}

// Searches all levels below the menu bar. The empty name is turned away first, because findChild
// takes a null name to mean any object.
QMenu* frmMain::menu(const QString& sNome) const
{
    if (sNome.isEmpty())
        return nullptr;
    return menuBar()->findChild<QMenu*>(sNome);
}

// Items of the menu bar come before toolbar buttons, so when both share a name the menu item is
// returned. Entries of the toolbar drop-down are not searched.
QAction* frmMain::voce(const QString& sNome) const
{
    if (sNome.isEmpty())
        return nullptr;
    for (QAction* a : menuBar()->findChildren<QAction*>(sNome)) {
        if (!a->menu())
            return a;
    }
    for (QAction* a : m_toolbar->findChildren<QAction*>(sNome, Qt::FindDirectChildrenOnly))
        return a;
    return nullptr;
}

// Looks at the direct actions of one menu, and unlike voce also finds submenus and separators. A
// null result used as the insertion point makes the new action go last.
QAction* frmMain::trovaVoce(QMenu* m, const QString& sNome) const
{
    if (!m || sNome.isEmpty())
        return nullptr;
    for (QAction* a : m->actions()) {
        if (a->objectName() == sNome || (a->menu() && a->menu()->objectName() == sNome))
            return a;
    }
    return nullptr;
}

// An empty function removes the command and thereby hides the item. Returns false, storing
// nothing, when no item or button has that name, so the item has to be created first.
bool frmMain::impostaComando(const QString& sNome, std::function<void()> azione)
{
    QAction* a = voce(sNome);
    if (!a)
        return false;
    if (azione)
        m_comandi.insert(sNome, std::move(azione));
    else
        m_comandi.remove(sNome);
    aggiornaVoce(a);
    // The drop-down's "D_0" entry runs this same command under another name, so it must appear and
    // disappear with it.
    if (sNome == QLatin1String("mnudocumento(1)"))
        aggiornaVoce(m_menuMovimenti->findChild<QAction*>(QStringLiteral("D_0")));
    return true;
}

// Decides visibility by kind, and the order of the tests matters: the placeholder and the document
// entries depend on m_apriDocumento and have no command of their own in the table, so they must be
// sorted out before the general rule at the end. Under that rule a name in m_nascosti stays hidden
// even with a command.
void frmMain::aggiornaVoce(QAction* a)
{
    if (!a)
        return;
    const QString nome = a->objectName();
    bool visibile = false;
    if (nome == kSegnaposto) {
        visibile = bool(m_apriDocumento) && !m_bSegnapostoNascosto;
    } else if (a->parent() == m_menuMovimenti) {
        visibile = nome == QLatin1String("D_0") ? bool(m_comandi.value(QStringLiteral("mnudocumento(1)")))
                                                 : bool(m_apriDocumento);
    } else if (a->data().isValid()) {
        visibile = bool(m_apriDocumento); // an entry of a document type
    } else {
        visibile = bool(m_comandi.value(nome)) && !m_nascosti.contains(nome);
    }
    // A change raises ActionChanged, which makes eventFilter refresh the menu or toolbar holding
    // the action.
    if (a->isVisible() != visibile)
        a->setVisible(visibile);
}

// Common path of the menu items. The function is copied so it survives a change to its own table
// entry, and a failure is dropped silently unless voceSegnalaErrori names the item.
void frmMain::esegui(const QString& sNome)
{
    const std::function<void()> azione = m_comandi.value(sNome);
    if (!azione)
        return;
    try {
        azione();
    } catch (...) {
        if (voceSegnalaErrori(sNome))
            segnalaEccezione(m_sNomeModulo, sNome + QStringLiteral("_Click"));
    }
}

QAction* frmMain::aggiungiVoce(const QString& sMenu, const QString& sNome, const QString& sCaption,
                               std::function<void()> azione, const QString& sPrima)
{
    QMenu* m = menu(sMenu);
    if (!m)
        return nullptr;
    QAction* a = trovaVoce(m, sNome);
    // A submenu of the same name does not count as the item, so a new one is made beside it. An
    // existing item keeps its place and connection and just takes the new caption.
    if (!a || a->menu()) {
        a = nuovaVoce(m, sNome, sCaption, trovaVoce(m, sPrima));
    } else {
        a->setText(sCaption);
    }
    // A missing function is stored as one that does nothing, because an empty one would hide the
    // item. impostaComando treats an empty function the opposite way.
    m_comandi.insert(sNome, azione ? std::move(azione) : std::function<void()>([] {}));
    aggiornaVoce(a);
    return a;
}

QAction* frmMain::aggiungiSeparatore(const QString& sMenu, const QString& sNome, const QString& sPrima)
{
    QMenu* m = menu(sMenu);
    if (!m)
        return nullptr;
    // Asking again for the same separator returns the one already there, so repeated calls add no
    // duplicates.
    if (QAction* esistente = trovaVoce(m, sNome); esistente && esistente->isSeparator())
        return esistente;
    auto* a = new QAction(m);
    a->setSeparator(true);
    a->setObjectName(sNome);
    m->insertAction(trovaVoce(m, sPrima), a);
    return a;
}

// Reuses a button with the same key, keeping its icon when the new one is null. As in
// aggiungiVoce, a missing function becomes an empty action so that the button can show; a key in
// m_nascosti stays hidden all the same.
QAction* frmMain::aggiungiPulsante(const QString& sChiave, const QString& sTooltip, const QIcon& icona,
                                   std::function<void()> azione)
{
    QAction* a = m_toolbar->findChild<QAction*>(sChiave, Qt::FindDirectChildrenOnly);
    if (!a) {
        a = new QAction(icona, QString(), m_toolbar);
        a->setObjectName(sChiave);
        connect(a, &QAction::triggered, this, [this, sChiave] { tlbMain_ButtonClick(sChiave); });
        m_toolbar->addAction(a);
    } else if (!icona.isNull()) {
        a->setIcon(icona);
    }
    a->setToolTip(sTooltip);
    m_comandi.insert(sChiave, azione ? std::move(azione) : std::function<void()>([] {}));
    aggiornaVoce(a);
    return a;
}

// Takes separator, A, separator, separator, B, separator with A and B visible: the first is hidden
// as nothing precedes it, the second waits, the third is hidden because one is waiting, the second
// is shown on reaching B, and the last is hidden after the loop. Each change re-enters through
// eventFilter, so setVisible is called only where the state differs and the recursion comes to
// rest.
void frmMain::aggiornaSeparatori(const QList<QAction*>& azioni)
{
    // A separator shows only with a visible item on each side of it, and
    // only one between two items.
    QAction* inAttesa = nullptr;
    bool primaVisibile = false;
    for (QAction* a : azioni) {
        if (a->isSeparator()) {
            if (inAttesa || !primaVisibile) {
                if (a->isVisible())
                    a->setVisible(false);
            } else {
                inAttesa = a;
            }
            continue;
        }
        if (!a->isVisible())
            continue;
        if (inAttesa) {
            if (!inAttesa->isVisible())
                inAttesa->setVisible(true);
            inAttesa = nullptr;
        }
        primaVisibile = true;
    }
    if (inAttesa && inAttesa->isVisible())
        inAttesa->setVisible(false);
}

// Separators are settled first and do not count as content, so a menu holding nothing else is
// hidden. The upward chain ends at the menu bar, on which no filter is installed.
void frmMain::aggiornaVisibilita(QMenu* m)
{
    aggiornaSeparatori(m->actions());
    bool pieno = false;
    for (QAction* a : m->actions()) {
        if (!a->isSeparator() && a->isVisible()) {
            pieno = true;
            break;
        }
    }
    // Changing the menu's own item tells its parent menu, which then
    // updates itself in turn.
    if (m->menuAction()->isVisible() != pieno)
        m->menuAction()->setVisible(pieno);
}

void frmMain::aggiornaBarra()
{
    aggiornaSeparatori(m_toolbar->actions());
    bool pieno = false;
    for (QAction* a : m_toolbar->actions())
        pieno = pieno || (!a->isSeparator() && a->isVisible());
    // isVisibleTo is used because isVisible is false for every child while the main window itself
    // is not yet shown.
    if (m_toolbar->isVisibleTo(this) != pieno)
        m_toolbar->setVisible(pieno);
}

// Only observes: the events are passed on to the base class in each case.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) {
        if (auto* m = qobject_cast<QMenu*>(watched))
            aggiornaVisibilita(m);
        else if (watched == m_toolbar)
            aggiornaBarra();
    } else if ((t == QEvent::ChildAdded || t == QEvent::ChildRemoved) && watched == m_mdi->viewport()) {
        // A child window came or went: "&Finestre" follows once the change
        // is complete.
        if (!m_bAggiornaFinestre) {
            // Several child events may arrive before the event loop runs again; the flag merges
            // them into one rebuild.
            m_bAggiornaFinestre = true;
            QTimer::singleShot(0, this, [this] {
                m_bAggiornaFinestre = false;
                aggiornaMenuFinestre();
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::aggiornaMenuFinestre()
{
    QMenu* m = menu(QStringLiteral("mnuWindow"));
    if (!m)
        return;
    // actions() returns a copy of the list, so deleting while looping is possible, and a deleted
    // action removes itself from the menu.
    for (QAction* a : m->actions())
        delete a;
    int n = 0;
    QMdiSubWindow* attiva = m_mdi->activeSubWindow();
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        // Hidden windows and empty frames are skipped before counting, so the numbers shown have
        // no gaps.
        if (sub->isHidden() || !sub->widget())
            continue;
        ++n;
        QString titolo = sub->windowTitle();
        // Doubling the "&" shows it literally, so the number stays the only access key.
        titolo.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // The first nine windows get their digit as access key, as in "&3 Title"; from the tenth
        // on the number is plain, as in "10 Title".
        auto* a = new QAction((n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n)) + titolo, m);
        a->setObjectName(QStringLiteral("mnuWindow(%1)").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == attiva);
        // The window may be gone by the time the entry is chosen; the guarded pointer is then null
        // and nothing happens.
        QPointer<QMdiSubWindow> p(sub);
        connect(a, &QAction::triggered, this, [this, p] {
            if (p)
                m_mdi->setActiveSubWindow(p);
        });
        m->addAction(a);
    }
}

// ---------------------------------------------------------------------------
// Document types

void frmMain::impostaApriDocumento(std::function<void(qint32)> apri)
{
    // The opener receives the RID of a document type. The entries are shown or hidden by its
    // presence, so both menus are re-evaluated straight after the change; an empty function hides
    // them.
    m_apriDocumento = std::move(apri);
    if (QMenu* m = menu(QStringLiteral("mnuDocumenti")))
        for (QAction* a : m->actions())
            aggiornaVoce(a);
    for (QAction* a : m_menuMovimenti->actions())
        aggiornaVoce(a);
}

void frmMain::clearMenuDocumenti()
{
    try {
        if (QMenu* m = menu(QStringLiteral("mnuDocumenti"))) {
            const QList<QAction*> azioni = m->actions();
            // With seven actions this deletes 6, 5 and 4 and keeps the fixed items 0 to 3.
            for (qsizetype i = azioni.size() - 1; i >= kPrimoDocumento; --i)
                delete azioni[i];
        }
        // The drop-down has no fixed part, so "D_0" goes too and fillMenuDocumenti has to add it
        // again.
        const QList<QAction*> voci = m_menuMovimenti->actions();
        for (qsizetype i = voci.size() - 1; i >= 0; --i)
            delete voci[i];
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("clearMenuDocumenti"));
    }
}

// Clears before loading, so it can be called again whenever the document types change. In both
// menus the types appear in order of description.
void frmMain::fillMenuDocumenti()
{
    try {
        clearMenuDocumenti();
        QMenu* m = menu(QStringLiteral("mnuDocumenti"));
        auto voceTendina = [this](const QString& chiave, QString testo) {
            // The drop-down shows the description as it is: an "&" there
            // is no access key.
            auto* a = new QAction(testo.replace(QStringLiteral("&"), QStringLiteral("&&")), m_menuMovimenti);
            a->setObjectName(chiave);
            connect(a, &QAction::triggered, this, [this, chiave] { tlbMain_ButtonMenuClick(chiave); });
            m_menuMovimenti->addAction(a);
            aggiornaVoce(a);
        };
        // Added before the query, so this entry is there even if the database cannot be read.
        voceTendina(QStringLiteral("D_0"), QStringLiteral("Seleziona Documento esistente..."));

        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, DESCRIZIONE FROM TipoDocumenti WHERE HIDEMENU IS NULL OR HIDEMENU = 0 "
                           "ORDER BY DESCRIZIONE"),
            m_sNomeModulo + QStringLiteral(".fillMenuDocumenti"));
        // Starts one below the first free position, so the first record gets 4, which matches its
        // index in the menu.
        int i = kPrimoDocumento - 1;
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            ++i;
            const qint32 rid = qint32(rs->integer(QStringLiteral("RID")));
            const QString descrizione = rs->text(QStringLiteral("DESCRIZIONE"));
            auto* a = new QAction(descrizione, m);
            a->setObjectName(nomeElementoDocumento(i));
            // Has to precede aggiornaVoce, which recognises a document type by its having data.
            // mnudocumento_Click later reads the RID back from this text.
            a->setData(QString::number(rid));
            connect(a, &QAction::triggered, this, [this, i] { mnudocumento_Click(i); });
            m->addAction(a);
            aggiornaVoce(a);
            voceTendina(QStringLiteral("D_") + QString::number(rid), descrizione);
        }
        // Once a type has been listed the placeholder is no longer needed; this method does not
        // clear the flag again.
        if (i >= kPrimoDocumento)
            m_bSegnapostoNascosto = true;
        if (QAction* s = voce(kSegnaposto)) {
            s->setEnabled(false);
            aggiornaVoce(s);
        }
        // The recordset is closed while its connection is still open, and the connection is
        // dropped afterwards.
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("fillMenuDocumenti"));
    }
}

void frmMain::mnudocumento_Click(int index)
{
    try {
        if (index == 0) {
            esegui(QStringLiteral("mnudocumento(0)"));
        } else if (index == 1) {
            apriSelezionaDocumento();
        } else if (index >= 3 && m_apriDocumento) {
            QMenu* m = menu(QStringLiteral("mnuDocumenti"));
            // The index is a position in the menu, not a RID: 5 means the second document type,
            // whose RID comes from the action's data. The bounds test covers a menu that has
            // become shorter.
            const QList<QAction*> azioni = m->actions();
            if (index < azioni.size())
                m_apriDocumento(azioni[index]->data().toString().toInt());
        }
    } catch (...) {
    }
}

void frmMain::tlbMain_ButtonMenuClick(const QString& sChiave)
{
    if (!sChiave.startsWith(u'D'))
        return;
    try {
        // Skips the two characters "D_": "D_12" gives 12 and opens that type, while "D_0" or text
        // that is not a number gives 0 and leads to the choice of an existing document.
        const qint32 n = sChiave.mid(2).toInt();
        if (n > 0) {
            if (m_apriDocumento)
                m_apriDocumento(n);
        } else {
            apriSelezionaDocumento();
        }
    } catch (...) {
    }
}

void frmMain::apriSelezionaDocumento()
{
    // Goes through the command table, so nothing happens while no command has been set for that
    // item.
    esegui(QStringLiteral("mnudocumento(1)"));
}

// ---------------------------------------------------------------------------
// Statements

void frmMain::impostaApriEstrattoConto(std::function<void(qint32, qint32)> apri)
{
    // Stored before the commands are assigned. Those commands read the member when they run, and
    // they exist only while it is set, which is why the generic ones call it without a test.
    m_apriEstratto = std::move(apri);
    if (!m_apriEstratto) {
        // An empty command hides the menu items and buttons for statements together with the
        // opener.
        for (const char* n : {"mnuEstrattoClienti", "mnuEstrattoFornitore", "mnuEstrattoGenerico", "EstrattoClienti",
                              "EstrattoFornitori", "Estratto"})
            impostaComando(QString::fromLatin1(n), {});
        return;
    }
    impostaComando(QStringLiteral("mnuEstrattoClienti"), [this] { apriEstrattoCliente(); });
    impostaComando(QStringLiteral("mnuEstrattoFornitore"), [this] { apriEstrattoFornitore(); });
    impostaComando(QStringLiteral("EstrattoClienti"), [this] { apriEstrattoCliente(); });
    impostaComando(QStringLiteral("EstrattoFornitori"), [this] { apriEstrattoFornitore(); });
    // The whole statement window with nothing chosen yet.
    impostaComando(QStringLiteral("mnuEstrattoGenerico"), [this] { m_apriEstratto(-1, -1); });
    impostaComando(QStringLiteral("Estratto"), [this] { m_apriEstratto(-1, -1); });
}

void frmMain::apriEstrattoCliente()
{
    apriEstratto(QStringLiteral("C"), gContoClienti);
}

void frmMain::apriEstrattoFornitore()
{
    apriEstratto(QStringLiteral("F"), gContoFornitori);
}

// The opener takes the account first and the RID of the customer or supplier second, with -1
// standing for none chosen.
void frmMain::apriEstratto(const QString& sTipo, qint32 lConto)
{
    if (!m_apriEstratto)
        return;
    // With this setting on, the search window is skipped and the statement opens on the account
    // alone.
    if (gNoShowCptEstratto != 0) {
        m_apriEstratto(lConto, -1);
        return;
    }
    // sTipo comes from the two callers above, as "C" or "F", and is placed between the text
    // delimiters held in gSQLSeparator.
    const QString sql = QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CITTA, PROVINCIA "
                                       "FROM Anagrafiche WHERE TIPO = ")
                        + gSQLSeparator + sTipo + gSQLSeparator + QStringLiteral(" ORDER BY DENOMINAZIONE");
    qint32 lRid = 0;
    {
        // The inner block destroys the search window before the statement opens. A RID that is not
        // positive counts as no choice, and then nothing opens.
        frmRicerca f(this);
        f.startMe(sql, 0, false, false, 2, QString(), QString(), false);
        lRid = f.RID();
    }
    if (lRid > 0)
        m_apriEstratto(lConto, lRid);
}

// ---------------------------------------------------------------------------
// Reports, export, help

void frmMain::stampaElenco(const QString& sReport, const QString& sCaption, const QString& sRoutine,
                           const QString& sInfo)
{
    try {
        // The preview reads the main database through the report connection.
        auto* f = new frmPreview(m_mdi);
        f->startReport(sReport, QString(), sCaption);
    } catch (...) {
        // Undoes an hourglass that may still be set when the start fails, so the message appears
        // with the normal pointer; with no override cursor set the call does nothing.
        QApplication::restoreOverrideCursor();
        segnalaEccezione(m_sNomeModulo, sRoutine, sInfo);
    }
}

void frmMain::esportaClienti()
{
    esporta(QStringLiteral("C"), QStringLiteral("Err_esportaClienti"));
}

void frmMain::esportaFornitori()
{
    esporta(QStringLiteral("F"), QStringLiteral("Err_esportaFornitori"));
}

void frmMain::esporta(const QString& sTipo, const QString& sRoutine)
{
    try {
        const QString file = showFileDialog(false, QStringLiteral("File CSV standard (*.csv)|*.csv"), true);
        // An empty name means the dialog was cancelled, so the export ends without a message.
        if (file.isEmpty())
            return;
        if (fileExist(file)
            && MsgBox(QStringLiteral("File già esistente. Sovrascrivere?"), MsgButtons::YesNo, MsgIcon::Question)
                == MsgResult::No)
            return;
        bool completata = false;
        {
            // The block ends the hourglass before the closing message appears. If the export
            // throws, unwinding restores the pointer before the error is reported.
            cClessidra clessidra;
            completata = esportaAnagrafiche(sTipo, file, m_sNomeModulo);
        }
        // A query that failed has been reported by the database object; the
        // file the user chose is then left as it was.
        if (completata)
            msgInformazione(QStringLiteral("Esportazione Completata."));
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, sRoutine);
    }
}

QString frmMain::fileGuida()
{
    return cPaths::join(cPaths::programFolder(), QStringLiteral("Quarnelo.html"));
}

// For "cerca" the address is the local file followed by "#cerca". The same message covers a
// missing file and a system that cannot open it.
void frmMain::apriGuida(const QString& sAncora)
{
    const QString file = fileGuida();
    bool aperta = false;
    if (QFileInfo(file).isFile()) {
        QUrl url = QUrl::fromLocalFile(file);
        if (!sAncora.isEmpty())
            url.setFragment(sAncora);
        aperta = QDesktopServices::openUrl(url);
    }
    if (!aperta)
        MsgBox(QStringLiteral("Guida non disponibile!"), MsgButtons::Ok, MsgIcon::Critical);
}

// ---------------------------------------------------------------------------
// Commands of the windows opened from here. A window that fails to open is
// ignored: no message.

void frmMain::optServer_Click()
{
    try {
        // The dialog lives on the stack, so it is destroyed on leaving the block, also when
        // startMe throws.
        frmOptionServer f(this);
        f.startMe(false, this);
    } catch (...) {
    }
}

void frmMain::mnuCambiaPW_Click()
{
    try {
        frmCambiaPW f(this);
        f.exec();
    } catch (...) {
    }
}

void frmMain::mnuInfo_Click()
{
    try {
        frmInformazioni f(this);
        f.exec();
    } catch (...) {
    }
}

void frmMain::mnuCheckUpgrade_Click()
{
    // Has no handler of its own: the command runs through esegui, which catches whatever is thrown
    // here.
    verificaAggiornamenti(this);
}
