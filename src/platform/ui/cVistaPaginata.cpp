#include "cVistaPaginata.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

cVistaPaginata::cVistaPaginata(QWidget* parent) : QTableView(parent) {}

void cVistaPaginata::setModel(QAbstractItemModel* modello)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(modello);
    m_righeTotali = -1;
    if (modello) {
        // A new search: the count is asked again once shown, and the list
        // shows its first rows, wherever the last one was left.
        connect(modello, &QAbstractItemModel::modelReset, this, [this] {
            m_righeTotali = -1;
            verticalScrollBar()->setValue(0);
        });
        connect(modello, &QAbstractItemModel::layoutChanged, this, [this] { m_righeTotali = -1; });
    }
}

void cVistaPaginata::setPaginazione(std::function<qint64()> totale, std::function<void(qint64)> leggiFino)
{
    m_totale = std::move(totale);
    m_leggiFino = std::move(leggiFino);
    m_righeTotali = -1;
    updateGeometries();
}

bool cVistaPaginata::haAltrePagine() const
{
    return model() && model()->canFetchMore(rootIndex());
}

qint64 cVistaPaginata::righeMancanti()
{
    if (!m_totale || !m_leggiFino || !haAltrePagine())
        return 0;
    if (m_righeTotali < 0) {
        // The count waits until the first page is on screen.
        if (!m_bConteggioChiesto) {
            m_bConteggioChiesto = true;
            QTimer::singleShot(0, this, [this] {
                m_bConteggioChiesto = false;
                if (!m_totale)
                    return;
                m_righeTotali = m_totale();
                updateGeometries();
            });
        }
        return 0;
    }
    return std::max<qint64>(0, m_righeTotali - model()->rowCount(rootIndex()));
}

void cVistaPaginata::leggiFino(qint64 r)
{
    if (!haAltrePagine() || r < model()->rowCount(rootIndex()) || m_bLettura)
        return;
    m_bLettura = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_leggiFino) {
        m_leggiFino(r);
    } else {
        while (haAltrePagine() && r >= model()->rowCount(rootIndex()))
            model()->fetchMore(rootIndex());
    }
    QApplication::restoreOverrideCursor();
    m_bLettura = false;
}

QModelIndex cVistaPaginata::moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori)
{
    if (azione == MoveEnd && (modificatori & Qt::ControlModifier) && haAltrePagine()) {
        // The last row of the list: with its count, read up to it; without,
        // every page.
        const qint64 ultima = m_totale && m_leggiFino ? m_totale() - 1 : std::numeric_limits<qint64>::max();
        leggiFino(ultima);
    }
    return QTableView::moveCursor(azione, modificatori);
}

void cVistaPaginata::updateGeometries()
{
    QTableView::updateGeometries();
    const qint64 mancanti = righeMancanti();
    if (mancanti <= 0)
        return;
    // The scroll bar spans the rows not read yet too.
    QScrollBar* sb = verticalScrollBar();
    const qint64 passo = verticalScrollMode() == ScrollPerItem ? 1 : std::max(1, verticalHeader()->defaultSectionSize());
    const qint64 massimo = std::min<qint64>(std::numeric_limits<int>::max(), sb->maximum() + mancanti * passo);
    sb->setMaximum(int(massimo));
}

void cVistaPaginata::scrollContentsBy(int dx, int dy)
{
    if (dy != 0 && haAltrePagine()) {
        // Moved past the rows read (the scroll bar dragged down): the model
        // reads up to the rows the window shows there.
        const int valore = verticalScrollBar()->value();
        const int altezza = std::max(1, verticalHeader()->defaultSectionSize());
        const qint64 prima = verticalScrollMode() == ScrollPerItem ? valore : valore / altezza;
        const qint64 ultima = prima + viewport()->height() / altezza + 1;
        if (ultima >= model()->rowCount(rootIndex()))
            leggiFino(ultima);
    }
    QTableView::scrollContentsBy(dx, dy);
}
