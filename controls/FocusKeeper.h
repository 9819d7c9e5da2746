#pragma once
// Where the focus goes when the program takes away the control that holds it
// (disables or hides it or a parent of it, or deletes it): to the tab row of
// the nearest shown page control round it, else to the refuge its window
// names, where a key writes nothing; never on to the next control in tab
// order, which may act on the unit. A window without either keeps Qt's own
// choice. It holds for a window that is not active too: its focus goes there
// at once, or when the window is activated again.
#include <functional>

class QWidget;

// The place of a window where a key writes nothing (a tab row, a command
// that only shows pages), or nullptr when it has none now. Watching every
// window starts with the first refuge set.
void SetFocusRefuge(QWidget* window, std::function<QWidget*()> refuge);

// Gives the focus of window to where it goes when the control `from` (or, when
// null, a control already gone) is taken away; false when there is no such place.
bool ShelterFocus(QWidget* window, const QWidget* from);
