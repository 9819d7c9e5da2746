#pragma once
// The focus mark of the controls that paint themselves, and the keys that
// act on a focused control.
class QKeyEvent;
class QObject;
class QPainter;
class QColor;
class QRect;

// A dotted frame inside rect, in the colour of the control's text: it shows
// on every skin's background as the caption does.
void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color);

// Space alone (the keypad's too).
bool IsPlainSpace(const QKeyEvent& event);

// Return or the keypad's Enter alone.
bool IsPlainEnter(const QKeyEvent& event);

// A key sent to receiver belongs to a menu: typed into an open menu (Space
// and Enter take its item, Esc closes it) or into a menu bar (Esc aside), so
// no window acts on it.
bool IsMenuKey(const QObject* receiver, const QKeyEvent& event);

// The property set on a control that draws the focus mark itself: the
// style draws none over it.
inline constexpr char OwnFocusMark[] = "OwnFocusMark";

// Makes the application's style draw the focus mark on the buttons, check
// boxes, radio buttons, tab rows and drop-down lists it paints, whenever they
// have the focus, as the controls that paint themselves show it (the style's
// own frame is faint and shows only after a key moved the focus). The back
// shape of a skinned drop-down list hides that frame; the mark goes round the
// text. Once, at start.
void InstallFocusMarkStyle();
