#pragma once
// "Incasso": the till's collection of a customer's payment.

#include <QDialog>
#include <QPointer>

namespace client {

class frmPagamenti : public QDialog
{
    Q_OBJECT
public:
    explicit frmPagamenti(QWidget* parent = nullptr);
    ~frmPagamenti() override;

    // Opens the window, modeless and top-most, over the bill window mForm;
    // it deletes itself on close.
    void startMe(QWidget* mForm, qint32 lRid = -1, bool bNuovo = false, qint32 iMinuscolo = -1,
                 const QString& sName = QString());
};

} // namespace client
