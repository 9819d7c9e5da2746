#pragma once
// TZorLineSeries: one trace of a chart. It owns a line series on the chart
// and keeps every point of the trace itself (in time order, with running
// extremes); the series gets a min/max-decimated copy of the visible part,
// at most two points per pixel column, so no peak is lost.
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

class QChart;
class QLineSeries;
class TZorSerialData;

class TZorLineSeries {
public:
    // colour 0x00BBGGRR, lineStyle a trace line style number (0 solid ..
    // 4 dash-dot-dot).
    TZorLineSeries(QChart* chart, const QString& tag, const QString& name, const QString& unit, uint32_t colour,
                   int lineStyle, bool checked, bool inLegend, TZorSerialData* variable, float graphFactor,
                   int penWidth, int fileFactor, uint32_t bitMask);
    ~TZorLineSeries();
    TZorLineSeries(const TZorLineSeries&) = delete;
    TZorLineSeries& operator=(const TZorLineSeries&) = delete;

    QString Unit;
    QString Tag;
    QString Name;
    QLineSeries* Series = nullptr;   // owned
    TZorSerialData* Variable = nullptr;
    uint32_t BitMask = 0;
    float GraphFactor = 1.0f;
    int32_t FileFactor = 1;
    bool Checked = true;
    bool InLegend = true;

    void SetTag(const QString& tag) { Tag = tag; }
    // The pen width chosen for the trace (a dense view draws thinner).
    int PenWidth() const { return penWidth; }
    void SetColour(uint32_t colour);
    void SetPen(int lineStyle, int width);

    // ---- The trace's points
    const std::vector<QPointF>& Points() const { return points; }
    bool Empty() const { return points.empty(); }
    void Clear();
    // Appends a point; a time before the last one is taken as the last time.
    void AddPoint(double x, double y);
    void Reserve(size_t n) { points.reserve(n); }
    double MinX() const { return points.empty() ? 0 : points.front().x(); }
    double MaxX() const { return points.empty() ? 0 : points.back().x(); }
    double MinY() const { return minY; }
    double MaxY() const { return maxY; }

    // The series shows [x0, x1] at pixelWidth columns.
    void Redraw(double x0, double x1, int pixelWidth);
    // During a live run: the new last point joins the series and the points
    // before windowStart leave it (the trace keeps them).
    void AppendLive(double windowStart);

private:
    std::vector<QPointF> points;
    double minY = 0;
    double maxY = 0;
    size_t liveFirst = 0;  // index of the series' first point in points
    int penWidth = 2;
    void ShowPenWidth(int width);
};

// The points of [x0, x1] (with one neighbour on each side) reduced to at
// most two per column: each column's lowest and highest point in time order.
void DecimateMinMax(const std::vector<QPointF>& points, double x0, double x1, int columns, std::vector<QPointF>& out);

// The Qt pen style of a trace line style number (solid for unknown ones).
int TracePenStyle(int lineStyle);
