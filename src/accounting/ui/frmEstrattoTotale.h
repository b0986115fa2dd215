#pragma once
// "Saldi Contropartite": the balance of every customer (or every supplier)
// on the customers' (suppliers') account up to a date, with their total;
// zero balances can be left out. A double click opens the statement of the
// row's counterpart; the list prints through the statement print buffer.
// Esc closes.

#include "rules/bEstrattoConto.h"

#include "common/cModelloTabella.h"

#include <QAbstractTableModel>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QTableView;
class cTextBox;

class cModelloSaldi : public cModelloTabella<RigaSaldo>
{
public:
    explicit cModelloSaldi(QObject* parent = nullptr);
    void setGrassetto(bool b) { m_bGrassetto = b; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    bool m_bGrassetto = false;
};

class frmEstrattoTotale : public QWidget
{
    Q_OBJECT
public:
    explicit frmEstrattoTotale(QMdiArea* mdi = nullptr);
    ~frmEstrattoTotale() override;

    void eseguiRicerca();
    void startReport();
    void clearFields();
    void mTxtDataFine_evtContentValidate();
    void flxConto_DblClick();
    // The list's filter as the fields hold it.
    FiltroSaldi filtro() const;
    // The INFO formula and the caption of the print.
    QString formulaInfo() const;
    QString captionStampa() const;

    QRadioButton *optClienti, *optFornitori;
    QLineEdit* txtDataFine;
    QCheckBox* chkEscludi;
    QLabel* lblTotale;
    QTableView* flxConto;
    cModelloSaldi* modello;
    QPushButton* cmdAction[2] = {};

private:
    void setClassReferences();
    void formattaGriglia();
    void opzione(bool bClienti);

    cTextBox* mTxtDataFine = nullptr;
    QString m_sUltimaData;
    QMdiArea* m_mdi = nullptr;
};

// The main window's "&Saldi Contropartite".
frmEstrattoTotale* apriEstrattoTotale(QMdiArea* mdi = nullptr);
