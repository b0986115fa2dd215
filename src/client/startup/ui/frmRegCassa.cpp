/*
 * Keeps one cash-register link alive for the client and puts a small control window in front of
 * it. The buttons call the link's slots, and the link's signals come back to update the buttons
 * and the log or are passed on to whoever listens to the window. The free functions manage the
 * single instance: regCassa creates it, avviaRegCassa configures and starts it, chiudiRegCassa
 * closes and deletes it. Indicators register with seguiRegCassa and are called on each state
 * change; they then read the state through statoRegCassa, which does not create the window.
 */
#include "frmRegCassa.h"

#include "frmBuffer.h"
#include "frmErrRegCassa.h"

#include "client/startup/bScontrino.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace client {

namespace {
const QString kCaption = QStringLiteral("Interfaccia Registratore di Cassa:");
QPointer<frmRegCassa> g_regCassa;

// A callback with the object it works for; once that object is destroyed the pointer is null and
// the entry is dropped at the next notification.
struct Seguace {
    QPointer<QObject> contesto;
    std::function<void()> aggiorna;
};
QList<Seguace>& seguaci()
{
    static QList<Seguace> s;
    return s;
}

void avvisaSeguaci()
{
    // The loop runs over a copy because a callback may register another follower and so change the
    // list. The context is tested again before each call, since an earlier callback may have
    // destroyed it.
    QList<Seguace>& s = seguaci();
    s.removeIf([](const Seguace& x) { return x.contesto.isNull(); });
    const QList<Seguace> copia = s;
    for (const Seguace& x : copia)
        if (x.contesto)
            x.aggiorna();
}
}

