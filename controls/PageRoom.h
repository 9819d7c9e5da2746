#pragma once
// Room for every control of a page in a small window: a page that does not
// scroll by itself goes into a scroll box, and a sheet whose controls lie
// where they were put asks for the room they take.
#include <qnamespace.h>

class QRect;
class QScrollArea;
class QWidget;

// A scroll box around the content: the content fills the box while the box
// is larger than the content's minimum size, and scrolls once it is smaller.
QScrollArea* MakePageScrollBox(QWidget* content);

// The sheet's minimum size follows its shown child controls (as they move,
// resize, show and hide): up to their right and bottom edges, plus margin.
void KeepRoomForChildren(QWidget* sheet, int margin);

// Scrolls every scroll box around the control, the innermost first, so that
// the part `wanted` of it (control coordinates) shows in each direction where
// it fits the box's view, else at least the part `least` (inside `wanted`);
// a part larger than the view shows from its start.
void ShowInScrollBoxes(QWidget* control, const QRect& least, const QRect& wanted);

// The scroll boxes around a control show it whole where it fits, else the
// part its input method reports (a grid's current cell, an edit's cursor).
void ShowFocusedControl(QWidget* control);

// Whether the scroll boxes around a focused control show it as
// ShowFocusedControl leaves them, or as near to that as they can scroll.
bool FocusedControlShown(QWidget* control);

// A key gives the control the focus, and the scroll boxes show it.
void FocusInView(QWidget* control, Qt::FocusReason reason);
