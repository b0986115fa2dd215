#pragma once
// "Creazione guidata Documenti": turns documents of one type into documents
// of another type, one per counterpart. Step 0 chooses the type to generate,
// the date and the two sides; step 1 the type to start from, the period and
// the codice partita; step 2 lists the source documents not yet converted
// into the target type, ticked and totalled; step 3 runs the conversion.
// The choices and the values the conversion reads live in the window-free
// model (docgen/cWizardDocumenti.h); the window copies between its controls
// and the model.

#include "docgen/cWizardDocumenti.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class frmDocumentiWizard : public QDialog
{
    Q_OBJECT
public:
    explicit frmDocumentiWizard(QWidget* parent = nullptr);
    ~frmDocumentiWizard() override;

    // The one wizard of the program.
    static frmDocumentiWizard* instance(QWidget* mainWindow = nullptr);
    // Shows the wizard without waiting.
    void startMe();

    cWizardDocumenti& modello() { return m_w; }

    // The generated-documents list opened by "Visualizza / Stampa", with the
    // keys of the documents generated; nothing installed, nothing opens.
    static std::function<void(const QString& sDocGenerati)>& apriElencoDocGenerati();

    void cmdAvanti_Click();
    void cmdIndietro_Click();
    void cmdFine_Click();
    void cmdNuovo_Click();
    void cmdAnnulla_Click();
    void cmdGestDocGenerati_Click();
    void cmdSfoglia_Click(int Index);
    void calcolaTotale();

    QGroupBox* fraWizard[4];
    QLineEdit* txtTipoDocumento;
    QLabel* lblTipoDocumento;
    QLineEdit* txtData;
    QRadioButton* optNessunaOrig;
    QRadioButton* optClienteOrig;
    QRadioButton* optFornitoreOrig;
    QRadioButton* optMagazzinoOrig;
    QLabel* lblOrigineCaption;
    QLineEdit* txtOrigine;
    QLabel* lblOrigine;
    QRadioButton* optNessunaDest;
    QRadioButton* optClienteDest;
    QRadioButton* optFornitoreDest;
    QRadioButton* optMagazzinoDest;
    QLabel* lblDestinazioneCaption;
    QLineEdit* txtDestinazione;
    QLabel* lblDestinazione;
    QLineEdit* txtDocPartenza;
    QLabel* lblDocPartenza;
    QLineEdit* txtDataDa;
    QLineEdit* txtDataA;
    QComboBox* cmbCodicePartita;
    QCheckBox* chkIncludiRiferimenti;
    QCheckBox* chkRaggruppaProdotti;
    QTreeWidget* lswElenco;
    QLabel* lblTotaleImponibile;
    QProgressBar* prgBar;
    QWidget* pctEsitoDocGenerati;
    // The documents of the run left without due dates for want of payment
    // terms; hidden when there are none.
    QLabel* lblSenzaScadenze;
    QPushButton* cmdGestDocGenerati;
    QPushButton* cmdSfoglia[4];
    QPushButton* cmdIndietro;
    QPushButton* cmdAvanti;
    QPushButton* cmdFine;
    QPushButton* cmdNuovo;
    QPushButton* cmdAnnulla;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The search dialog: the chosen key, 0 when closed without a choice.
    virtual qint32 cerca(const QString& sSql);

private:
    void costruisci();
    void setClassReferences();
    void formattaLista();
    void mostraPasso();
    void mostraModello();
    void mostraLato(const cLatoWizard& l, QRadioButton* const opt[4], QLabel* caption, QLineEdit* txt, QLabel* lbl,
                    QPushButton* sfoglia);
    void mostraElenco();
    void leggiCampi();
    void focus(FocusWizard f);
    void esciCampo(QObject* o);

    cWizardDocumenti m_w;
    bool m_bAggiorna = false;
    bool m_bCentrato = false;
};
