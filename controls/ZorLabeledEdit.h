#pragma once
// A numeric field with its own caption label on the same control (lpAbove,
// spacing 3 by default). Unbound; the host sets its text.
#include "controls/NumberLineEdit.h"
#include "controls/Resizer.h"

#include <QLineEdit>

class TZorLabeledEdit : public TNumberLineEdit, public TNumberRange {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorLabeledEdit)

public:
    explicit TZorLabeledEdit(QWidget* parent);

    TChildLabel* EditLabel() const { return m_companions.CaptionLabel(); }

    // The text's value, clamped to active limits and put on the precision
    // grid; the stored value when the text is not a number. Nothing is stored.
    double GetValue() const;
    void SetValue(double value);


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

    int m_border = 8;
    TResizingMode m_mode = raHorizontal | raMove;
};
