#pragma once
// An unbound numeric edit with a Value property: typed text is committed
// (limits, precision grid, OnDataChange) or restored; it carries a caption
// label and can show its range as the hint.
#include "controls/NumberLineEdit.h"
#include "controls/CommittingEdit.h"

#include <QLineEdit>

class TNumericEditEx : public TNumberLineEdit, public TCommittingEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNumericEditEx)

public:
    explicit TNumericEditEx(QWidget* parent);

    TChildLabel* Label() const { return m_companions.CaptionLabel(); }

    // Commits pending typing first when Validation is off.
    double Value();
    void SetValue(double value);
    int GetIntValue();
    void SetIntValue(int value);

    double Precision() const { return m_precision; }
    void SetPrecision(double precision);
    double MaxValue() const { return m_max; }
    double MinValue() const { return m_min; }
    // Index 1 MaxValue, 2 MinValue; a limit crossing the other is stored as the other.
    void SetLimit(int index, double value);
    void SetMaxValue(double value) { SetLimit(1, value); }
    void SetMinValue(double value) { SetLimit(2, value); }
    bool DisableLimits() const { return m_disableLimits; }
    void SetDisableLimits(bool disable) { m_disableLimits = disable; }
    int DataCode = -1;
    int DataIndex = -1;
    int VisibilityLevel = 10;


    bool LabelPresent() const { return m_labelPresent; }
    void SetLabelPresent(bool present);
    bool AutoHint() const { return m_autoHint; }
    void SetAutoHint(bool on);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    bool CommitText() override;
    void RestoreText() override;

    TChangeDataEvent OnDataChange;
    // Every character let through except Enter.
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool LimitsActive() const;
    double ApplyLimits(double value) const;
    double RoundToPrecision(double value) const;
    void ApplyHint();

    double m_value = 0;
    double m_precision = 0;
    double m_max = 0;
    double m_min = 0;
    bool m_disableLimits = false;
    bool m_committing = false;
    bool m_labelPresent = true;
    bool m_autoHint = false;
    QString m_hint;
    bool m_showHint = false;
    TAlignment m_alignment = taRightJustify;
};

// The Qt alignment of a text alignment.
Qt::Alignment ToQtAlignment(TAlignment alignment);
