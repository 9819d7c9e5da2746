#pragma once
// The part that the text edit and the numeric edit with a Value share: typing
// is kept apart from the committed value until Enter commits it or Escape
// restores it; the arrows and Enter move the focus by MoveFocusMode.
#include "controls/ControlTypes.h"
#include "controls/FocusChain.h"

class QKeyEvent;

class TCommittingEdit : public TFocusLinked {
public:
    bool Validation() const { return m_validation; }
    void SetValidation(bool validation) { m_validation = validation; }
    TMoveFocusMode MoveFocusMode() const { return m_focusMode; }
    void SetMoveFocusMode(TMoveFocusMode mode) { m_focusMode = mode; }
    void FocusNextControl() { FocusByMode(m_edit, m_links, m_focusMode, true); }
    void FocusPrevControl() { FocusByMode(m_edit, m_links, m_focusMode, false); }
    // Whether the text holds typing that was neither committed nor restored.
    bool Dirty() const { return m_dirty; }

    virtual bool CommitText() = 0;
    virtual void RestoreText() = 0;

protected:
    explicit TCommittingEdit(QWidget* edit)
        : m_edit(edit)
    {
    }
    ~TCommittingEdit() = default;

    // Escape restores (the key goes on); Up and Down move the focus, after a
    // commit of pending typing when Validation is off. True when the key is taken.
    bool CommitKey(const QKeyEvent* event);
    // Enter: commits, and moves the focus on when that succeeds.
    void EnterKey();
    // Leaving with typing pending restores it with Validation, else commits it.
    void LeaveTyping();

    bool m_dirty = false;

private:
    QWidget* m_edit;
    bool m_validation = true;
    TMoveFocusMode m_focusMode = mfTabOrder;
};
