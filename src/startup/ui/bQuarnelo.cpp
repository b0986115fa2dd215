#include "bQuarnelo.h"

#include "bAggiornamentiUi.h"
#include "frmOptionServer.h"
#include "frmPw.h"
#include "frmSplash.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "platform/ui/cIstanzaSingola.h"
#include "startup/bImpostazioniServer.h"
#include "startup/bPassword.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
QPointer<cIstanzaSingola>& istanzaRef()
{
    static QPointer<cIstanzaSingola> p;
    return p;
}
QPointer<frmSplash>& splashRef()
{
    static QPointer<frmSplash> p;
    return p;
}
QPointer<QWidget>& principaleRef()
{
    static QPointer<QWidget> p;
    return p;
}

// A later start asked this one to show itself: the main window in front,
// in the state the user left it (a minimised one restored as it was);
// before it exists, the dialog the user has to answer.
void mostraIstanza()
{
    QWidget* w = principaleRef();
    if (w) {
        ShowWindow(w);
        return;
    }
    if (QWidget* m = QApplication::activeModalWidget())
        ShowWindow(m);
}

void attendi(int ms)
{
    if (ms <= 0)
        return;
    // The splash keeps painting while the start-up waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void splashInfo(const QString& s)
{
    if (frmSplash* f = splashRef())
        f->addInfo(s);
}

void mostraSplash(const QString& s)
{
    if (!splashRef())
        splashRef() = new frmSplash;
    splashRef()->show();
    splashRef()->addInfo(s);
}

void nascondiSplash()
{
    if (frmSplash* f = splashRef())
        f->hide();
}

// Connects with the current settings and the given silence.
bool connetti(bool bSilent)
{
    splashInfo(QStringLiteral("Connessione al DB ") + QStringLiteral("..."));
    return ado().Connect(QStringLiteral("N/D"), 60, false, bSilent);
}
}

frmSplash* splashAvvio()
{
    return splashRef();
}

void rilasciaAvvio()
{
    delete istanzaRef().data();
    istanzaRef() = nullptr;
    delete splashRef().data();
    splashRef() = nullptr;
    principaleRef() = nullptr;
}

EsitoAvvio Main(const cAvvio& avvio)
{
    gNomeModulo = QStringLiteral("bQuarnelo");

    // One instance per user: a later start hands over to the running one.
    {
        const QString nome = avvio.nomeIstanza.isEmpty() ? cIstanzaSingola::nomePredefinito(kAppBackOffice)
                                                         : avvio.nomeIstanza;
        if (!istanzaRef()) {
            auto* istanza = new cIstanzaSingola(nome, qApp);
            if (!istanza->primaIstanza()) {
                delete istanza;
                return EsitoAvvio::AltraIstanza;
            }
            QObject::connect(istanza, &cIstanzaSingola::evtMostra, qApp, &mostraIstanza);
            istanzaRef() = istanza;
        }
    }

    mostraSplash(QStringLiteral("Inizializzazione in corso..."));
    splashInfo(QStringLiteral("Lettura informazioni..."));
    gSQLSeparator = ado().getSQLSeparator();
    leggiImpostazioniServer(cPaths::programFolder());
    // Written at every start, also when the start then ends at the login.
    cSettings::SaveSetting(kAppBackOffice, QString(), QStringLiteral("ver"), getVersion());
    cSettings::SaveSetting(kAppBackOffice, QString(), QStringLiteral("path"), cPaths::programFolder());

    if (!connetti(true)) {
        // No message the first time: the user sets the server up.
        nascondiSplash();
        {
            frmOptionServer f;
            // The user sees what went wrong, password masked.
            f.setErroreConnessione(testoErroreConnessione());
            f.startMe(true, nullptr);
        }
        leggiImpostazioniServer(cPaths::programFolder());
        if (!connetti(false)) {
            // The error window has shown what went wrong (password masked).
            msgErrore(QStringLiteral("Impossibile connettere il DataBase!"));
            rilasciaAvvio();
            return EsitoAvvio::ConnessioneFallita;
        }
    }
    // The connection was only a test.
    ado().disconnect();
    attendi(avvio.attesaMs);
    nascondiSplash();

    avvisoAggiornamento();

    for (;;) {
        QString sPassword;
        bool bCancel = false;
        bool bOptChanged = false;
        {
            frmPw f;
            f.exec();
            sPassword = f.sPassword;
            bCancel = f.bCancel;
            bOptChanged = f.bOptChanged;
        }
        if (bCancel) {
            rilasciaAvvio();
            return EsitoAvvio::Annullato;
        }
        // The server may have changed: the check and everything after it
        // use the database now configured.
        if (bOptChanged)
            leggiImpostazioniServer(cPaths::programFolder());
        if (controllaPasswordAmministratore(sPassword))
            break;
        MsgBox(QStringLiteral("Password non corretta.\nAccesso negato!"), MsgButtons::Ok, MsgIcon::Critical,
               kAppBackOffice);
    }

    mostraSplash(QStringLiteral("Lettura informazioni..."));
    caricaOpzioni();

    if (avvio.creaFinestraPrincipale) {
        QWidget* w = avvio.creaFinestraPrincipale();
        principaleRef() = w;
        if (w)
            w->showMaximized();
    }

    splashInfo(QStringLiteral("Connessione avvenuta."));
    if (frmSplash* f = splashRef()) {
        f->raise();
        f->closeIt();
    }
    return EsitoAvvio::Avviato;
}
