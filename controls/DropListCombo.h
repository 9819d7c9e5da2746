#pragma once
// The keyboard rules that the program's combo boxes share for their open
// list: the item index follows the highlight, Up and Down wrap at the ends,
// Enter and Escape go to the combo box.
#include "controls/Companions.h"

#include <QComboBox>

class TDropListCombo : public TSkinnedHost<QComboBox> {
public:
    bool DroppedDown() const;
    void CloseUp();

    TComboStyle Style() const { return m_style; }
    // Kept for the forms: no typed character ever reaches an edit part.
    void SetStyle(TComboStyle style) { m_style = style; }

protected:
    TDropListCombo(QWidget* parent, bool labelFollowsEnabled);

    // A change of the item by the user, with the list open or closed.
    virtual void Change() = 0;
    // Enter, with the list open or closed.
    virtual void EnterKey() = 0;
    // Escape with the list open.
    virtual void EscapeOpenList() = 0;
    // The list opens, by any means.
    virtual void DropDown() = 0;

    // Whether a focus event enters or leaves the control for real: moves to
    // and from its own open list and pop-ups do not count.
    bool EntersFromOutside(const QFocusEvent* event);
    bool LeavesForOutside(const QFocusEvent* event);
    // Sets the item index without counting it as a user change.
    void SetIndexQuietly(int index);

    void showPopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TComboStyle m_style = csDropDownList;
    bool m_focusInList = false;
};
