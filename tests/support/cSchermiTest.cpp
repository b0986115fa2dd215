/*
 * Fakes a screen of a chosen size for the offscreen platform, then measures shown windows against
 * it and returns one text per fault. impostaSchermo has to run before the application object
 * exists, because the platform plugin reads its configuration file while starting. difetti judges
 * geometry: minimum size, frame, scrolling panels and buttons. testiTagliati judges text: labels,
 * column captions and grid cells. Both activate the layout and drain the event queue before
 * measuring, and an empty list means nothing was found.
 */
#include "cSchermiTest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>

namespace schermiTest {

namespace {

// A function static is built on first use, so it is ready even when a constructor function calls
// in before main, when a namespace-scope string might not exist yet.
QString& fileConfigurazione()
{
    static QString s;
    return s;
}

void cancellaConfigurazione()
{
    if (!fileConfigurazione().isEmpty())
        QFile::remove(fileConfigurazione());
}

// Falls back to the class name when no object name is set, and adds a button's caption with its
// mnemonic mark: an unnamed push button captioned &Chiudi comes out as QPushButton "&Chiudi".
QString nome(const QWidget* w)
{
    QString s = w->objectName();
    if (s.isEmpty())
        s = QString::fromLatin1(w->metaObject()->className());
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        s += QStringLiteral(" \"") + b->text() + u'"';
    return s;
}

// QRect(10, 20, 300, 40) becomes "10,20 300x40".
QString testo(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside a list or a grid, or a panel that scrolls its own buttons.
bool scorre(const QWidget* b, const QWidget* finestra, const QList<const QWidget*>& scorrevoli)
{
    // The walk starts at the parent and stops before the window, so neither the widget itself nor
    // the window counts as a scrolling container. Callers that must exclude the widget itself test
    // it separately.
    for (const QWidget* p = b->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || scorrevoli.contains(p))
            return true;
    return false;
}

} // namespace

// Takes the full screen size and subtracts the title bar itself: 1024x768 is written as 1024x738.
// Callers must not subtract it beforehand.
void impostaSchermo(QSize schermo)
{
    // The title bar comes off the top: a maximised window gets the rest.
    const QString json = QStringLiteral("{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": false, "
                                        "\"screens\": [{\"name\": \"negozio\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                        "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                             .arg(schermo.width())
                             .arg(schermo.height() - kBarraTitolo);
    // The process id keeps test programs running side by side from overwriting each other's
    // screen.
    fileConfigurazione() = QDir::tempPath() + QStringLiteral("/quarnelo-schermo-%1.json").arg(QCoreApplication::applicationPid());
    QFile f(fileConfigurazione());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(json.toUtf8()) < 0)
        qFatal("Impossibile scrivere la configurazione dello schermo %s", qPrintable(fileConfigurazione()));
    f.close();
    // Registered after the static path was first used, so at exit the handler runs before that
    // string is destroyed.
    std::atexit(cancellaConfigurazione);
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + fileConfigurazione().toLocal8Bit());
}

// Width and height are decided separately: a minimum width of 400 with no minimum height, against
// a hint of 520x300, gives 400x300. A widget with no layout can return a hint of -1, which is
// raised to 0.
QSize minimo(const QWidget* w)
{
    // As Qt sizes a window: a minimum set on it wins over its layout's.
    const QSize hint = w->minimumSizeHint();
    return QSize(w->minimumWidth() > 0 ? w->minimumWidth() : qMax(0, hint.width()),
                 w->minimumHeight() > 0 ? w->minimumHeight() : qMax(0, hint.height()));
}

QStringList difetti(QWidget* w, const QRect& area, const QList<const QWidget*>& scorrevoli)
{
    QStringList r;
    // Applies pending layout changes now; the event pass after it delivers the resizes and
    // deferred layout requests they leave behind. Measuring earlier would see old sizes.
    if (w->layout())
        w->layout()->activate();
    QApplication::processEvents();

    // A child window in the main area is judged by its frame.
    QWidget* cornice = w;
    // From here on size and position are those of the frame, while the layout, panels and buttons
    // are still taken from w.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        cornice = sub;
    // Size and position are checked apart: a window small enough for the area can still lie partly
    // outside it, and one window can give both texts.
    const QSize m = minimo(cornice);
    if (m.width() > area.width() || m.height() > area.height())
        r << QStringLiteral("dimensione minima %1x%2 oltre l'area %3x%4")
                 .arg(m.width())
                 .arg(m.height())
                 .arg(area.width())
                 .arg(area.height());
    // A top-level window needs frameGeometry to include its decoration. A child window draws its
    // title bar inside its own geometry, which is in its parent's coordinates, so area must be
    // given in those too.
    const QRect occupato = cornice->isWindow() ? cornice->frameGeometry() : cornice->geometry();
    if (!area.contains(occupato))
        r << QStringLiteral("finestra in %1 fuori dall'area %2").arg(testo(occupato), testo(area));

    // A panel container that scrolls its fields: only lists and grids
    // scroll.
    for (QScrollArea* s : w->findChildren<QScrollArea*>()) {
        // isVisibleTo asks whether the widget would show along with w, so the pages of a tab that
        // is not selected are passed over.
        if (!s->isVisibleTo(w) || !s->widget() || scorre(s, w, scorrevoli) || scorrevoli.contains(s))
            continue;
        // Contents that cannot shrink to the viewport make the area scroll: 600x420 inside a
        // 600x400 viewport is reported, an equal size is not.
        const QSize dentro = s->widget()->size();
        const QSize vista = s->viewport()->size();
        if (dentro.width() > vista.width() || dentro.height() > vista.height())
            r << QStringLiteral("%1 scorre: %2x%3 in %4x%5")
                     .arg(nome(s))
                     .arg(dentro.width())
                     .arg(dentro.height())
                     .arg(vista.width())
                     .arg(vista.height());
    }

    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(w) || scorre(b, w, scorrevoli))
            continue;
        // Each parent up to the window must show the whole button.
        for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
            // The button's rectangle in p's coordinates: one 80 wide at x 380 ends at 460 and is
            // cut by a parent 400 wide. The nearest parent that cuts it is named and the walk ends
            // there, giving one text per button for this check.
            const QRect dentro(b->mapTo(p, QPoint(0, 0)), b->size());
            if (!p->rect().contains(dentro)) {
                r << QStringLiteral("%1 in %2 tagliato da %3 (%4)")
                         .arg(nome(b), testo(dentro), nome(p), testo(p->rect()));
                break;
            }
            if (p == w)
                break;
        }
        // Its caption whole: a push button needs the text and the frame, a
        // check box its box beside the text as well.
        QSize serve = b->minimumSizeHint();
        // Push and tool buttons are measured by their text plus 6 pixels of width instead of the
        // style's hint; other buttons keep the hint.
        if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) {
            QString t = b->text();
            // Takes out mnemonic marks but keeps escaped ampersands by parking them on a control
            // character: "Salva && &Esci" is measured as "Salva & Esci". A button without text
            // gets an invalid size of -1x-1, which no real size falls below, so icon buttons pass.
            t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
            serve = t.isEmpty() ? QSize() : QSize(b->fontMetrics().horizontalAdvance(t) + 6, b->fontMetrics().height());
        }
        if (b->width() < serve.width() || b->height() < serve.height())
            r << QStringLiteral("%1 schiacciato a %2x%3 (serve %4x%5)")
                     .arg(nome(b))
                     .arg(b->width())
                     .arg(b->height())
                     .arg(serve.width())
                     .arg(serve.height());
    }
    return r;
}

