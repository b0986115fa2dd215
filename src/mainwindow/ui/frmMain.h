#pragma once
// The back office's main window: a multiple-document frame whose child
// windows are the record editors, lists and previews. It listens to the
// error notifier and asks before ending the program.
//
// Menu bar: the named menus below, in this order; each window adds its own
// items with aggiungiVoce (the item's control name is its object name, so
// tests and later code find it). A menu shows in the bar only once it holds
// a visible item.
//   mnuFile        "&File"          mnuEsci
//   mnuTabelle     "&Tabelle"       the record editors; ends with the
//                                   submenu mnuAltreTab "A&ltre Tabelle"
//   mnuContabilita "&Contabilità"
//   mnuRiepiloghi  "&Riepiloghi"
//   mnuStrumenti   "&Strumenti"     [mnuOpzioni] optServer, sepStrumenti1,
//                                   [tools], sepStrumenti2, mnuCambiaPW
//   mnuWindow      "&Finestre"
//   mnuGuida       "?"              [help items], sepGuida, mnuInfo,
//                                   mnuCheckUpgrade
// Items in brackets belong to later windows: they go in with sPrima set
// to the item or separator they precede (mnuOpzioni before "optServer",
// tools before "sepStrumenti2", help items before "sepGuida").
// Toolbar tlbMain: buttons added with aggiungiPulsante, in order.

#include <QMainWindow>
#include <functional>

class QAction;
class QIcon;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;

class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    QStatusBar* stbMain() const;
    QToolBar* tlbMain() const { return m_toolbar; }
    // Shows a window as a child of the frame.
    void mostraFiglia(QWidget* w);
    // Updates the status-bar panel with the server description.
    void aggiornaStatoServer();

    // A named menu of the menu bar (submenus included), or none.
    QMenu* menu(const QString& sNome) const;
    // Adds an item to a named menu: its control name, caption and command.
    // sPrima names the item, submenu or separator it goes before; empty
    // (or not found) puts it at the end. Returns the item, nullptr when the
    // menu does not exist.
    QAction* aggiungiVoce(const QString& sMenu, const QString& sNome, const QString& sCaption,
                          std::function<void()> azione, const QString& sPrima = QString());
    // Adds a named separator to a menu, before sPrima as above.
    QAction* aggiungiSeparatore(const QString& sMenu, const QString& sNome, const QString& sPrima = QString());
    // Adds a toolbar button (key = object name) with its tooltip and image.
    QAction* aggiungiPulsante(const QString& sChiave, const QString& sTooltip, const QIcon& icona,
                              std::function<void()> azione);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void m_CErr_evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);
    QMenu* creaMenu(QWidget* padre, const QString& sNome, const QString& sCaption);
    void aggiornaVisibilita(QMenu* m);
    QAction* trovaVoce(QMenu* m, const QString& sNome) const;
    void creaBarraMenu();
    void optServer_Click();
    void mnuCambiaPW_Click();
    void mnuInfo_Click();
    void mnuCheckUpgrade_Click();

    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QLabel* m_pnlServer;
};

// The running main window, or none.
extern frmMain* gFrmMain;
