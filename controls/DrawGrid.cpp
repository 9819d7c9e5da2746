/*
 * Paints a grid of cells with fixed header rows and columns, and moves a current cell and a
 * rectangular selection over it. Both axes are lists of pixel sizes, from which Span, MaxFirst and
 * HitAxis work out positions, scroll limits and hits. Changed sizes, counts, border or window size
 * go through UpdateScrollBars, which ends in SetTopLeft, where the scroll position is clamped and
 * stored. Clicks, drags and arrow keys end in MoveCurrent. Each count stays at one or more and
 * each fixed count below it, since the clamps and MaxFirst need one cell that is not fixed.
 */
#include "controls/DrawGrid.h"

#include "controls/PageRoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
const QColor HighlightColor(0, 120, 215);
const QColor LineColor(0xA0, 0xA0, 0xA0);

// Pixels taken by the cells [from, to) of an axis, each with its grid line.
int Span(const std::vector<int>& sizes, int from, int to, int line)
{
    // The bounds are cut to the list, so an empty or reversed range gives 0. Three cells of 64
    // with a line of 1 give 195.
    int total = 0;
    for (int i = std::max(from, 0); i < std::min(to, int(sizes.size())); ++i)
        total += sizes[i] + line;
    return total;
}

// The first scrolled cell that still shows the last one whole in room
// pixels (fixed cells included); the last cell when it alone is too large.
int MaxFirst(const std::vector<int>& sizes, int fixed, int line, int room)
{
    // Walks back from the last cell while one more fits; the line after the last cell is not
    // counted. With five columns of 64, one fixed, a line of 1 and room 200, it starts at 65 + 64
    // = 129, takes column 3 for 194 and stops because 259 is too much: the answer is 3.
    int first = int(sizes.size()) - 1;
    int used = Span(sizes, 0, fixed, line) + sizes[first];
    while (first > fixed && used + line + sizes[first - 1] <= room)
        used += line + sizes[--first];
    return first;
}

// The cell shown at position at, or -1; cells fixed..first-1 are scrolled out.
int HitAxis(const std::vector<int>& sizes, int fixed, int first, int line, int pos, int at)
{
    // Scrolled-out cells are skipped without moving pos, so the first scrolled cell follows the
    // fixed ones directly, as on screen. A cell owns the grid line after it, so a click on that
    // line hits the cell.
    for (int i = 0; i < int(sizes.size()); ++i) {
        if (i >= fixed && i < first)
            continue;
        const int next = pos + sizes[i] + line;
        if (at >= pos && at < next)
            return i;
        pos = next;
    }
    return -1;
}

QScrollBar* NewBar(Qt::Orientation orientation, QWidget* grid)
{
    // The bar takes no focus, so the keys stay with the grid while the user scrolls.
    auto* bar = new QScrollBar(orientation, grid);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    return bar;
}
}  // namespace

TCustomDrawGrid::TCustomDrawGrid(QWidget* parent)
    : QWidget(parent),
      fixedColor(0xF0, 0xF0, 0xF0),
      hBar(NewBar(Qt::Horizontal, this)),
      vBar(NewBar(Qt::Vertical, this))
{
    // The sizes must be filled before UpdateScrollBars runs, because MaxFirst reads the last cell
    // of each list.
    colWidths.assign(5, defaultColWidth);
    rowHeights.assign(5, defaultRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(hBar, &QScrollBar::valueChanged, this, &TCustomDrawGrid::SetLeftCol);
    connect(vBar, &QScrollBar::valueChanged, this, &TCustomDrawGrid::SetTopRow);
    UpdateScrollBars();
}

TCustomDrawGrid::~TCustomDrawGrid() = default;

void TCustomDrawGrid::SetColCount(int count)
{
    count = std::max(count, 1);
    if (count == ColCount())
        return;
    const int oldCols = ColCount();
    colWidths.resize(count, defaultColWidth);
    // Lowered before ClampCurrent, whose lower bound would otherwise lie above its upper one.
    // Cutting five columns with four fixed down to three leaves two fixed.
    fixedCols = std::min(fixedCols, count - 1);
    ClampCurrent();
    update();
    UpdateScrollBars();
    // Fired last, when widths, current cell and scroll position already suit the new count.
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
    UpdateScrollBars();
    SizeChanged(ColCount(), oldRows);
}

void TCustomDrawGrid::SetFixedCols(int count)
{
    // At least one column stays scrollable. ClampCurrent then moves the current cell out from
    // under the headers and cuts the selection to that one cell.
    count = std::clamp(count, 0, ColCount() - 1);
    if (count == fixedCols)
        return;
    fixedCols = count;
    ClampCurrent();
    update();
    UpdateScrollBars();
}

void TCustomDrawGrid::SetFixedRows(int count)
{
    count = std::clamp(count, 0, RowCount() - 1);
    if (count == fixedRows)
        return;
    fixedRows = count;
    ClampCurrent();
    update();
    UpdateScrollBars();
}

void TCustomDrawGrid::SetDefaultColWidth(int width)
{
    defaultColWidth = width;
    // Overwrites widths set one by one with SetColWidths; ColWidthsChanged fires even when the
    // default stays the same.
    std::fill(colWidths.begin(), colWidths.end(), width);
    update();
    UpdateScrollBars();
    ColWidthsChanged();
}

void TCustomDrawGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight = height;
    std::fill(rowHeights.begin(), rowHeights.end(), height);
    update();
    UpdateScrollBars();
    RowHeightsChanged();
}

