#include "controls/DrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor HighlightColor(0, 120, 215);
const QColor LineColor(0xA0, 0xA0, 0xA0);
}  // namespace

TCustomDrawGrid::TCustomDrawGrid(QWidget* parent) : QWidget(parent), fixedColor(0xF0, 0xF0, 0xF0)
{
    colWidths.assign(5, defaultColWidth);
    rowHeights.assign(5, defaultRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCustomDrawGrid::~TCustomDrawGrid() = default;

void TCustomDrawGrid::SetColCount(int count)
{
    count = std::max(count, 1);
    if (count == ColCount())
        return;
    const int oldCols = ColCount();
    colWidths.resize(count, defaultColWidth);
    fixedCols = std::min(fixedCols, count - 1);
    ClampCurrent();
    update();
    SizeChanged(oldCols, RowCount());
}

void TCustomDrawGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    if (count == RowCount())
        return;
    const int oldRows = RowCount();
    rowHeights.resize(count, defaultRowHeight);
    fixedRows = std::min(fixedRows, count - 1);
    ClampCurrent();
    update();
    SizeChanged(ColCount(), oldRows);
}

void TCustomDrawGrid::SetFixedCols(int count)
{
    count = std::clamp(count, 0, ColCount() - 1);
    if (count == fixedCols)
        return;
    fixedCols = count;
    ClampCurrent();
    update();
}

void TCustomDrawGrid::SetFixedRows(int count)
{
    count = std::clamp(count, 0, RowCount() - 1);
    if (count == fixedRows)
        return;
    fixedRows = count;
    ClampCurrent();
    update();
}

void TCustomDrawGrid::SetDefaultColWidth(int width)
{
    defaultColWidth = width;
    std::fill(colWidths.begin(), colWidths.end(), width);
    update();
    ColWidthsChanged();
}

void TCustomDrawGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight = height;
    std::fill(rowHeights.begin(), rowHeights.end(), height);
    update();
    RowHeightsChanged();
}

int TCustomDrawGrid::ColWidths(int col) const
{
    return col >= 0 && col < ColCount() ? colWidths[col] : 0;
}

int TCustomDrawGrid::RowHeights(int row) const
{
    return row >= 0 && row < RowCount() ? rowHeights[row] : 0;
}

void TCustomDrawGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount() || colWidths[col] == width)
        return;
    colWidths[col] = width;
    update();
    ColWidthsChanged();
}

void TCustomDrawGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount() || rowHeights[row] == height)
        return;
    rowHeights[row] = height;
    update();
    RowHeightsChanged();
}

void TCustomDrawGrid::SetGridLineWidth(int width)
{
    width = std::max(width, 0);
    if (width == gridLineWidth)
        return;
    gridLineWidth = width;
    update();
}

void TCustomDrawGrid::SetOptions(int value)
{
    options = value;
    update();
}

void TCustomDrawGrid::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle)
        return;
    borderStyle = style;
    update();
}

int TCustomDrawGrid::ClientWidth() const
{
    return std::max(width() - 2 * Frame(), 0);
}

int TCustomDrawGrid::ClientHeight() const
{
    return std::max(height() - 2 * Frame(), 0);
}

void TCustomDrawGrid::SetClientWidth(int w)
{
    resize(w + 2 * Frame(), height());
}

void TCustomDrawGrid::SetClientHeight(int h)
{
    resize(width(), h + 2 * Frame());
}

void TCustomDrawGrid::SetColor(const QColor& c)
{
    if (c == color)
        return;
    color = c;
    update();
}

void TCustomDrawGrid::SetFixedColor(const QColor& c)
{
    if (c == fixedColor)
        return;
    fixedColor = c;
    update();
}

void TCustomDrawGrid::SetCurrent(int col, int row)
{
    MoveCurrent(col, row, false);
}

void TCustomDrawGrid::SetSelection(const TGridRect& rect)
{
    TGridRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
    if (r == selection)
        return;
    update(SelectionRect());
    selection = r;
    anchor = {r.Left, r.Top};
    current = {r.Left, r.Top};
    update(SelectionRect());
}

QRect TCustomDrawGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    int x = Frame();
    for (int c = 0; c < col; ++c)
        x += colWidths[c] + gridLineWidth;
    int y = Frame();
    for (int r = 0; r < row; ++r)
        y += rowHeights[r] + gridLineWidth;
    return {x, y, std::max(colWidths[col], 0), std::max(rowHeights[row], 0)};
}

QPoint TCustomDrawGrid::MouseCoord(QPoint at) const
{
    int col = -1;
    for (int c = 0, x = Frame(); c < ColCount(); ++c) {
        const int next = x + colWidths[c] + gridLineWidth;
        if (at.x() >= x && at.x() < next) {
            col = c;
            break;
        }
        x = next;
    }
    int row = -1;
    for (int r = 0, y = Frame(); r < RowCount(); ++r) {
        const int next = y + rowHeights[r] + gridLineWidth;
        if (at.y() >= y && at.y() < next) {
            row = r;
            break;
        }
        y = next;
    }
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

void TCustomDrawGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        update(r);
}

void TCustomDrawGrid::RepaintNow()
{
    repaint();
}

