#pragma once
// The bill-of-materials window "Distinta Base": one bill at a time (a
// cDistintaBase), on the record-editor frame, with the component lines of
// cRigheDistintaBase below its card. The record loads, checks, saves and
// deletes; the window copies its fields into the record before an operation
// and shows the record afterwards.
//
// Keys: F2 new, F5 save, F7 delete, F11 reload, F12 print, F4 toggles the
// prefix search of product codes ("..."), Esc closes; F3 opens the look-up
// of the field with the focus (code 0, category 1, group 2, product 3, VAT
// 4, unit 5).
//
// Unsaved changes: any character typed (Enter excepted), a group, product or
// VAT rate chosen in a look-up and a record handed back by an editor opened
// from "&Nuovo" mark the card changed; loading a bill or clearing the card
// clears the mark. Closing a changed card asks whether to save it.
//
// A barcode box left empty gets a code made from the clock, moved on to the
// next free code when a product or another bill already answers to it.

#include "common/ui/cEditorRecord.h"
#include "orders/cDistintaBase.h"

#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class cLegameCodice;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class frmPreview;
class cRigheDistintaBase;

class frmDistintaBase : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmDistintaBase(QMdiArea* mdi = nullptr);

    // Opens the window: the bill of the key when it is above 0, otherwise a
    // new bill. bNuovo has no effect.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false);

    bool newRecord() override;
    bool saveRecord() override;
    bool deleteRecord() override;
    void refreshRecord() override;

    // The six look-ups by their number (see above).
    void cmdSfoglia_Click(int Index);
    // The takers of a record created from a look-up's "&Nuovo".
    void mFrmIva_evtUnloadWithRecord(qint32 lRid);
    void mFrmProdotto_evtUnloadWithRecord(qint32 lRid);
    void mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid);

    // The preview the last print opened (none yet, or closed).
    frmPreview* anteprima() const { return m_anteprima; }
    // The editors opened from "&Nuovo", last one of each kind.
    cEditorRecord* editoreSemplice() const { return mFrmSimple; }
    cEditorRecord* editoreProdotto() const { return mFrmProdotto; }
    cEditorRecord* editoreIva() const { return mFrmIva; }

    using cEditorRecord::cmdCommand;
    using cEditorRecord::lblRID;
    using cEditorRecord::txtCodice;
    using cEditorRecord::txtDescrizione;

    QLabel* lblPrecodice;
    QLineEdit* txtBarCode;
    QLineEdit* txtExtraCod;
    QLineEdit* txtCategoria;
    QLineEdit* txtGruppo;
    QLineEdit* txtUnitaMisura;
    QLabel* lblCategoria;
    QLabel* lblGruppo;
    QLabel* lblUnitaMisura;
    QCheckBox* chkLike;
    QGroupBox* fraDettagli;
    // The component lines with their edit row and totals.
    cRigheDistintaBase* righe;
    // The look-up buttons by number (0 is the frame's browse button).
    std::array<QPushButton*, 6> cmdSfogliaN{};

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    void esciDaCodice() override;
    void printRecord() override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    void setCaptionPulsanti();
    void ordinaCampi();
    // The card into the record, and the record onto the card (the edit row
    // cleared too when bPulisciRiga).
    void campiInRecord();
    void mostraRecord(bool bPulisciRiga);
    // Loads a bill by key, stored code or barcode/extra code; true when found.
    bool showData(qint32 lRid, const QString& sCodice, const QString& sBarcode);
    // Leaving a code field of the card or the VAT field.
    void esciDaCampoCodice(QLineEdit* txt);
    void esciDaProdotto();
    // False keeps the focus in the barcode box.
    bool txtBarCode_Validate();
    // The product steps: one product into the edit row, with its price and
    // price panel when bPrezzo. False when no product was found.
    bool impostaProdotto(const QString& sCodice, qint32 lRid, bool bPrefisso, bool bPrezzo);
    void apriNuovo(int Index);
    QMdiArea* areaMdi() const;
    QString origine(const QString& sProcedura) const;

    // The bill on the card, working on the list panel's lines.
    std::unique_ptr<cDistintaBase> m_d;
    QPointer<cEditorRecord> mFrmIva, mFrmProdotto, mFrmSimple;
    QPointer<frmPreview> m_anteprima;
    // The barcode of the bill as loaded or saved last.
    QString m_sBarcodeCaricato;
    // The barcode generated last, while the box still shows it.
    QString m_sBarcodeGenerato;
    // The product (code and key) whose price the edit row already has: leaving
    // the product field with it looks nothing up again.
    QString m_sProdottoPrezzato;
    cLegameCodice* m_legameCategoria = nullptr;
    cLegameCodice* m_legameGruppo = nullptr;
    cLegameCodice* m_legameUnitaMisura = nullptr;
    bool m_bWrapper = false;
    bool m_bInDomanda = false;
};

// The main window's "Distinta Base" (menu mnuDistintaBase and the toolbar
// key): a new window each time, on a new bill.
frmDistintaBase* apriDistintaBase(QMdiArea* mdi = nullptr);
