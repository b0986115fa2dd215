#pragma once
// "Stampa Codici a Barre": products found by product, brand, category,
// group and collection are moved into a print list, each with the number
// of labels wanted (edited in place), and printed as a sheet of labels
// through a print database of this print only. A document hands its
// products and quantities to startMe. Every use opens one more window.

#include "common/cModelloTabella.h"
#include "views/bStampaBarCode.h"

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QTableView;
class QToolButton;
class cCampoRicerca;
class cTextBox;

// The print list: its first cell, the quantity, is edited in place; a
// text that reads 0 or less is refused and the old one kept.
class cModelloEtichette : public cModelloTabella<RigaEtichette>
{
public:
    explicit cModelloEtichette(QVector<Colonna> colonne, bool bModificabile, QObject* parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex& idx) const override;
    bool setData(const QModelIndex& idx, const QVariant& v, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex& idx, int role = Qt::DisplayRole) const override;

private:
    bool m_bModificabile;
};

class frmStampaBarCode : public QWidget
{
    Q_OBJECT
public:
    // The preview of a print, replaceable (tests see what was opened): the
    // report file, the caption, the formula values (the decimals of list
    // prices), the connection ("DSN=" + file) and the print database, which
    // the opener removes when its report is done.
    using ApriStampa = std::function<void(QMdiArea* mdi, const QString& sReport, const QString& sCaption,
                                          const QString& sFormule, const QString& sConnect, const QString& sFile)>;
    static ApriStampa setApriStampa(ApriStampa f);

    explicit frmStampaBarCode(QMdiArea* mdi = nullptr);
    ~frmStampaBarCode() override;

    void startMe(const QString& sLista = QString());
    void clearFields();
    void formattaListe();
    void eseguiRicerca();
    void addProdotto();
    void addAllProdotti();
    // Adds found products to the print list in one pass, the count shown
    // while a long addition runs.
    void aggiungiAllaStampa(const QList<RigaEtichette>& trovati);
    void remProdotto();
    void remAllProdotti();
    void checkTickets();
    void getLista(const QString& sLista);
    void printBarcodes();
    void cmdAction_Click(int index);
    FiltriStampaBarCode filtri() const;

    // The controls.
    QGroupBox* fraFiltro = nullptr;
    QLineEdit* txtProdotto = nullptr;
    QLineEdit* txtMarca = nullptr;
    QLineEdit* txtCategoria = nullptr;
    QLineEdit* txtGruppo = nullptr;
    QLineEdit* txtCollezione = nullptr;
    QLabel* lblProdotto = nullptr;
    QLabel* lblMarca = nullptr;
    QLabel* lblCategoria = nullptr;
    QLabel* lblGruppo = nullptr;
    QLabel* lblCollezione = nullptr;
    QToolButton* cmdSfoglia[5] = {};
    QCheckBox* chkLike = nullptr;
    QVector<QToolButton*> cmdAction;
    QTableView* lswElencoDisponibile = nullptr;
    QTableView* lswElencoStampa = nullptr;
    cModelloEtichette* modelloDisponibile = nullptr;
    cModelloEtichette* modelloStampa = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* lblStampa = nullptr;
    QFrame* fraStampa = nullptr;
    QProgressBar* pgbProgress = nullptr;
    cCampoRicerca* campo[5] = {};

private:
    void costruisci();
    void setClassReferences();
    QPointer<QMdiArea> m_mdi;
    QVector<cTextBox*> m_testi;
};

// The menu's "&Stampa Codici a Barre" (an empty list) and the document
// window's labels (its products and quantities): a new window each time.
frmStampaBarCode* apriStampaBarCode(QMdiArea* mdi, const QString& sLista = QString());
