/*
 * Switches Qt's background erase for a group box, asking for a repaint only when the setting
 * changes.
 */
#include "controls/ZorGroupBox.h"

TZorGroupBox::TZorGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

void TZorGroupBox::SetTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    setAttribute(Qt::WA_NoSystemBackground, transparent);
    update();
}
