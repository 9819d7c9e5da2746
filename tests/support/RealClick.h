#pragma once
// Mouse clicks as the window system delivers them: press and release go to
// the widget's window at the widget's place, so the window picks the widget
// under the pointer (one that lets the mouse through never sees them) and
// the press decides who gets the release.
#include <QPoint>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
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

// Shows w's window with w in view: every tab page that holds w current,
// every scroll box that holds it scrolled to it.
inline void ShowWithTabs(QWidget* w)
{
    for (QWidget* page = w; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
    w->window()->show();
    for (QWidget* box = w->parentWidget(); box; box = box->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(box))
            scroll->ensureWidgetVisible(w, 0, 0);
    QTest::qWait(0);
}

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
