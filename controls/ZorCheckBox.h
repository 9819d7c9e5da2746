#pragma once
// A check box bound to an ECU number: the check mark follows the value by a
// condition; a change of the mark (by the user or by code) first fires
// OnClick, then writes CheckedValue or UncheckedValue (or, for a masked bit,
// the merged word) through the variable.
#include "controls/BoundNumber.h"
#include "controls/ControlTypes.h"

#include <QCheckBox>
#include <QImage>

class TResizer;
class TZorNumber;

enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };

class TZorCheckBox : public QCheckBox, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorCheckBox)

public:
    explicit TZorCheckBox(QWidget* parent);
    ~TZorCheckBox() override;

    TResizer* Resizer() const { return m_resizer; }

    // The bound number; null for a plain check box.
    TZorNumber* Value() const { return m_binding.Value(); }
    void SetValue(TZorNumber* variable) { m_binding.SetValue(variable); }

    TCheckCondition Condition() const { return m_condition; }
    void SetCondition(TCheckCondition condition);
    double ConditionValue() const { return m_conditionValue; }
    void SetConditionValue(double value);
    double CheckedValue() const { return m_checkedValue; }
    void SetCheckedValue(double value) { m_checkedValue = value; }
    double UncheckedValue() const { return m_uncheckedValue; }
    void SetUncheckedValue(double value) { m_uncheckedValue = value; }
    bool CheckedZero() const { return m_checkedZero; }
    void SetCheckedZero(bool on);

    const QImage& PictureChecked() const { return m_pictureChecked; }
    void SetPictureChecked(const QImage& picture);
    const QImage& PictureNotChecked() const { return m_pictureNotChecked; }
    void SetPictureNotChecked(const QImage& picture);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // Kept for the forms: every repaint here draws the whole box.
    bool DisablePartialDraw() const { return m_disablePartialDraw; }
    void SetDisablePartialDraw(bool on) { m_disablePartialDraw = on; }
    bool AutoAdjustTheme() const { return m_autoAdjustTheme; }
    void SetAutoAdjustTheme(bool on);

    // Reads the variable from the ECU and applies the condition; true
    // without a variable, else the read's success.
    bool RefreshFromValue();
    // Sets the mark from a value without writing anything back.
    void ApplyCondition(double value);

    // Runs before the bound number is written.
    TSenderEvent OnClick;

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Click();

    TNumberBinding m_binding{this};
    TResizer* m_resizer;
    TCheckCondition m_condition = ccNotEqualTo;
    double m_conditionValue = 0;
    double m_checkedValue = 1.0;
    double m_uncheckedValue = 0;
    bool m_checkedZero = false;
    QImage m_pictureChecked;
    QImage m_pictureNotChecked;
    bool m_transparent = false;
    bool m_disablePartialDraw = false;
    bool m_autoAdjustTheme = false;
    bool m_clicksDisabled = false;
};
