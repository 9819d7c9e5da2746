#pragma once
// The keyboard rules that the program's combo boxes share for their open
// list: the item index follows the highlight, Up and Down wrap at the ends,
// Enter and Escape go to the combo box. Enter opens the list and, on the open
// list, makes the item the choice; Escape returns to the last choice. A
// change made with the list closed is a choice at once. Each choice reaches
// OnKeyPress as an Enter.
#include "controls/Companions.h"

#include <QComboBox>

class TDropListCombo : public TSkinnedHost<QComboBox> {
public:
    bool DroppedDown() const;
    void CloseUp();

    TComboStyle Style() const { return m_style; }
    // Kept for the forms: no typed character ever reaches an edit part.
    void SetStyle(TComboStyle style) { m_style = style; }

    // The choice that Escape returns to.
    int SavedIndex() const { return m_saved; }

    // A user's change of the item, before it is the choice.
    TSenderEvent OnChange;
    TKeyPressEvent OnKeyPress;

protected:
    TDropListCombo(QWidget* parent, bool labelFollowsEnabled);

    // Enter on the open list made the item at index the choice.
    virtual void Commit(int index) {}
    // Enter opened the list.
    virtual void OpenedByEnter() {}
    // Up or Down with the list closed; true when consumed.
    virtual bool ClosedArrow(bool down) = 0;

    // Sets the item index without counting it as a user change.
    void SetIndexQuietly(int index);
    // The current item becomes the choice that Escape returns to.
    void SaveIndex() { m_saved = currentIndex(); }

    void showPopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Moves to and from the control's own open list and pop-ups are no enter or exit.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A change of the item by the user, with the list open or closed.
    void Change();
    // A typed character or Enter (0 event for an Enter of the open list).
    void KeyPress(QChar key, QKeyEvent* event);
    void EscapeOpenList();

    TComboStyle m_style = csDropDownList;
    bool m_open = false;  // the list as the keys last left it
    int m_saved = -1;
    bool m_focusInList = false;
    int m_viewRow = -1;  // the highlight as the combo box last set it
};
