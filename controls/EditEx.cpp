/*
 * Keeps the committed text in m_committed apart from the text being typed. A key goes first to
 * CommitKey, then to the Escape and Enter branches, then to OnKeyPress, and what is left reaches
 * the line edit. m_dirty marks typing in progress; committing and restoring both clear it.
 */
#include "controls/EditEx.h"

#include "controls/NumberEntry.h"
#include "controls/NumericEditEx.h"
#include "platform/Clock.h"

#include <QKeyEvent>

TEditEx::TEditEx(QWidget* parent)
    : TCompanionHost<QLineEdit>(parent, {false, true})
    , TCommittingEdit(this)
{
    setAlignment(ToQtAlignment(m_alignment));
    resize(121, sizeHint().height());
    m_companions.CreateCaptionLabel();
    // textEdited fires for the user's edits but not for setText, so setting a text from code does
    // not mark it dirty.
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

void TEditEx::SetText(const QString& value)
{
    m_committed = value;
    setText(value);
}

void TEditEx::SetLabelPresent(bool present)
{
    m_labelPresent = present;
    if (!present)
        m_companions.FreeCaptionLabel();
    else if (!Label())
        m_companions.CreateCaptionLabel();
}

void TEditEx::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setAlignment(ToQtAlignment(alignment));
}

bool TEditEx::CommitText()
{
    QString value = text();
    if (OnTextChange) {
        bool abort = false;
        OnTextChange(this, value, m_committed, abort);
        if (abort) {
            RestoreText();
            return false;
        }
    }
    m_committed = value;
    setText(value);
    m_dirty = false;
    selectAll();
    return true;
}

void TEditEx::RestoreText()
{
    setText(m_committed);
    m_dirty = false;
    ErrorBeep();
    selectAll();
}

void TEditEx::keyPressEvent(QKeyEvent* event)
{
    if (CommitKey(event))
        return;
    if (event->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = TypedChar(event);
    if (c == QChar(13)) {
        EnterKey();
        return;
    }
    // Backspace (8) stays below 32 and skips the handler; a handler that nulls the character
    // swallows the key.
    if (!c.isNull() && c.unicode() >= 32 && OnKeyPress) {
        OnKeyPress(this, c);
        if (c.isNull())
            return;
        // A replaced character, say ',' turned into '.', needs a new event, because the line edit
        // inserts the event's own text.
        if (QString(c) != event->text()) {
            QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), QString(c));
            QLineEdit::keyPressEvent(&typed);
            m_dirty = true;
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
    if (c.unicode() >= 32 || c == QChar(8))
        m_dirty = true;
}

void TEditEx::focusOutEvent(QFocusEvent* event)
{
    if (IsFocusMove(event))
        LeaveTyping();
    QLineEdit::focusOutEvent(event);
}
