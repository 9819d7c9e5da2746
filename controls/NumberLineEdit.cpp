/*
 * Guards the limits of a number field and sends each typed key to QLineEdit, through the number
 * filter, or back to the caller.
 */
#include "controls/NumberLineEdit.h"

#include <QKeyEvent>

void TNumberRange::SetLimit(int index, double value)
{
    // From limits 0 and 0, a minimum of 5 is ignored until the maximum is at least 5.
    if (index == 1 && value >= m_min)
        m_max = value;
    else if (index == 2 && value <= m_max)
        m_min = value;
}

TNumberLineEdit::TTyped TNumberLineEdit::TypeNumberKey(QKeyEvent* event, const TNumberFilter& rules,
                                                       const TKeyPressEvent& onKeyPress)
{
    QChar c = TypedChar(event);
    if (c.isNull() || SelectsOrCopies(event)) {
        QLineEdit::keyPressEvent(event);  // caret moves, Delete, select all, copy
        return tkTyped;
    }
    if (c == QChar(13))
        return tkEnter;
    c = FilterNumberChar(c, this, rules);
    if (!c.isNull() && onKeyPress)
        onKeyPress(this, c);
    if (c.isNull())
        return tkDropped;
    // The event is rebuilt because the filter or onKeyPress may have changed the character.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), QString(c));
    QLineEdit::keyPressEvent(&typed);
    return tkTyped;
}
