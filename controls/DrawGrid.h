#pragma once
// A painted grid of cells, the base of the map grid: column widths and row
// heights, fixed header rows and columns, a current cell and a rectangular
// selection moved by mouse and keyboard. Each cell is painted by DrawCell.
// Cells that do not fit scroll by whole columns and rows behind the fixed ones.
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QScrollBar;

// A rectangle of grid cells, inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

enum TGridOption { goRangeSelect = 1, goDrawFocusSelected = 2, goEditing = 4 };
enum TBorderStyle { bsNone, bsSingle };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

struct TGridDrawState {
    bool Selected = false;
    bool Focused = false;  // the current cell of a focused grid
    bool Fixed = false;
};

class TCustomDrawGrid : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCustomDrawGrid)

public:
    explicit TCustomDrawGrid(QWidget* parent);
    ~TCustomDrawGrid() override;

    int ColCount() const { return int(colWidths.size()); }
    int RowCount() const { return int(rowHeights.size()); }
    void SetColCount(int count);
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols; }
    int FixedRows() const { return fixedRows; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    int DefaultColWidth() const { return defaultColWidth; }
    int DefaultRowHeight() const { return defaultRowHeight; }
    // Every column (row) takes the new default.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    void SetColWidths(int col, int width);
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth; }
    void SetGridLineWidth(int width);

    int Options() const { return options; }
    void SetOptions(int value);
    TBorderStyle BorderStyle() const { return borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // The area inside the border; shown scroll bars lie within it.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    QColor Color() const { return color; }
    void SetColor(const QColor& c);
    QColor FixedColor() const { return fixedColor; }
    void SetFixedColor(const QColor& c);
    bool DefaultDrawing = true;

    // The bars allowed; each shows only while the cells do not fit that way.
    TScrollStyle ScrollBars() const { return scrollBars; }
    void SetScrollBars(TScrollStyle style);
    QScrollBar* HorizontalBar() const { return hBar; }
    QScrollBar* VerticalBar() const { return vBar; }
    // The first non-fixed column and row shown.
    int LeftCol() const { return leftCol; }
    int TopRow() const { return topRow; }
    void SetLeftCol(int col);
    void SetTopRow(int row);

    // Current cell and selection in grid coordinates.
    int Col() const { return current.x(); }
    int Row() const { return current.y(); }
    void SetCurrent(int col, int row);
    TGridRect Selection() const { return selection; }
    void SetSelection(const TGridRect& rect);

    // Cell geometry in widget coordinates at the current scroll; empty outside
    // the grid. A cell scrolled out lies before the fixed cells or past the edge.
    QRect CellRect(int col, int row) const;
    // The part of a cell on screen; empty when it is scrolled out.
    QRect VisibleCellRect(int col, int row) const;
    // The cell shown under a point, or (-1, -1).
    QPoint MouseCoord(QPoint at) const;
    void InvalidateCell(int col, int row);
    // Repaints the part of a cell on screen now.
    void RepaintCell(int col, int row);
    // The scroll boxes of the page show the current cell, with the header
    // cells of its column and row where they fit.
    void KeepCurrentInView();
    // The current cell on screen: the part the page scrolls into view.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Called for every painted cell before the grid's own drawing.
    std::function<void(TCustomDrawGrid* sender, QPainter& painter, int col, int row, const QRect& rect,
                       const TGridDrawState& state)>
        OnDrawCell;

protected:
    // Paints one cell; the base fills the background of the state and fires OnDrawCell.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state);
    // Painting after every cell of the pass.
    virtual void PaintOverCells(QPainter& painter) {}
    virtual void SizeChanged(int oldColCount, int oldRowCount) {}
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    virtual void DoubleClickCell(int col, int row) {}
    // LeftCol or TopRow changed.
    virtual void TopLeftChanged() {}
    // How far the scroll moves the non-fixed cells left and up, in pixels.
    QPoint ScrollOffset() const;
    // Where the non-fixed cells show: past the fixed cells, inside the bars.
    QRect ScrolledArea() const;
    // The background the base gives a cell of that state.
    QColor StateColor(const TGridDrawState& state) const;
    QColor StateFontColor(const TGridDrawState& state) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Frame() const { return borderStyle == bsSingle ? 1 : 0; }
    void ClampCurrent();
    void MoveCurrent(int col, int row, bool extend);
    QRect SelectionRect() const;
    // Sizes, counts or the window changed: which bars show, and their ranges.
    void UpdateScrollBars();
    void ScrollInView(int col, int row);
    void SetTopLeft(int col, int row);

    std::vector<int> colWidths;
    std::vector<int> rowHeights;
    int fixedCols = 1;
    int fixedRows = 1;
    int defaultColWidth = 64;
    int defaultRowHeight = 24;
    int gridLineWidth = 1;
    int options = goRangeSelect;
    TBorderStyle borderStyle = bsSingle;
    QColor color = Qt::white;
    QColor fixedColor;
    QPoint current{1, 1};
    QPoint anchor{1, 1};
    TGridRect selection{1, 1, 1, 1};
    TScrollStyle scrollBars = ssBoth;
    int leftCol = 1;
    int topRow = 1;
    QScrollBar* hBar;
    QScrollBar* vBar;
};
