#pragma once
// The till's bill window: one sale per window, up to four windows (bills 1
// to 4, indexes 0 to 3 in gConti). This is the window as the start-up and
// the shutdown need it: its caption, its bill, the customer code and name
// that a new bill starts without, and its unload, which frees its bill and
// ends the till when it was the last one open.

#include "client/startup/ui/bAvvioClient.h"

#include <QDate>

class QCloseEvent;
class QLabel;
class QLineEdit;

namespace client {

class frmMain : public cFinestraConto
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void startMe(qint16 iConto, qint32 lProg = -1, qint32 lSottoProg = -1, qint32 lRIDMovim = -1,
                 qint32 lIDPagamentoSelezionato = -1) override;

    qint16 iThisConto() const { return m_iThisConto; }

    // The caption of every bill window in the given year.
    static QString caption(const QDate& oggi = QDate::currentDate());

    QLabel* lblConto = nullptr;
    QLabel* lblCassa = nullptr;
    QLineEdit* txtCodCliente = nullptr;
    QLabel* lblDescCliente = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();

    qint16 m_iThisConto = 0;
    bool m_bChiusura = false;
};

}
