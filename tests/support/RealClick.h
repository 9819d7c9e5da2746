#pragma once
// Mouse clicks as the window system delivers them: press and release go to
// the widget's window at the widget's place, so the window picks the widget
// under the pointer (one that lets the mouse through never sees them) and
// the press decides who gets the release.
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace realclick {
// The window of w, shown, and the point at of w in its coordinates.
inline QWindow* WindowOf(QWidget* w, QPoint& at)
{
    if (at.isNull())
        at = w->rect().center();
    QWidget* top = w->window();
    at = w->mapTo(top, at);
    return top->windowHandle();
}
}  // namespace realclick

// A click at (default: the middle of w); w's window must be shown.
inline void RealClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint())
{
    QWindow* window = realclick::WindowOf(w, at);
    QTEST_ASSERT(window);
    QTest::mouseClick(window, button, {}, at);
    QTest::qWait(0);
}

// A double click at (default: the middle of w).
inline void RealDoubleClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint())
{
    QWindow* window = realclick::WindowOf(w, at);
    QTEST_ASSERT(window);
    QTest::mouseDClick(window, button, {}, at);
    QTest::qWait(0);
}

// The widget a pointer at (default: the middle of w) meets: what takes its
// clicks and shows its hint.
inline QWidget* WidgetUnderPointer(QWidget* w, QPoint at = QPoint())
{
    realclick::WindowOf(w, at);
    return w->window()->childAt(at);
}
