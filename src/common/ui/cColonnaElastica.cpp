/*
 * Keeps one column of a list view as wide as the room the other columns leave it. allargaColonna
 * finds or creates the helper, a child of the view. The helper watches the viewport and the
 * header, and each resize, show or change of columns ends in adatta, which works out the width and
 * sets it.
 */
#include "cColonnaElastica.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

cColonnaElastica::cColonnaElastica(QAbstractItemView* vista, QHeaderView* intestazione, int colonna)
    : QObject(vista), m_vista(vista), m_intestazione(intestazione), m_colonna(colonna)
{
    vista->viewport()->installEventFilter(this);
    connect(intestazione, &QHeaderView::sectionResized, this, [this](int sezione, int, int nuova) {
        // The signal also comes from the resize that adatta itself makes, which is no change to
        // react to.
        if (m_inCorso)
            return;
        // The window sized the column itself: that is its least width now.
        if (sezione == m_colonna && nuova != m_impostata)
            m_minima = nuova;
        adatta();
    });
    connect(intestazione, &QHeaderView::sectionCountChanged, this, [this] { adatta(); });
    adatta();
}

void cColonnaElastica::setColonna(int colonna)
{
    if (colonna == m_colonna)
        return;
    m_colonna = colonna;
    // The new column's least width is read from the header by the adatta that follows.
    m_minima = -1;
    adatta();
}

void cColonnaElastica::adatta()
{
    QHeaderView* h = m_intestazione;
    if (!m_vista || !h || m_inCorso || m_colonna < 0 || m_colonna >= h->count() || h->isSectionHidden(m_colonna))
        return;
    if (m_minima < 0)
        m_minima = h->sectionSize(m_colonna);
    // A column the window hid by width 0 stays so.
    if (m_minima == 0)
        return;
    // A last column that stretches counts at its least: it only takes what
    // is left.
    int ultima = -1;
    if (h->stretchLastSection())
        for (int c = h->count() - 1; c >= 0 && ultima < 0; --c)
            if (!h->isSectionHidden(h->logicalIndex(c)))
                ultima = h->logicalIndex(c);
    int altre = 0;
    for (int c = 0; c < h->count(); ++c)
        if (c != m_colonna && !h->isSectionHidden(c))
            altre += c == ultima ? h->minimumSectionSize() : h->sectionSize(c);
    const int libera = m_vista->viewport()->width() - altre;
    // With a viewport of 600 and a least width of 200, other columns of 350 give 250; others of
    // 450 leave only 150, so the column stays at 200.
    const int voluta = std::max(m_minima, libera);
    if (voluta == h->sectionSize(m_colonna))
        return;
    m_inCorso = true;
    m_impostata = voluta;
    h->resizeSection(m_colonna, voluta);
    m_inCorso = false;
}

bool cColonnaElastica::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        adatta();
    return false;
}

cColonnaElastica* allargaColonna(QAbstractItemView* vista, int colonna)
{
    if (!vista)
        return nullptr;
    // A helper already there is pointed at the new column, so that two never size the same header.
    if (auto* c = vista->findChild<cColonnaElastica*>(QString(), Qt::FindDirectChildrenOnly)) {
        c->setColonna(colonna);
        return c;
    }
    QHeaderView* h = nullptr;
    if (auto* t = qobject_cast<QTableView*>(vista))
        h = t->horizontalHeader();
    else if (auto* t = qobject_cast<QTreeView*>(vista))
        h = t->header();
    if (!h)
        return nullptr;
    return new cColonnaElastica(vista, h, colonna);
}
