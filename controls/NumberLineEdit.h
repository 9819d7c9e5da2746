#pragma once
// The skinned one-line edits that take numbers: their typed keys go through
// the number filter, and no other text gets in.
#include "controls/Companions.h"
#include "controls/NumberEntry.h"

#include <QLineEdit>

// The stored value, precision grid and limits of an unbound number field; a
// limit write that would cross the other limit is ignored.
class TNumberRange {
public:
    double StoredValue() const { return m_value; }
    double Precision() const { return m_precision; }
    void SetPrecision(double precision) { m_precision = precision; }
    double MaxValue() const { return m_max; }
    double MinValue() const { return m_min; }
    // Index 1 MaxValue, 2 MinValue.
    void SetLimit(int index, double value);
    void SetMaxValue(double value) { SetLimit(1, value); }
    void SetMinValue(double value) { SetLimit(2, value); }
    bool Validation() const { return m_validation; }
    void SetValidation(bool validation) { m_validation = validation; }

protected:
    ~TNumberRange() = default;

    double m_value = 0;
    double m_precision = 0;
    double m_max = 0;
    double m_min = 0;
    bool m_validation = true;
};

// Sets both limits of a number field, whatever limits it holds: the write
// that the field would refuse or cut for crossing the other limit goes last.
template <class Field>
void SetLimits(Field& field, double minValue, double maxValue)
{
    if (minValue > field.MaxValue()) {
        field.SetMaxValue(maxValue);
        field.SetMinValue(minValue);
    } else {
        field.SetMinValue(minValue);
        field.SetMaxValue(maxValue);
    }
}

class TNumberLineEdit : public TSkinnedHost<QLineEdit> {
protected:
    TNumberLineEdit(QWidget* parent, bool labelFollowsEnabled)
        : TSkinnedHost<QLineEdit>(parent, labelFollowsEnabled)
    {
        KeepToTypedKeys(this);
    }

    enum TTyped { tkEnter, tkTyped, tkDropped };
    // A key through the number filter: keys that type nothing, select all or
    // copy go to the edit (tkTyped); a character the filter passes is typed
    // after onKeyPress has seen it (it may change or drop it); Enter is left
    // to the caller.
    TTyped TypeNumberKey(QKeyEvent* event, const TNumberFilter& rules, const TKeyPressEvent& onKeyPress);
};
