#include "bAvvioClient.h"

#include "client/startup/bQuarneloClientVB.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "frmInfo.h"
#include "frmOpzioni.h"
#include "frmRegCassa.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/ui/cIstanzaSingola.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace client {

std::array<QPointer<cFinestraConto>, 4> gConti;

namespace {

std::function<cFinestraConto*()>& creaContoRef()
{
    static std::function<cFinestraConto*()> f;
    return f;
}
QPointer<cIstanzaSingola>& istanzaRef()
{
    static QPointer<cIstanzaSingola> p;
    return p;
}
QPointer<frmInfo>& infoRef()
{
    static QPointer<frmInfo> p;
    return p;
}

// A later start asked this till to show itself: its first open bill,
// maximised and in front; before any bill exists, the window the cashier
// has to answer.
void mostraIstanza()
{
    for (const auto& c : gConti) {
        if (c) {
            c->showMaximized();
            ShowWindow(c);
            return;
        }
    }
    if (QWidget* m = QApplication::activeModalWidget())
        ShowWindow(m);
}

void mostraInfo(const QString& s)
{
    if (!infoRef())
        infoRef() = new frmInfo;
    infoRef()->startMe(s);
}

void nascondiInfo()
{
    if (frmInfo* f = infoRef())
        f->hide();
}

void chiudiInfo()
{
    delete infoRef().data();
    infoRef() = nullptr;
}

bool connetti(bool bSilent)
{
    return ado().Connect(QStringLiteral("N/D"), 60, false, bSilent);
}

} // namespace

void mostraOpzioni(QWidget* parent)
{
    try {
        frmOpzioni f(parent);
        f.exec();
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("mostraOpzioni"));
    }
}

static std::function<void()>& mostraOpzioniRef()
{
    static std::function<void()> f;
    return f;
}

void setMostraOpzioni(std::function<void()> f)
{
    mostraOpzioniRef() = std::move(f);
}

void mostraOpzioniClient()
{
    if (mostraOpzioniRef())
        mostraOpzioniRef()();
}

void setCreaConto(std::function<cFinestraConto*()> crea)
{
    creaContoRef() = std::move(crea);
}

void getConto(qint16 iConto, bool bReset)
{
    try {
        if (iConto < 0 || iConto > 3)
            throw cErrore(9, QStringLiteral("Indice non incluso nell'intervallo"), programTitle());
        cFinestraConto* w = gConti[size_t(iConto)];
        if (w) {
            ShowWindow(w);
            return;
        }
        if (!creaContoRef())
            throw cErrore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                          programTitle());
        w = creaContoRef()();
        w->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(iConto)] = w;
        w->startMe(iConto);
        // startMe may have closed the window (no operator given).
        if (bReset && gConti[size_t(iConto)]) {
            if (auto* txt = w->findChild<QLineEdit*>(QStringLiteral("txtCodCliente"))) {
                txt->clear();
                setTag(txt, QStringLiteral("-1"));
                txt->setFocus();
            }
            if (auto* lbl = w->findChild<QLabel*>(QStringLiteral("lblDescCliente")))
                lbl->clear();
        }
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getConto"));
    }
}

bool rilasciaConto(const cFinestraConto* w)
{
    bool restano = false;
    for (auto& c : gConti) {
        if (c == w)
            c = nullptr;
        else if (c)
            restano = true;
    }
    return !restano;
}

void chiudiApplicazione()
{
    // The register link first: the frames still queued go out and "OFF"
    // reaches the driver before anything is released.
    chiudiRegCassa();
    rilasciaOggettiGlobali();
    terminaProgramma();
}

void setRegCassa()
{
    try {
        if (gRegCassa.isEmpty())
            return;
        cImpostazioniRegCassa imp;
        imp.sModello = gRegCassa;
        imp.iPorta = gTCPPort;
        // One answer for the whole client to every error of the link.
        const bool bNuovo = !esisteRegCassa();
        frmRegCassa* f = avviaRegCassa(imp);
        if (f && bNuovo)
            QObject::connect(f, &frmRegCassa::evtError, f,
                             [](int n, const QString& d) { rispondiErroreRegCassa(n, d); });
    } catch (...) {
        segnalaEccezione(QStringLiteral("bMain"), QStringLiteral("setRegCassa"));
    }
}

frmInfo* infoAvvio()
{
    return infoRef();
}

void rilasciaAvvioClient()
{
    delete istanzaRef().data();
    istanzaRef() = nullptr;
    chiudiInfo();
    for (auto& c : gConti) {
        delete c.data();
        c = nullptr;
    }
}

EsitoAvvioClient Main(const cAvvioClient& avvio)
{
    // The help is the back office's.
    gHelpFile = cPaths::join(cartellaBackOffice(), QStringLiteral("Quarnelo.chm"));
    gUsaEvtErrore = false;
    // The bills open the same options window (Ctrl+F11).
    if (avvio.mostraOpzioni)
        setMostraOpzioni(avvio.mostraOpzioni);

    // One till per user: a later start hands over to the running one before
    // anything is read or written.
    if (!istanzaRef()) {
        const QString nome =
            avvio.nomeIstanza.isEmpty() ? cIstanzaSingola::nomePredefinito(kAppClient) : avvio.nomeIstanza;
        auto* istanza = new cIstanzaSingola(nome, qApp);
        if (!istanza->primaIstanza()) {
            delete istanza;
            return EsitoAvvioClient::AltraIstanza;
        }
        QObject::connect(istanza, &cIstanzaSingola::evtMostra, qApp, &mostraIstanza);
        istanzaRef() = istanza;
    }

    try {
        gNomeModulo = kNomeModuloClient;
        gSQLSeparator = ado().getSQLSeparator();
        getImpostazioniClient();
        mostraInfo(QStringLiteral("Connessione al Server in corso..."));
        if (!connetti(true)) {
            // No message the first time: the cashier may set the till up.
            nascondiInfo();
            if (avvio.mostraOpzioni)
                avvio.mostraOpzioni();
            mostraInfo(QStringLiteral("Connessione al Server in corso..."));
            // The back office may have changed the server meanwhile.
            getImpostazioniClient();
            if (!connetti(false)) {
                chiudiInfo();
                return EsitoAvvioClient::ConnessioneFallita;
            }
        }
        // The connection was only a test.
        ado().disconnect();
        getAllOpzioni();
        getConto(0, false);
        // A start-up that could not open its first bill ends: a till
        // without a bill window could not even be closed.
        if (!gConti[0]) {
            chiudiInfo();
            return EsitoAvvioClient::Interrotto;
        }
        setRegCassa();
        chiudiInfo();
        // Told over the first bill, once per start: a setting the till
        // lacks would otherwise show only as a save that is refused.
        if (const QString s = messaggioImpostazioniVendita(); !s.isEmpty())
            MsgBox(s, MsgButtons::Ok, MsgIcon::Exclamation);
        if (const QString s = messaggioIdentificativoCassa(); !s.isEmpty())
            MsgBox(s, MsgButtons::Ok, MsgIcon::Information);
        return EsitoAvvioClient::Avviato;
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("Main"), QString());
    }
    // The cashier chose to go on past the error: there is nothing to go on
    // with, the program ends.
    chiudiInfo();
    for (auto& c : gConti) {
        delete c.data();
        c = nullptr;
    }
    return EsitoAvvioClient::Interrotto;
}

}
