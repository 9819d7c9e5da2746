#pragma once
// A combo box bound to an ECU number: the item index follows the value; a
// choice the user commits (Enter on an opened list, or any change made with
// the list closed) writes the index through the variable.
#include "controls/BoundNumber.h"
#include "controls/DropListCombo.h"
#include "controls/FocusChain.h"

class TResizer;
class TZorNumber;

class TZorComboBox : public TDropListCombo, public MessageTarget, public TFocusLinked {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorComboBox)

public:
    explicit TZorComboBox(QWidget* parent);
    ~TZorComboBox() override;

    TResizer* Resizer() const { return m_resizer; }
    TChildLabel* ComboLabel() const { return m_companions.CaptionLabel(); }

    TZorNumber* Value() const { return m_binding.Value(); }
    void SetValue(TZorNumber* variable) { m_binding.SetValue(variable); }

    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool on) { m_arrowMoveFocus = on; }
    void FocusNextControl() { FocusLinkOrTabOrder(this, m_links, true); }
    void FocusPrevControl() { FocusLinkOrTabOrder(this, m_links, false); }

    // Reads the variable from the ECU and selects its item; true without a
    // variable, else the read's success.
    bool RefreshFromValue();
    // The item of a user value: none below 0 or past the last item.
    void SelectFromValue(double value);
    int LastCommitted() const { return SavedIndex(); }

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Writes the chosen index through the variable.
    void Commit(int index) override;
    bool ClosedArrow(bool down) override;

private:
    TNumberBinding m_binding{this};
    TResizer* m_resizer;
    bool m_arrowMoveFocus = true;
};
