#pragma once
// Mouse-wheel notches over a widget as the window system delivers them.
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// Notches (positive: away from the user, up) over the middle of w,
// spontaneous: the focus policy applies and a turn w leaves goes on to its
// parent.
inline void TurnWheel(QWidget* w, int notches)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(w, &wheel);
    QApplication::processEvents();
}
