#pragma once
// The cash-register link window: one for the whole client, normally
// hidden. It holds the link (cRegCassa) and shows its connect button, the
// toggles "Attiva" and "Monitor", the log and the buffer viewer. The sale
// windows call the link through the members below.

#include "client/startup/cRegCassa.h"
#include "frmBuffer.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace client {

class frmBuffer;

class frmRegCassa : public QWidget
{
    Q_OBJECT
public:
    explicit frmRegCassa(QWidget* parent = nullptr);

    cRegCassa& link() { return *m_link; }
    void setImpostazioni(const cImpostazioniRegCassa& imp) { m_link->setImpostazioni(imp); }

    bool statoConnessione() const { return m_link->statoConnessione(); }
    QString Buffer() const { return m_link->Buffer(); }
    // Starts the driver and connects; sets the caption and hides the window.
    void startMe();
    bool sendData(const QString& sCommandData, const QString& sVendita = QString())
    {
        return m_link->sendData(sCommandData, sVendita);
    }
    // The orderly close ("OFF" after the frames still queued); true when
    // nothing was left unsent.
    bool disconnect();
    QString getCKS(const QString& sMsg) const { return client::getCKS(sMsg); }
    void interrompi() { m_link->interrompi(); }
    void retry() { m_link->retry(); }
    void annullaOperazioni() { m_link->annullaOperazioni(); }

    // The log as shown.
    QString testoMonitor() const;
    frmBuffer* viewer() const { return m_viewer; }

Q_SIGNALS:
    void evtError(int ErrNumber, const QString& ErrDescriptio);
    void evtStart();
    void evtStop();

private:
    cRegCassa* m_link;
    QPushButton* cmdConnect;
    QPushButton* chkConnessione;
    QPushButton* Command1;
    QPushButton* chkMonitor;
    QPushButton* cmdHide;
    QLabel* Label1;
    QPlainTextEdit* txtMonitor;
    QPointer<frmBuffer> m_viewer;
};

// The client's one link window, created on first use.
frmRegCassa* regCassa();
// Whether the link window exists (it is created only with a register).
bool esisteRegCassa();
// Starts the link when a register model is set: creates the window if
// needed and calls its startMe. With no model it does nothing and returns
// nullptr.
frmRegCassa* avviaRegCassa(const cImpostazioniRegCassa& imp);
// The close of the link at the client's end, before the program ends:
// waits for the frames still queued (at most the reply timeout), sends
// "OFF" and closes once it is written; tells the cashier when a receipt
// could not be sent completely. Absorbs every failure.
void chiudiRegCassa();
// What the register indicator of a bill window shows.
enum class StatoRegCassa {
    NonCollegato, // no link, no connection (driver missing, connection gone)
    Collegato,    // connected, receipts go out
    Disattivato,  // connected, "Attiva" unticked: receipts are not sent
};
StatoRegCassa statoRegCassa();
// Runs `aggiorna` (in the context of `contesto`, while it lives) each time
// the link's state changes, also for a link window created later: the
// first bill window opens before the driver is started.
void seguiRegCassa(QObject* contesto, const std::function<void()>& aggiorna);

// The answer of a link error for the whole client (every bill window
// connects the link's evtError here): the error dialog once, its answer
// once.
void rispondiErroreRegCassa(int ErrNumber, const QString& ErrDescriptio);

}
