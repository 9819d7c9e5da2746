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
    // A typed character or Enter (0 event for an Enter of the open list);
    // run the inherited handling of a character with TypeIntoList.
    virtual void KeyPress(QChar key, QKeyEvent* event) = 0;
    // Up or Down with the list closed; true when consumed.
    virtual bool ClosedArrow(bool down) = 0;
    // Escape with the list open.
    virtual void EscapeOpenList() = 0;
    // The list opens, by any means.
    virtual void DropDown() = 0;
    // The focus comes in from another control.
    virtual void DoEnter() = 0;

    // The combo box's own handling of a typed character (incremental search).
    void TypeIntoList(QKeyEvent* event);

    // Sets the item index without counting it as a user change.
    void SetIndexQuietly(int index);

    void showPopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Moves to and from the control's own open list and pop-ups are no enter or exit.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TComboStyle m_style = csDropDownList;
    bool m_focusInList = false;
    int m_viewRow = -1;  // the highlight as the combo box last set it
};
