#include "controls/PageRoom.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

class TChildRoom : public QObject {
public:
    TChildRoom(QWidget* sheet, int margin)
        : QObject(sheet)
        , sheet(sheet)
        , margin(margin)
    {
        sheet->installEventFilter(this);
        for (QObject* child : sheet->children())
            Watch(child);
        Update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Its geometry comes with its own events.
            if (watched == sheet)
                Watch(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Update();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Watch(QObject* child)
    {
        if (child->isWidgetType() && child != this)
            child->installEventFilter(this);
    }

    void Update()
    {
        int right = 0;
        int bottom = 0;
        for (QObject* child : sheet->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || w->isHidden())
                continue;
            // A control parked far to the left or above adds nothing.
            right = qMax(right, w->geometry().right() + 1);
            bottom = qMax(bottom, w->geometry().bottom() + 1);
        }
        sheet->setMinimumSize(right + margin, bottom + margin);
    }

    QWidget* sheet;
    int margin;
};

// The part of a control a view of `view` pixels shows along one direction:
// [lo, hi) of wanted when it fits the view, else that of least.
std::pair<int, int> PartFor(int view, int wantedLo, int wantedHi, int leastLo, int leastHi)
{
    if (wantedHi - wantedLo > view)
        return {leastLo, leastHi};
    return {wantedLo, wantedHi};
}

// The first pixel of the view that shows the part [lo, hi); one larger than
// the view from its start.
int ViewStart(int start, int view, int lo, int hi)
{
    if (hi - lo > view || lo < start)
        return lo;
    if (hi > start + view)
        return hi - view;
    return start;
}

// Whether the view from start shows the part [lo, hi): all of it, or for one
// larger than the view, the view full of it.
bool ViewShows(int start, int view, int lo, int hi)
{
    if (hi - lo > view)
        return lo <= start && hi >= start + view;
    return lo >= start && hi <= start + view;
}

// The scroll box whose content is w, or nullptr.
QScrollArea* BoxOf(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    auto* box = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return box && box->viewport() == viewport && box->widget() == w ? box : nullptr;
}

}  // namespace

QScrollArea* MakePageScrollBox(QWidget* content)
{
    auto* box = new QScrollArea;
    box->setObjectName(QStringLiteral("ScrollBox") + content->objectName());
    box->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it shows nothing of a focus, and Tab into
    // its controls scrolls each into view.
    box->setFocusPolicy(Qt::NoFocus);
    box->setWidgetResizable(true);
    box->setWidget(content);
    return box;
}

void KeepRoomForChildren(QWidget* sheet, int margin)
{
    new TChildRoom(sheet, margin);
}

namespace {

// visit(box, content, least, wanted) for each scroll box around the control,
// the innermost first, with what its content holds of both parts (content
// coordinates).
template <class Visit>
void EachScrollBox(QWidget* control, const QRect& least, const QRect& wanted, Visit visit)
{
    QRect small = least;
    QRect large = wanted.united(least);
    for (QWidget* at = control; at && !at->isWindow() && !small.isEmpty(); at = at->parentWidget()) {
        if (QScrollArea* box = BoxOf(at))
            visit(box, at, small, large);
        // What the parent shows of both parts, in its coordinates.
        QWidget* parent = at->parentWidget();
        if (!parent)
            break;
        small = small.translated(at->pos()) & parent->rect();
        large = large.translated(at->pos()) & parent->rect();
    }
}

// The part of a focused control its scroll boxes show: the part its input
// method reports (a grid's current cell, an edit's cursor), else all of it.
QRect FocusedPart(const QWidget* control)
{
    QRect part = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A list reports its current item in its viewport's coordinates.
    if (const auto* list = qobject_cast<const QAbstractItemView*>(control))
        part.translate(list->viewport()->pos());
    part &= control->rect();
    return part.isEmpty() ? control->rect() : part;
}

} // namespace

void ShowInScrollBoxes(QWidget* control, const QRect& least, const QRect& wanted)
{
    EachScrollBox(control, least, wanted, [](QScrollArea* box, QWidget* content, const QRect& small, const QRect& large) {
        // The content lies at minus the scroll: its visible part starts there.
        const QSize view = box->viewport()->size();
        const auto [left, right] = PartFor(view.width(), large.left(), large.right() + 1, small.left(), small.right() + 1);
        const auto [top, bottom] = PartFor(view.height(), large.top(), large.bottom() + 1, small.top(), small.bottom() + 1);
        box->horizontalScrollBar()->setValue(ViewStart(-content->x(), view.width(), left, right));
        box->verticalScrollBar()->setValue(ViewStart(-content->y(), view.height(), top, bottom));
    });
}

bool FocusedControlShown(QWidget* control)
{
    bool shown = true;
    EachScrollBox(control, FocusedPart(control), control->rect(),
                  [&shown](QScrollArea* box, QWidget* content, const QRect& small, const QRect& large) {
        const QSize view = box->viewport()->size();
        // Shown where the view shows the part, or where the bar cannot go
        // any nearer to it.
        const auto along = [&](QScrollBar* bar, int start, int extent, std::pair<int, int> part) {
            return ViewShows(start, extent, part.first, part.second)
                || qBound(bar->minimum(), ViewStart(start, extent, part.first, part.second), bar->maximum())
                == bar->value();
        };
        shown = shown
            && along(box->horizontalScrollBar(), -content->x(), view.width(),
                     PartFor(view.width(), large.left(), large.right() + 1, small.left(), small.right() + 1))
            && along(box->verticalScrollBar(), -content->y(), view.height(),
                     PartFor(view.height(), large.top(), large.bottom() + 1, small.top(), small.bottom() + 1));
    });
    return shown;
}

void ShowFocusedControl(QWidget* control)
{
    ShowInScrollBoxes(control, FocusedPart(control), control->rect());
}

void FocusInView(QWidget* control, Qt::FocusReason reason)
{
    if (!control)
        return;
    control->setFocus(reason);
    if (control->hasFocus())
        ShowFocusedControl(control);
}
