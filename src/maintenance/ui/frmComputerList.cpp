/*
 * Lists the connections to the database in two columns, name and count. The first row is this
 * program's own count and appears on every kind of database; on the MySql kind the server's
 * process list is then grouped by computer and added below. The list is a snapshot: it is filled
 * when the window is built and again when the user presses "Aggiorna", and does not follow changes
 * by itself.
 */
#include "frmComputerList.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

frmComputerList::frmComputerList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComputerList"));
    setWindowTitle(QStringLiteral("Connessioni di rete attive"));
    lswComputer = new QTreeWidget(this);
    lswComputer->setObjectName(QStringLiteral("lswComputer"));
    lswComputer->setRootIsDecorated(false);
    lswComputer->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdRefresh = new QPushButton(QStringLiteral("&Aggiorna"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdRefresh);
    pulsanti->addWidget(cmdOK);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lswComputer, 1);
    v->addLayout(pulsanti);
    resize(420, 300);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmComputerList::setList);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // Must come last, since it writes into the tree created above.
    setList();
}

// Rebuilds the whole list. clear() deletes the old rows, so nothing may keep a pointer to an item
// across a refresh.
void frmComputerList::setList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QIcon pc = style()->standardIcon(QStyle::SP_ComputerIcon);
    lswComputer->clear();
    lswComputer->setColumnCount(2);
    lswComputer->setHeaderLabels({QStringLiteral("Computer"), QStringLiteral("Nr.")});
    lswComputer->header()->setStretchLastSection(false);
    lswComputer->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lswComputer->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* attuali = new QTreeWidgetItem(lswComputer);
    attuali->setText(0, QStringLiteral("Connessioni attuali:"));
    attuali->setData(0, Qt::UserRole, QStringLiteral("U1"));
    attuali->setIcon(0, pc);
    // Read before the process list is queried, so the figure is the one from before that query.
    attuali->setText(1, QString::number(ado().getConnectionCount()));
    attuali->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (ado().TipoServer() == cAdoSqlServer::MySql) {
        // The server lists every session the user may see (all of them with
        // the PROCESS privilege, its own otherwise); one line per computer.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE DB = DATABASE()"), QVariantList{},
            QStringLiteral("frmComputerList.setList"));
        QMap<QString, int> computer;
        // A null recordset leaves the map empty: the window then shows the first row alone.
        if (rs) {
            for (; !rs->isEOF(); rs->MoveNext()) {
                QString h = rs->value(0).toString();
                // The host comes as name and port, and each session has its own port, so the port
                // is cut off to let sessions of one computer add up. "PC1:50123" has its last
                // colon at 3 and becomes "PC1"; "localhost" has none and stays whole. A text
                // ending in "]" is a bracketed address without port, whose last colon belongs to
                // the address.
                const int due = h.lastIndexOf(u':');
                if (due > 0 && !h.endsWith(u']'))
                    h = h.left(due);
                // Upper case joins spellings that differ just in case. A new key starts at 0, so
                // "pc1:50123" and "PC1:50124" end as one entry "PC1" with 2.
                computer[h.toUpper()] += 1;
            }
            rs->Close();
        }
        ado().disconnect();
        // QMap is walked in key order, so the computers appear sorted by name.
        for (auto it = computer.constBegin(); it != computer.constEnd(); ++it) {
            auto* i = new QTreeWidgetItem(lswComputer);
            i->setText(0, it.key());
            i->setData(0, Qt::UserRole, it.key());
            i->setIcon(0, pc);
            i->setText(1, QString::number(it.value()));
            i->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    QApplication::restoreOverrideCursor();
}