int TCustomDrawGrid::ColWidths(int col) const
{
    // An index outside the grid gives 0 instead of reading past the list.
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
    UpdateScrollBars();
    ColWidthsChanged();
}

void TCustomDrawGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount() || rowHeights[row] == height)
        return;
    rowHeights[row] = height;
    update();
    UpdateScrollBars();
    RowHeightsChanged();
}

void TCustomDrawGrid::SetGridLineWidth(int width)
{
    width = std::max(width, 0);
    if (width == gridLineWidth)
        return;
    gridLineWidth = width;
    update();
    UpdateScrollBars();
}

void TCustomDrawGrid::SetOptions(int value)
{
    // Options affect colours and how later moves extend the selection, not sizes, so a repaint is
    // enough. A selection already made is kept.
    options = value;
    update();
}

void TCustomDrawGrid::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle)
        return;
    borderStyle = style;
    update();
    UpdateScrollBars();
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
    // Works back from the wanted inner width: with a single border, 300 makes the widget 302 wide.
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
    // The corners may come in any order: {4, 5, 2, 1} becomes {2, 1, 4, 5}. The top left cell
    // becomes both current cell and anchor, so a later Shift move extends from there.
    TGridRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
    if (r == selection)
        return;
    // The old cells are marked before the selection changes and the new ones after it, or the old
    // highlight would stay on screen.
    update(SelectionRect());
    selection = r;
    anchor = {r.Left, r.Top};
    current = {r.Left, r.Top};
    update(SelectionRect());
    if (hasFocus())
        KeepCurrentInView();
}

QRect TCustomDrawGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    const QPoint offset = ScrollOffset();
    // Fixed cells ignore the scroll. With a border of 1, columns of 64, a line of 1, one fixed
    // column and LeftCol 3, the offset is 130: column 3 lies at 1 + 195 - 130 = 66, right after
    // the header and its line, and column 1 at -64, out of sight.
    const int x = Frame() + Span(colWidths, 0, col, gridLineWidth) - (col >= fixedCols ? offset.x() : 0);
    const int y = Frame() + Span(rowHeights, 0, row, gridLineWidth) - (row >= fixedRows ? offset.y() : 0);
    return {x, y, std::max(colWidths[col], 0), std::max(rowHeights[row], 0)};
}

QRect TCustomDrawGrid::VisibleCellRect(int col, int row) const
{
    // The area is widened only along an axis on which the cell is fixed, so a header cell over a
    // scrolled column is still cut at the edge of the header columns.
    QRect area = ScrolledArea();
    if (col < fixedCols)
        area.setLeft(Frame());
    if (row < fixedRows)
        area.setTop(Frame());
    return CellRect(col, row).intersected(area);
}

