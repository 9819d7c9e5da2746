#pragma once
// A wheel turn belongs to the control only while the control has the focus.
// Over a control without it the turn goes on to the parent, so the page
// under it scrolls (as it does over the number fields and map grids, which
// take no wheel at all) and the control's value stays as it is. The turn
// does not give the control the focus either.
class QWidget;

void WheelOnlyWhenFocused(QWidget* control);
