#pragma once
// The back office's main window: a multiple-document frame whose child
// windows are the record editors, lists and previews. It listens to the
// error notifier and asks before ending the program.
//
// The whole menu bar and toolbar are laid out when the window is built
// (bVociMenu.h lists them in order, with control names, captions, icons
// and tooltips). An item or button stays hidden until it has a command, so
// no menu offers a command that does nothing; a menu shows in the bar only
// once it holds a visible item, and separators show only between visible
// items.
//
// A window built later gets its menu item or button with ONE call, by
// control name (menu items) or key (toolbar buttons), e.g. in bVociMenu.cpp:
//
//   w->impostaComando(QStringLiteral("mnuAnagrafica"), [w] { ... new frmAnagrafica ... });
//   w->impostaComando(QStringLiteral("Anagrafica"), [w] { ... });   // the toolbar button
//
// The command runs when the item is chosen; a failure (an exception) is
// ignored, or reported through segnalaErrore when the item's command is
// one the program reports (the toolbar buttons, the list reports, the
// statements and the tools that do not handle their own errors).
// "mnuOrdini", "mnuTab0".."mnuTab3" and the button "Ordini" never show.
//
// Three commands take an argument and have setters of their own:
//   impostaApriDocumento    a new document of a type (the "&Documenti" type
//                           entries and the "Movimenti" drop-down entries);
//                           "mnudocumento(0)" (wizard) and "mnudocumento(1)"
//                           (finder, also the drop-down's "D_0") are set
//                           with impostaComando;
//   impostaApriEstrattoConto  the account statement (account, counterpart):
//                           shows "&Cliente", "&Fornitore", "&Generico" and
//                           the buttons "EstrattoClienti",
//                           "EstrattoFornitori", "Estratto".
//
// The window system's own menu takes no items here: "Informazioni su..."
// stays in "?".

#include <QMainWindow>
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <functional>

class QAction;
class QIcon;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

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

    // Gives the menu item or toolbar button of that control name (or key)
    // its command and shows it; an empty command hides it again. False when
    // there is no such item.
    bool impostaComando(const QString& sNome, std::function<void()> azione);
    // The opener of a new document of a type (the type's key).
    void impostaApriDocumento(std::function<void(qint32 lTipo)> apri);
    // The opener of the account statement: account key, counterpart key
    // (0 or less: none, chosen in the statement window).
    void impostaApriEstrattoConto(std::function<void(qint32 lConto, qint32 lControparte)> apri);

    // A named menu of the menu bar (submenus included), or none.
    QMenu* menu(const QString& sNome) const;
    // The menu item or toolbar button of that name, or none.
    QAction* voce(const QString& sNome) const;
    // The drop-down of the toolbar button "Movimenti".
    QMenu* menuMovimenti() const { return m_menuMovimenti; }

    // Adds an item to a named menu (one that is already laid out just gets
    // the caption and command). Prefer impostaComando for the laid-out
    // items. sPrima names the item, submenu or separator it goes before;
    // empty (or not found) puts it at the end. nullptr when the menu does
    // not exist.
    QAction* aggiungiVoce(const QString& sMenu, const QString& sNome, const QString& sCaption,
                          std::function<void()> azione, const QString& sPrima = QString());
    // Adds a named separator to a menu, before sPrima as above.
    QAction* aggiungiSeparatore(const QString& sMenu, const QString& sNome, const QString& sPrima = QString());
    // Adds a toolbar button at the end (key = object name), or gives an
    // existing one its command.
    QAction* aggiungiPulsante(const QString& sChiave, const QString& sTooltip, const QIcon& icona,
                              std::function<void()> azione);

    // Rebuilds "&Documenti" and the "Movimenti" drop-down from the document
    // types not hidden from the menu, ordered by description. Installed as
    // the program's aggiornaMenuDocumenti while the window lives.
    void fillMenuDocumenti();

    // The customer and supplier export to a ";"-separated file.
    void esportaClienti();
    void esportaFornitori();

    // The toolbar's action for a button key (case-sensitive; an unknown key
    // or a button without a command does nothing).
    void tlbMain_ButtonClick(const QString& sKey);

    // The clock panel's text at a moment: "HH:MM:SS - DD/MM/YYYY".
    static QString testoOrologio(const QDateTime& momento);
    // The counter-sales client's program file in the program folder.
    static QString fileClientVB();
    // The help document in the program folder.
    static QString fileGuida();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void m_CErr_evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);
    void setStatusBar();
    void setToolbar();
    void creaBarraMenu();
    QMenu* creaMenu(QWidget* padre, const QString& sNome, const QString& sCaption);
    QAction* nuovaVoce(QMenu* m, const QString& sNome, const QString& sCaption, QAction* prima);
    void aggiornaVisibilita(QMenu* m);
    void aggiornaSeparatori(const QList<QAction*>& azioni);
    void aggiornaBarra();
    void aggiornaVoce(QAction* a);
    QAction* trovaVoce(QMenu* m, const QString& sNome) const;
    void esegui(const QString& sNome);
    void timer1_Timer();

    void clearMenuDocumenti();
    void mnudocumento_Click(int index);
    void tlbMain_ButtonMenuClick(const QString& sChiave);
    void apriSelezionaDocumento();
    void apriEstrattoCliente();
    void apriEstrattoFornitore();
    void apriEstratto(const QString& sTipo, qint32 lConto);
    void esporta(const QString& sTipo, const QString& sRoutine);
    void stampaElenco(const QString& sReport, const QString& sCaption, const QString& sRoutine, const QString& sInfo);
    void apriGuida(const QString& sAncora);
    void aggiornaMenuFinestre();

    void optServer_Click();
    void mnuCambiaPW_Click();
    void mnuInfo_Click();
    void mnuCheckUpgrade_Click();

    const QString m_sNomeModulo = QStringLiteral("frmMain");
    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QToolButton* m_btnMovimenti = nullptr;
    QMenu* m_menuMovimenti = nullptr;
    QLabel* m_pnlOra;
    QLabel* m_pnlServer;
    QLabel* m_pnlAnno;
    QLabel* m_pnlVersione;
    QTimer* m_timer1;
    QHash<QString, std::function<void()>> m_comandi;
    QSet<QString> m_nascosti; // items that never show
    std::function<void(qint32)> m_apriDocumento;
    std::function<void(qint32, qint32)> m_apriEstratto;
    bool m_bSegnapostoNascosto = false;
    bool m_bAggiornaFinestre = false;
};

// The running main window, or none.
extern frmMain* gFrmMain;
