#include "controls/KeyComboBox.h"

TKeyComboBox::TKeyComboBox(QWidget* parent)
    : TDropListCombo(parent, false)
{
}

bool TKeyComboBox::ClosedArrow(bool down)
{
    // The item never changes here: the arrows only walk the focus chain.
    if (QWidget* target = down ? NextFocusTarget() : PrevFocusTarget())
        target->setFocus(Qt::OtherFocusReason);
    return true;
}
