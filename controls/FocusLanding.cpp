#include "controls/FocusLanding.h"

#include "controls/FocusChain.h"
#include "controls/FocusKeeper.h"
#include "controls/PageRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <utility>

namespace {

// The radio buttons of a button's group: its button group's, else those
// beside it (an exclusive group, or buttons set one by one).
QList<QAbstractButton*> RadioGroup(QAbstractButton* button)
{
    if (QButtonGroup* group = button->group())
        return group->buttons();
    QList<QAbstractButton*> group;
    if (QWidget* parent = button->parentWidget())
        for (QObject* child : parent->children())
            if (auto* radio = qobject_cast<QRadioButton*>(child))
                group << radio;
    return group;
}

// Keys that act on no control: Tab and Shift+Tab move the focus (the stop
// they reach shows), Escape closes or cancels, a modifier alone does nothing.
bool ActsOnNoControl(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The scroll a scroll box makes by a key its focused control leaves to it
// (as its own key handling: the arrows a step, Page Up and Page Down a page).
// False for a key it does not scroll by.
bool ScrollByKey(QScrollArea* box, const QKeyEvent* key)
{
    QScrollBar* v = box->verticalScrollBar();
    QScrollBar* h = box->horizontalScrollBar();
    const bool reversed = box->isRightToLeft();
    if (key->matches(QKeySequence::MoveToPreviousPage))
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (key->matches(QKeySequence::MoveToNextPage))
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (key->key() == Qt::Key_Up)
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (key->key() == Qt::Key_Down)
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (key->key() == Qt::Key_Left)
        h->triggerAction(reversed ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    else if (key->key() == Qt::Key_Right)
        h->triggerAction(reversed ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    else
        return false;
    return true;
}

class TFocusLanding : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (watched->isWidgetType())
                left = static_cast<QWidget*>(watched);
            break;
        case QEvent::FocusIn:
            if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
                MenuBarTookFocus(bar);
                break;
            }
            if (watched->isWidgetType())
                return Landed(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::Hide:
            // A menu closed: its bar may be left holding the keyboard.
            if (qobject_cast<QMenu*>(watched))
                QTimer::singleShot(0, this, &TFocusLanding::LeaveMenuBar);
            break;
        case QEvent::KeyPress:
            if (watched->isWidgetType())
                return KeyPressed(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            // A list's current item, moved by the key, shows in the page as
            // a grid's current cell does.
            if (qobject_cast<QAbstractItemView*>(watched) && watched == QApplication::focusWidget()
                && !ActsOnNoControl(static_cast<QKeyEvent*>(event)) && !FocusedControlShown(static_cast<QWidget*>(watched)))
                ShowFocusedControl(static_cast<QWidget*>(watched));
            break;
        case QEvent::MouseButtonRelease:
            if (clicked)
                QTimer::singleShot(0, this, &TFocusLanding::ShowClicked);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // True when the focus went on to the checked radio button in its place.
    bool Landed(QWidget* control, Qt::FocusReason reason)
    {
        QWidget* from = std::exchange(left, nullptr);
        // A control of a window has the keyboard: no menu bar holds it.
        if (control->window()->windowType() != Qt::Popup)
            barLeft = nullptr;
        if (QAbstractButton* checked = CheckedInstead(control, from, reason)) {
            checked->setFocus(reason);
            return true;
        }
        switch (reason) {
        case Qt::MouseFocusReason:
            // Shown once the click is over: a control moved under a pressed
            // button would lose the click.
            clicked = control;
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                QTimer::singleShot(0, this, &TFocusLanding::ShowClicked);
            break;
        case Qt::PopupFocusReason:
        case Qt::ActiveWindowFocusReason:
            // The window's focus as it was: the page keeps its scroll, unless
            // the focus comes back from a list its click opened.
            if (control == clicked)
                QTimer::singleShot(0, this, &TFocusLanding::ShowClicked);
            break;
        default:
            // (A list the click opened has a window of its own.)
            if (clicked && clicked->window() == control->window())
                clicked = nullptr;
            // A page shown with it lays itself out first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            ShowFocusedControl(control);
            break;
        }
        return false;
    }

    // A key acts only on a control in view: one for a focused control that
    // the wheel or a scroll bar moved out of view shows it and does nothing
    // else. A key the control leaves to its scroll box scrolls the box no
    // further than keeps the control in view. True when the key was taken.
    static bool KeyPressed(QWidget* receiver, QKeyEvent* key)
    {
        QWidget* focus = QApplication::focusWidget();
        if (receiver == focus) {
            if (ActsOnNoControl(key) || FocusedControlShown(focus))
                return false;
            ShowFocusedControl(focus);
            key->accept();
            return true;
        }
        auto* box = qobject_cast<QScrollArea*>(receiver);
        if (!box || !focus || !box->isAncestorOf(focus) || !ScrollByKey(box, key))
            return false;
        ShowFocusedControl(focus);
        key->accept();
        return true;
    }

    // Tab or Shift+Tab from outside into an unchecked radio button of a group
    // with a checked one that can take the focus: that one.
    static QAbstractButton* CheckedInstead(QWidget* control, QWidget* from, Qt::FocusReason reason)
    {
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (!radio || radio->isChecked() || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
            return nullptr;
        const QList<QAbstractButton*> group = RadioGroup(radio);
        if (from && group.contains(from))
            return nullptr;
        for (QAbstractButton* button : group)
            if (button->isChecked() && CanTakeFocus(button) && button->window() == radio->window())
                return button;
        return nullptr;
    }

    void ShowClicked()
    {
        if (!clicked || QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget())
            return;
        if (clicked->hasFocus())
            ShowFocusedControl(clicked);
        clicked = nullptr;
    }

    // A menu bar holds the keyboard only while one of its menus is open. Qt
    // gives it the keyboard on an Alt tap, and keeps it there when a menu
    // closes without a choice: nothing shows it, and Space, Enter and Tab
    // would open its menus unseen. The control that had the keyboard gets
    // it back.
    void MenuBarTookFocus(QMenuBar* bar)
    {
        QWidget* from = std::exchange(left, nullptr);
        if (from && from != bar && from->window() == bar->window() && !qobject_cast<QMenuBar*>(from))
            barLeft = from;
        QTimer::singleShot(0, this, &TFocusLanding::LeaveMenuBar);
    }

    void LeaveMenuBar()
    {
        auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
        if (!bar || QApplication::activePopupWidget())
            return;
        QWidget* window = bar->window();
        QWidget* back = barLeft;
        barLeft = nullptr;
        // Taking the focus off the bar ends its keyboard mode.
        if (back && back->window() == window && back->isVisible() && back->isEnabled())
            back->setFocus(Qt::MenuBarFocusReason);
        else if (!ShelterFocus(window, nullptr))
            bar->clearFocus();
    }

    QPointer<QWidget> left;
    QPointer<QWidget> clicked;
    QPointer<QWidget> barLeft;
};

} // namespace

void InstallFocusLanding()
{
    static QPointer<TFocusLanding> landing;
    if (landing)
        return;
    landing = new TFocusLanding(qApp);
    qApp->installEventFilter(landing);
}