QPoint TCustomDrawGrid::MouseCoord(QPoint at) const
{
    const int col = HitAxis(colWidths, fixedCols, leftCol, gridLineWidth, Frame(), at.x());
    const int row = HitAxis(rowHeights, fixedRows, topRow, gridLineWidth, Frame(), at.y());
    // A miss on one axis makes both numbers -1, so a caller can test x alone.
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

void TCustomDrawGrid::InvalidateCell(int col, int row)
{
    const QRect r = VisibleCellRect(col, row);
    if (!r.isEmpty())
        update(r);
}

QPoint TCustomDrawGrid::ScrollOffset() const
{
    return {Span(colWidths, fixedCols, leftCol, gridLineWidth), Span(rowHeights, fixedRows, topRow, gridLineWidth)};
}

QRect TCustomDrawGrid::ScrolledArea() const
{
    // isVisibleTo tells whether a bar would show along with the grid, so the area is right even
    // before the grid itself is on screen.
    const int right = Frame() + ClientWidth() - (vBar->isVisibleTo(this) ? vBar->width() : 0);
    const int bottom = Frame() + ClientHeight() - (hBar->isVisibleTo(this) ? hBar->height() : 0);
    return QRect(QPoint(Frame() + Span(colWidths, 0, fixedCols, gridLineWidth),
                        Frame() + Span(rowHeights, 0, fixedRows, gridLineWidth)),
                 QPoint(right - 1, bottom - 1));
}

void TCustomDrawGrid::SetScrollBars(TScrollStyle style)
{
    if (style == scrollBars)
        return;
    scrollBars = style;
    UpdateScrollBars();
}

void TCustomDrawGrid::UpdateScrollBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The line after the last cell needs no room, so cells that fit without it bring up no bar.
    const int wantW = Span(colWidths, 0, ColCount(), gridLineWidth) - gridLineWidth;
    const int wantH = Span(rowHeights, 0, RowCount(), gridLineWidth) - gridLineWidth;
    // One bar takes room from the other way; two passes settle both.
    bool showH = false;
    bool showV = false;
    // With a client area of 300 by 100, cells of 290 by 150 and bars of 17, the first pass shows
    // the vertical bar alone; the second finds 290 > 283 and shows the horizontal one too.
    for (int pass = 0; pass < 2; ++pass) {
        showH = (scrollBars == ssHorizontal || scrollBars == ssBoth) && wantW > ClientWidth() - (showV ? extent : 0);
        showV = (scrollBars == ssVertical || scrollBars == ssBoth) && wantH > ClientHeight() - (showH ? extent : 0);
    }
    const int roomW = ClientWidth() - (showV ? extent : 0);
    const int roomH = ClientHeight() - (showH ? extent : 0);
    // Worked out for hidden bars as well, because SetTopLeft takes its limits from the bars. With
    // ssNone the keyboard can therefore still scroll the cells.
    const int maxLeft = MaxFirst(colWidths, fixedCols, gridLineWidth, roomW);
    const int maxTop = MaxFirst(rowHeights, fixedRows, gridLineWidth, roomH);
    {
        // setRange may move a bar's value; unblocked, that would call SetLeftCol or SetTopRow
        // before both ranges are set.
        const QSignalBlocker blockH(hBar);
        const QSignalBlocker blockV(vBar);
        hBar->setRange(fixedCols, maxLeft);
        // A page is the number of columns on the last screenful: two for 5 columns with maxLeft 3.
        hBar->setPageStep(std::max(ColCount() - maxLeft, 1));
        hBar->setGeometry(Frame(), Frame() + roomH, roomW, extent);
        hBar->setVisible(showH);
        vBar->setRange(fixedRows, maxTop);
        vBar->setPageStep(std::max(RowCount() - maxTop, 1));
        vBar->setGeometry(Frame() + roomW, Frame(), extent, roomH);
        vBar->setVisible(showV);
    }
    // Clamps the old position to the new ranges, so a wider window brings scrolled-out columns
    // back.
    SetTopLeft(leftCol, topRow);
}

void TCustomDrawGrid::SetLeftCol(int col)
{
    SetTopLeft(col, topRow);
}

void TCustomDrawGrid::SetTopRow(int row)
{
    SetTopLeft(leftCol, row);
}

void TCustomDrawGrid::SetTopLeft(int col, int row)
{
    col = std::clamp(col, fixedCols, std::max(hBar->maximum(), fixedCols));
    row = std::clamp(row, fixedRows, std::max(vBar->maximum(), fixedRows));
    {
        // The bars are written even when the position stays the same, so that they match a request
        // that was clamped. Unblocked, setValue would call back into this method.
        const QSignalBlocker blockH(hBar);
        const QSignalBlocker blockV(vBar);
        hBar->setValue(col);
        vBar->setValue(row);
    }
    if (col == leftCol && row == topRow)
        return;
    leftCol = col;
    topRow = row;
    update();
    TopLeftChanged();
}

