/*
 * Shows a frameless window while the program starts, painting its background by hand and laying
 * two labels over it. Callers push progress text through addInfo, which forces the painting
 * because the event loop is not running yet. When the start-up is done, closeIt arms a single-shot
 * timer whose timeout closes the window, and closing also deletes it.
 */
#include "frmSplash.h"

#include "common/bUtilita.h"
#include "common/ui/bFinestre.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kLarghezza = 460;
constexpr int kAltezza = 240;
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The window deletes itself on closing, so it must be created with new, and its pointer must
    // not be used once the timer has fired.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kLarghezza, kAltezza);

    const QFont verdana(QStringLiteral("Verdana"), 9);
    lblVersione = new QLabel(this);
    lblVersione->setObjectName(QStringLiteral("lblVersione"));
    lblVersione->setFont(verdana);
    lblVersione->setStyleSheet(QStringLiteral("color: white;"));
    // The label ends at y 130, inside the blue band that paintEvent draws down to 140, hence the
    // white text. The info line starts at 206, on the white band, and is dark.
    lblVersione->setGeometry(kLarghezza - 150, 112, 130, 18);
    lblVersione->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(verdana);
    lblInfo->setStyleSheet(QStringLiteral("color: #202020;"));
    lblInfo->setGeometry(20, kAltezza - 34, kLarghezza - 40, 20);

    tmrUnload = new QTimer(this);
    tmrUnload->setObjectName(QStringLiteral("tmrUnload"));
    tmrUnload->setSingleShot(true);
    connect(tmrUnload, &QTimer::timeout, this, &QWidget::close);

    // Centre minus half the size gives the top left corner: an available area of 1920 x 1040 puts
    // the window at 730, 400.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    setTopMost(this, true);
}

void frmSplash::addInfo(const QString& sInfo)
{
    lblVersione->setText(QStringLiteral("v.") + getVersion());
    lblInfo->setText(sInfo);
    // While the window is hidden the texts are only stored, and appear when it is shown.
    if (isVisible()) {
        lblInfo->repaint();
        repaint();
        // The start-up runs on without returning to the event loop: let the
        // window system show what was painted.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void frmSplash::closeIt()
{
    // The close needs a running event loop to deliver the timeout. A second call restarts the
    // second from zero.
    tmrUnload->start(1000);
}

QString frmSplash::info() const
{
    return lblInfo->text();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Upper band in the program's blue, lower band white for the progress line.
    const QRectF banda(0, 0, width(), 140);
    QLinearGradient g(banda.topLeft(), banda.bottomRight());
    g.setColorAt(0, QColor(0x2c, 0x6e, 0xb5));
    g.setColorAt(1, QColor(0x14, 0x3d, 0x6e));
    p.fillRect(banda, g);
    p.fillRect(QRectF(0, 140, width(), height() - 140), Qt::white);

    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Verdana"), 30, QFont::Bold));
    p.drawText(QRectF(20, 30, width() - 40, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarnelo"));
    p.setFont(QFont(QStringLiteral("Verdana"), 9));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRectF(20, 150, width() - 40, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Software gestionale per imprese di commercio e distribuzione"));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the one-pixel pen on the outermost pixels, so antialiasing
    // does not smear the border over two rows.
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}
