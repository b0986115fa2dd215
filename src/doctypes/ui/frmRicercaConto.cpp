/*
 * Builds the modal tree from which the user picks one account of the chart. startMe calls carica,
 * which resets the selection state, rebuilds the root and lets getData add one node for each
 * usable row through addNode, then runs the dialog. The hash m_nodi maps node keys to tree items:
 * it is how a child finds its parent and how a repeated code is noticed. The outcome is held in
 * RID and m_bScelto: conferma sets them for an account, while the ways of closing without a choice
 * clear only the flag. Callers must therefore test scelto() before using RID.
 */
#include "frmRicercaConto.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "doctypes/bPianoConti.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmRicercaConto");
constexpr int kRuoloChiave = Qt::UserRole;     // the node key ("MAS_01")
constexpr int kRuoloRid = Qt::UserRole + 1;    // the account's key (the node's tag)

QIcon immagine(const QString& sPrefisso)
{
    QStyle* s = QApplication::style();
    if (sPrefisso == QLatin1String("ROT_"))
        return s->standardIcon(QStyle::SP_DriveHDIcon);
    if (sPrefisso == QLatin1String("MAS_"))
        return s->standardIcon(QStyle::SP_DirIcon);
    if (sPrefisso == QLatin1String("CON_"))
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    return s->standardIcon(QStyle::SP_FileIcon);
}

} // namespace

frmRicercaConto::frmRicercaConto(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Struttura del Piano dei Conti"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    TreeConti = new QTreeWidget(this);
    TreeConti->setObjectName(QStringLiteral("TreeConti"));
    TreeConti->setHeaderHidden(true);
    TreeConti->setColumnCount(1);
    TreeConti->setRootIsDecorated(true);
    l->addWidget(TreeConti, 1);
    auto* pctPulsanti = new QHBoxLayout;
    pctPulsanti->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Enter anywhere in the window confirms.
    cmdOK->setDefault(true);
    // Push buttons in a QDialog are auto-default, so without this Enter would close the window
    // without a choice whenever cmdChiudi has the focus.
    cmdChiudi->setAutoDefault(false);
    pctPulsanti->addWidget(cmdOK);
    pctPulsanti->addWidget(cmdChiudi);
    l->addLayout(pctPulsanti);
    resize(420, 480);

    connect(cmdOK, &QPushButton::clicked, this, &frmRicercaConto::conferma);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmRicercaConto::reject);
    connect(TreeConti, &QTreeWidget::itemDoubleClicked, this, [this] { conferma(); });
}

// evtClose comes from the destructor, not from hiding the window: a dialog kept as a local
// variable emits it when it goes out of scope, after its caller has read the result.
frmRicercaConto::~frmRicercaConto()
{
    if (!m_bChiuso) {
        m_bChiuso = true;
        Q_EMIT evtClose();
    }
}

void frmRicercaConto::startMe(qint32 m_lID)
{
    carica(m_lID);
    exec();
}

// RID has to be set before getData, because addNode compares each row with it to find the account
// to preselect. Clearing the tree deletes its items, so m_nodi must be emptied with it or it would
// keep dangling pointers.
void frmRicercaConto::carica(qint32 m_lID)
{
    RID = m_lID;
    m_bScelto = false;
    TreeConti->clear();
    m_nodi.clear();
    auto* root = new QTreeWidgetItem(TreeConti, QStringList(QStringLiteral("Piano dei Conti")));
    root->setData(0, kRuoloChiave, QStringLiteral("ROT_"));
    root->setIcon(0, immagine(QStringLiteral("ROT_")));
    root->setExpanded(true);
    m_nodi.insert(QStringLiteral("ROT_"), root);
    getData();
}

QTreeWidgetItem* frmRicercaConto::nodo(const QString& sChiave) const
{
    return m_nodi.value(sChiave, nullptr);
}

void frmRicercaConto::getData()
{
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti ORDER BY CODICE"), kModulo + QStringLiteral(".getData"));
        // Releases the connection on each way out of the block: a null recordset, the end of the
        // loop or an exception.
        struct Rilascio {
            ~Rilascio() { ado().disconnect(); }
        } rilascio;
        if (!rs)
            return;
        // Ordered by code, every parent comes before its children. A row
        // whose parent is not in the tree is left out: the rest of the chart
        // still shows.
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString codice = rs->text(QStringLiteral("CODICE"));
            const qint32 rid = qint32(rs->integer(QStringLiteral("RID")));
            const QString descrizione = rs->text(QStringLiteral("DESCRIZIONE"));
            // The parent's key is cut from the start of the code: a conto whose code begins with
            // 01 looks for MAS_01.
            switch (livelloConto(codice)) {
            case 1: addNode(rid, codice, descrizione, QStringLiteral("ROT_"), QStringLiteral("MAS_")); break;
            case 2: addNode(rid, codice, descrizione, QStringLiteral("MAS_") + codice.left(2), QStringLiteral("CON_")); break;
            case 3: addNode(rid, codice, descrizione, QStringLiteral("CON_") + codice.left(5), QStringLiteral("SOT_")); break;
            default: break;
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getData"));
    }
}

// Returns null, adding nothing, when the parent is not in the tree or the key is already there, so
// the first of two rows with the same code wins.
QTreeWidgetItem* frmRicercaConto::addNode(qint32 lRid, const QString& sCodice, const QString& sDescrizione,
                                          const QString& sPadre, const QString& sPrefisso)
{
    QTreeWidgetItem* padre = m_nodi.value(sPadre, nullptr);
    const QString chiave = sPrefisso + sCodice;
    if (!padre || m_nodi.contains(chiave))
        return nullptr;
    auto* n = new QTreeWidgetItem(padre, QStringList(sCodice + u' ' + sDescrizione));
    n->setData(0, kRuoloChiave, chiave);
    n->setData(0, kRuoloRid, lRid);
    n->setIcon(0, immagine(sPrefisso));
    m_nodi.insert(chiave, n);
    // A key of 0 or -1 preselects nothing.
    if (lRid == RID && lRid > 0) {
        for (QTreeWidgetItem* p = padre; p; p = p->parent())
            p->setExpanded(true);
        TreeConti->setCurrentItem(n);
        TreeConti->scrollToItem(n);
    }
    return n;
}

// With the root or nothing selected, the flag stays false as carica left it, yet the window still
// closes as accepted. The dialog's result code thus does not tell whether an account was chosen.
void frmRicercaConto::conferma()
{
    try {
        QTreeWidgetItem* n = TreeConti->currentItem();
        if (n && n->data(0, kRuoloChiave).toString() != QLatin1String("ROT_")) {
            RID = n->data(0, kRuoloRid).toInt();
            m_bScelto = true;
            Q_EMIT evtContoSelezionato(RID);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdOK_Click"));
    }
    hide();
    done(QDialog::Accepted);
}

void frmRicercaConto::reject()
{
    m_bScelto = false;
    QDialog::reject();
}

void frmRicercaConto::closeEvent(QCloseEvent* event)
{
    m_bScelto = false;
    QDialog::closeEvent(event);
}
