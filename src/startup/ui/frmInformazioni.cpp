/*
 * Builds the about box from two layers. The constructor places the description, the version and
 * the button as child widgets at fixed coordinates, and paintEvent paints the background, mark,
 * title, rule and border beneath them. Both layers share the same pixel coordinates, so moving
 * something in one means checking the other.
 */
#include "frmInformazioni.h"

#include "common/bUtilita.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {
// The face of the window.
constexpr int kLarghezza = 430;
constexpr int kAltezza = 187;
}

frmInformazioni::frmInformazioni(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInformazioni"));
    setFixedSize(kLarghezza, kAltezza);
    setModal(true);
    setAutoFillBackground(false);

    lblDescription = new QLabel(QStringLiteral("Software gestionale per imprese di commercio e distribuzione"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(120, 78, 290, 40);
    lblDescription->setStyleSheet(QStringLiteral("color: #404040;"));

    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setFont(QFont(QStringLiteral("Verdana"), 9));
    lblVer->setGeometry(120, 124, 200, 20);
    lblVer->setStyleSheet(QStringLiteral("color: #404040;"));
    // The version as plain numbers without leading zeros (1.09.0049 is
    // shown as 1.9.49).
    lblVer->setText(QStringLiteral("v") + getVersion());

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // With the sizes above the button starts at 334, 147 and ends at 414, 173, which leaves 16
    // pixels to the right edge and 14 to the bottom.
    cmdOK->setGeometry(kLarghezza - 96, kAltezza - 40, 80, 26);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmInformazioni::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    // The mark: a blue square with the initial.
    const QRectF marchio(24, 28, 76, 76);
    QLinearGradient g(marchio.topLeft(), marchio.bottomRight());
    g.setColorAt(0, QColor(0x2c, 0x6e, 0xb5));
    g.setColorAt(1, QColor(0x14, 0x3d, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(marchio, 12, 12);
    QFont fm(QStringLiteral("Verdana"), 40, QFont::Bold);
    p.setFont(fm);
    p.setPen(Qt::white);
    p.drawText(marchio, Qt::AlignCenter, QStringLiteral("Q"));

    QFont ft(QStringLiteral("Verdana"), 24, QFont::Bold);
    p.setFont(ft);
    p.setPen(QColor(0x14, 0x3d, 0x6e));
    p.drawText(QRectF(118, 26, 300, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarnelo"));

    p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1));
    // The gradient brush of the mark is still set; without this the border rectangle below would
    // be filled with it and cover the face.
    p.setBrush(Qt::NoBrush);
    // The rule at 72 lies between the title, whose area ends at 26 + 44 = 70, and the description
    // label, which starts at 78.
    p.drawLine(QPointF(120, 72), QPointF(kLarghezza - 20, 72));
    // A thin border: the window has no frame of its own.
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}
