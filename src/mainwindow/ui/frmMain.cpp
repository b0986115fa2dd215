#include "frmMain.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "platform/cMessages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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

    auto* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* esci = mnuFile->addAction(QStringLiteral("&Esci"));
    esci->setObjectName(QStringLiteral("mnuEsci"));
    connect(esci, &QAction::triggered, this, &QWidget::close);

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
