/*
 * Decides what becomes of pending typing on a key, on Enter and on leaving, by calling the derived
 * edit's CommitText or RestoreText as Validation and m_dirty direct.
 */
#include "controls/CommittingEdit.h"

#include <QKeyEvent>

bool TCommittingEdit::CommitKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        RestoreText();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return ArrowMovesByMode(m_edit, m_links, m_focusMode, event->key() == Qt::Key_Down,
                                !m_validation && m_dirty, [this] { return CommitText(); });
    default:
        return false;
    }
}

void TCommittingEdit::EnterKey()
{
    // A refused commit keeps the focus here, with the edit still open for correction.
    if (CommitText())
        FocusNextControl();
}

void TCommittingEdit::LeaveTyping()
{
    if (!m_dirty)
        return;
    if (m_validation)
        RestoreText();
    else
        CommitText();
}
