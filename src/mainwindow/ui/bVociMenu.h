#pragma once
// The layout of the main window's menu bar and toolbar, in order, and the
// commands of the windows built so far.

#include <QIcon>
#include <QList>
#include <QString>

class frmMain;

// One line of the menu bar: a menu (top level or submenu), an item or a
// separator, under its parent menu ("" for the menu bar itself).
struct cVoceMenu {
    enum Tipo { Menu, Voce, Separatore };
    Tipo tipo = Voce;
    QString sPadre;
    QString sNome;    // control name (object name)
    QString sCaption; // "&" marks the access key
    QString sIcona;   // key of the item's icon, empty for none
};
// The menu bar in design order (parents before their children).
const QList<cVoceMenu>& vociBarraMenu();

// One toolbar button: its key (also its image key) and tooltip; an empty
// key is a separator.
struct cPulsanteBarra {
    QString sChiave;
    QString sTooltip;
};
// Buttons 1 to 16 in toolbar order ("VenditaBanco" comes after them only
// when the client is installed).
const QList<cPulsanteBarra>& pulsantiBarra();

// Menu items whose failures are reported through segnalaErrore (with the
// procedure name item + "_Click"); the others are ignored.
bool voceSegnalaErrori(const QString& sNome);

// The pictures of the menu items and toolbar buttons, by image key.
QIcon iconaMenu(const QString& sChiave);

// Gives the items of the windows built so far their commands.
void aggiungiVociMenu(frmMain* w);
