/*
 * Decides which keys may change a number field and holds the rounding helpers of the entry
 * controls. A key becomes a character in TypedChar, FilterNumberChar passes, replaces or drops
 * that character against the edit's text and selection, and TakeNumberKey turns the outcome into
 * an event filter's answer. A second filter, installed by KeepToTypedKeys, blocks the ways text
 * could get in without such a key. The rounding functions keep no state.
 */
#include "controls/NumberEntry.h"

#include "platform/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <limits>

QChar TypedChar(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Ctrl with Alt is left out because AltGr can arrive as that pair, and it types ordinary text.
    // Ctrl+V gives 22, which the number filter drops; Ctrl+H gives 8, the code of Backspace.
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier)) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        return QChar(0x1F);  // some other control character
    }
    const QString text = event->text();
    // Delete can carry 0x7F as its text; treating it as no character lets it reach the edit
    // instead of being dropped by the filter.
    if (text.isEmpty() || text.at(0) == QChar(0x7F))
        return QChar(0);
    return text.at(0);
}

bool SelectsOrCopies(const QKeyEvent* event)
{
    return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy);
}

QChar FilterNumberChar(QChar c, const QLineEdit* edit, const TNumberFilter& rules)
{
    // isDigit also accepts digits of other scripts, so the code bound keeps only 0 to 9.
    if (c.isDigit() && c.unicode() < 128)
        return c;
    if (c == QChar(8))
        return c;
    const QChar decimal = DecimalSeparator();
    // This must precede the decimal test, so that the replaced character meets the same rules.
    // With '.' for thousands and ',' for decimals, a typed '.' comes out as ','.
    if (rules.MapThousands && c == ThousandSeparator())
        c = decimal;
    const QString text = edit->text();
    const QString selected = edit->selectedText();
    if (c == decimal) {
        if (rules.DecimalAllowed && (!text.contains(decimal) || selected.contains(decimal)))
            return c;
        return QChar(0);
    }
    if (c == QLatin1Char('-')) {
        // The typed sign replaces the selection, so its start counts, not the cursor, which may
        // stand at the other end. With "-5" wholly selected the start is 0 and the old sign is
        // selected too, so a new minus passes.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        if (start == 0 && rules.MinusAllowed && (!text.contains(c) || selected.contains(c)))
            return c;
    }
    return QChar(0);
}

bool TakeNumberKey(QLineEdit* edit, const QKeyEvent* event, const TNumberFilter& rules)
{
    const QChar typed = TypedChar(event);
    if (typed.isNull() || typed == QChar(13) || typed == QChar(27) || event->key() == Qt::Key_Tab
        || event->key() == Qt::Key_Backtab || SelectsOrCopies(event))
        return false;
    const QChar filtered = FilterNumberChar(typed, edit, rules);
    if (filtered == typed)
        return false;
    // The character was replaced, so the original key must not reach the edit; insert puts the new
    // one over any selection.
    if (!filtered.isNull())
        edit->insert(QString(filtered));
    return true;
}

namespace {

// Event filter owned by the edit it watches, so it is destroyed together with it.
class TTypedKeysOnly : public QObject {
public:
    explicit TTypedKeysOnly(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenuWithoutPaste(const QContextMenuEvent* event);

    QLineEdit* m_edit;
};

bool TTypedKeysOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The middle button pastes the X selection.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    case QEvent::ContextMenu:
        // With another menu policy the event goes on to Qt's own handling, so a host can supply
        // its menu.
        if (m_edit->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        ShowMenuWithoutPaste(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Ignoring the event tells the drag source that the drop is refused; returning true keeps
        // the edit from accepting it after all.
        event->ignore();
        return true;
    case QEvent::InputMethodQuery: {
        // Without an input method every key arrives as a key, through the filter.
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        if (!(query->queries() & Qt::ImEnabled))
            return false;
        query->setValue(Qt::ImEnabled, false);
        query->accept();
        return true;
    }
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Disconnecting succeeds only where a connection existed, so one call both finds the paste item
// and cuts it off. The menu lives on the heap because popup returns at once, and it deletes itself
// on closing.
void TTypedKeysOnly::ShowMenuWithoutPaste(const QContextMenuEvent* event)
{
    QMenu* menu = m_edit->createStandardContextMenu();
    // The item is known by its connection to paste(), by address or by name.
    for (QAction* action : menu->actions())
        if (QObject::disconnect(action, &QAction::triggered, m_edit, &QLineEdit::paste)
            || QObject::disconnect(action, SIGNAL(triggered()), m_edit, SLOT(paste())))
            action->setEnabled(false);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace

void KeepToTypedKeys(QLineEdit* edit)
{
    edit->setAcceptDrops(false);
    edit->installEventFilter(new TTypedKeysOnly(edit));
}

// A precision of 0.5 is written with a separator and allows decimals; 10 is not, so only whole
// numbers can be typed.
bool PrecisionAllowsDecimals(double precision, bool zeroAllows)
{
    return (zeroAllows && precision == 0) || FloatToStr(precision).contains(DecimalSeparator());
}

double RoundToGrid(double value, double precision)
{
    if (precision == 0 || !std::isfinite(precision) || !std::isfinite(value))
        return value;
    // On a grid of 0.5, 1.3 lies between 1.0 and 1.5 and becomes 1.5. A tie goes toward the larger
    // number: -2.5 on a grid of 1 gives -2.
    const double down = std::floor(value / precision) * precision;
    const double up = std::ceil(value / precision) * precision;
    return value - down >= up - value ? up : down;
}

bool IsFocusMove(const QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

int TruncToInt(double value)
{
    // The bounds are tested before the cast because converting an out-of-range double to int is
    // undefined. Infinity gives 0 too and is not clamped.
    if (!std::isfinite(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// 2.5 gives 3 and -2.5 gives -3, unlike a tie in RoundToGrid.
int RoundHalfAway(double value)
{
    return TruncToInt(value >= 0 ? value + 0.5 : value - 0.5);
}
