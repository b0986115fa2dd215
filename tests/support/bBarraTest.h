#pragma once
// A vertical scroll bar driven with the mouse as the user drives it: the
// handle pressed, dragged past the bottom of its groove, and let go.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

inline void trascinaInFondo(QScrollBar* sb)
{
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.subControls = QStyle::SC_All;
    opt.orientation = sb->orientation();
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = sb->sliderPosition();
    opt.sliderValue = sb->value();
    opt.singleStep = sb->singleStep();
    opt.pageStep = sb->pageStep();
    opt.upsideDown = sb->invertedAppearance();
    const QRect maniglia = sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, sb);
    const QPoint da = maniglia.center();
    const QPoint a(da.x(), sb->height() - 1);
    QTest::mousePress(sb, Qt::LeftButton, Qt::NoModifier, da);
    // The move with the button held (QTest's own move carries no button).
    QMouseEvent mossa(QEvent::MouseMove, QPointF(a), QPointF(sb->mapToGlobal(a)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(sb, &mossa);
    QTest::mouseRelease(sb, Qt::LeftButton, Qt::NoModifier, a);
}