void TCustomDrawGrid::ScrollInView(int col, int row)
{
    const QRect area = ScrolledArea();
    int left = leftCol;
    if (col >= fixedCols && col < left)
        left = col;
    // Whole columns leave on the left until the wanted one fits. With columns of 64, a line of 1
    // and 130 pixels of room, going from left 1 to column 4 needs 259, then 194, then 129, so left
    // ends at 3. A column wider than the room becomes the first. For a fixed column the loop does
    // not run, since it lies before left.
    while (left < col && Span(colWidths, left, col + 1, gridLineWidth) - gridLineWidth > area.width())
        ++left;
    int top = topRow;
    if (row >= fixedRows && row < top)
        top = row;
    while (top < row && Span(rowHeights, top, row + 1, gridLineWidth) - gridLineWidth > area.height())
        ++top;
    SetTopLeft(left, top);
}

void TCustomDrawGrid::KeepCurrentInView()
{
    // While the current cell is scrolled out of the grid there is nothing to bring into view, so
    // the page stays where it is.
    const QRect cell = VisibleCellRect(current.x(), current.y());
    if (cell.isEmpty())
        return;
    // From the header column's left edge and the header row's top edge.
    const QPoint headers(fixedCols > 0 ? Frame() : cell.left(), fixedRows > 0 ? Frame() : cell.top());
    ShowInScrollBoxes(this, cell, QRect(headers, cell.bottomRight()));
}

QVariant TCustomDrawGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A scroll box that brings the focused control into view shows this cell.
    if (query == Qt::ImCursorRectangle) {
        const QRect cell = VisibleCellRect(current.x(), current.y());
        if (!cell.isEmpty())
            return cell;
    }
    return QWidget::inputMethodQuery(query);
}

void TCustomDrawGrid::RepaintCell(int col, int row)
{
    // repaint draws at once, where InvalidateCell waits for the next paint event.
    const QRect r = VisibleCellRect(col, row);
    if (!r.isEmpty())
        repaint(r);
}

QColor TCustomDrawGrid::StateColor(const TGridDrawState& state) const
{
    if (state.Fixed)
        return fixedColor;
    // The focused cell keeps the plain colour inside the selection and gets a dotted frame in
    // paintEvent; goDrawFocusSelected highlights it like the others instead.
    if (state.Selected && (!state.Focused || (options & goDrawFocusSelected)))
        return HighlightColor;
    return color;
}

QColor TCustomDrawGrid::StateFontColor(const TGridDrawState& state) const
{
    // Must stay the same test as in StateColor, or white text would land on the plain background.
    if (!state.Fixed && state.Selected && (!state.Focused || (options & goDrawFocusSelected)))
        return Qt::white;
    return palette().color(QPalette::WindowText);
}

void TCustomDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    // paintEvent has already set clip, pen and font, and filled the background if DefaultDrawing
    // is on. An override that leaves out this call silences OnDrawCell.
    if (OnDrawCell)
        OnDrawCell(this, painter, col, row, rect, state);
}

void TCustomDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    // Grid lines show through the gaps between the cells; beyond the last cell the grid's colour.
    const QPoint offset = ScrollOffset();
    // Both extents end past the line that follows the last cell; the line fill below takes that
    // line off again.
    const int extentX = Frame() + Span(colWidths, 0, ColCount(), gridLineWidth) - offset.x();
    const int extentY = Frame() + Span(rowHeights, 0, RowCount(), gridLineWidth) - offset.y();
    // A see-through grid (pictures blended over the parent) paints no background.
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        painter.fillRect(area, color);
    painter.fillRect(area.intersected(QRect(Frame(), Frame(), extentX - Frame() - gridLineWidth,
                                            extentY - Frame() - gridLineWidth)),
                     LineColor);
    if (Frame()) {
        painter.setPen(QColor(0x64, 0x64, 0x64));
        // With a one-pixel pen drawRect reaches one pixel past the given width and height, hence
        // the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Neither bar covers the corner where the two meet.
    if (hBar->isVisibleTo(this) && vBar->isVisibleTo(this))
        painter.fillRect(QRect(vBar->x(), hBar->y(), vBar->width(), hBar->height()), palette().window());
    const bool focused = hasFocus();
    int y = Frame();
    for (int row = 0; row < RowCount(); ++row) {
        // Skipped without moving y, so the first scrolled row comes directly after the header
        // rows.
        if (row >= fixedRows && row < topRow)
            continue;
        const int h = rowHeights[row];
        if (y > area.bottom())
            break;
        // A row above the update area draws nothing but still moves y on.
        if (y + h + gridLineWidth > area.top()) {
            int x = Frame();
            for (int col = 0; col < ColCount(); ++col) {
                if (col >= fixedCols && col < leftCol)
                    continue;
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
                    // Saved and restored for each cell, so a pen, font or clip changed in DrawCell
                    // does not reach the next one.
                    painter.save();
                    painter.setClipRect(cell.intersected(area));
                    if (DefaultDrawing)
                        painter.fillRect(cell, StateColor(state));
                    painter.setPen(StateFontColor(state));
                    painter.setFont(font());
                    DrawCell(painter, col, row, cell, state);
                    // Drawn after DrawCell, so the cell's content cannot cover the dotted frame.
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
    // Runs outside the clip of the single cells and before the veil, so what it paints is dimmed
    // too when the grid is disabled.
    PaintOverCells(painter);
    // A disabled grid shows its cells, whatever their colours, behind a veil
    // of the window's colour.
    if (!isEnabled()) {
        QColor veil = palette().color(QPalette::Window);
        veil.setAlpha(90);
        painter.fillRect(area, veil);
    }
}

QRect TCustomDrawGrid::SelectionRect() const
{
    // Uses the unclipped corner cells, so the block keeps its full span when one corner is
    // scrolled out.
    return CellRect(selection.Left, selection.Top).united(CellRect(selection.Right, selection.Bottom));
}

void TCustomDrawGrid::ClampCurrent()
{
    const int col = std::clamp(current.x(), fixedCols, ColCount() - 1);
    const int row = std::clamp(current.y(), fixedRows, RowCount() - 1);
    // Anchor and selection fall back to the one cell, since their old corners may lie outside the
    // grid or under the headers.
    current = anchor = {col, row};
    selection = {col, row, col, row};
}

void TCustomDrawGrid::MoveCurrent(int col, int row, bool extend)
{
    // Accepts positions outside the grid, such as a key step past the edge, and holds them at the
    // nearest cell that is not fixed.
    col = std::clamp(col, fixedCols, ColCount() - 1);
    row = std::clamp(row, fixedRows, RowCount() - 1);
    update(SelectionRect());
    InvalidateCell(current.x(), current.y());
    current = {col, row};
    // Without extend or goRangeSelect the anchor follows and the selection is one cell. Extending
    // from anchor (2, 3) to (4, 1) selects columns 2 to 4 and rows 1 to 3.
    if (!extend || !(options & goRangeSelect))
        anchor = current;
    selection = {std::min(anchor.x(), col), std::min(anchor.y(), row), std::max(anchor.x(), col),
                 std::max(anchor.y(), row)};
    update(SelectionRect());
    // The grid scrolls first, because KeepCurrentInView gives up on a cell that is scrolled out.
    ScrollInView(col, row);
    if (hasFocus())
        KeepCurrentInView();
}

void TCustomDrawGrid::mousePressEvent(QMouseEvent* event)
{
    // Focus comes first, so that MoveCurrent finds it and brings the new cell into view on the
    // page.
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = MouseCoord(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell.x() >= fixedCols && cell.y() >= fixedRows)
        MoveCurrent(cell.x(), cell.y(), event->modifiers() & Qt::ShiftModifier);
    else
        KeepCurrentInView();
    QWidget::mousePressEvent(event);
}

void TCustomDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint cell = MouseCoord(event->position().toPoint());
        // The test against current saves work while the pointer stays in one cell. Without
        // goRangeSelect a drag just moves the current cell.
        if (cell.x() >= fixedCols && cell.y() >= fixedRows && cell != current)
            MoveCurrent(cell.x(), cell.y(), true);
    }
    QWidget::mouseMoveEvent(event);
}

void TCustomDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint cell = MouseCoord(event->position().toPoint());
        // Header cells are reported too; a point that hits no cell is not.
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
    // The page keys jump to the first and last row that can be current, not by a screenful.
    case Qt::Key_PageUp: row = fixedRows; break;
    case Qt::Key_PageDown: row = RowCount() - 1; break;
    // Other keys go to the base class, so that a parent can handle them.
    default: QWidget::keyPressEvent(event); return;
    }
    MoveCurrent(col, row, shift);
}

void TCustomDrawGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new client area can change which bars are needed and how far the cells scroll.
    UpdateScrollBars();
}

void TCustomDrawGrid::focusInEvent(QFocusEvent* event)
{
    update(SelectionRect());
    // A click shows the cell it makes current, not the one before.
    if (event->reason() != Qt::MouseFocusReason)
        KeepCurrentInView();
    QWidget::focusInEvent(event);
}

void TCustomDrawGrid::focusOutEvent(QFocusEvent* event)
{
    // Without focus the current cell loses its own look and is coloured like the rest of the
    // selection.
    update(SelectionRect());
    QWidget::focusOutEvent(event);
}