frmRegCassa::frmRegCassa(QWidget* parent) : QWidget(parent, Qt::Window), m_link(new cRegCassa(this))
{
    setObjectName(QStringLiteral("frmRegCassa"));
    setWindowTitle(kCaption);

    cmdConnect = new QPushButton(QStringLiteral("Connetti"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    // The two toggles are drawn as buttons that stay pressed.
    chkConnessione = new QPushButton(QStringLiteral("Attiva"), this);
    chkConnessione->setCheckable(true);
    chkConnessione->setObjectName(QStringLiteral("chkConnessione"));
    Command1 = new QPushButton(QStringLiteral("Buffer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    chkMonitor = new QPushButton(QStringLiteral("Monitor"), this);
    chkMonitor->setCheckable(true);
    chkMonitor->setObjectName(QStringLiteral("chkMonitor"));
    cmdHide = new QPushButton(QStringLiteral("Nascondi"), this);
    cmdHide->setObjectName(QStringLiteral("cmdHide"));
    Label1 = new QLabel(QStringLiteral("Messaggi:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtMonitor = new QPlainTextEdit(this);
    txtMonitor->setObjectName(QStringLiteral("txtMonitor"));
    txtMonitor->setReadOnly(true);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(9);
    txtMonitor->setFont(f);

    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(cmdConnect);
    bottoni->addWidget(chkConnessione);
    bottoni->addWidget(chkMonitor);
    bottoni->addStretch();
    bottoni->addWidget(Command1);
    bottoni->addWidget(cmdHide);
    auto* l = new QVBoxLayout(this);
    l->addLayout(bottoni);
    l->addWidget(Label1);
    l->addWidget(txtMonitor, 1);
    resize(600, 380);

    connect(cmdConnect, &QPushButton::clicked, m_link, &cRegCassa::connetti);
    connect(chkConnessione, &QPushButton::toggled, m_link, &cRegCassa::setAttiva);
    connect(chkMonitor, &QPushButton::toggled, m_link, &cRegCassa::setMonitor);
    connect(cmdHide, &QPushButton::clicked, this, &QWidget::hide);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The viewer deletes itself when closed, which empties the QPointer, so the next click
        // builds a new one; while it is open the same viewer is filled again.
        if (!m_viewer)
            m_viewer = new frmBuffer(this);
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        m_viewer->setWindowFlag(Qt::Window);
        m_viewer->startMe(m_link->Buffer(), 0);
    });

    connect(m_link, &cRegCassa::evtAttiva, chkConnessione, [this](bool b) {
        // Without the blocker, setChecked would emit toggled and send the state the link has just
        // reported back into setAttiva.
        const QSignalBlocker sb(chkConnessione);
        chkConnessione->setChecked(b);
    });
    connect(m_link, &cRegCassa::evtLog, txtMonitor, [this](const QString& riga) {
        txtMonitor->appendPlainText(riga);
        txtMonitor->verticalScrollBar()->setValue(txtMonitor->verticalScrollBar()->maximum());
    });
    connect(m_link, &cRegCassa::evtStart, this, [this] {
        // The connect button is of use only while there is no connection, so it is hidden before
        // the start is passed on and shown again at the stop.
        cmdConnect->hide();
        Q_EMIT evtStart();
    });
    connect(m_link, &cRegCassa::evtStop, this, [this] {
        cmdConnect->show();
        Q_EMIT evtStop();
    });
    connect(m_link, &cRegCassa::evtError, this, &frmRegCassa::evtError);
}

void frmRegCassa::startMe()
{
    m_link->startMe();
    setWindowTitle(kCaption + QStringLiteral(" ") + m_link->impostazioni().sModello);
    hide();
}

bool frmRegCassa::disconnect()
{
    return m_link->chiudi();
}

QString frmRegCassa::testoMonitor() const
{
    return txtMonitor->toPlainText();
}

frmRegCassa* regCassa()
{
    // The pointer is set before the followers are called, so a callback that asks for the window
    // or its state finds this one. The window has no parent: chiudiRegCassa has to delete it.
    if (!g_regCassa) {
        g_regCassa = new frmRegCassa;
        QObject::connect(&g_regCassa->link(), &cRegCassa::evtStato, g_regCassa, [] { avvisaSeguaci(); });
        // Gone (the client's close): every indicator shows no link.
        QObject::connect(g_regCassa, &QObject::destroyed, [] { QTimer::singleShot(0, [] { avvisaSeguaci(); }); });
        avvisaSeguaci();
    }
    return g_regCassa;
}

StatoRegCassa statoRegCassa()
{
    // The connection is tested first, so an inactive link without a connection reads as
    // NonCollegato and not as Disattivato.
    if (!g_regCassa || !g_regCassa->statoConnessione())
        return StatoRegCassa::NonCollegato;
    return g_regCassa->link().attiva() ? StatoRegCassa::Collegato : StatoRegCassa::Disattivato;
}

void seguiRegCassa(QObject* contesto, const std::function<void()>& aggiorna)
{
    // Nothing is called at registration; the first call comes with the next change, so a caller
    // draws its initial state itself. Registering twice gives two calls.
    seguaci() << Seguace{contesto, aggiorna};
}

bool esisteRegCassa()
{
    return !g_regCassa.isNull();
}

frmRegCassa* avviaRegCassa(const cImpostazioniRegCassa& imp)
{
    if (imp.sModello.isEmpty())
        return nullptr;
    frmRegCassa* f = regCassa();
    // The settings go in before the start, which also takes the model for the caption from them.
    f->setImpostazioni(imp);
    f->startMe();
    return f;
}

void chiudiRegCassa()
{
    if (!g_regCassa)
        return;
    bool completo = true;
    QStringList vendite, parziali;
    try {
        // The lists of unsent and partly sent sales belong to the link, so they are copied out
        // before the window is deleted. After an exception the close counts as complete: no
        // warning appears, and the deletion still takes place.
        completo = g_regCassa->disconnect();
        vendite = g_regCassa->link().venditeInCoda();
        parziali = g_regCassa->link().venditeParziali();
    } catch (...) {
        completo = true;
    }
    delete g_regCassa.data();
    if (!completo)
        msgAttenzione(messaggioScontriniNonInviati(vendite, causaScontrinoChiusura(), parziali));
}

void rispondiErroreRegCassa(int ErrNumber, const QString& ErrDescriptio)
{
    if (!g_regCassa)
        return;
    rispondiErroreRegCassa(g_regCassa->link(), ErrNumber, ErrDescriptio,
                           [](const QString& sMessaggio, const QString& sBuffer) {
                               // The link window is normally hidden, so the dialog is attached to
                               // the window the cashier is working in.
                               frmErrRegCassa dlg(QApplication::activeWindow());
                               dlg.startMe(sMessaggio, sBuffer);
                               return dlg.Azione;
                           });
}

}