QStringList testiTagliati(QWidget* w)
{
    QStringList r;
    if (w->layout())
        w->layout()->activate();
    QApplication::processEvents();

    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            continue;
        QString t = l->text();
        // QLabel treats an ampersand as a mnemonic mark only when it has a buddy; without one the
        // character is drawn and must be measured.
        if (l->buddy())
            t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        const int serve = l->fontMetrics().horizontalAdvance(t);
        // contentsRect leaves out the frame but not the label's margin, which takes room on both
        // sides: 100 pixels with a margin of 4 leave 92 for the text.
        const int spazio = l->contentsRect().width() - 2 * l->margin();
        if (serve > spazio)
            r << QStringLiteral("%1 \"%2\" in %3 px (serve %4)").arg(nome(l), t).arg(spazio).arg(serve);
        // Independent of the width check, so a label too narrow for its text and also cut by a
        // parent gives two texts.
        for (const QWidget* p = l->parentWidget(); p; p = p->parentWidget()) {
            const QRect dentro(l->mapTo(p, QPoint(0, 0)), l->size());
            if (!p->rect().contains(dentro)) {
                r << QStringLiteral("%1 \"%2\" in %3 tagliata da %4 (%5)")
                         .arg(nome(l), t, testo(dentro), nome(p), testo(p->rect()));
                break;
            }
            if (p == w)
                break;
        }
    }

    for (QTableView* v : w->findChildren<QTableView*>()) {
        if (!v->isVisibleTo(w) || !v->model())
            continue;
        const QHeaderView* h = v->horizontalHeader();
        const QAbstractItemModel* m = v->model();
        // The loop counts logical columns, but stretchLastSection acts on the last one in visual
        // order, which differs once columns have been moved.
        const int ultima = h->logicalIndex(h->count() - 1);
        for (int c = 0; c < h->count(); ++c) {
            if (v->isColumnHidden(c) || h->sectionSize(c) <= 0)
                continue;
            const QString titolo = m->headerData(c, Qt::Horizontal).toString();
            if (h->isVisible() && !titolo.trimmed().isEmpty() && h->sectionSizeHint(c) > h->sectionSize(c))
                r << QStringLiteral("%1: titolo \"%2\" in %3 px (serve %4)")
                         .arg(nome(v), titolo)
                         .arg(h->sectionSize(c))
                         .arg(h->sectionSizeHint(c));
            // Placed after the caption check, so a stretched column still has its caption measured
            // and only its rows are skipped.
            if (h->sectionResizeMode(c) == QHeaderView::Stretch || (c == ultima && h->stretchLastSection()))
                continue;
            for (int riga = 0; riga < std::min(m->rowCount(), 200); ++riga) {
                const QModelIndex i = m->index(riga, c);
                const QString t = i.data().toString();
                // The delegate's hint includes its margins, so an empty cell could exceed a very
                // narrow column; the test on the text keeps such cells out.
                const int serve = v->sizeHintForIndex(i).width();
                if (!t.isEmpty() && serve > h->sectionSize(c))
                    r << QStringLiteral("%1: \"%2\" (colonna \"%3\") in %4 px (serve %5)")
                             .arg(nome(v), t, titolo)
                             .arg(h->sectionSize(c))
                             .arg(serve);
            }
        }
    }
    return r;
}

} // namespace schermiTest
