#include "controls/KeyComboBox.h"

#include "controls/NumberEntry.h"

#include <QKeyEvent>

TKeyComboBox::TKeyComboBox(QWidget* parent)
    : TDropListCombo(parent, false)
{
}

void TKeyComboBox::KeyPress(QChar key, QKeyEvent* event)
{
    if (key == QChar(13)) {
        if (m_open)
            CloseUp();
        else
            showPopup();
        if (m_open)
            m_saved = currentIndex();
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (event && key != QChar(13) && !key.isNull())
        QComboBox::keyPressEvent(event);  // incremental search
    m_open = DroppedDown();
}

void TKeyComboBox::EnterKey()
{
    KeyPress(QChar(13), nullptr);
}

void TKeyComboBox::EscapeOpenList()
{
    CloseUp();
    m_open = false;
    SetIndexQuietly(m_saved);
}

void TKeyComboBox::Change()
{
    if (OnChange)
        OnChange(this);
    if (!DroppedDown()) {
        m_open = true;
        KeyPress(QChar(13), nullptr);
    }
}

void TKeyComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        break;  // the list is closed here: nothing special
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier)
            break;
        if (QWidget* target = event->key() == Qt::Key_Up ? PrevFocusTarget() : NextFocusTarget())
            target->setFocus(Qt::OtherFocusReason);
        return;
    default:
        break;
    }
    const QChar c = TypedChar(event);
    if (!c.isNull() && c != QChar(27)) {
        KeyPress(c, event);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TKeyComboBox::focusInEvent(QFocusEvent* event)
{
    if (EntersFromOutside(event)) {
        m_open = false;
        m_saved = currentIndex();
    }
    QComboBox::focusInEvent(event);
}

void TKeyComboBox::focusOutEvent(QFocusEvent* event)
{
    if (LeavesForOutside(event))
        CloseUp();
    QComboBox::focusOutEvent(event);
}
