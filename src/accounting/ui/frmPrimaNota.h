#pragma once
// The journal entry window: one entry of PrimaNota with its header fields
// and its two debit and two credit account slots, on the record-editor
// frame. Every caller makes a new window; several can be open at once.
// The entry itself lives in a cPrimaNota; the window shows it.

#include "accounting/cPrimaNota.h"
#include "common/ui/cEditorRecord.h"

#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QToolButton;

class frmPrimaNota : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmPrimaNota(QMdiArea* mdi = nullptr);

    // Opens the window: a key above 0 loads that entry, otherwise a new
    // entry.
    void startMe(qint32 lRid = -1);
    // Loads the entry with the key, or with no key the one numbered lNumero
    // in the working year; asks the save question first when changed.
    void showData(qint32 lKey, qint32 lNumero);
    // Places the entry's lines in the four slots.
    void showDettagli(qint32 lKey);
    bool newRecord() override;
    bool saveRecord() override;
    bool deleteRecord() override;
    void refreshRecord() override;
    // The accounts of the entry's causal into the four slots, boxes empty.
    void getConti();
    // After a causal was put into the window (or its code emptied): loads
    // its accounts only when it is not the causal the slots show; an empty
    // causal clears the slots and the marker.
    void seguiCausale();
    // The entry amount into the first box of each side that has no other.
    void setImportoDareAvere();
    void azzeraConti() { pulisciDettagli(); }
    // Shows the balance warning when the slots do not add up to the amount.
    void controllaQuadratura();
    // Fill the linked-document box; false when no document was found.
    bool checkRiferimentoMovimenti(qint32 lRidPN);
    bool setRiferimentoMovimenti(qint32 lRidDocumento);
    void pulisciDettagli();
    void inizializzaControlli();

    const cPrimaNota& primaNota() const { return m_pn; }

    // Window values shared by the two halves of the window.
    QString mNomeModulo;
    qint32 mRid = -1;
    bool mGeneraScad = false;
    bool mScadenzeNegative = false;
    bool mShift = false;
    QPointer<QWidget> mFrmAnagrafe;
    QPointer<QWidget> mFrmCausale;
    QPointer<QWidget> mFrmCentroDiCosto;
    QPointer<QWidget> mFrmPagamento;

    QLineEdit* txtProgressivo;
    QLineEdit* txtAnno;
    QLineEdit* txtData;
    QLineEdit* txtDataValuta;
    QLineEdit* txtCausale;
    QLabel* lblCausale;
    QLineEdit* txtContropartita;
    QLabel* lblContropartita;
    QLineEdit* txtCentroCosto;
    QLabel* lblCentroCosto;
    QLineEdit* txtPagamento;
    QLabel* lblPagamento;
    QLineEdit* txtRiferimenti;
    QLineEdit* txtCodicePartita;
    QLineEdit* txtImporto;
    QLineEdit* txtNumDocumento;
    QLabel* lblRifMovimento;
    QLabel* lblShift;
    QLabel* lblErrore;
    QLabel* lblConto[4];
    QLineEdit* txtSlot[4]; // txtDare1, txtDare2, txtAvere1, txtAvere2
    QFrame* pctMovimento;
    QLabel* lblIDMovimento;
    QLabel* lblProgMovimento;
    QLabel* lblCodMovimento;
    QLabel* lblDescrMovimento;
    QLabel* lblDataMovimento;
    QToolButton* cmdMovimento;

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;

private:
    bool checkNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno);
    // Whether the entry may still be changed or deleted (its documents'
    // own rules); every entry may for now.
    bool ctrlEliminazioneModifica() { return true; }
    // The entry as the window's fields hold it.
    cPrimaNota daCampi() const;
    void mostraSlot(bool bImporti);
    void mostraIntestazione();
    void mostraDocumento(const DocumentoCollegato& d);
    cPrimaNota m_pn;
    bool m_bWrapper = false;
};

// The journal entry window from the menu and the toolbar: a new window
// each time, on a new entry.
frmPrimaNota* apriPrimaNota(QMdiArea* mdi = nullptr);
