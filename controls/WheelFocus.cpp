#include "controls/WheelFocus.h"

#include <QEvent>
#include <QWidget>

namespace {

class TWheelFocusFilter : public QObject {
public:
    TWheelFocusFilter(QWidget* control, bool whenFocused)
        : QObject(control)
        , whenFocused(whenFocused)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || (whenFocused && static_cast<QWidget*>(watched)->hasFocus()))
            return false;
        // Not accepted: the application hands the turn to the parent.
        event->ignore();
        return true;
    }

private:
    bool whenFocused;
};

void PassWheel(QWidget* control, bool whenFocused)
{
    // Focus by the wheel is the wheel-only bit over the keyboard's and the click's.
    constexpr int wheelOnly = Qt::WheelFocus & ~Qt::StrongFocus;
    control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~wheelOnly));
    control->installEventFilter(new TWheelFocusFilter(control, whenFocused));
}

} // namespace

void WheelOnlyWhenFocused(QWidget* control)
{
    PassWheel(control, true);
}

void WheelNeverTaken(QWidget* control)
{
    PassWheel(control, false);
}
