#pragma once
// The editor of the salesmen (table Venditori): code, name and the card
// code, the code printed on the salesman's card by which the till also
// recognises him. A record editor of the frame (cEditorRecord.h). A card
// code left empty is made on saving from the card prefix (option
// VenditoreChar, "%" when blank) and the key written with at least three
// digits: %007 for key 7, %1234 for key 1234. The salesman with key 1 (the
// counter's own) can never be deleted. The print button shows the stored
// salesman's card (report SchedaVenditore) in the preview.

#include "common/ui/cEditorRecord.h"
#include "printing/ui/frmPreview.h"

class QMdiArea;

// The card code of a salesman: the prefix and the key padded to three
// digits.
QString codiceSchedaVenditore(const QString& sPrefisso, qint32 lRid);

class frmVenditore : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmVenditore(QMdiArea* mdi = nullptr);

    // Opens the editor: bMinuscolo keeps the name as typed; bNuovo starts a
    // new record and hands it back with evtUnloadWithRecord on closing;
    // otherwise the row of lRid (none for -1).
    void startMe(bool bMinuscolo = false, bool bNuovo = false, qint32 lRid = -1);

    QLineEdit* txtCodiceExtra;

    // The preview the last print opened (none before, or once closed).
    frmPreview* anteprima() const { return m_anteprima; }

protected:
    QString sqlRicerca() const override;
    bool dopoSalvataggio(bool bInserito) override;
    void printRecord() override;

private:
    QPointer<frmPreview> m_anteprima;
};

// The main window's "&Venditori": the one shared editor of the program,
// names kept as typed, opened on nothing the first time and brought forward
// unchanged afterwards.
frmVenditore* apriVenditori(QMdiArea* mdi = nullptr);
