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

protected:
    // Escape returns to the item the list was opened on.
    void OpenedByEnter() override { SaveIndex(); }
    bool ClosedArrow(bool down) override;
};
