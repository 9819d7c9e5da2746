#include "controls/WindowPlace.h"

#include "platform/ScreenPlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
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

void SetSmallestSize(QWidget* window, QSize whole)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize();
    const QSize frame = window->frameGeometry().size() - window->size();
    window->setMinimumSize(SmallestInArea(whole, area, frame));
}
