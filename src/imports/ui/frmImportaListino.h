#pragma once
// "Importazione Prezzi Prodotti": a price file chosen or typed, its first
// lines shown in the grid with the file's line count, and the update of the
// products' prices in one run ("Esecuzione Definitiva"), optionally leaving
// out the products of the net-price discount category; its question names
// what the run would clear. The check and the run are in
// imports/bImportaListino.h.
//
// One window for the program: the menu calls apriImportaListino, which
// shows the open one again (startMe) or makes it.

#include "imports/bFileTab.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QScrollArea;
class QToolButton;
class cGrid;
class cTextBox;

class frmImportaListino : public QWidget
{
    Q_OBJECT
public:
    explicit frmImportaListino(QMdiArea* mdi = nullptr);
    ~frmImportaListino() override;

    void startMe();
    void formattaGriglia();
    void getFileImport();
    void previewImport();
    // Reads the file, asks (saying what the run would clear), then runs
    // the import over the lines read.
    void cmdAction_Click();
    bool execUpdateListini(const QList<importazioni::RigaFile>& righe);
    void cmdSfoglia_Click(int index);

    QScrollArea* TXPanelContainer1 = nullptr;
    QWidget* picCont = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtFile = nullptr;
    QToolButton* cmdSfoglia[2] = {};
    cGrid* flxMain = nullptr;
    QWidget* pctTotRighe = nullptr;
    QLabel* lblTotRighe = nullptr;
    QLabel* lblTotMatch = nullptr;
    QLineEdit* txtMaxRighe = nullptr;
    QCheckBox* chkPN = nullptr;
    QToolButton* cmdAction = nullptr;
    QWidget* pctBar = nullptr;
    QProgressBar* pgBar = nullptr;

private:
    void costruisci();
    int maxRighe() const;

    QMdiArea* m_mdi = nullptr;
    cTextBox* m_txtMaxRighe = nullptr;
};

frmImportaListino* apriImportaListino(QMdiArea* mdi);
