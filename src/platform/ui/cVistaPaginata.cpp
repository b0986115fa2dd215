#include "cVistaPaginata.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QScrollBar>
#include <QTimer>

#include <limits>
#include <type_traits>

// --- Paging ------------------------------------------------------------------------------

template <class Vista>
cPaginazioneVista<Vista>::cPaginazioneVista(QWidget* parent) : Vista(parent)
{
    QScrollBar* sb = this->verticalScrollBar();
    m_iMassimoLette = sb->maximum();
    // Whenever the view sets the range for the rows read (after new rows, a
    // resize, a scroll to a row), the rows not read yet go back on.
    QObject::connect(sb, &QAbstractSlider::rangeChanged, this, [this](int, int massimo) {
        if (m_bEstendo)
            return;
        m_iMassimoLette = massimo;
        estendiBarra();
    });
    QObject::connect(sb, &QAbstractSlider::actionTriggered, this, [this](int azione) { azioneBarra(azione); });
}

template <class Vista>
void cPaginazioneVista<Vista>::setModel(QAbstractItemModel* modello)
{
    if (this->model())
        QObject::disconnect(this->model(), nullptr, this, nullptr);
    Vista::setModel(modello);
    m_righeTotali = -1;
    if (modello) {
        // A new search: the count is asked again once shown, and the list
        // shows its first rows, wherever the last one was left.
        QObject::connect(modello, &QAbstractItemModel::modelReset, this, [this] {
            m_righeTotali = -1;
            this->verticalScrollBar()->setValue(0);
        });
        QObject::connect(modello, &QAbstractItemModel::layoutChanged, this, [this] { m_righeTotali = -1; });
    }
}

template <class Vista>
void cPaginazioneVista<Vista>::setPaginazione(std::function<qint64()> totale, std::function<void(qint64)> leggiFino)
{
    m_totale = std::move(totale);
    m_leggiFino = std::move(leggiFino);
    m_righeTotali = -1;
    estendiBarra();
}

template <class Vista>
bool cPaginazioneVista<Vista>::haAltrePagine() const
{
    return this->model() && this->model()->canFetchMore(this->rootIndex());
}

template <class Vista>
qint64 cPaginazioneVista<Vista>::righeMancanti()
{
    if (!m_totale || !haAltrePagine())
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
                estendiBarra();
            });
        }
        return 0;
    }
    return std::max<qint64>(0, m_righeTotali - this->model()->rowCount(this->rootIndex()));
}

template <class Vista>
void cPaginazioneVista<Vista>::leggiFino(qint64 r)
{
    QAbstractItemModel* m = this->model();
    if (!haAltrePagine() || r < m->rowCount(this->rootIndex()) || m_bLettura)
        return;
    m_bLettura = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_leggiFino) {
        m_leggiFino(r);
    } else {
        while (haAltrePagine() && r >= m->rowCount(this->rootIndex()))
            m->fetchMore(this->rootIndex());
    }
    QApplication::restoreOverrideCursor();
    m_bLettura = false;
}

template <class Vista>
int cPaginazioneVista<Vista>::altezzaRiga() const
{
    if constexpr (std::is_base_of_v<QTreeView, Vista>) {
        // A tree used as a list: rows of one height, the first one's.
        const QAbstractItemModel* m = this->model();
        const int h = m && m->rowCount(this->rootIndex()) > 0
            ? this->indexRowSizeHint(m->index(0, 0, this->rootIndex()))
            : 0;
        return std::max(1, h);
    } else {
        return std::max(1, this->verticalHeader()->defaultSectionSize());
    }
}

template <class Vista>
void cPaginazioneVista<Vista>::estendiBarra()
{
    QScrollBar* sb = this->verticalScrollBar();
    const qint64 passo = this->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : altezzaRiga();
    const qint64 massimo =
        std::min<qint64>(std::numeric_limits<int>::max(), m_iMassimoLette + righeMancanti() * passo);
    if (massimo == sb->maximum())
        return;
    m_bEstendo = true;
    sb->setMaximum(int(massimo));
    m_bEstendo = false;
}

