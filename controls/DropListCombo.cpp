/*
 * Runs a drop-down list in which Enter opens the list or takes the choice, and Escape brings back
 * the saved index. While the list is open, eventFilter catches its keys, steps the index itself
 * and hands Enter to KeyPress, which saves and commits. Change reports the user's steps to
 * OnChange. m_open tells KeyPress whether Enter takes or opens, and m_viewRow holds the last list
 * row already accounted for.
 */
#include "controls/DropListCombo.h"

#include "controls/NumberEntry.h"
#include "controls/WheelFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

TDropListCombo::TDropListCombo(QWidget* parent, bool labelFollowsEnabled)
    : TSkinnedHost<QComboBox>(parent, labelFollowsEnabled)
{
    // Only the user's choices count as changes; an index set by code does not.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    view()->installEventFilter(this);
    WheelNeverTaken(this);
}

bool TDropListCombo::DroppedDown() const
{
    return view()->isVisible();
}

void TDropListCombo::focusInEvent(QFocusEvent* event)
{
    const bool fromList = m_focusInList;
    m_focusInList = false;
    // Focus coming back from the list is not a new entry; saving here would lose the index that
    // Escape returns to.
    if (!fromList && IsFocusMove(event)) {
        m_open = false;
        SaveIndex();
    }
    QComboBox::focusInEvent(event);
}

void TDropListCombo::focusOutEvent(QFocusEvent* event)
{
    const QWidget* focus = QApplication::focusWidget();
    // The list's popup window counts as part of this control, so focus moving there does not close
    // it.
    m_focusInList = focus && (focus == view() || view()->window()->isAncestorOf(focus));
    if (!m_focusInList && IsFocusMove(event))
        CloseUp();
    QComboBox::focusOutEvent(event);
}

void TDropListCombo::KeyPress(QChar key, QKeyEvent* event)
{
    if (key == QChar(13)) {
        // Tests m_open and not DroppedDown, because Change sets it to commit a choice made with
        // the list closed.
        if (m_open) {
            CloseUp();
            SaveIndex();
            Commit(m_saved);
        } else {
            showPopup();
            OpenedByEnter();
        }
    }
    // The handler may set key to 0, which keeps the character from the search below.
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (event && key != QChar(13) && !key.isNull())
        QComboBox::keyPressEvent(event);  // incremental search
    m_open = DroppedDown();
}

void TDropListCombo::Change()
{
    if (OnChange)
        OnChange(this);
    // A change made with the list closed is a choice at once.
    if (!DroppedDown()) {
        m_open = true;
        KeyPress(QChar(13), nullptr);
    }
}

void TDropListCombo::EscapeOpenList()
{
    CloseUp();
    m_open = false;
    SetIndexQuietly(m_saved);
}

void TDropListCombo::keyPressEvent(QKeyEvent* event)
{
    const bool open = DroppedDown();
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A plain return leaves the event accepted, so the key stops here and the index stays.
        if (!open)
            return;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!open && !(event->modifiers() & Qt::AltModifier) && ClosedArrow(event->key() == Qt::Key_Down))
            return;
        break;
    default:
        break;
    }
    // Every typed character goes through KeyPress; none reaches an edit part.
    const QChar c = TypedChar(event);
    if (!c.isNull() && c != QChar(27)) {
        KeyPress(c, event);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDropListCombo::CloseUp()
{
    if (DroppedDown())
        hidePopup();
}

void TDropListCombo::SetIndexQuietly(int index)
{
    // Does not raise activated, so Change does not run. In an open list the highlight moves along
    // and its row is recorded, or eventFilter would take it for a move by the user. Index -1
    // highlights row 0.
    setCurrentIndex(index);
    if (DroppedDown()) {
        view()->setCurrentIndex(model()->index(qMax(0, index), modelColumn(), rootModelIndex()));
        m_viewRow = view()->currentIndex().row();
    }
}

void TDropListCombo::showPopup()
{
    m_open = true;
    QComboBox::showPopup();
    m_viewRow = view()->currentIndex().row();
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
    // The item index follows the highlight of the open list once the user moves it.
    const int highlighted = view()->currentIndex().row();
    if (highlighted >= 0 && highlighted != m_viewRow && highlighted != currentIndex()) {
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
        // With 5 items, Down on index 2 gives 3 and calls OnChange; Down on 4 wraps to 0 and Up on
        // 0 wraps to 4, both without OnChange. With no item chosen, Down takes the first.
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
        // No key event is passed, so KeyPress leaves out the incremental search.
        KeyPress(QChar(13), nullptr);
        return true;
    case Qt::Key_Escape:
        EscapeOpenList();
        return true;
    default:
        return false;
    }
}
