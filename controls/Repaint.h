#pragma once
// A painted property: store a new value and repaint only when it changed.
#include <QWidget>

#include <utility>

template <class T, class U>
void SetAndRepaint(QWidget& widget, T& field, U&& value)
{
    if (field == value)
        return;
    field = std::forward<U>(value);
    widget.update();
}
