#pragma once
// Moving and resizing a control with the mouse at run time, snapped to a grid.
// A resizer starts fixed; while fixed every event reaches the control unchanged.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

enum TResizingKind { raVertical = 1, raHorizontal = 2, raCorner = 4, raMove = 8 };
using TResizingMode = int;  // a set of TResizingKind bits

class TResizer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TResizer)

public:
    // Hook zones: none, the four edges, the four corners, move.
    enum { rzNone, rzTop, rzBottom, rzLeft, rzRight, rzTopLeft, rzBottomLeft, rzBottomRight, rzTopRight, rzMove };

    explicit TResizer(QWidget* control);
    ~TResizer() override;

    QWidget* Control() const { return m_control; }
    int ResizingBorder() const { return m_border; }
    void SetResizingBorder(int border);
    TResizingMode ResizingMode() const { return m_mode; }
    void SetResizingMode(TResizingMode mode) { m_mode = mode; }
    int GridDimension() const { return m_grid; }
    void SetGridDimension(int grid) { m_grid = grid <= 0 ? 1 : grid; }
    bool FixDblClick() const { return m_fixDblClick; }
    void SetFixDblClick(bool fix) { m_fixDblClick = fix; }
    bool Fixed() const { return m_fixed; }
    void SetFixed(bool fixed);
    int Zone() const { return m_zone; }
    bool Dragging() const { return m_dragging; }

    // May change the target position of a move.
    std::function<void(TResizer* sender, int& left, int& top)> OnMove;
    // Told the raw horizontal and vertical deltas of a resize.
    std::function<void(TResizer* sender, int dx, int dy)> OnResize;

    virtual void MoveControl(int left, int top);
    virtual void ResizeControl(int dx, bool leftEdge, int dy, bool topEdge);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseDown(QPoint at);
    void MouseMove(QPoint at);
    void MouseUp();
    int Snap(int v) const { return (v / m_grid) * m_grid; }

    QPointer<QWidget> m_control;
    QPoint m_start;
    bool m_dragging = false;
    int m_zone = rzNone;
    int m_border = 8;
    TResizingMode m_mode = raHorizontal | raMove;
    bool m_fixed = true;
    int m_grid = 10;
    bool m_fixDblClick = true;
};
