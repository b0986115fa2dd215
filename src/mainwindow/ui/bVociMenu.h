#pragma once
// The menu items of the back office's windows, added to the main window's
// named menus when it loads.

class frmMain;

void aggiungiVociMenu(frmMain* w);
