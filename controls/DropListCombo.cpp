#include "controls/DropListCombo.h"

#include "controls/NumberEntry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

TDropListCombo::TDropListCombo(QWidget* parent, bool labelFollowsEnabled)
    : TSkinnedHost<QComboBox>(parent, labelFollowsEnabled)
{
    // Only the user's choices count as changes; an index set by code does not.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    view()->installEventFilter(this);
}

bool TDropListCombo::DroppedDown() const
{
    return view()->isVisible();
}

bool TDropListCombo::EntersFromOutside(const QFocusEvent* event)
{
    const bool fromList = m_focusInList;
    m_focusInList = false;
    return !fromList && IsFocusMove(event);
}

bool TDropListCombo::LeavesForOutside(const QFocusEvent* event)
{
    const QWidget* focus = QApplication::focusWidget();
    m_focusInList = focus && (focus == view() || view()->window()->isAncestorOf(focus));
    return !m_focusInList && IsFocusMove(event);
}

void TDropListCombo::CloseUp()
{
    if (DroppedDown())
        hidePopup();
}

void TDropListCombo::SetIndexQuietly(int index)
{
    setCurrentIndex(index);
    if (DroppedDown())
        view()->setCurrentIndex(model()->index(qMax(0, index), modelColumn(), rootModelIndex()));
}

void TDropListCombo::showPopup()
{
    DropDown();
    QComboBox::showPopup();
}

bool TDropListCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return TSkinnedHost<QComboBox>::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Enter and Escape come to the combo box as keys, not as the list's own shortcuts.
        const bool ours = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        if (ours)
            event->accept();
        return ours;
    }
    const int last = count() - 1;
    // The item index follows the highlight of the open list.
    const int highlighted = view()->currentIndex().row();
    if (highlighted >= 0 && highlighted != currentIndex()) {
        SetIndexQuietly(highlighted);
        Change();
    }
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (last < 0 || key->modifiers() & Qt::AltModifier)
            return false;
        const bool down = key->key() == Qt::Key_Down;
        const int index = currentIndex();
        if (down ? index >= last : index <= 0) {
            SetIndexQuietly(down ? 0 : last);
        } else {
            SetIndexQuietly(index < 0 ? 0 : index + (down ? 1 : -1));
            Change();
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKey();
        return true;
    case Qt::Key_Escape:
        EscapeOpenList();
        return true;
    default:
        return false;
    }
}
