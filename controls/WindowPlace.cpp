#include "controls/WindowPlace.h"

#include "platform/ScreenPlace.h"

#include <QRect>
#include <QWidget>

void PlaceWindowAt(QWidget* window, QPoint corner)
{
    window->move(PlaceOnScreen(QRect(corner, window->frameGeometry().size()), corner));
}

void KeepWindowOnScreen(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QPoint to = PlaceOnScreen(frame, frame.topLeft());
    if (to != frame.topLeft())
        window->move(to);
}
