#include "cVistaPaginata.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QScrollBar>
#include <QTimer>

cVistaPaginata::cVistaPaginata(QWidget* parent) : QTableView(parent)
{
    // A cut text keeps its start, in the cells and in the headers whatever
    // their alignment.
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int, int nuova) { sezioneRidimensionata(c, nuova); });
}

void cVistaPaginata::sezioneRidimensionata(int colonna, int larghezza)
{
    if (m_bAdattaInCorso || colonna < 0)
        return;
    if (m_base.size() <= colonna) {
        m_base.resize(colonna + 1, -1);
        m_utente.resize(colonna + 1, false);
    }
    // A drag of the header's edge is the user's; any other width is the
    // window's, from which the column may grow.
    if (QApplication::mouseButtons() != Qt::NoButton && horizontalHeader()->underMouse())
        m_utente[colonna] = true;
    else
        m_utente[colonna] = false;
    m_base[colonna] = larghezza;
    adattaPiuTardi();
}

void cVistaPaginata::adattaPiuTardi()
{
    if (m_bAdattaChiesto)
        return;
    m_bAdattaChiesto = true;
    QTimer::singleShot(0, this, [this] {
        m_bAdattaChiesto = false;
        adattaColonne();
    });
}

int cVistaPaginata::larghezzaTitolo(int colonna) const
{
    // What the header's style needs for the caption, with the sort mark.
    QHeaderView* h = horizontalHeader();
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.section = colonna;
    opt.text = model()->headerData(colonna, Qt::Horizontal, Qt::DisplayRole).toString();
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    QFont f = h->font();
    f.setBold(true); // a caption may be drawn bold (the sorted column)
    opt.fontMetrics = QFontMetrics(f);
    return h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
}

void cVistaPaginata::adattaColonne()
{
    QHeaderView* h = horizontalHeader();
    if (!model() || m_bAdattaInCorso)
        return;
    const int n = model()->columnCount(rootIndex());
    m_base.resize(n, -1);
    m_utente.resize(n, false);
    QVector<int> voluta(n, 0);
    qint64 occupata = 0, mancante = 0;
    for (int c = 0; c < n; ++c) {
        if (m_base[c] < 0)
            m_base[c] = h->sectionSize(c);
        if (isColumnHidden(c) || m_base[c] <= 0) {
            voluta[c] = m_base[c];
            continue;
        }
        occupata += m_base[c];
        const int serve = m_utente[c] ? m_base[c] : std::max({m_base[c], larghezzaTitolo(c), sizeHintForColumn(c)});
        voluta[c] = serve;
        mancante += serve - m_base[c];
    }
    const qint64 libera = viewport()->width() - occupata;
    m_bAdattaInCorso = true;
    for (int c = 0; c < n; ++c) {
        if (isColumnHidden(c) || m_base[c] <= 0)
            continue;
        int w = m_base[c];
        if (libera > 0 && mancante > 0)
            w += int(mancante <= libera ? voluta[c] - m_base[c] : (voluta[c] - m_base[c]) * libera / mancante);
        if (h->sectionSize(c) != w)
            h->resizeSection(c, w);
    }
    m_bAdattaInCorso = false;
}

void cVistaPaginata::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    adattaPiuTardi();
}

void cVistaPaginata::setModel(QAbstractItemModel* modello)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(modello);
    m_righeTotali = -1;
    m_base.clear();
    m_utente.clear();
    if (modello) {
        // A new search: the count is asked again once shown, and the list
        // shows its first rows, wherever the last one was left.
        connect(modello, &QAbstractItemModel::modelReset, this, [this] {
            m_righeTotali = -1;
            verticalScrollBar()->setValue(0);
        });
        connect(modello, &QAbstractItemModel::layoutChanged, this, [this] { m_righeTotali = -1; });
        // New rows or columns: the widths from what they hold.
        connect(modello, &QAbstractItemModel::modelReset, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::layoutChanged, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::rowsInserted, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::headerDataChanged, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::columnsInserted, this, [this] { adattaPiuTardi(); });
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