template <class Vista>
void cPaginazioneVista<Vista>::azioneBarra(int azione)
{
    // With a count the bar spans the whole list already.
    if (m_totale || !haAltrePagine())
        return;
    // The handle dragged to the bottom of the rows read, or the bar's own
    // "bottom": the end of the list. The wheel and the steps read on a page
    // at a time, as they do anywhere else.
    QScrollBar* sb = this->verticalScrollBar();
    const bool bFondo = sb->sliderPosition() >= sb->maximum()
        && (azione == QAbstractSlider::SliderToMaximum || (azione == QAbstractSlider::SliderMove && sb->isSliderDown()));
    if (!bFondo)
        return;
    leggiFino(std::numeric_limits<qint64>::max());
    // The range for every row at once, and the handle at its new bottom
    // (the bar moves there when this action ends).
    this->executeDelayedItemsLayout();
    sb->setSliderPosition(sb->maximum());
}

template <class Vista>
QModelIndex cPaginazioneVista<Vista>::moveCursor(QAbstractItemView::CursorAction azione, Qt::KeyboardModifiers modificatori)
{
    // The end key: Ctrl+End in a table, where End alone goes to the row's
    // last column; End too in a tree.
    constexpr bool bAlbero = std::is_base_of_v<QTreeView, Vista>;
    if (azione == QAbstractItemView::MoveEnd && (bAlbero || (modificatori & Qt::ControlModifier)) && haAltrePagine()) {
        // The last row of the list: with its count, read up to it; without,
        // every page.
        const qint64 ultima = m_totale ? m_totale() - 1 : std::numeric_limits<qint64>::max();
        leggiFino(ultima);
    }
    const QModelIndex i = Vista::moveCursor(azione, modificatori);
    if constexpr (!bAlbero) {
        // A list that selects whole rows: Ctrl+End and Ctrl+Home change the
        // row, not the column in view, so the row's first columns (its code)
        // stay on screen.
        const QModelIndex corrente = this->currentIndex();
        const int colonna = corrente.isValid() ? corrente.column() : this->columnAt(0);
        if ((azione == QAbstractItemView::MoveEnd || azione == QAbstractItemView::MoveHome)
            && (modificatori & Qt::ControlModifier) && this->selectionBehavior() == QAbstractItemView::SelectRows
            && i.isValid() && colonna >= 0)
            return i.sibling(i.row(), colonna);
    }
    return i;
}

template <class Vista>
void cPaginazioneVista<Vista>::scrollContentsBy(int dx, int dy)
{
    if (dy != 0 && haAltrePagine()) {
        // Moved past the rows read (the scroll bar dragged down): the model
        // reads up to the rows the window shows there.
        const int valore = this->verticalScrollBar()->value();
        const int altezza = altezzaRiga();
        const qint64 prima = this->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? valore : valore / altezza;
        const qint64 ultima = prima + this->viewport()->height() / altezza + 1;
        if (ultima >= this->model()->rowCount(this->rootIndex()))
            leggiFino(ultima);
    }
    Vista::scrollContentsBy(dx, dy);
}

template class cPaginazioneVista<QTableView>;
template class cPaginazioneVista<QTreeView>;

// --- The filter-and-list table -------------------------------------------------------------

cVistaPaginata::cVistaPaginata(QWidget* parent) : cTabellaPaginata(parent)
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
    cTabellaPaginata::resizeEvent(e);
    adattaPiuTardi();
}

void cVistaPaginata::setModel(QAbstractItemModel* modello)
{
    cTabellaPaginata::setModel(modello);
    m_base.clear();
    m_utente.clear();
    if (modello) {
        // New rows or columns: the widths from what they hold.
        connect(modello, &QAbstractItemModel::modelReset, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::layoutChanged, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::rowsInserted, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::headerDataChanged, this, [this] { adattaPiuTardi(); });
        connect(modello, &QAbstractItemModel::columnsInserted, this, [this] { adattaPiuTardi(); });
    }
}
