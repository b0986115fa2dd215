#pragma once
// The editor of the immediate discounts the cashier can apply at the counter
// (table ScontiImmediati: code, description and the discount in percent). A
// record editor of the frame (common/ui/cEditorRecord.h); the discount that
// comes with the database (key 1) can never be deleted.

#include "common/ui/cEditorRecord.h"

class QMdiArea;

class frmScontiImmediati : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmScontiImmediati(QMdiArea* mdi = nullptr);

    // bMinuscolo keeps the description as typed (else capitals); bNuovo
    // starts a new record and hands it back with evtUnloadWithRecord;
    // otherwise the row of lRid (none for -1: an empty window).
    void startMe(bool bMinuscolo = false, bool bNuovo = false, qint32 lRid = -1);

    QLineEdit* txtValore;

protected:
    QString sqlRicerca() const override;
    void controllaCampi(QStringList& righe) override;
};

// The main window's "Sconti Immediati" (mnuScontiImmediati): a new window on
// nothing at every call.
frmScontiImmediati* apriScontiImmediati(QMdiArea* mdi = nullptr);
