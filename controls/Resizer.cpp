/*
 * Lets the user move or resize a widget with the mouse by filtering the widget's own events. While
 * no drag runs, a mouse move picks the zone under the pointer and its cursor; a left press starts
 * a drag of that zone, further moves turn the distance from m_start into a new geometry, and the
 * release ends it. The press does not look for the zone itself, so it relies on an earlier move.
 * Pointer positions are in the widget's coordinates, its geometry in the parent's.
 */
#include "controls/Resizer.h"

#include "controls/ControlTypes.h"
#include "platform/Messages.h"

#include <QMouseEvent>

// The control becomes the parent and so deletes the resizer along with itself. Zones are found on
// moves with no button held, which Qt sends only to a widget with mouse tracking on.
TResizer::TResizer(QWidget* control)
    : QObject(control)
    , m_control(control)
{
    setObjectName(QStringLiteral("Resizer"));
    m_start = control->pos();
    control->installEventFilter(this);
}

TResizer::~TResizer()
{
    if (m_control)
        m_control->removeEventFilter(this);
}

void TResizer::SetResizingBorder(int border)
{
    if (border < 0)
        return;
    // A refused value leaves the old border in place: for a control of 100 by 20, 19 is taken and
    // 20 is not. The check uses the size at this moment only.
    if (m_control && border >= qMin(m_control->height(), m_control->width()))
        return;
    m_border = border;
}

void TResizer::SetFixed(bool fixed)
{
    m_dragging = false;
    m_fixed = fixed;
    // Once fixed, moves no longer reach MouseMove, so a resize cursor would stay on the control.
    if (m_control)
        m_control->setCursor(Qt::ArrowCursor);
}

bool TResizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control || m_fixed)
        return false;
    // Returning true keeps the event from the control: until it is fixed, it sees no mouse moves
    // and no left presses or releases of its own. Other buttons pass through to it.
    switch (event->type()) {
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        MouseDown(e->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        MouseUp();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !m_fixDblClick)
            return false;
        SetFixed(true);
        return true;
    default:
        return false;
    }
}

namespace {
void Perform(QWidget* control, unsigned message, WPARAM w, LPARAM l)
{
    // A control that is no MessageTarget, or a null one, fails the cast and simply gets no
    // message.
    if (auto* target = dynamic_cast<MessageTarget*>(control))
        SendMessage(target, message, w, l);
}
}

void TResizer::MouseDown(QPoint at)
{
    // The press grabs the mouse for the control until the release.
    if (m_mode == 0)
        return;
    m_start = at;
    m_dragging = true;
    // y goes into the high 16 bits and x into the low 16, so (10, 20) is sent as 0x0014000A. The
    // cast to uint16_t keeps the sign bits of a negative x out of the y half.
    if (m_zone != rzNone)
        Perform(m_control, WM_RESIZER_START, WPARAM(m_zone),
                LPARAM((uint32_t(uint16_t(at.y())) << 16) | uint16_t(at.x())));
}

