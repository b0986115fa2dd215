#pragma once
// "Tipi di Documento": the editor of the document types (table
// TipoDocumenti), a record editor of the frame (common/ui/cEditorRecord.h).
// A type names its causal, its counter, the report that prints it and the
// print title, its withholding tax, and where it is offered; its switches
// are written 1 or 0. The type's printer is a per-user setting (section
// StampantiDocumenti, name = the type's code): "Predefinita", the first
// entry of the printer list, is stored as an empty value; a stored printer
// that is no longer installed is listed (and kept) as itself.
// "Usa prezzi con IVA" is shown only when the option UsaPrezziIva is 1; a
// stored value survives a save either way.
// Every save and every delete rebuilds the main window's document menus
// (aggiornaMenuDocumenti).

#include "common/ui/cEditorRecord.h"

#include <QCheckBox>
#include <QComboBox>

class cLegameCodice;

class frmTipoDocumento : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmTipoDocumento(QMdiArea* mdi = nullptr);

    // A key above 0 loads that type, otherwise a new one; bNuovo hands the
    // saved key back with evtUnloadWithRecord(sName, key) on closing.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, const QString& sName = QString());

    QLineEdit* txtCausale;
    QLabel* lblCausale;
    QPushButton *cmdSfoglia1, *cmdAction0;
    QComboBox *cmbNumeratore, *cmbReport;
    QLineEdit* txtDescStampa;
    QComboBox* cmbStampante;
    QCheckBox* chkRDA;
    QLineEdit *txtRDA1, *txtRDA2;
    QCheckBox *chkAccompagnatorio, *chkMostraVB, *chkNonStampareVB, *chkStampaElencoSpeciale,
              *chkModificaPrezzoAcquisto, *chkUsaPrezziIva, *chkFlexCounter, *chkHideMenu, *chkHideRicerca;

    // The causal search (F3 in the causal field, its browse button).
    void cercaCausale();
    // Opens the type's causal in a causal editor of its own.
    void apriCausale();

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;
    bool dopoSalvataggio(bool bInserito) override;
    void dopoEliminazione() override;
    QString sqlRicerca() const override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initReport();
    void initStampanti();
    void selezionaStampante(const QString& sStampante);
    void clickRDA();
    void esciCausale();
    void esciDescrizione();

    cLegameCodice* m_legameCausale = nullptr;
};

// The main window's "&Tipi di Documento" (mnuTipiDocumenti): a new editor
// each time, on a new type.
frmTipoDocumento* apriTipiDocumento(QMdiArea* mdi = nullptr);
