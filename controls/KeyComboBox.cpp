#include "controls/KeyComboBox.h"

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
        TypeIntoList(event);  // incremental search
    m_open = DroppedDown();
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

bool TKeyComboBox::ClosedArrow(bool down)
{
    // The item never changes here: the arrows only walk the focus chain.
    if (QWidget* target = down ? NextFocusTarget() : PrevFocusTarget())
        target->setFocus(Qt::OtherFocusReason);
    return true;
}

void TKeyComboBox::DoEnter()
{
    m_open = false;
    m_saved = currentIndex();
}
