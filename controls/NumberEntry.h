#pragma once
// Shared rules of the entry controls: the typed character of a key, the
// number filter, rounding to a precision grid and real focus moves.
#include <QChar>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;

// The character a key types: 13 for Enter, 8 for Backspace, 27 for Escape, a
// control character for Ctrl combinations, the typed text otherwise; 0 for a
// key that types nothing (arrows, Delete, function keys).
QChar TypedChar(const QKeyEvent* event);

// Whether a key only selects the whole text or copies it (Ctrl+A, Ctrl+C):
// such keys change no text and go to the edit past the number filter.
bool SelectsOrCopies(const QKeyEvent* event);

// The number filter. Digits and Backspace pass; the decimal separator passes
// once (or over a selection holding it) when decimals are allowed, the minus
// sign once at the start when allowed; with mapThousands the thousands
// separator is typed as the decimal separator. Returns the character to type,
// or 0 to drop it. Enter is not handled here.
struct TNumberFilter {
    bool DecimalAllowed = true;
    bool MinusAllowed = true;
    bool MapThousands = true;
};
QChar FilterNumberChar(QChar c, const QLineEdit* edit, const TNumberFilter& rules);

// A key for a plain line edit through the number filter, from an event
// filter: true when the key is taken (dropped, or its filtered character
// typed); false lets it reach the edit (keys that type nothing, Enter,
// Escape, Tab, select all and copy, and characters that pass unchanged).
bool TakeNumberKey(QLineEdit* edit, const QKeyEvent* event, const TNumberFilter& rules);

// Keeps a number field to the text its typed keys bring, which pass its
// filter: pasting by key (Shift+Insert), by the middle button (the X
// selection) or by the context menu's Paste, dropped text and input-method
// text are refused, as Ctrl+V is.
void KeepToTypedKeys(QLineEdit* edit);

// Whether a precision allows decimals: its text holds the decimal separator,
// or (zeroAllows) it is 0.
bool PrecisionAllowsDecimals(double precision, bool zeroAllows = true);

// The value on the precision grid, a tie going up; precision 0 keeps it.
double RoundToGrid(double value, double precision);

// Whether a focus event is a move between controls of the window (not a
// pop-up menu or a change of the active window).
bool IsFocusMove(const QFocusEvent* event);

// Rounded half away from zero to an int, NaN giving 0, clamped to the int range.
int RoundHalfAway(double value);
// Truncated toward zero to an int, NaN giving 0, clamped to the int range.
int TruncToInt(double value);
