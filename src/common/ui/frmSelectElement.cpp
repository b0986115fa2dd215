/*
 * Lets the user pick rows of a recordset that the caller has already opened, and reports the
 * choice by where that recordset is left standing. startMe turns the column text into list
 * columns, has fillRows copy the shown texts into the list, then blocks in exec until a button
 * handler ends the dialog. The handlers depend on entry n of the list being row n of the
 * recordset, so nothing may sort the list or skip a row. The recordset pointer is borrowed for the
 * length of startMe only, while the list and the result flags stay readable afterwards. The
 * installer at the end wraps the same sequence for code that must not know about windows.
 */
#include "frmSelectElement.h"

#include "bFinestre.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// ridSelezionati cuts off exactly this many characters to get the RID back, so keys must be built
// with this same constant.
const QString kPrefissoChiave = QStringLiteral("E_");
}

frmSelectElement::frmSelectElement(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectElement"));
    setWindowTitle(QStringLiteral("Seleziona elemento"));
    setModal(true);

    m_lsw = new cListView(this);
    m_lsw->setObjectName(QStringLiteral("lswElenco"));
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    // The list replaces the single family given to the constructor: where Courier New is missing,
    // the system's fixed-width font is taken.
    f.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    m_lsw->setFont(f);
    m_lsw->setAlternatingRowColors(true);
    m_lsw->header()->setStretchLastSection(true);

    m_cmdOK = new QPushButton(QStringLiteral("&Seleziona"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdNew = new QPushButton(QStringLiteral("&Nuovo"), this);
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Chiudi"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(m_cmdNew);
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdOK);
    pulsanti->addWidget(m_cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_lsw, 1);
    v->addLayout(pulsanti);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmSelectElement::cmdOK_Click);
    connect(m_cmdNew, &QPushButton::clicked, this, &frmSelectElement::cmdNew_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lsw, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { cmdOK_Click(); });
    resize(twips(7800), twips(4800));
}

void frmSelectElement::startMe(cRecordset& mTmpRcs, const QString& sColumns, bool bCmdNewVisibile, bool m_bMulti)
{
    // The parameter hides the member of the same name, so the member is reached through this->;
    // below this line the plain name means the parameter.
    this->m_bMulti = m_bMulti;
    m_colonne = sColumns.split(u'|');
    m_rs = &mTmpRcs;

    // fillRows derives the separator by the same rule; the two must agree or captions and field
    // names would be cut differently.
    const QString sep = gSQLSeparator.isEmpty() ? QStringLiteral("\u00A4") : gSQLSeparator;
    m_lsw->clearRows();
    m_lsw->setColumnCount(0);
    // The part after the last "|" is not a column.
    for (int i = 0; i + 1 < m_colonne.size(); ++i) {
        // "Marca¤800¤CODMARCA|Codice¤1800¤CODICE|" splits into three parts, the last one empty, so
        // the loop adds two columns. A missing caption reads as an empty text through value().
        const QStringList parti = m_colonne[i].split(sep);
        m_lsw->addColumn(parti.value(0), twips(int(valTesto(parti.value(1)))));
    }
    m_lsw->setSelectionMode(m_bMulti ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    fillRows();

    // Reset before exec, so that a window used twice does not report the answer of its previous
    // run.
    m_bSelected = false;
    m_bUserSelectNew = false;
    m_cmdNew->setVisible(bCmdNewVisibile);
    exec();
    m_rs = nullptr;
}

void frmSelectElement::fillRows()
{
    cRecordset& rs = *m_rs;
    const int nColonne = m_lsw->columnCount();
    const QString sep = gSQLSeparator.isEmpty() ? QStringLiteral("\u00A4") : gSQLSeparator;
    QStringList campi;
    for (int i = 0; i < nColonne; ++i)
        campi << m_colonne[i].split(sep).value(2);
    // The caller may hand the recordset over standing on any row.
    rs.MoveFirst();
    while (!rs.isEOF()) {
        QStringList testi;
        for (const QString& campo : campi)
            testi << testoItaliano(rs.value(campo));
        if (!m_lsw->addRow(kPrefissoChiave + rs.text(QStringLiteral("RID")), testi)) {
            // Two rows with one key: the list keeps the rows added so far.
            segnalaErrore(35602, QStringLiteral("La chiave non è univoca nell'insieme"), m_modulo, m_modulo,
                          QStringLiteral("fillRows"));
            // Stopping here, rather than skipping the row, keeps the list equal to the first rows
            // of the recordset, which cmdOK_Click relies on.
            break;
        }
        rs.MoveNext();
    }
    // Closing the window without a choice therefore leaves the recordset on its first row.
    rs.MoveFirst();
    // The first entry is the current one, so that Enter takes it at once;
    // in multi-selection the user marks the entries himself.
    if (m_lsw->rowCount() > 0)
        m_lsw->setCurrentItem(m_lsw->row(0), 0,
                              m_bMulti ? QItemSelectionModel::NoUpdate
                                       : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmSelectElement::cmdOK_Click()
{
    // The list is never sorted: entry n is row n of the recordset.
    if (m_rs) {
        m_rs->MoveFirst();
        // List and recordset advance in step: with the third entry selected, MoveNext runs twice
        // and the recordset stands on the third row. In multi-selection it stops at the topmost
        // selected entry.
        for (int i = 0; i < m_lsw->rowCount(); ++i) {
            if (m_lsw->row(i)->isSelected()) {
                m_bSelected = true;
                break;
            }
            m_rs->MoveNext();
        }
    }
    // The dialog is accepted even when no entry was selected, so callers must look at bSelected
    // and not at the dialog result.
    done(QDialog::Accepted);
}

void frmSelectElement::cmdNew_Click()
{
    m_bUserSelectNew = true;
    if (m_rs)
        m_rs->MoveFirst();
    done(QDialog::Accepted);
}

// Reads the list alone, so it still works after startMe has let go of the recordset; the key
// "E_42" gives 42.
QList<qint32> frmSelectElement::ridSelezionati() const
{
    QList<qint32> r;
    for (int i = 0; i < m_lsw->rowCount(); ++i) {
        QTreeWidgetItem* it = m_lsw->row(i);
        if (it->isSelected())
            r << qint32(valTesto(cListView::rowKey(it).mid(kPrefissoChiave.size())));
    }
    return r;
}

void installaSelettoreElenco()
{
    setSelettoreElenco([](cRecordset& rs, const QString& sColumns, bool bCmdNewVisibile, bool bMulti) {
        frmSelectElement f(QApplication::activeWindow());
        f.startMe(rs, sColumns, bCmdNewVisibile, bMulti);
        cSceltaElenco r;
        // The answers are copied out before the dialog is destroyed at the end of the lambda. The
        // keys are read only after a confirmed choice, because an entry can still be selected when
        // the user closes the window.
        r.bSelected = f.bSelected();
        r.bUserSelectNew = f.bUserSelectNew();
        if (r.bSelected)
            r.ridScelti = f.ridSelezionati();
        return r;
    });
    // Qt keeps override cursors on a stack, so each call with true needs one with false to bring
    // the former pointer back.
    setClessidraLookup([](bool bOccupato) {
        if (bOccupato)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}
