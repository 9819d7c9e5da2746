#pragma once
// The chart view of the program's charts: a chart that its owner paints
// bars over (markers, cursors) and that reports clicks by their time.
#include <QChartView>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class TTranslator;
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
    // A left drag zooms the time axis in to the part dragged over; dragged
    // from right to left it undoes the zoom instead. OnBeforeZoom runs before
    // either changes the axes and OnZoom after; UndoZoom undoes the zoom (the
    // chart's own zoomReset when not set).
    std::function<void()> OnBeforeZoom;
    std::function<void()> OnZoom;
    std::function<void()> UndoZoom;
    // A drag with the right button pans the bottom axis by the distance
    // dragged (off unless set); OnScroll runs at each step of it, and the
    // view's cursor comes back when the button is released.
    bool HorizontalPanning = false;
    std::function<void()> OnScroll;

    // What a printout puts on its pages: the chart copies times, each on a
    // page of its own.
    using TPrintPages = std::function<void(QPagedPaintDevice& pages, int copies)>;
    // The chart as shown, copies times, each on its own page.
    void Print(QPagedPaintDevice& pages, int copies);
    // Asks for a printer; on Print hands it to PrintTo. A file's name is
    // judged by the program before the dialog closes, and before Qt's own
    // checks could open it: a device, a pipe or a folder is refused in words
    // and the dialog stays; a file there is replaced only after the
    // program's own question (No the default).
    void PrintFromDialog(const TPrintPages& print, const TTranslator* translator);
    // Prints through printer. Into a file, the printer makes the pages (with
    // every setting it has, grayscale too) into a private temporary file, and
    // the file is written whole or not at all by the program's writer: a device,
    // a pipe or a folder at the name (a link to one too) is refused and
    // nothing opened; a failed write is said in words and the previous file
    // kept. False when nothing was printed.
    bool PrintTo(QPrinter& printer, const TPrintPages& print, const TTranslator* translator);
    // Text number of the note that the printout could not be written.
    static constexpr int NotPrintedText = 895;
    // The chart as shown, as a bitmap file written whole or not at all.
    TSaveResult SaveBitmap(const QString& path);
    // Text number of the note that the bitmap could not be saved.
    static constexpr int NotSavedText = 961;

    // A vertical bar from value y0 to y1 at time x, width pixels wide.
    void PaintBar(QPainter& painter, double x, double y0, double y1, const QColor& colour, int width = 3) const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The rubber band of a left drag, when one is shown.
    QWidget* ShownRubberBand() const;

    QPoint pressedAt;
    bool panning = false;
    QPoint panFrom;
    bool hadCursor = false;
    QCursor cursorBefore;
};
