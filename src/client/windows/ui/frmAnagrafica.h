#pragma once
// The till's customer card.

#include <QDialog>

namespace client {

class frmAnagrafica : public QDialog
{
    Q_OBJECT
public:
    explicit frmAnagrafica(QWidget* parent = nullptr);
    ~frmAnagrafica() override;

    // Opens the card: on the party lRid, or empty for a new customer (lRid
    // -1, bNuovo true). The card is modeless and deletes itself on close.
    void startMe(qint32 lRid, bool bNuovo, qint32 iMinuscolo = -1, const QString& sName = QString());

Q_SIGNALS:
    // The card closes after a customer was saved: its key.
    void evtUnloadWithRecord(qint32 lRid);
};

} // namespace client
