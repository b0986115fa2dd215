#pragma once
// The screens the windows are used on, for the tests of window sizes: the
// till's counter screen (1024x768) and the back office's screen (1366x768,
// of which a desktop panel leaves 1366x698). The offscreen platform is told
// the screen before the application object exists; a window manager's
// title bar is taken off the screen's height, so that a maximised window
// gets there what it gets at a shop.
//
// In a test file:  QUARNELO_SCHERMO_TEST(1024, 768)

#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace schermiTest {

// The height of a window manager's title bar (openbox draws about 22
// pixels; a few more for the heavier themes).
inline constexpr int kBarraTitolo = 30;

// Writes the offscreen platform's configuration, one screen of `schermo`
// less the title bar, and points QT_QPA_PLATFORM at it. Only before the
// application object is created (QUARNELO_SCHERMO_TEST does it).
void impostaSchermo(QSize schermo);

// What keeps the window w from being used in `area` (its screen's
// available geometry for a top-level window, the main area for a child
// window), one text per fault: its minimum size larger than the area, its
// frame outside the area, a visible button outside the window or cut by
// the edge of one of its parents. Buttons inside a list or a grid, and
// inside the widgets given in `scorrevoli` (panels that scroll their own
// buttons), are not looked at: those scroll. The window is laid out
// first; it must be shown.
QStringList difetti(QWidget* w, const QRect& area, const QList<const QWidget*>& scorrevoli = {});

// The texts of the window w that cannot be read whole, one text per fault:
// a label's text wider than its room, measured in the label's own font, or
// the label cut by the edge of one of its parents; a list's or a grid's
// caption narrower than its column as the header draws it (text, margins,
// sort mark), and a row's text wider than its column (at most the first
// 200 rows). A stretched column, which takes the room the others leave and
// shows descriptions, is not looked at for its rows. Word-wrapped and rich
// text labels are not looked at. The window is laid out first; it must be
// shown.
QStringList testiTagliati(QWidget* w);

// The smallest size the window's layout lets it take.
QSize minimo(const QWidget* w);

} // namespace schermiTest

#define QUARNELO_SCHERMO_TEST(larghezza, altezza)                                                      \
    static void quarneloSchermoTest_()                                                                \
    {                                                                                                 \
        schermiTest::impostaSchermo(QSize(larghezza, altezza));                                        \
    }                                                                                                 \
    Q_CONSTRUCTOR_FUNCTION(quarneloSchermoTest_)