void TResizer::MouseMove(QPoint at)
{
    if (!m_control)
        return;
    const int x = at.x();
    const int y = at.y();
    const int b = m_border;
    const int cw = m_control->width();
    const int ch = m_control->height();
    const bool move = m_mode & raMove;
    if (!m_dragging) {
        auto set = [this](int zone, Qt::CursorShape cursor) {
            m_zone = zone;
            m_control->setCursor(cursor);
        };
        // Corners are tested before edges, because a point in a corner passes the edge tests too.
        // Zones at the left or top shift the control's origin and so also need raMove. With a
        // border of 4 and a width of 100, the left zone is x below 4 and the right one x above 96.
        if ((m_mode & raCorner) && x < b && y < b && move)
            set(rzTopLeft, Qt::SizeFDiagCursor);
        else if ((m_mode & raCorner) && x > cw - b && y > ch - b)
            set(rzBottomRight, Qt::SizeFDiagCursor);
        else if ((m_mode & raCorner) && x < b && y > ch - b && move)
            set(rzBottomLeft, Qt::SizeBDiagCursor);
        else if ((m_mode & raCorner) && x > cw - b && y < b && move)
            set(rzTopRight, Qt::SizeBDiagCursor);
        else if ((m_mode & raHorizontal) && x < b && move)
            set(rzLeft, Qt::SizeHorCursor);
        else if ((m_mode & raHorizontal) && x > cw - b)
            set(rzRight, Qt::SizeHorCursor);
        else if ((m_mode & raVertical) && y < b && move)
            set(rzTop, Qt::SizeVerCursor);
        else if ((m_mode & raVertical) && y > ch - b)
            set(rzBottom, Qt::SizeVerCursor);
        else if (move)
            set(rzMove, Qt::SizeAllCursor);
        else
            set(rzNone, Qt::ArrowCursor);
        return;
    }
    const int sx = m_start.x();
    const int sy = m_start.y();
    switch (m_zone) {
    case rzTop:
        // Deltas count growth: a pointer going up makes sy - y positive and the control taller.
        // m_start stays, because the top edge moves with the pointer and the pointer's position is
        // measured from it.
        ResizeControl(0, false, sy - y, true);
        break;
    case rzBottom:
        ResizeControl(0, false, y - sy, false);
        // Here the origin stands still, so the start point must follow by the same snapped step,
        // or the next move would add that step again. What snapping left over counts in the next
        // move.
        m_start.ry() += Snap(y - sy);
        break;
    case rzLeft:
        ResizeControl(sx - x, true, 0, false);
        break;
    case rzRight:
        ResizeControl(x - sx, false, 0, false);
        m_start.rx() += Snap(x - sx);
        break;
    case rzTopLeft:
        ResizeControl(sx - x, true, sy - y, true);
        break;
    case rzBottomLeft:
        ResizeControl(sx - x, true, y - sy, false);
        m_start.ry() += Snap(y - sy);
        break;
    case rzBottomRight:
        ResizeControl(x - sx, false, y - sy, false);
        m_start.rx() += Snap(x - sx);
        m_start.ry() += Snap(y - sy);
        break;
    case rzTopRight:
        ResizeControl(x - sx, false, sy - y, true);
        m_start.rx() += Snap(x - sx);
        break;
    case rzMove:
        // The position is relative to the moving control, so the offset is added to where it is
        // now: at 40, grabbed at 10 with the pointer at 25, it goes to 55 before snapping. Neither
        // coordinate goes below 0.
        MoveControl(qMax(0, Snap(m_control->x() + x - sx)), qMax(0, Snap(m_control->y() + y - sy)));
        break;
    default:
        break;
    }
}

void TResizer::MouseUp()
{
    // Sent on each left release handled here, even when the press sent no start message because no
    // zone was chosen.
    if (m_control)
        Perform(m_control, WM_RESIZER_STOP, 0, 0);
    m_zone = rzNone;
    m_dragging = false;
    if (m_control)
        m_control->setCursor(Qt::ArrowCursor);
}

void TResizer::MoveControl(int left, int top)
{
    if (OnMove)
        OnMove(this, left, top);
    if (m_control)
        m_control->move(left, top);
}

void TResizer::ResizeControl(int dx, bool leftEdge, int dy, bool topEdge)
{
    if (!m_control)
        return;
    const QRect old = m_control->geometry();
    int left = old.x();
    int top = old.y();
    int width = old.width();
    int height = old.height();
    // Called before the control changes, with the deltas not yet snapped.
    if (OnResize)
        OnResize(this, dx, dy);
    dx = Snap(dx);
    dy = Snap(dy);
    // A side that would pass the parent's origin stops there and keeps the size.
    auto axis = [](int& pos, int& size, int delta, bool nearEdge) {
        if (nearEdge) {
            pos -= delta;
            if (pos < 0) {
                pos = 0;
                return;
            }
        }
        // Six pixels is the smallest size: 20 with a delta of -30 gives 6.
        size = qMax(6, size + delta);
    };
    // For a left edge at 10 and a width of 50, a delta of 4 gives 6 and 54, while 12 would reach
    // -2 and so gives 0 and 50.
    axis(left, width, dx, leftEdge);
    axis(top, height, dy, topEdge);
    if (width != old.width() || height != old.height())
        m_control->resize(width, height);
    if (top != old.y() || left != old.x())
        m_control->move(left, top);
}
