#pragma once
// The numeric entry field bound to an ECU number: it shows the variable's
// user value, takes typing under a strict number filter, writes on Enter
// (a refused value beeps and shows the variable's value again) and can hide
// or disable itself while the ECU lacks the variable.
#include "controls/BoundNumber.h"
#include "controls/NumberLineEdit.h"
#include "controls/FocusChain.h"

#include <QLineEdit>

class TResizer;
class TZorNumber;

class TValueEditEx : public TNumberLineEdit, public MessageTarget, public TFocusLinked {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TValueEditEx)

public:
    explicit TValueEditEx(QWidget* parent);
    ~TValueEditEx() override;

    TChildLabel* EditLabel() const { return m_companions.CaptionLabel(); }
    TResizer* Resizer() const { return m_resizer; }

    // The text changes at the variable's next change message.
    TZorNumber* Value() const { return m_binding.Value(); }
    void SetValue(TZorNumber* variable) { m_binding.SetValue(variable); }

    bool Validation() const { return m_validation; }
    void SetValidation(bool validation) { m_validation = validation; }
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool on) { m_arrowMoveFocus = on; }
    void FocusNextControl() { FocusLinkOrTabOrder(this, m_links, true); }
    void FocusPrevControl() { FocusLinkOrTabOrder(this, m_links, false); }

    TDataDefinedAspect DataNotDefinedAspect() const { return m_aspect; }
    void SetDataNotDefinedAspect(TDataDefinedAspect aspect);
    bool DataDefined() const { return m_defined; }

    // On (with a frame): the height is fixed to the font's; off: free.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    // Writes the typed text through the variable; false when unbound, not a
    // number or refused.
    bool CommitValue();

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowNumber(double value);
    void ShowVariable();
    void ApplyDataDefinedAspect(bool defined);
    void ApplyAutoSize();

    TNumberBinding m_binding{this};
    TResizer* m_resizer;
    bool m_validation = true;
    bool m_arrowMoveFocus = true;
    TDataDefinedAspect m_aspect = ddNone;
    bool m_defined = true;
    bool m_autoSize = false;
};
