#pragma once
// A numeric field with its own caption label on the same control (lpAbove,
// spacing 3 by default). Unbound; the host sets its text.
#include "controls/Companions.h"
#include "controls/Resizer.h"

#include <QLineEdit>

class TZorLabeledEdit : public TSkinnedHost<QLineEdit> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorLabeledEdit)

public:
    explicit TZorLabeledEdit(QWidget* parent);

    TChildLabel* EditLabel() const { return m_companions.CaptionLabel(); }

    // The text's value, clamped to active limits and put on the precision
    // grid; the stored value when the text is not a number. Nothing is stored.
    double GetValue() const;
    void SetValue(double value);
    double StoredValue() const { return m_value; }

    double Precision() const { return m_precision; }
    void SetPrecision(double precision) { m_precision = precision; }
    double MaxValue() const { return m_max; }
    double MinValue() const { return m_min; }
    // Index 1 MaxValue, 2 MinValue; a limit that would cross the other is ignored.
    void SetLimit(int index, double value);
    void SetMaxValue(double value) { SetLimit(1, value); }
    void SetMinValue(double value) { SetLimit(2, value); }
    bool Validation() const { return m_validation; }
    void SetValidation(bool validation) { m_validation = validation; }

    // Kept for the forms; this field never resizes itself with the mouse.
    int ResizingBorder() const { return m_border; }
    void SetResizingBorder(int border);
    TResizingMode ResizingMode() const { return m_mode; }
    void SetResizingMode(TResizingMode mode) { m_mode = mode; }

    // At run time the new spacing shows at the next move or scale.
    void SetShapeLeftSpacing(int spacing) override { m_companions.SetShapeLeftSpacing(spacing, false); }

    void FocusNextControl();
    void FocusPrevControl();

    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool LimitsActive() const { return !(m_min == 0 && m_max == 0); }

    double m_value = 0;
    double m_precision = 0;
    double m_max = 0;
    double m_min = 0;
    bool m_validation = true;
    int m_border = 8;
    TResizingMode m_mode = raHorizontal | raMove;
};
