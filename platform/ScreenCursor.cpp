#include "platform/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <vector>

namespace {

std::vector<TScreenCursor>& Stack()
{
    static std::vector<TScreenCursor> stack;
    return stack;
}

bool HasScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

Qt::CursorShape ShapeOf(TScreenCursor cursor)
{
    switch (cursor) {
    case TScreenCursor::Wait:
        return Qt::WaitCursor;
    case TScreenCursor::AppStart:
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TScreenCursorScope::TScreenCursorScope(TScreenCursor cursor)
{
    Stack().push_back(cursor);
    if (HasScreen())
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
}

TScreenCursorScope::~TScreenCursorScope()
{
    Stack().pop_back();
    if (HasScreen())
        QGuiApplication::restoreOverrideCursor();
}

TScreenCursor CurrentScreenCursor()
{
    return Stack().empty() ? TScreenCursor::Default : Stack().back();
}
