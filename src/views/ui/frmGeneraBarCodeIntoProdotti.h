#pragma once
// "Generazione BarCode": rebuilds the barcode-font text of every product
// from its barcode in one transaction, showing the product in progress.
// Modal, opened by the main window's "&Genera BarCode":
//   frmGeneraBarCodeIntoProdotti f(this);
//   f.startMe();

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmGeneraBarCodeIntoProdotti : public QDialog
{
    Q_OBJECT
public:
    explicit frmGeneraBarCodeIntoProdotti(QWidget* parent = nullptr);

    void startMe();
    // "&Genera": the question, then the run with both buttons disabled.
    void cmdOK_Click();
    // The run; true when it was committed.
    bool generaBarCode();
    bool inEsecuzione() const { return m_bInEsecuzione; }

    QLabel* lblInfo = nullptr;
    QProgressBar* pgbMain = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    bool m_bInEsecuzione = false;
};
