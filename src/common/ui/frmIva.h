#pragma once
// The editor of the VAT rates (table Iva: code, description and the rate in
// percent). A record editor of the frame (cEditorRecord.h); besides code and
// description it checks the rate, and the rate with key 1 can never be
// deleted.
//
// A record window that wants a new rate:
//   mFrmIva = apriIvaNuova(nullptr);
//   connect(mFrmIva, &cEditorRecord::evtUnloadWithRecord, this,
//           [this](const QString&, qint32 lRid) { mFrmIva_evtUnloadWithRecord(lRid); });

#include "cEditorRecord.h"

class QMdiArea;

class frmIva : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmIva(QMdiArea* mdi = nullptr);

    // Opens the editor: bMinuscolo keeps the description as typed; bNuovo
    // starts a new record and hands it back with evtUnloadWithRecord (the
    // element name is empty); otherwise the row of lRid (none for -1).
    void startMe(bool bMinuscolo = false, bool bNuovo = false, qint32 lRid = -1);

    QLineEdit* txtValoreIva;

protected:
    QString sqlRicerca() const override;
    void controllaCampi(QStringList& righe) override;
};

// The main window's "Aliquote &Iva": the one shared editor of the program,
// opened on nothing the first time and brought forward unchanged afterwards.
frmIva* apriIva(QMdiArea* mdi = nullptr);
// A new editor for a caller's new rate (bNuovo), shown like apriIva's.
frmIva* apriIvaNuova(QMdiArea* mdi = nullptr, bool bMinuscolo = false);
