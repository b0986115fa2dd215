#pragma once
// The editor of the banks (table Banche): code, description, branch, the
// bank coordinates ABI, CAB and CIN, address and telephone numbers. A record
// editor of the frame (cEditorRecord.h); after a save it shows the row
// reloaded. A bank that customers, suppliers or documents still name is
// refused by the database on delete (the data-integrity message) and stays.

#include "cEditorRecord.h"

class QMdiArea;

class frmBanche : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmBanche(QMdiArea* mdi = nullptr);

    // Opens the editor: bNuovo starts a new record and hands it back with
    // evtUnloadWithRecord(sName, key) on closing; otherwise the row of lRid
    // (none for -1).
    void startMe(bool bNuovo = false, qint32 lRid = -1, const QString& sName = QString());

    QLineEdit* txtAgenzia;
    QLineEdit* txtABI;
    QLineEdit* txtCAB;
    QLineEdit* txtCIN;
    QLineEdit* txtIndirizzo;
    QLineEdit* txtCivico;
    QLineEdit* txtCAP;
    QLineEdit* txtCitta;
    QLineEdit* txtProvincia;
    QLineEdit* txtTelefono;
    QLineEdit* txtFax;

protected:
    QString sqlRicerca() const override;
    QString domandaEliminazione() const override;
};

// The main window's "&Banche": the one shared editor of the program, on a new
// record, also when it is already open.
frmBanche* apriBanche(QMdiArea* mdi = nullptr);
