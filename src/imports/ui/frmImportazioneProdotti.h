#pragma once
// "Importazione Prodotti": the product file chosen, read into the list with
// its header checked, the seven references the imported products receive
// (group, category, brand, VAT, unit, purchase and sale discount category),
// remembered per user, and the import run with its progress, asked first
// when it would clear a price or a reference the products hold. The
// reading, that check and the run are in imports/bImportaProdotti.h.
//
// One window for the program: the menu calls apriImportazioneProdotti,
// which shows the open one again (startMe) or makes it.

#include "imports/bImportaProdotti.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QTableView;
class QToolButton;
class cCampoRicerca;
class cEditorRecord;
class cTextBox;
template <class Riga>
class cModelloTabella;

class frmImportazioneProdotti : public QWidget
{
    Q_OBJECT
public:
    explicit frmImportazioneProdotti(QMdiArea* mdi = nullptr);
    ~frmImportazioneProdotti() override;

    // Shows the window and sets the fields from the remembered codes.
    void startMe();

    void selezionaFile();
    // Reads the file into the list (selezionaFile after the dialog).
    void leggiFile(const QString& sFile);
    void pulisciLista();
    void pulisciCampi();
    void importa();
    void cmdEsegui_Click();
    void cmdNew_Click();
    void cmdSfoglia_Click(int index);
    void getLocalSettings();
    void saveLocalSettings();
    // The keys the products receive, as the fields hold them.
    importazioni::ChiaviImportazione chiavi() const;
    const importazioni::ListaProdotti& lista() const { return m_lista; }

    // The controls.
    QGroupBox* fraTop = nullptr;
    QGroupBox* fraMiddle = nullptr;
    QGroupBox* fraBottom = nullptr;
    QLabel* lblFileName = nullptr;
    QToolButton* cmdSfoglia[9] = {};
    QLineEdit* txtCategoria = nullptr;
    QLineEdit* txtIva = nullptr;
    QLineEdit* txtMarca = nullptr;
    QLineEdit* txtGruppo = nullptr;
    QLineEdit* txtUnitaMisura = nullptr;
    QLineEdit* txtCatScontoAcq = nullptr;
    QLineEdit* txtCatScontoVen = nullptr;
    QLabel* lblCategoria = nullptr;
    QLabel* lblIva = nullptr;
    QLabel* lblMarca = nullptr;
    QLabel* lblGruppo = nullptr;
    QLabel* lblUnitaMisura = nullptr;
    QLabel* lblCatScontoAcq = nullptr;
    QLabel* lblCatScontoVen = nullptr;
    QWidget* pctBar = nullptr;
    QProgressBar* pgBar = nullptr;
    QLabel* lblMsg = nullptr;
    QToolButton* cmdNew = nullptr;
    QToolButton* cmdEsegui = nullptr;
    QLabel* imgWarn = nullptr;
    QLabel* imgOK = nullptr;
    QLabel* imgCtitical = nullptr;
    QTableView* lswMain = nullptr;

    // The lookup fields, by browse index (1 to 5, 7, 8; 0 and 6 none), and
    // the editors each opened last for a new record.
    cCampoRicerca* campo[9] = {};
    QPointer<cEditorRecord> mFrmCategorie, mFrmIva, mFrmMarca, mFrmGruppo, mFrmUnitaMisura, mFrmCatScoAcq,
        mFrmCatScoVen;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void costruisci();
    void mostraLista();
    void nuovoRecord(int index);
    void recordNuovo(int index, const QString& sElemento, qint32 lRid);

    QMdiArea* m_mdi = nullptr;
    importazioni::ListaProdotti m_lista;
    cModelloTabella<QStringList>* m_modello = nullptr;
    QList<cTextBox*> m_wrapper;
    QMetaObject::Connection m_ascolto[9];
};

// Shows the program's one product import window (made at the first use).
frmImportazioneProdotti* apriImportazioneProdotti(QMdiArea* mdi);
