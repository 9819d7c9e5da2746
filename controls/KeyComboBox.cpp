#include "controls/KeyComboBox.h"

#include "controls/PageRoom.h"

TKeyComboBox::TKeyComboBox(QWidget* parent)
    : TDropListCombo(parent, false)
{
}

bool TKeyComboBox::ClosedArrow(bool down)
{
    // The item never changes here: the arrows only walk the focus chain.
    if (QWidget* target = down ? NextFocusTarget() : PrevFocusTarget())
        FocusInView(target, Qt::OtherFocusReason);
    return true;
}
