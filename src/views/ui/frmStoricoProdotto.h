#pragma once
// "Storico Prodotto": every document line of one product, oldest first,
// with one column per warehouse showing what each line took out of or
// brought into it, then the totals of the history ("TOT_STO") and the
// stock the database holds ("TOT_GIA"). A stored figure that disagrees is
// red and the panel offers "Ripara", which rewrites the stored stock from
// the history (bStoricoProdotto.h) and searches again.
//
// Every use of the menu opens one more window (apriStoricoProdotto).

#include "common/cModelloTabella.h"
#include "views/bStoricoProdotto.h"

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
class QPushButton;
class QTableView;
class QToolButton;
class cCampoRicerca;
class cTextBox;

using cModelloStorico = cModelloTabella<RigaStorico>;

class frmStoricoProdotto : public QWidget
{
    Q_OBJECT
public:
    // The document window on a document and a line, replaceable (tests see
    // what was opened).
    using ApriDocumento = std::function<void(QMdiArea* mdi, qint32 lMovimento, qint32 lRiga)>;
    static ApriDocumento setApriDocumento(ApriDocumento f);

    explicit frmStoricoProdotto(QMdiArea* mdi = nullptr);
    ~frmStoricoProdotto() override;

    // Shows the window (modeless).
    void startMe();

    void eseguiRicerca();
    void clearFields();
    void formattaLista();
    void riparaIncongruenze();
    void cmdAction_Click(int index);
    void lswElenco_DblClick();
    // The sub-item of the list column with that key; 0 when there is none.
    int getSubitemsByColumnsKey(const QString& sChiave) const;
    // The key of a column.
    QString chiaveColonna(int colonna) const;
    // The history of the last search.
    const StoricoProdotto& storico() const { return m_storico; }
    // Whether the last search found a stored figure that differs.
    bool incongruenze() const { return m_bIncongruenze; }

    // The controls.
    QGroupBox* fraMain = nullptr;
    QLineEdit* txtProdotto = nullptr;
    QLabel* lblProdotto = nullptr;
    QCheckBox* chkLike = nullptr;
    QToolButton* cmdSfoglia3 = nullptr;
    QVector<QToolButton*> cmdAction;
    QTableView* lswElenco = nullptr;
    QFrame* pctIncongruenze = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdRipara = nullptr;
    cModelloStorico* modello = nullptr;
    cCampoRicerca* campoProdotto = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    // The product was chosen or left: the rows go, the panel hides.
    void prodottoCambiato();
    QVector<ColonnaTabella<RigaStorico>> colonne() const;
    // The rows in the order of the last column click, if any.
    void ordinaComePrima();

    QPointer<QMdiArea> m_mdi;
    cTextBox* m_testo = nullptr;
    StoricoProdotto m_storico;
    QStringList m_chiaviColonne;
    bool m_bIncongruenze = false;
    bool m_bScelto = false;
    int m_iColonnaOrdine = -1;
    Qt::SortOrder m_ordine = Qt::AscendingOrder;
};

// The menu's "&Storico Prodotto" of "Riepiloghi": a new window each time.
frmStoricoProdotto* apriStoricoProdotto(QMdiArea* mdi);
