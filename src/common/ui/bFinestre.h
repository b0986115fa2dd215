#pragma once
// Small window helpers shared by both programs.

class QWidget;

// True puts the window above every window that is not top-most; False puts
// it back among them. Position and size do not change.
void setTopMost(QWidget* w, bool topMost);
// Twips (the original unit of the window layouts) to pixels: 15 twips a pixel.
constexpr int twips(int t) { return t / 15; }

#include <functional>

// Rebuilds the document menus of the main window ("&Documenti" and the
// "Movimenti" drop-down). The back office's main window installs the
// routine; editors that change document types call aggiornaMenuDocumenti
// after every save and delete. Without a main window it does nothing.
void impostaAggiornaMenuDocumenti(std::function<void()> f);
void aggiornaMenuDocumenti();
