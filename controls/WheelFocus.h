#pragma once
// A wheel turn over a control that does not take it goes on to the parent,
// so the page under it scrolls (as it does over the number fields and map
// grids, which take no wheel at all) and the control's value stays as it is.
// The turn does not give the control the focus either.
class QWidget;

// A slider takes the turn only while it has the focus.
void WheelOnlyWhenFocused(QWidget* control);

// A list never takes it, focused or not: its item changes from its open
// list or by keyboard.
void WheelNeverTaken(QWidget* control);
