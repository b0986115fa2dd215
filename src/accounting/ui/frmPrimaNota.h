#pragma once
// The journal entry window: one entry of PrimaNota with its header fields
// and its two debit and two credit account slots, on the record-editor
// frame. Every caller makes a new window; several can be open at once.
// The entry itself lives in a cPrimaNota; the window shows it.

#include "accounting/cPrimaNota.h"
#include "common/ui/cEditorRecord.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QToolButton;
class QCloseEvent;
class QKeyEvent;
class cLegameCodice;
class cTextBox;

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
    // Opens the window on a new entry pre-filled from a document
    // (m_lRIDMovimento above 0) or from an instalment: causal, counterpart,
    // payment terms (only for a causal that generates due dates), texts and
    // the amount spread over the causal's accounts. The entry is shown as
    // changed, so that closing asks whether to save it.
    void startAdvanced(qint32 m_lRIDMovimento, qint32 m_lRIDCausale, qint32 m_lRIDAnagrafe,
                       qint32 m_lRIDPagamento = 0, const QString& m_sDescrizione = QString(),
                       const QString& m_sRiferimenti = QString(), const QString& m_sPartita = QString(),
                       Currency curImporto = Currency(), Currency curIva = Currency());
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
    // True when the change or the deletion of the entry shown is refused:
    // an entry linked to a document is locked unless the company allows it
    // (BloccoPN 1) or Shift is held, and then only after the user confirms.
    bool ctrlEliminazioneModifica();

    // The window's commands and lookups, by the index of their button.
    void cmdCommand_Click(int Index);
    void cmdSfoglia_Click(int Index);
    void cmdAction_Click(int Index);
    void apriScadenze();
    void apriMovimento();
    void stampaPrimaNota();
    // Leaving the boxes.
    void txtProgressivo_LostFocus();
    void txtAnno_LostFocus();
    void txtCausale_LostFocus();
    void txtContropartita_LostFocus();
    void txtCentroCosto_LostFocus();
    void txtPagamento_LostFocus();
    // Records created by the editors started from the lookups' "&Nuovo".
    void mFrmAnagrafe_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmCausale_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmCentroDiCosto_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmPagamento_evtUnloadWithRecord(const QString& sElement, qint32 lRid);

    // The statement of the entry list of the year (lookup 0).
    static QString sqlElencoPrimaNote(int iAnno);
    // Opens a document window on the document with the key; the main window
    // installs it (nothing happens without one).
    static void impostaApriDocumento(std::function<void(qint32)> f);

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
    cLegameCodice* m_legameCentroCosto = nullptr;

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
    QAbstractButton* cmdCommand[7];
    QAbstractButton* cmdSfoglia[5];
    QAbstractButton* cmdAction[3];
    QWidget* Frame3;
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
    void printRecord() override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool checkNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno);
    // An amount written into a box by the window keeps its exact value
    // while the box shows the text written; a box the user changed is read
    // from its text.
    void scriviImporto(QLineEdit* box, Currency c);
    Currency valoreImporto(const QLineEdit* box) const;
    std::optional<Currency> importoCampo() const;
    void apriEditoreNuovo(int Index);
    QHash<const QLineEdit*, QPair<QString, Currency>> m_esatti;
    // The entry as the window's fields hold it.
    cPrimaNota daCampi() const;
    void mostraSlot(bool bImporti);
    void mostraIntestazione();
    void mostraDocumento(const DocumentoCollegato& d);
    cPrimaNota m_pn;
    bool m_bWrapper = false;
    QList<QPointer<cTextBox>> m_wrapper;
};

// The journal entry window from the menu and the toolbar: a new window
// each time, on a new entry.
frmPrimaNota* apriPrimaNota(QMdiArea* mdi = nullptr);
