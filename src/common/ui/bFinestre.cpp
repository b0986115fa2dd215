#include "bFinestre.h"

#include "bUtilitaUi.h"
#include "cEditorRecord.h"

#include "common/cModelloTabella.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QTableView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

void setTopMost(QWidget* w, bool topMost)
{
    if (!w)
        return;
    const QRect g = w->geometry();
    const bool visible = w->isVisible();
    const bool placed = visible || w->testAttribute(Qt::WA_Moved);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flags hides the window; put it back where it was. A
    // window not placed yet stays so: a dialog then centres itself over its
    // owner, or on the screen, when it is shown (not at the top-left corner).
    if (placed)
        w->setGeometry(g);
    else
        w->resize(g.size());
    if (visible)
        w->show();
}

namespace {
std::function<void()>& routineMenuDocumenti()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void impostaAggiornaMenuDocumenti(std::function<void()> f)
{
    routineMenuDocumenti() = std::move(f);
}

void aggiornaMenuDocumenti()
{
    if (routineMenuDocumenti())
        routineMenuDocumenti()();
}

QMdiSubWindow* mostraInMdi(QWidget* w, QSize voluta, QMdiArea* area, bool bMostra)
{
    if (!w)
        return nullptr;
    if (!voluta.isValid())
        voluta = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    if (!area)
        area = cEditorRecord::areaMdiPrincipale();
    if (!area) {
        w->resize(voluta);
        if (bMostra) {
            w->show();
            int lOffset = -1;
            CenterForm(w, lOffset);
        }
        return nullptr;
    }
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that gave itself the focus while it was built is activated
    // as it is added: over a maximised window it comes in already shown and
    // maximised, without its frame. Its size and place below are those it
    // restores to, so they are set on the normal frame and the frame is
    // maximised again; set on the maximised frame they left it "maximised"
    // at the content's size, where any later move put it half outside.
    const bool massimizzata = sub->isMaximized();
    if (massimizzata)
        sub->showNormal();
    // The frame (borders and title bar) as the frame's margins around its
    // content; the whole within the area, centred in it.
    const QMargins m = sub->contentsMargins();
    const QSize cornice(m.left() + m.right(), m.top() + m.bottom());
    QSize tutta = (voluta + cornice).expandedTo(sub->minimumSizeHint());
    const QSize spazio = area->viewport()->size();
    if (spazio.height() > 100)
        tutta = tutta.boundedTo(spazio);
    const QPoint angolo(qMax(0, (spazio.width() - tutta.width()) / 2), qMax(0, (spazio.height() - tutta.height()) / 2));
    sub->setGeometry(QRect(angolo, tutta));
    if (massimizzata)
        sub->showMaximized();
    if (bMostra) {
        // An area whose active window is maximised maximises this one as it
        // becomes active.
        sub->show();
        area->setActiveSubWindow(sub);
    }
    return sub;
}

namespace {

const QString kColonneLeggibili = QStringLiteral("colonneLeggibili");

// Attached to a view: widens its columns as its rows change.
class cColonneLeggibili : public QObject
{
public:
    explicit cColonneLeggibili(QTableView* vista) : QObject(vista), m_vista(vista) { setObjectName(kColonneLeggibili); }

    void segui(QAbstractItemModel* m)
    {
        if (m == m_modello)
            return;
        if (m_modello)
            disconnect(m_modello, nullptr, this, nullptr);
        m_modello = m;
        if (!m)
            return;
        connect(m, &QAbstractItemModel::modelReset, this, [this] { allarga(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { allarga(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { allarga(); });
        connect(m, &QAbstractItemModel::columnsInserted, this, [this] { allarga(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { allarga(); });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { allarga(); });
    }

    void allarga()
    {
        QHeaderView* h = m_vista->horizontalHeader();
        const int ultima = h->logicalIndex(h->count() - 1);
        for (int c = 0; c < h->count(); ++c) {
            if (m_vista->isColumnHidden(c) || h->sectionResizeMode(c) == QHeaderView::Stretch
                || (c == ultima && h->stretchLastSection()))
                continue;
            const int serve =
                std::max(h->sectionSizeHint(c), static_cast<QAbstractItemView*>(m_vista)->sizeHintForColumn(c));
            if (m_vista->columnWidth(c) < serve)
                m_vista->setColumnWidth(c, serve);
        }
    }

private:
    QTableView* m_vista;
    QPointer<QAbstractItemModel> m_modello;
};

cColonneLeggibili* leggibili(QTableView* vista)
{
    return static_cast<cColonneLeggibili*>(vista->findChild<QObject*>(kColonneLeggibili, Qt::FindDirectChildrenOnly));
}

} // namespace

void colonneLeggibili(QTableView* vista)
{
    if (!vista)
        return;
    cColonneLeggibili* c = leggibili(vista);
    if (!c)
        c = new cColonneLeggibili(vista);
    c->segui(vista->model());
    c->allarga();
}

void impostaColonne(QTableView* vista, cModelloTabellaBase* modello)
{
    if (!vista || !modello)
        return;
    vista->setModel(modello);
    for (int c = 0; c < modello->columnCount(); ++c) {
        const int l = modello->larghezzaColonna(c);
        vista->setColumnHidden(c, l <= 0);
        if (l > 0)
            vista->setColumnWidth(c, l);
    }
    if (modello->ordinabile()) {
        // The header asks the model, which reverses the direction itself.
        QHeaderView* h = vista->horizontalHeader();
        h->setSectionsClickable(true);
        h->setSortIndicatorShown(true);
        QObject::connect(h, &QHeaderView::sectionClicked, modello, [vista, modello](int c) {
            const Qt::SortOrder o = modello->ordina(c);
            vista->horizontalHeader()->setSortIndicator(c, o);
        });
    }
    // The widths just set are those of the drawing: a view that keeps its
    // texts whole widens them again.
    if (cColonneLeggibili* c = leggibili(vista)) {
        c->segui(modello);
        c->allarga();
    }
}
