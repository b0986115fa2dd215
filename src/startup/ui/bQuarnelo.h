#pragma once
// The back office's start-up: one instance per user, the splash, the
// server settings, the connection (silent first, then after the
// server-settings dialog with the error reported), the update notice, the
// administrator login until the password is right or the user gives up,
// the options, and the main window. Then the program lives in the main
// window's events.

#include <QString>
#include <functional>

class QWidget;

enum class EsitoAvvio {
    Avviato,            // the main window is shown: run the event loop
    AltraIstanza,       // another instance runs and was asked to show itself
    ConnessioneFallita, // no database: the program ends
    Annullato           // the login was cancelled: the program ends
};

struct cAvvio {
    // Creates the main window (the start-up shows it maximised).
    std::function<QWidget*()> creaFinestraPrincipale;
    // Name of the single-instance socket; empty: one per user and program.
    QString nomeIstanza;
    // The pause after the connection test, in milliseconds.
    int attesaMs = 1000;
};

EsitoAvvio Main(const cAvvio& avvio);

// The splash of the start-up while it is shown (it closes itself a second
// after the main window appeared), or none.
class frmSplash;
frmSplash* splashAvvio();
// Drops what the start-up keeps for the life of the program (the
// single-instance listener, the splash). Tests call it between runs.
void rilasciaAvvio();
