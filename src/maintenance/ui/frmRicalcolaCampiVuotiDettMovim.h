#pragma once
// "Bug #1.2.9": fills the empty discounts and derived amounts of the
// document lines of older databases ("Ricalcolo forzato": recomputes them
// on every line), in one transaction.

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmRicalcolaCampiVuotiDettMovim : public QDialog
{
    Q_OBJECT
public:
    explicit frmRicalcolaCampiVuotiDettMovim(QWidget* parent = nullptr);
    // Shows the window modally.
    void startMe();
    void cmdOK_Click();
    void eseguiRicalcolo();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCheckBox* chkCompleto = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* pgbMain = nullptr;
    QLabel* lblInfo = nullptr;
};