QColor TCustomDrawGrid::StateColor(const TGridDrawState& state) const
{
    if (state.Fixed)
        return fixedColor;
    if (state.Selected && (!state.Focused || (options & goDrawFocusSelected)))
        return HighlightColor;
    return color;
}

QColor TCustomDrawGrid::StateFontColor(const TGridDrawState& state) const
{
    if (!state.Fixed && state.Selected && (!state.Focused || (options & goDrawFocusSelected)))
        return Qt::white;
    return palette().color(QPalette::WindowText);
}

void TCustomDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    if (OnDrawCell)
        OnDrawCell(this, painter, col, row, rect, state);
}

void TCustomDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    // Grid lines show through the gaps between the cells; beyond the last cell the grid's colour.
    int extentX = Frame();
    for (int w : colWidths)
        extentX += w + gridLineWidth;
    int extentY = Frame();
    for (int h : rowHeights)
        extentY += h + gridLineWidth;
    // A see-through grid (pictures blended over the parent) paints no background.
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        painter.fillRect(area, color);
    painter.fillRect(area.intersected(QRect(Frame(), Frame(), extentX - Frame() - gridLineWidth,
                                            extentY - Frame() - gridLineWidth)),
                     LineColor);
    if (Frame()) {
        painter.setPen(QColor(0x64, 0x64, 0x64));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const bool focused = hasFocus();
    int y = Frame();
    for (int row = 0; row < RowCount(); ++row) {
        const int h = rowHeights[row];
        if (y > area.bottom())
            break;
        if (y + h + gridLineWidth > area.top()) {
            int x = Frame();
            for (int col = 0; col < ColCount(); ++col) {
                const int w = colWidths[col];
                if (x > area.right())
                    break;
                const QRect cell(x, y, w, h);
                if (w > 0 && h > 0 && cell.intersects(area)) {
                    TGridDrawState state;
                    state.Fixed = col < fixedCols || row < fixedRows;
                    state.Selected = !state.Fixed && col >= selection.Left && col <= selection.Right
                                     && row >= selection.Top && row <= selection.Bottom;
                    state.Focused = focused && col == current.x() && row == current.y();
                    painter.save();
                    painter.setClipRect(cell.intersected(area));
                    if (DefaultDrawing)
                        painter.fillRect(cell, StateColor(state));
                    painter.setPen(StateFontColor(state));
                    painter.setFont(font());
                    DrawCell(painter, col, row, cell, state);
                    if (state.Focused && !(options & goDrawFocusSelected)) {
                        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                        painter.setBrush(Qt::NoBrush);
                        painter.drawRect(cell.adjusted(0, 0, -1, -1));
                    }
                    painter.restore();
                }
                x += w + gridLineWidth;
            }
        }
        y += h + gridLineWidth;
    }
    PaintOverCells(painter);
}

QRect TCustomDrawGrid::SelectionRect() const
{
    return CellRect(selection.Left, selection.Top).united(CellRect(selection.Right, selection.Bottom));
}

void TCustomDrawGrid::ClampCurrent()
{
    const int col = std::clamp(current.x(), fixedCols, ColCount() - 1);
    const int row = std::clamp(current.y(), fixedRows, RowCount() - 1);
    current = anchor = {col, row};
    selection = {col, row, col, row};
}

void TCustomDrawGrid::MoveCurrent(int col, int row, bool extend)
{
    col = std::clamp(col, fixedCols, ColCount() - 1);
    row = std::clamp(row, fixedRows, RowCount() - 1);
    update(SelectionRect());
    InvalidateCell(current.x(), current.y());
    current = {col, row};
    if (!extend || !(options & goRangeSelect))
        anchor = current;
    selection = {std::min(anchor.x(), col), std::min(anchor.y(), row), std::max(anchor.x(), col),
                 std::max(anchor.y(), row)};
    update(SelectionRect());
}

void TCustomDrawGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = MouseCoord(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell.x() >= fixedCols && cell.y() >= fixedRows)
        MoveCurrent(cell.x(), cell.y(), event->modifiers() & Qt::ShiftModifier);
    QWidget::mousePressEvent(event);
}

void TCustomDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint cell = MouseCoord(event->position().toPoint());
        if (cell.x() >= fixedCols && cell.y() >= fixedRows && cell != current)
            MoveCurrent(cell.x(), cell.y(), true);
    }
    QWidget::mouseMoveEvent(event);
}

void TCustomDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint cell = MouseCoord(event->position().toPoint());
        if (cell.x() >= 0)
            DoubleClickCell(cell.x(), cell.y());
    }
}

void TCustomDrawGrid::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int col = current.x();
    int row = current.y();
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Home: col = fixedCols; break;
    case Qt::Key_End: col = ColCount() - 1; break;
    case Qt::Key_PageUp: row = fixedRows; break;
    case Qt::Key_PageDown: row = RowCount() - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    MoveCurrent(col, row, shift);
}

void TCustomDrawGrid::focusInEvent(QFocusEvent* event)
{
    update(SelectionRect());
    QWidget::focusInEvent(event);
}

void TCustomDrawGrid::focusOutEvent(QFocusEvent* event)
{
    update(SelectionRect());
    QWidget::focusOutEvent(event);
}
