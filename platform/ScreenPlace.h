#pragma once
// Where a window goes so that all of it lies on a screen: a window placed at
// the cursor or at a stored place is moved, if needed, just onto the
// available area of its screen.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// One screen: its whole geometry and the part windows may take.
struct TScreenArea {
    QRect Geometry;
    QRect Available;
};

// The application's screens, the primary one first; none without a GUI.
std::vector<TScreenArea> ScreenAreas();

// The top-left corner that puts window (a frame at its wanted place) wholly
// on area, moved as little as may be; a window larger than the area keeps
// its top-left corner on it. An empty area leaves the window where it is.
QPoint FitIntoArea(const QRect& window, const QRect& area);

// The available area of the screen under point, or of the one nearest to it
// when none is; an empty rectangle when there is no screen.
QRect AvailableAreaNear(QPoint point, const std::vector<TScreenArea>& screens);

// FitIntoArea on the available area of the screen under (or nearest) under.
QPoint PlaceOnScreen(const QRect& window, QPoint under, const std::vector<TScreenArea>& screens);
QPoint PlaceOnScreen(const QRect& window, QPoint under);

// The smallest size of a window that is to show all of whole: whole, bounded
// by what an area of areaSize leaves inside the window's frame (frameExtra:
// what the frame adds to each side's length). An empty area bounds nothing.
QSize SmallestInArea(QSize whole, QSize areaSize, QSize frameExtra);
