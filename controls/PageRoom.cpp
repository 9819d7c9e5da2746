#include "controls/PageRoom.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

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

// The first pixel of the view along one direction: [lo, hi) of wanted when
// it fits the view, else that of least; one larger than the view from its start.
int ViewStart(int start, int view, int wantedLo, int wantedHi, int leastLo, int leastHi)
{
    int lo = wantedLo;
    int hi = wantedHi;
    if (hi - lo > view) {
        lo = leastLo;
        hi = leastHi;
    }
    if (hi - lo > view || lo < start)
        return lo;
    if (hi > start + view)
        return hi - view;
    return start;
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

void ShowInScrollBoxes(QWidget* control, const QRect& least, const QRect& wanted)
{
    QRect small = least;
    QRect large = wanted.united(least);
    for (QWidget* at = control; at && !at->isWindow() && !small.isEmpty(); at = at->parentWidget()) {
        if (QScrollArea* box = BoxOf(at)) {
            // The content lies at minus the scroll: its visible part starts there.
            const QSize view = box->viewport()->size();
            QScrollBar* h = box->horizontalScrollBar();
            QScrollBar* v = box->verticalScrollBar();
            h->setValue(ViewStart(-at->x(), view.width(), large.left(), large.right() + 1, small.left(),
                                  small.right() + 1));
            v->setValue(ViewStart(-at->y(), view.height(), large.top(), large.bottom() + 1, small.top(),
                                  small.bottom() + 1));
        }
        // What the parent shows of both parts, in its coordinates.
        QWidget* parent = at->parentWidget();
        if (!parent)
            break;
        small = small.translated(at->pos()) & parent->rect();
        large = large.translated(at->pos()) & parent->rect();
    }
}

void ShowFocusedControl(QWidget* control)
{
    const QRect whole = control->rect();
    const QRect part = control->inputMethodQuery(Qt::ImCursorRectangle).toRect() & whole;
    ShowInScrollBoxes(control, part.isEmpty() ? whole : part, whole);
}

void FocusInView(QWidget* control, Qt::FocusReason reason)
{
    if (!control)
        return;
    control->setFocus(reason);
    if (control->hasFocus())
        ShowFocusedControl(control);
}
