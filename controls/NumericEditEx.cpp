/*
 * Holds a number that changes from typing only through CommitText, which parses, limits and rounds
 * the text, asks OnDataChange and then stores, or restores the old text on failure or abort. The
 * dirty flag marks typed text that differs in standing from the stored value; setters and commits
 * clear it. Limits and precision also feed the automatic hint, which is rebuilt whenever they
 * change.
 */
#include "controls/NumericEditEx.h"

#include "controls/NumberEntry.h"
#include "platform/Numbers.h"

#include <QKeyEvent>

#include <cmath>

Qt::Alignment ToQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

TNumericEditEx::TNumericEditEx(QWidget* parent)
    : TNumberLineEdit(parent, true)
    , TCommittingEdit(this)
{
    setText(QStringLiteral("0"));
    setAlignment(ToQtAlignment(m_alignment));
    resize(64, sizeHint().height());
    m_companions.CreateCaptionLabel();
    // Typing of any kind (pasting, Delete) leaves text that is not the value.
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

bool TNumericEditEx::LimitsActive() const
{
    return !m_disableLimits && !(m_min == 0 && m_max == 0);
}

double TNumericEditEx::ApplyLimits(double value) const
{
    if (!LimitsActive())
        return value;
    if (value > m_max)
        value = m_max;
    if (value < m_min)
        value = m_min;
    return value;
}

// Nearest-point rounding could carry a value past a limit, so the grid point inside wins. With
// precision 3 and maximum 10, the value 10 lies between 9 and 12 and gives 9; with minimum 4, the
// value 4 gives 6.
double TNumericEditEx::RoundToPrecision(double value) const
{
    if (m_precision == 0 || !LimitsActive())
        return RoundToGrid(value, m_precision);
    const double down = std::floor(value / m_precision) * m_precision;
    const double up = std::ceil(value / m_precision) * m_precision;
    if (down < m_min)
        return up;
    if (up > m_max)
        return down;
    return RoundToGrid(value, m_precision);
}

double TNumericEditEx::Value()
{
    // A change handler reading the value gets the stored one, not a new commit.
    if (!Validation() && m_dirty && !m_committing)
        CommitText();
    return m_value;
}

void TNumericEditEx::SetValue(double value)
{
    // A value set by code is rounded but not cut to the limits, and OnDataChange is not called.
    // setText does not emit textEdited, so the dirty flag stays cleared.
    m_value = RoundToPrecision(value);
    setText(FloatToStr(m_value));
    m_dirty = false;
}

int TNumericEditEx::GetIntValue()
{
    // Going through Value means that this read, too, may commit pending typing.
    return RoundHalfAway(Value());
}

void TNumericEditEx::SetIntValue(int value)
{
    // The integer is stored as given, even off the precision grid.
    m_value = value;
    setText(FloatToStr(value));
    m_dirty = false;
}

void TNumericEditEx::SetPrecision(double precision)
{
    m_precision = precision;
    m_value = RoundToPrecision(m_value);
    setText(FloatToStr(m_value));
    SetAutoHint(m_autoHint);
}

void TNumericEditEx::SetLimit(int index, double value)
{
    // With both limits at 0, a minimum of 5 set first is stored as 0, so raise the maximum first.
    if (index == 1)
        m_max = value < m_min ? m_min : value;
    else if (index == 2)
        m_min = value > m_max ? m_max : value;
    // Passing the flag its own value rebuilds the hint from the new limits.
    SetAutoHint(m_autoHint);
}

void TNumericEditEx::SetLabelPresent(bool present)
{
    m_labelPresent = present;
    TChildLabel* label = Label();
    if (!label)
        return;
    if (!present)
        label->SetCaption(QString());
    else if (label->text().isEmpty())
        label->SetCaption(objectName());
}

void TNumericEditEx::SetAutoHint(bool on)
{
    m_autoHint = on;
    // Turning the automatic hint off also clears any hint set earlier.
    if (!on || (m_min == 0 && m_max == 0)) {
        m_hint.clear();
        m_showHint = false;
    } else {
        const double p = m_precision;
        // The hint shows the outermost grid points within the limits: 1 to 10 with precision 3
        // reads 3 to 9.
        const double low = p != 0 ? std::ceil(m_min / p) * p : m_min;
        const double high = p != 0 ? std::floor(m_max / p) * p : m_max;
        m_hint = QStringLiteral("{") + FloatToStr(low) + QStringLiteral(" \u00F7 ") + FloatToStr(high)
            + QStringLiteral("}");
        m_showHint = true;
    }
    ApplyHint();
}

void TNumericEditEx::SetHint(const QString& hint)
{
    if (m_autoHint)
        return;
    m_hint = hint;
    ApplyHint();
}

void TNumericEditEx::SetShowHint(bool show)
{
    if (m_autoHint)
        return;
    m_showHint = show;
    ApplyHint();
}

void TNumericEditEx::ApplyHint()
{
    setToolTip(m_showHint ? m_hint : QString());
}

void TNumericEditEx::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setAlignment(ToQtAlignment(alignment));
}

bool TNumericEditEx::CommitText()
{
    double v = 0;
    if (!TryStrToFloat(text().trimmed(), v)) {
        RestoreText();
        return false;
    }
    // Limits come first, then the grid, whose rounding stays inside them where a grid point fits.
    v = RoundToPrecision(ApplyLimits(v));
    if (OnDataChange) {
        bool abort = false;
        // The text is still dirty during the call, so without this flag a handler reading Value
        // could start a second commit.
        m_committing = true;
        OnDataChange(this, v, m_value, abort);
        m_committing = false;
        if (abort) {
            RestoreText();
            return false;
        }
    }
    // Stored only after the handler agrees; until then Value gives the old number.
    m_value = v;
    setText(FloatToStr(v));
    m_dirty = false;
    selectAll();
    return true;
}

void TNumericEditEx::RestoreText()
{
    setText(FloatToStr(m_value));
    m_dirty = false;
    selectAll();
}

void TNumericEditEx::keyPressEvent(QKeyEvent* event)
{
    if (CommitKey(event))
        return;
    // The number filter would drop Escape, so it goes to the edit directly.
    if (event->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const TNumberFilter rules{PrecisionAllowsDecimals(m_precision),
                              m_disableLimits || m_min < 0 || (m_min == 0 && m_max == 0), true};
    if (TypeNumberKey(event, rules, OnKeyPress) == tkEnter)
        EnterKey();
}

void TNumericEditEx::focusOutEvent(QFocusEvent* event)
{
    // Opening a pop-up menu or switching windows does not end the typing.
    if (IsFocusMove(event))
        LeaveTyping();
    QLineEdit::focusOutEvent(event);
}
