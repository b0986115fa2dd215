#pragma once
// The register link's error dialog: the message in red and the cashier's
// three answers. It cannot be closed from its frame, with Esc or with Enter: the
// cashier picks one of the answers, so that no earlier answer is ever
// taken for this one.

#include <QDialog>

class QLabel;
class QPushButton;

namespace client {

class frmErrRegCassa : public QDialog
{
    Q_OBJECT
public:
    explicit frmErrRegCassa(QWidget* parent = nullptr);
    // Shows the message modally; returns once an answer is chosen.
    void startMe(const QString& sMessaggio, const QString& m_sBuffer);
    // 1 "Riprova", 2 "Annulla tutto", 3 "Interrompi"; 0 until answered.
    int Azione = 0;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void scegli(int iAzione);

    QLabel* lblDesc;
    QPushButton* cmdRiprova;
    QPushButton* cmdAnnulla;
    QPushButton* cmdInterrompi;
    QPushButton* cmdBuffer;
    QString m_sBuffer;
    bool m_bScelto = false;
};

}
