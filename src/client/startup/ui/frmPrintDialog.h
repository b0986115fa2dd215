#pragma once
// The question asked when a sale is being closed: print its document,
// simulate the print, just close, or cancel. The keys act on release, as
// the buttons they name: F10 close, Esc cancel, F12 print, F5 simulate.

#include <QDialog>

class QLabel;
class QToolButton;

namespace client {

class frmPrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintDialog(QWidget* parent = nullptr);
    ~frmPrintDialog() override;

    // Cancelling is offered only while the sale is not saved yet; shows the
    // dialog modally and returns once an answer is chosen.
    void startMe(bool bSaved);
    // 0 close, 1 print, 2 simulate the print, 3 cancel.
    int iRetValue = 0;

public Q_SLOTS:
    // Closing from the frame is cancelling, when cancelling is offered.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scegli(int iValore);
    QToolButton* pulsantePer(int tasto) const;

    QLabel* Label8;
    QToolButton* cmdEsc;
    QToolButton* cmdAnnulla;
    QToolButton* cmdPrint;
    QToolButton* cmdSimula;
};

}
