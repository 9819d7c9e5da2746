/*
 * Keeps a chart trace in full and feeds its line series a reduced copy. AddPoint extends the
 * stored points and their extremes without touching the series. Redraw then replaces the series'
 * content for a window through DecimateMinMax, while AppendLive adds just the newest point and
 * trims old ones from the front. The searches rely on points being sorted by time, which AddPoint
 * ensures.
 */
#include "controls/Zorlineseries.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>

#include <algorithm>

#include "program/ZorSkin.h"

int TracePenStyle(int lineStyle)
{
    switch (lineStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

TZorLineSeries::TZorLineSeries(QChart* chart, const QString& tag, const QString& name, const QString& unit,
                               uint32_t colour, int lineStyle, bool checked, bool inLegend, TZorSerialData* variable,
                               float graphFactor, int penWidth, int fileFactor, uint32_t bitMask)
{
    Series = new QLineSeries(chart);
    Series->setVisible(checked);
    Series->setName(name);
    Series->setPointsVisible(false);
    QPen pen(ToQColor(colour));
    pen.setStyle(Qt::PenStyle(TracePenStyle(lineStyle)));
    pen.setWidth(penWidth);
    Series->setPen(pen);
    this->penWidth = penWidth;
    Name = name;
    Unit = unit;
    // Axes and legend markers can be reached only once the series is on the chart, so addSeries
    // comes first. Axes added to the chart later are not attached here.
    if (chart) {
        chart->addSeries(Series);
        const auto axesX = chart->axes(Qt::Horizontal);
        const auto axesY = chart->axes(Qt::Vertical);
        if (!axesX.isEmpty())
            Series->attachAxis(axesX.first());
        if (!axesY.isEmpty())
            Series->attachAxis(axesY.first());
        for (QLegendMarker* marker : chart->legend()->markers(Series))
            marker->setVisible(inLegend);
    }
    Variable = variable;
    GraphFactor = graphFactor;
    FileFactor = fileFactor;
    SetTag(tag);
    Checked = checked;
    InLegend = inLegend;
    BitMask = bitMask;
}

TZorLineSeries::~TZorLineSeries()
{
    if (QChart* chart = qobject_cast<QChart*>(Series->parent()))
        chart->removeSeries(Series);
    delete Series;
}

void TZorLineSeries::SetColour(uint32_t colour)
{
    QPen pen = Series->pen();
    pen.setColor(ToQColor(colour));
    Series->setPen(pen);
}

void TZorLineSeries::SetPen(int lineStyle, int width)
{
    QPen pen = Series->pen();
    pen.setStyle(Qt::PenStyle(TracePenStyle(lineStyle)));
    pen.setWidth(width);
    Series->setPen(pen);
    penWidth = width;
}

void TZorLineSeries::ShowPenWidth(int width)
{
    // Redraw calls this each time, so an unchanged width returns before the series is given a new
    // pen.
    if (Series->pen().width() == width)
        return;
    QPen pen = Series->pen();
    pen.setWidth(width);
    Series->setPen(pen);
}

void TZorLineSeries::Clear()
{
    points.clear();
    minY = maxY = 0;
    liveFirst = 0;
    Series->clear();
}

void TZorLineSeries::AddPoint(double x, double y)
{
    // Keeps the times sorted for the binary searches: after a point at 5.0, one at 4.8 is stored
    // at 5.0.
    if (!points.empty() && x < points.back().x())
        x = points.back().x();
    // The first point sets both extremes; starting from 0 would put a false 0 into the range of a
    // trace running from 20 to 30.
    if (points.empty()) {
        minY = maxY = y;
    } else {
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    points.emplace_back(x, y);
}

void TZorLineSeries::Redraw(double x0, double x1, int pixelWidth)
{
    std::vector<QPointF> shown;
    DecimateMinMax(points, x0, x1, std::max(1, pixelWidth), shown);
    // Decimated, the trace is a band of columns: a thin pen draws it as
    // well and much faster than a wide one.
    const bool decimated = shown.size() + 4 < size_t(std::upper_bound(points.begin(), points.end(), x1,
                                                                      [](double v, const QPointF& p) { return v < p.x(); })
                                                     - std::lower_bound(points.begin(), points.end(), x0,
                                                                        [](const QPointF& p, double v) { return p.x() < v; }));
    // The margin of 4 keeps small differences from counting as decimation: 200 shown of 1000 gives
    // width 1, 998 of 1000 the chosen width. The member penWidth stays as chosen.
    ShowPenWidth(decimated ? 1 : penWidth);
    Series->replace(QList<QPointF>(shown.begin(), shown.end()));
    liveFirst = points.size() - std::min(points.size(), shown.size());
}

void TZorLineSeries::AppendLive(double windowStart)
{
    if (points.empty())
        return;
    // Takes only the last point, so a live run needs one call after each AddPoint.
    Series->append(points.back());
    // Keep one point before the window so the line enters it.
    size_t drop = 0;
    const size_t last = points.size() - 1;
    // A point may go only when its successor also lies before the window: with times 1, 2, 3, 4
    // and a start of 3.5, 1 and 2 go and 3 stays.
    while (liveFirst + drop + 1 < last && points[liveFirst + drop + 1].x() < windowStart)
        ++drop;
    // Removed a second's worth at a time: each change of the series costs a
    // pass of the chart over its points.
    if (drop >= 40 && int(drop) < Series->count()) {
        Series->removePoints(0, int(drop));
        // Moves with the removal so that the next scan begins behind the points already dropped.
        liveFirst += drop;
    }
}

void DecimateMinMax(const std::vector<QPointF>& points, double x0, double x1, int columns, std::vector<QPointF>& out)
{
    out.clear();
    if (points.empty())
        return;
    auto byX = [](const QPointF& p, double v) { return p.x() < v; };
    size_t first = size_t(std::lower_bound(points.begin(), points.end(), x0, byX) - points.begin());
    size_t last = size_t(std::upper_bound(points.begin(), points.end(), x1,
                                          [](double v, const QPointF& p) { return v < p.x(); })
                         - points.begin());
    // One neighbour on each side lets the line run to the window's edges instead of starting at
    // its first inner point.
    if (first > 0)
        --first;
    if (last < points.size())
        ++last;
    const size_t count = last - first;
    // At 500 columns, up to 1000 points are copied unchanged. An empty or reversed window also
    // ends here, before its width is used as a divisor.
    if (count <= size_t(columns) * 2 || !(x1 > x0)) {
        out.assign(points.begin() + qsizetype(first), points.begin() + qsizetype(last));
        return;
    }
    out.reserve(size_t(columns) * 2 + 4);
    const double width = (x1 - x0) / columns;
    auto columnOf = [&](double x) {
        const double c = (x - x0) / width;
        // Points left of the window share column -1 and those from x1 on share the column past the
        // last, so outer neighbours never mix with an inner column's extremes.
        return c < 0 ? -1 : c >= columns ? columns : int(c);
    };
    size_t i = first;
    while (i < last) {
        const int column = columnOf(points[i].x());
        size_t lo = i, hi = i;
        size_t j = i + 1;
        while (j < last && columnOf(points[j].x()) == column) {
            if (points[j].y() < points[lo].y())
                lo = j;
            if (points[j].y() > points[hi].y())
                hi = j;
            ++j;
        }
        // The strict comparisons leave both indexes on the first point when a column is flat or
        // holds one point, so it is put out once.
        if (lo == hi) {
            out.push_back(points[lo]);
        } else {
            // Index order is time order: a high at 9 and a low at 12 go out as 9, then 12.
            out.push_back(points[std::min(lo, hi)]);
            out.push_back(points[std::max(lo, hi)]);
        }
        i = j;
    }
}
