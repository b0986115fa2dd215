#pragma once
// The operator's code, typed or read with the barcode reader. The reader's
// prefix character is caught by the window wherever the focus is, so that
// a scanned code always lands in the box, without its prefix. The window
// cannot be closed from its frame: the cashier answers with "&OK" or
// "&Annulla", and the caller unloads it once it has read the answer.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class frmCodiceVenditore : public QDialog
{
    Q_OBJECT
public:
    explicit frmCodiceVenditore(QWidget* parent = nullptr);
    ~frmCodiceVenditore() override;

    // Puts sTemp into the box, the caret after it, and shows the window
    // modally; returns once the cashier has answered.
    void startMe(const QString& sTemp = QString());
    // The code as typed; empty when cancelled.
    QString sCodice;
    // Set by the caller before it unloads the window: until then a close
    // request is refused.
    bool bCanUnload = false;

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtCodice;
    QLabel* Label;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    bool m_bCursoreInFondo = false;
};

}
