#include "controls/PageRoom.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollArea>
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
