#include "frmMain.h"

#include "bVociMenu.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/ui/bStampa.h"
#include "platform/cMessages.h"
#include "startup/ui/bAggiornamentiUi.h"
#include "startup/ui/frmCambiaPW.h"
#include "startup/ui/frmInformazioni.h"
#include "startup/ui/frmOptionServer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

frmMain* gFrmMain = nullptr;

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(programTitle());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdi);

    m_toolbar = addToolBar(QStringLiteral("tlbMain"));
    m_toolbar->setObjectName(QStringLiteral("tlbMain"));
    m_toolbar->setMovable(false);
    // Shown once a window puts a button on it.
    m_toolbar->installEventFilter(this);
    m_toolbar->setVisible(false);

    creaBarraMenu();

    statusBar()->setObjectName(QStringLiteral("stbMain"));
    m_pnlServer = new QLabel(this);
    m_pnlServer->setObjectName(QStringLiteral("pnlServer"));
    statusBar()->addPermanentWidget(m_pnlServer, 1);
    aggiornaStatoServer();

    // From now on errors reach the log through this window's handler.
    gUsaEvtErrore = true;
    if (!gCError)
        gCError = std::make_unique<cError>();
    connect(gCError.get(), &cError::evtErrore, this, &frmMain::m_CErr_evtErrore);
    gFrmMain = this;
    // Prints of the back office are hosted by this window.
    gFormReport = this;
    aggiungiVociMenu(this);
}

frmMain::~frmMain()
{
    if (gFrmMain == this)
        gFrmMain = nullptr;
}

QStatusBar* frmMain::stbMain() const
{
    return statusBar();
}

void frmMain::aggiornaStatoServer()
{
    m_pnlServer->setText(gDescrizioneServer);
    m_pnlServer->setToolTip(gDescrizioneServer);
}

void frmMain::mostraFiglia(QWidget* w)
{
    QMdiSubWindow* sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void frmMain::m_CErr_evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced,
                               bool bCanContinue)
{
    logErrore(sModulo, sRoutine, sAdvanced, bCanContinue);
}

void frmMain::closeEvent(QCloseEvent* e)
{
    if (!gErroreInCorso && !msgDomanda(QStringLiteral("Terminare l'esecuzione del programma?"))) {
        e->ignore();
        return;
    }
    m_mdi->closeAllSubWindows();
    if (gCError)
        QObject::disconnect(gCError.get(), nullptr, this, nullptr);
    gUsaEvtErrore = false;
    rilasciaOggettiGlobali();
    if (gFrmMain == this)
        gFrmMain = nullptr;
    e->accept();
}

// ---------------------------------------------------------------------------
// Menu bar and toolbar

QMenu* frmMain::creaMenu(QWidget* padre, const QString& sNome, const QString& sCaption)
{
    QMenu* m = nullptr;
    if (auto* mb = qobject_cast<QMenuBar*>(padre))
        m = mb->addMenu(sCaption);
    else
        m = static_cast<QMenu*>(padre)->addMenu(sCaption);
    m->setObjectName(sNome);
    m->menuAction()->setObjectName(sNome);
    m->installEventFilter(this);
    aggiornaVisibilita(m);
    return m;
}

void frmMain::creaBarraMenu()
{
    QMenuBar* mb = menuBar();
    creaMenu(mb, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    QMenu* tabelle = creaMenu(mb, QStringLiteral("mnuTabelle"), QStringLiteral("&Tabelle"));
    creaMenu(tabelle, QStringLiteral("mnuAltreTab"), QStringLiteral("A&ltre Tabelle"));
    creaMenu(mb, QStringLiteral("mnuContabilita"), QStringLiteral("&Contabilità"));
    creaMenu(mb, QStringLiteral("mnuRiepiloghi"), QStringLiteral("&Riepiloghi"));
    creaMenu(mb, QStringLiteral("mnuStrumenti"), QStringLiteral("&Strumenti"));
    creaMenu(mb, QStringLiteral("mnuWindow"), QStringLiteral("&Finestre"));
    creaMenu(mb, QStringLiteral("mnuGuida"), QStringLiteral("?"));

    aggiungiVoce(QStringLiteral("mnuFile"), QStringLiteral("mnuEsci"), QStringLiteral("&Esci"), [this] { close(); });

    aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("optServer"), QStringLiteral("Opzioni Server"),
                 [this] { optServer_Click(); });
    aggiungiSeparatore(QStringLiteral("mnuStrumenti"), QStringLiteral("sepStrumenti1"));
    aggiungiSeparatore(QStringLiteral("mnuStrumenti"), QStringLiteral("sepStrumenti2"));
    aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuCambiaPW"), QStringLiteral("Cambia &Password"),
                 [this] { mnuCambiaPW_Click(); });

    aggiungiSeparatore(QStringLiteral("mnuGuida"), QStringLiteral("sepGuida"));
    aggiungiVoce(QStringLiteral("mnuGuida"), QStringLiteral("mnuInfo"), QStringLiteral("Informazioni su..."),
                 [this] { mnuInfo_Click(); });
    aggiungiVoce(QStringLiteral("mnuGuida"), QStringLiteral("mnuCheckUpgrade"),
                 QStringLiteral("&Verifica aggiornamenti"), [this] { mnuCheckUpgrade_Click(); });
}

QMenu* frmMain::menu(const QString& sNome) const
{
    return menuBar()->findChild<QMenu*>(sNome);
}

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

QAction* frmMain::aggiungiVoce(const QString& sMenu, const QString& sNome, const QString& sCaption,
                               std::function<void()> azione, const QString& sPrima)
{
    QMenu* m = menu(sMenu);
    if (!m)
        return nullptr;
    auto* a = new QAction(sCaption, m);
    a->setObjectName(sNome);
    if (azione)
        connect(a, &QAction::triggered, this, [azione = std::move(azione)] { azione(); });
    m->insertAction(trovaVoce(m, sPrima), a);
    return a;
}

QAction* frmMain::aggiungiSeparatore(const QString& sMenu, const QString& sNome, const QString& sPrima)
{
    QMenu* m = menu(sMenu);
    if (!m)
        return nullptr;
    auto* a = new QAction(m);
    a->setSeparator(true);
    a->setObjectName(sNome);
    m->insertAction(trovaVoce(m, sPrima), a);
    return a;
}

QAction* frmMain::aggiungiPulsante(const QString& sChiave, const QString& sTooltip, const QIcon& icona,
                                   std::function<void()> azione)
{
    QAction* a = m_toolbar->addAction(icona, QString());
    a->setObjectName(sChiave);
    a->setToolTip(sTooltip);
    if (azione)
        connect(a, &QAction::triggered, this, [azione = std::move(azione)] { azione(); });
    return a;
}

void frmMain::aggiornaVisibilita(QMenu* m)
{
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

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) {
        if (auto* m = qobject_cast<QMenu*>(watched)) {
            aggiornaVisibilita(m);
        } else if (watched == m_toolbar) {
            bool pieno = false;
            for (QAction* a : m_toolbar->actions())
                pieno = pieno || (!a->isSeparator() && a->isVisible());
            if (m_toolbar->isVisibleTo(this) != pieno)
                m_toolbar->setVisible(pieno);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Commands of the windows opened from here. A window that fails to open is
// ignored: no message.

void frmMain::optServer_Click()
{
    try {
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
    try {
        verificaAggiornamenti(this);
    } catch (...) {
    }
}
