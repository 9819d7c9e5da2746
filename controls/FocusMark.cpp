#include "controls/FocusMark.h"

#include <QKeyEvent>
#include <QPainter>

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

bool IsPlainSpace(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Space && !(event.modifiers() & ~Qt::KeypadModifier);
}

bool IsPlainEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !(event.modifiers() & ~Qt::KeypadModifier);
}
