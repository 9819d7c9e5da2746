#pragma once
// A free-text field that keeps a committed text apart from what is typed:
// Enter commits through OnTextChange (which may change or refuse it), Escape
// restores with a beep.
#include "controls/Companions.h"
#include "controls/CommittingEdit.h"

#include <QLineEdit>

class TEditEx : public TCompanionHost<QLineEdit>, public TCommittingEdit {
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

    int DataCode = -1;
    int DataIndex = -1;
    int VisibilityLevel = 10;


    bool LabelPresent() const { return m_labelPresent; }
    void SetLabelPresent(bool present);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    bool CommitText() override;
    void RestoreText() override;

    TTextChangeEvent OnTextChange;
    // Every character typed except Enter, before it reaches the text.
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_committed;
    bool m_labelPresent = true;
    TAlignment m_alignment = taRightJustify;
};
