#pragma once
// The chart view of the program's charts: a chart that its owner paints
// bars over (markers, cursors) and that reports clicks by their time.
#include <QChartView>

#include <functional>

class QPrinter;
enum class TSaveResult;

class TScopeChartView : public QChartView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TScopeChartView)

public:
    TScopeChartView(QChart* chart, QWidget* parent);

    // Painted over the series, in scene coordinates, clipped to the plot.
    std::function<void(QPainter&)> OnPaintOverlay;
    // A click (no drag) at a bottom-axis value.
    std::function<void(double time)> OnChartClick;
    // After a rubber-band zoom.
    std::function<void()> OnZoom;
    // A drag with the right button pans the bottom axis by the distance
    // dragged (off unless set); OnScroll runs at each step of it, and the
    // view's cursor comes back when the button is released.
    bool HorizontalPanning = false;
    std::function<void()> OnScroll;

    // The chart as shown, once per requested copy, each on its own page.
    void Print(QPrinter& printer);
    // Asks for a printer; on OK hands it to print.
    void PrintFromDialog(const std::function<void(QPrinter&)>& print);
    // The chart as shown, as a bitmap file written whole or not at all.
    TSaveResult SaveBitmap(const QString& path);

    // A vertical bar from value y0 to y1 at time x, width pixels wide.
    void PaintBar(QPainter& painter, double x, double y0, double y1, const QColor& colour, int width = 3) const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressedAt;
    bool panning = false;
    bool panned = false;
    QPoint panFrom;
    bool hadCursor = false;
    QCursor cursorBefore;
};
