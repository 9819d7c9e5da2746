#pragma once
// An unbound numeric edit driven by its host: precision grid, limits, an
// optional unit conversion between what is stored and what is shown, the
// focus chain walk. The host learns of Enter through OnKeyPress.
#include "controls/NumberLineEdit.h"
#include "controls/FocusChain.h"
#include "ecu/Unitumtransform.h"

#include <QLineEdit>

class TNumericEdit : public TNumberLineEdit, public TNumberRange, public TChainWalkControl, public TFocusLinked {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNumericEdit)

public:
    explicit TNumericEdit(QWidget* parent);

    // The value of the current text in the system unit; the stored value when
    // the text is not a number. Nothing is stored.
    double GetValue() const;
    // Rounds, stores and shows.
    void SetValue(double value);
    // Takes the typed value, within the limits when they apply: stores and
    // shows it, as Enter does.
    void TakeLimited();
    int GetIntValue() const;
    // Stores the value unrounded and shows its whole part in the user unit.
    void SetIntValue(int value);

    bool DisableLimit() const { return m_disableLimit; }
    void SetDisableLimit(bool disable) { m_disableLimit = disable; }
    int DataCode = -1;
    int DataIndex = -1;

    QWidget* NextFocusTarget() const { return WalkFocusChain(this, true); }
    QWidget* PrevFocusTarget() const { return WalkFocusChain(this, false); }
    QWidget* ChainLink(bool next) const override { return m_links.Link(next); }

    bool MeasureUnitEnable() const { return m_unitEnable; }
    void SetMeasureUnitEnable(bool enable) { m_unitEnable = enable; }
    TEnumMeasureUnit MeasureUnitSystem() const { return m_unitSystem; }
    void SetMeasureUnitSystem(TEnumMeasureUnit unit) { m_unitSystem = unit; }
    TEnumMeasureUnit MeasureUnitUser() const { return m_unitUser; }
    void SetMeasureUnitUser(TEnumMeasureUnit unit) { m_unitUser = unit; }

    // Every character let through, Enter included (after the value is taken).
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool LimitsActive() const;
    void Show(double systemValue);
    void Enter();

    bool m_disableLimit = false;
    bool m_unitEnable = false;
    TEnumMeasureUnit m_unitSystem = muNone;
    TEnumMeasureUnit m_unitUser = muNone;
};
