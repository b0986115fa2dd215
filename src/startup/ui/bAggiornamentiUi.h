#pragma once
// The notice of a newer program version, at start-up and from the main
// window's menu command "Verifica aggiornamenti".

class QWidget;

// The start-up step: with a newer version known and the notice not
// silenced by the user, the information box with the notice and the link
// to the product's page. Nothing else, and never an error.
void avvisoAggiornamento();
// The menu command: with no release information nothing happens; a newer
// version shows the notice (whatever the user chose for the start-up);
// otherwise "Nessun aggiornamento trovato".
void verificaAggiornamenti(QWidget* owner = nullptr);
