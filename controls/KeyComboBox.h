#pragma once
// A drop-down list driven by the keyboard: Enter opens and closes the list,
// Escape cancels the choice, the arrows wrap inside the open list and walk the
// focus chain while it is closed. Each choice reaches OnKeyPress as an Enter.
#include "controls/DropListCombo.h"
#include "controls/FocusChain.h"

class TKeyComboBox : public TDropListCombo, public TChainWalkControl, public TFocusLinked {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKeyComboBox)

public:
    explicit TKeyComboBox(QWidget* parent);

    int DataCode = -1;
    int DataIndex = -1;
    // Kept for the forms: the arrows move the focus whatever its value.
    bool MoveFocus = true;

    QWidget* NextFocusTarget() const { return WalkFocusChain(this, true); }
    QWidget* PrevFocusTarget() const { return WalkFocusChain(this, false); }
    QWidget* ChainLink(bool next) const override { return m_links.Link(next); }

    // The choice that Escape returns to.
    int SavedIndex() const { return m_saved; }

    TKeyPressEvent OnKeyPress;
    TSenderEvent OnChange;

protected:
    void Change() override;
    void KeyPress(QChar key, QKeyEvent* event) override;
    bool ClosedArrow(bool down) override;
    void EscapeOpenList() override;
    void DropDown() override { m_open = true; }
    void DoEnter() override;

private:

    int m_saved = -1;
    bool m_open = false;
};
