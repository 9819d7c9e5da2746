#include "controls/WheelFocus.h"

#include <QEvent>
#include <QWidget>

namespace {

class TWheelFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Not accepted: the application hands the turn to the parent.
        event->ignore();
        return true;
    }
};

} // namespace

void WheelOnlyWhenFocused(QWidget* control)
{
    // Focus by the wheel is the wheel-only bit over the keyboard's and the click's.
    constexpr int wheelOnly = Qt::WheelFocus & ~Qt::StrongFocus;
    control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~wheelOnly));
    control->installEventFilter(new TWheelFocusFilter(control));
}
