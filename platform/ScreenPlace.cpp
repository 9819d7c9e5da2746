#include "platform/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

std::vector<TScreenArea> ScreenAreas()
{
    std::vector<TScreenArea> areas;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            areas.push_back({s->geometry(), s->availableGeometry()});
    return areas;
}

QPoint FitIntoArea(const QRect& window, const QRect& area)
{
    if (area.isEmpty())
        return window.topLeft();
    // Right and bottom first, so that a window too large for the area ends
    // with its top-left corner on it.
    int x = std::min(window.x(), area.x() + area.width() - window.width());
    int y = std::min(window.y(), area.y() + area.height() - window.height());
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    return {x, y};
}

QRect AvailableAreaNear(QPoint point, const std::vector<TScreenArea>& screens)
{
    const TScreenArea* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const TScreenArea& s : screens) {
        if (s.Geometry.contains(point))
            return s.Available;
        const long long dx = point.x() < s.Geometry.left()    ? s.Geometry.left() - point.x()
                             : point.x() > s.Geometry.right() ? point.x() - s.Geometry.right()
                                                              : 0;
        const long long dy = point.y() < s.Geometry.top()      ? s.Geometry.top() - point.y()
                             : point.y() > s.Geometry.bottom() ? point.y() - s.Geometry.bottom()
                                                               : 0;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &s;
        }
    }
    return nearest ? nearest->Available : QRect();
}

QPoint PlaceOnScreen(const QRect& window, QPoint under, const std::vector<TScreenArea>& screens)
{
    return FitIntoArea(window, AvailableAreaNear(under, screens));
}

QPoint PlaceOnScreen(const QRect& window, QPoint under)
{
    return PlaceOnScreen(window, under, ScreenAreas());
}

QSize SmallestInArea(QSize whole, QSize areaSize, QSize frameExtra)
{
    if (areaSize.isEmpty())
        return whole;
    return whole.boundedTo((areaSize - frameExtra).expandedTo(QSize(0, 0)));
}
