#pragma once
// "Struttura del Piano dei Conti": the chart of accounts as a three-level
// tree (mastro, conto, sottoconto) in which the user picks one account.
// The chart-of-accounts editor opens it for its browse button and F3:
//   frmRicercaConto f(this);
//   f.startMe(lRidAttuale);       // modal; the account preselected
//   if (f.scelto()) ... f.RID     // the chosen account
// Node keys: "ROT_" the root, "MAS_", "CON_", "SOT_" followed by the code;
// a node's data holds the account's key. Children come in code order.
// A row whose parent is missing from the chart (a conto without its mastro,
// a sottoconto without its conto, as older databases may hold) is left out
// and the rest of the chart still loads; rows with codes of other lengths
// are left out too.

#include <QDialog>
#include <QHash>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmRicercaConto : public QDialog
{
    Q_OBJECT
public:
    explicit frmRicercaConto(QWidget* parent = nullptr);
    ~frmRicercaConto() override;

    // Loads the chart, preselects the account m_lID (its parents expanded)
    // and shows the window modally; returns when the user has confirmed or
    // closed it.
    void startMe(qint32 m_lID);
    // Loads the chart and preselects the account without showing the
    // window (startMe does it before showing).
    void carica(qint32 m_lID);

    // The key given to startMe, replaced by the chosen account's key when
    // the user confirms one.
    qint32 RID = 0;
    // True only when the user confirmed an account (not the root): closing
    // the window, or confirming the root or nothing, chooses nothing.
    bool scelto() const { return m_bScelto; }

    // The node of a key ("MAS_01"), or none.
    QTreeWidgetItem* nodo(const QString& sChiave) const;

    QTreeWidget* TreeConti;
    QPushButton* cmdOK;
    QPushButton* cmdChiudi;

    // Confirms the selected node (OK, Enter, a double click).
    void conferma();

Q_SIGNALS:
    // The user confirmed an account.
    void evtContoSelezionato(qint32 lIDConto);
    // The window closed.
    void evtClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void getData();
    QTreeWidgetItem* addNode(qint32 lRid, const QString& sCodice, const QString& sDescrizione,
                             const QString& sPadre, const QString& sPrefisso);

    bool m_bScelto = false;
    bool m_bChiuso = false;
    QHash<QString, QTreeWidgetItem*> m_nodi;
};
