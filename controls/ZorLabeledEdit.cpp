/*
 * Turns typed text into a stored number and back. Keys go through TypeNumberKey. Enter and a focus
 * move settle the text into m_value, which Escape brings back. GetValue reads the text without
 * storing, while SetValue stores and rewrites the text.
 */
#include "controls/ZorLabeledEdit.h"

#include "controls/FocusChain.h"
#include "controls/NumberEntry.h"
#include "platform/Numbers.h"

#include <QKeyEvent>

TZorLabeledEdit::TZorLabeledEdit(QWidget* parent)
    : TNumberLineEdit(parent, true)
{
    setText(QStringLiteral("0"));
    m_companions.CreateCaptionLabel(TChildLabel::plBound);
}

double TZorLabeledEdit::GetValue() const
{
    double v = 0;
    if (!TryStrToFloat(text(), v))
        v = m_value;
    if (LimitsActive()) {
        if (v > m_max)
            v = m_max;
        if (v < m_min)
            v = m_min;
    }
    // Rounding comes after the clamp.
    return RoundToGrid(v, m_precision);
}

void TZorLabeledEdit::SetValue(double value)
{
    // A value out of range becomes the limit itself, unrounded: with limits 0 and 10, 12 stores
    // 10.
    if (LimitsActive() && (value < m_min || value > m_max)) {
        m_value = value < m_min ? m_min : m_max;
    } else {
        m_value = RoundToGrid(value, m_precision);
    }
    setText(FloatToStr(m_value));
}

void TZorLabeledEdit::SetResizingBorder(int border)
{
    // An unfit border leaves the old one: a field of 100 by 20 takes 0 to 19.
    if (border >= 0 && border < qMin(width(), height()))
        m_border = border;
}

void TZorLabeledEdit::FocusNextControl()
{
    MoveFocusInTabOrder(this, true);
}

void TZorLabeledEdit::FocusPrevControl()
{
    MoveFocusInTabOrder(this, false);
}

void TZorLabeledEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        SetValue(m_value);
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
        FocusPrevControl();
        return;
    case Qt::Key_Down:
        FocusNextControl();
        return;
    default:
        break;
    }
    // Both limits at 0 mean no limits, so the second rule then holds as for a negative minimum.
    const TNumberFilter rules{PrecisionAllowsDecimals(m_precision, false), m_min < 0 || (m_min == 0 && m_max == 0),
                              false};
    if (TypeNumberKey(event, rules, OnKeyPress) != tkEnter)
        return;
    // Text and m_value are settled before OnKeyPress runs, so a handler already sees the final
    // number.
    setText(FloatToStr(GetValue()));
    m_value = GetValue();
    QChar enter(13);
    if (OnKeyPress)
        OnKeyPress(this, enter);
    FocusNextControl();
}

void TZorLabeledEdit::focusInEvent(QFocusEvent* event)
{
    if (IsFocusMove(event)) {
        double v = 0;
        if (TryStrToFloat(text(), v))
            m_value = v;
        SetValue(m_value);
    }
    QLineEdit::focusInEvent(event);
}

void TZorLabeledEdit::focusOutEvent(QFocusEvent* event)
{
    if (IsFocusMove(event)) {
        // With m_validation, leaving puts m_value back over text not confirmed by Enter; without
        // it, leaving accepts the text.
        if (m_validation) {
            SetValue(m_value);
        } else {
            m_value = GetValue();
            setText(FloatToStr(m_value));
        }
    }
    QLineEdit::focusOutEvent(event);
}

void TZorLabeledEdit::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::IBeamCursor);
    QLineEdit::mouseReleaseEvent(event);
}
