#pragma once
// The back office's main window: a multiple-document frame whose child
// windows are the record editors, lists and previews. It listens to the
// error notifier and asks before ending the program.

#include <QMainWindow>

class QLabel;
class QMdiArea;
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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void m_CErr_evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);

    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QLabel* m_pnlServer;
};

// The running main window, or none.
extern frmMain* gFrmMain;
