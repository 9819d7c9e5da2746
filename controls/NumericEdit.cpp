/*
 * Keeps a stored value in the system unit beside text in the user unit, converting between them
 * when units are enabled. Enter takes the text within the limits, Escape puts the stored value
 * back, and leaving the field does one or the other depending on validation.
 */
#include "controls/NumericEdit.h"

#include "controls/NumberEntry.h"
#include "controls/PageRoom.h"
#include "platform/Numbers.h"

#include <QKeyEvent>

TNumericEdit::TNumericEdit(QWidget* parent)
    : TNumberLineEdit(parent, false)
{
    setText(QStringLiteral("0"));
}

bool TNumericEdit::LimitsActive() const
{
    // Both limits at 0 mean that no limits are set.
    return !m_disableLimit && !(m_min == 0 && m_max == 0);
}

double TNumericEdit::GetValue() const
{
    double v = 0;
    if (!TryStrToFloat(text(), v))
        return m_value;
    // The grid applies to the number as typed, in the user unit, before conversion.
    v = RoundToGrid(v, m_precision);
    if (m_unitEnable)
        v = ConvertMeasureUnit(m_unitUser, m_unitSystem, v, m_precision);
    return v;
}

void TNumericEdit::Show(double systemValue)
{
    const double shown =
        m_unitEnable ? ConvertMeasureUnit(m_unitSystem, m_unitUser, systemValue, m_precision) : systemValue;
    setText(FloatToStr(shown));
}

void TNumericEdit::SetValue(double value)
{
    m_value = RoundToGrid(value, m_precision);
    Show(m_value);
}

int TNumericEdit::GetIntValue() const
{
    return TruncToInt(m_value + 0.5);
}

void TNumericEdit::SetIntValue(int value)
{
    m_value = value;
    const double shown = m_unitEnable ? ConvertMeasureUnit(m_unitSystem, m_unitUser, value, m_precision) : value;
    setText(QString::number(TruncToInt(shown)));
}

void TNumericEdit::TakeLimited()
{
    const double typed = GetValue();
    if (LimitsActive() && typed < m_min) {
        Show(m_min);
        m_value = m_min;
    } else if (LimitsActive() && typed > m_max) {
        Show(m_max);
        m_value = m_max;
    } else {
        Show(typed);
        // Reading back the shown text makes the stored value match what the user sees after
        // rounding.
        m_value = GetValue();
    }
}

void TNumericEdit::Enter()
{
    // The value is taken first so that the handler finds it already stored.
    TakeLimited();
    QChar key(13);
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (QWidget* target = NextFocusTarget())
        FocusInView(target, Qt::TabFocusReason);
    else
        selectAll();
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        SetValue(m_value);
        selectAll();
        QLineEdit::keyPressEvent(event);  // the key goes on (a dialog's cancel)
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (QWidget* target = event->key() == Qt::Key_Up ? PrevFocusTarget() : NextFocusTarget())
            FocusInView(target, Qt::OtherFocusReason);
        // The arrow is consumed even when the chain has no target.
        return;
    default:
        break;
    }
    // Limits of 1 to 10 refuse a minus sign; with limits off, unset or a negative minimum it can
    // be typed.
    const TNumberFilter rules{PrecisionAllowsDecimals(m_precision),
                              m_disableLimit || m_min < 0 || (m_min == 0 && m_max == 0), true};
    if (TypeNumberKey(event, rules, OnKeyPress) == tkEnter)
        Enter();
}

void TNumericEdit::focusInEvent(QFocusEvent* event)
{
    if (IsFocusMove(event)) {
        double v = 0;
        // Unreadable text counts as 0 here, while GetValue falls back to the stored value.
        if (!TryStrToFloat(text(), v))
            v = 0;
        m_value = m_unitEnable ? ConvertMeasureUnit(m_unitUser, m_unitSystem, v, m_precision) : v;
        SetValue(m_value);
    }
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    if (IsFocusMove(event)) {
        // With validation on, text not confirmed by Enter is discarded; with it off the text is
        // taken, without the limits.
        if (m_validation) {
            SetValue(m_value);
        } else {
            m_value = GetValue();
            Show(m_value);
        }
    }
    QLineEdit::focusOutEvent(event);
}
