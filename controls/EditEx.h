#pragma once
// A free-text field that keeps a committed text apart from what is typed:
// Enter commits through OnTextChange (which may change or refuse it), Escape
// restores with a beep.
#include "controls/Companions.h"
#include "controls/FocusChain.h"

#include <QLineEdit>

class TEditEx : public TCompanionHost<QLineEdit> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditEx)

public:
    explicit TEditEx(QWidget* parent);

    TChildLabel* Label() const { return m_companions.CaptionLabel(); }

    QString Text() const { return text(); }
    // The committed text and the shown text become value; typing in progress
    // stays marked as such.
    void SetText(const QString& value);
    QString CommittedText() const { return m_committed; }

    bool Validation() const { return m_validation; }
    void SetValidation(bool validation) { m_validation = validation; }
    int DataCode = -1;
    int DataIndex = -1;
    int VisibilityLevel = 10;

    QWidget* NextControl() const { return m_links.Next; }
    void SetNextControl(QWidget* control) { m_links.Next = control; }
    QWidget* PrevControl() const { return m_links.Prev; }
    void SetPrevControl(QWidget* control) { m_links.Prev = control; }
    TMoveFocusMode MoveFocusMode() const { return m_focusMode; }
    void SetMoveFocusMode(TMoveFocusMode mode) { m_focusMode = mode; }
    void FocusNextControl() { FocusByMode(this, m_links, m_focusMode, true); }
    void FocusPrevControl() { FocusByMode(this, m_links, m_focusMode, false); }

    bool LabelPresent() const { return m_labelPresent; }
    void SetLabelPresent(bool present);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    bool CommitText();
    void RestoreText();
    bool Dirty() const { return m_dirty; }

    TTextChangeEvent OnTextChange;
    // Every character typed except Enter, before it reaches the text.
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_committed;
    bool m_validation = true;
    bool m_dirty = false;
    TFocusLinks m_links;
    TMoveFocusMode m_focusMode = mfTabOrder;
    bool m_labelPresent = true;
    TAlignment m_alignment = taRightJustify;
};
