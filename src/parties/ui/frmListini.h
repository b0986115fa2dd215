#pragma once
// "Listino Cliente": a customer's own prices. The list shows every ordinary
// product (no bills of materials, no code starting with "/") with the
// customer's own price in black or, where it has none, the price of its
// list in red. Typing on the list goes into the price box; leaving the box
// stores its price as the customer's own for the selected product (a red
// row left unchanged turns black); cmdDelete removes the own price (the
// list price comes back, in red); cmdStampa prints ListinoCliente.
//
// The product list is a model that fetches its rows a screenful at a time,
// so that a customer opens at once over a large catalogue; End and the
// scroll bar dragged to the bottom read on to the last product.

#include "platform/Currency.h"

#include "common/cModelloTabella.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTreeView;
class cTextBox;

// The products of one customer with their shown price.
struct RigaListino {
    qint32 lRid = 0;
    QString sCodice, sDescrizione;
    QString sPrezzo;  // as shown
    bool bProprio = false; // the customer's own price (black)
};

class cModelloListino : public cModelloTabella<RigaListino>
{
public:
    using Riga = RigaListino;

    explicit cModelloListino(QObject* parent = nullptr);
    // Starts over for a customer and its list number (1 to 4).
    void carica(qint32 lCliente, int iListino);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads on until the list holds row r, or every product when there are
    // fewer, in one read.
    void leggiFino(qint64 r);

    // The row's key, "P_" followed by the product's RID.
    QString chiave(int r) const { return QStringLiteral("P_") + QString::number(riga(r).lRid); }
    void impostaPrezzo(int r, const QString& sPrezzo, bool bProprio);
    void setGrassetto(bool b) { m_bGrassetto = b; }

    static constexpr int kBlocco = 200;

private:
    // The next quante rows after those read.
    void leggi(int quante);

    qint32 m_lCliente = 0;
    int m_iListino = 1;
    bool m_bFine = true;
    bool m_bGrassetto = false;
};

class frmListini : public QWidget
{
    Q_OBJECT
public:
    explicit frmListini(QMdiArea* mdi = nullptr);
    ~frmListini() override;

    // The list number of the selected customer, as read last.
    int numeroListino() const { return m_iListino; }
    // The selected row, -1 when none.
    int rigaSelezionata() const;
    void selezionaRiga(int r);

    void fillListino();
    bool savePrezzo();
    void deletePrezzo();
    void stampa();
    void txtPrezzo_LostFocus();

    QComboBox* cmbClienti;
    QTreeView* lswListini;
    cModelloListino* modello;
    QLabel* lblProdotto;
    QLineEdit* txtPrezzo;
    QPushButton* cmdDelete;
    QPushButton* cmdStampa;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void initCmbClienti();
    void mostraRiga();
    qint32 cliente() const;
    int leggiListino(qint32 lCliente);

    int m_iListino = 0;
    cTextBox* m_wPrezzo = nullptr;
};

// The main window's "&Listini" (mnuListini): the one shared window.
frmListini* apriListini(QMdiArea* mdi = nullptr);
