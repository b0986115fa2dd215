#pragma once
// The counter-sales client's start-up and shutdown, and its bill windows.
//
// Main: one instance per user (a later start makes the running till show
// its bill and ends, reading and writing nothing), the settings, the
// please-wait window, a silent connection test (on failure the options
// window, the settings read again and a second, reported attempt), the
// company options, the first bill window, the register link. Then the
// till lives in its bill windows, up to four, held in gConti; closing the
// last one ends the program through chiudiApplicazione.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

namespace client {

// What every bill window offers the start-up: starting it on its bill.
// A bill window keeps the customer code in the line edit "txtCodCliente"
// (with its key in the "Tag") and the customer's name in the label
// "lblDescCliente".
class cFinestraConto : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // iConto: the bill index 0-3; a negative lProg starts a new sale;
    // lRIDMovim above 0 loads that sale; lIDPagamentoSelezionato above 0
    // takes the place of the counter-sale payment causal.
    virtual void startMe(qint16 iConto, qint32 lProg = -1, qint32 lSottoProg = -1, qint32 lRIDMovim = -1,
                         qint32 lIDPagamentoSelezionato = -1) = 0;
};

// The open bill windows, by bill index; an empty slot is a bill not open.
extern std::array<QPointer<cFinestraConto>, 4> gConti;

// How a bill window is made: the program sets it once at start (the sale
// screen), before Main.
void setCreaConto(std::function<cFinestraConto*()> crea);

// Opens the bill iConto (0-3) when it is not open, and starts it; with
// bReset its customer code and name are emptied and the customer code
// takes the focus. An open bill is only brought to the front.
void getConto(qint16 iConto, bool bReset);
// Empties the slot of a bill window that is closing; true when no bill is
// left open.
bool rilasciaConto(const cFinestraConto* w);
// Releases the program-wide objects and ends the program.
void chiudiApplicazione();
// Starts the link to the cash register when a register model is set.
void setRegCassa();

enum class EsitoAvvioClient {
    Avviato,            // bill 1 is shown: run the event loop
    AltraIstanza,       // another till runs and was asked to show itself
    ConnessioneFallita, // no database: the program ends
    Interrotto          // start-up stopped on an error: the program ends
};

// Shows the till's options window (frmOpzioni) modally over parent; what
// it changes is in the settings store and the program-wide values once it
// returns. The start-up shows it after a failed connection, a bill window
// with Ctrl+F11.
void mostraOpzioni(QWidget* parent = nullptr);

struct cAvvioClient {
    // Name of the single-instance socket; empty: one per user and program.
    QString nomeIstanza;
    // The options window, shown modally after a failed connection; with
    // none, the second attempt follows at once.
    std::function<void()> mostraOpzioni = [] { client::mostraOpzioni(); };
};

EsitoAvvioClient Main(const cAvvioClient& avvio = {});

// The till's options window, modal (Ctrl+F11 in a bill): the one Main was
// given. Tests and Main set it; without one nothing opens.
void setMostraOpzioni(std::function<void()> f);
void mostraOpzioniClient();

// The please-wait window while the start-up shows it, or none.
class frmInfo;
frmInfo* infoAvvio();
// Drops what the start-up keeps for the life of the program (the
// single-instance listener) and empties gConti. Tests call it between runs.
void rilasciaAvvioClient();

}
