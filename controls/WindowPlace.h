#pragma once
// Top-level windows placed at the cursor or at a stored place lie wholly on
// the available area of their screen.
#include <QPoint>
#include <QSize>

class QWidget;

// Puts the window's top-left corner at corner, then moves it just onto the
// available area of the screen under corner (or the nearest one). Its frame
// counts as far as it is known.
void PlaceWindowAt(QWidget* window, QPoint corner);

// Moves the window, if needed, just onto the available area of the screen
// under its top-left corner: once shown, a window manager's frame may stick
// out where the window alone did not.
void KeepWindowOnScreen(QWidget* window);

// Sets the window's smallest size: whole (a side of 0 sets no bound), as far
// as the available area of its screen holds it with its frame (as far as
// the frame is known).
void SetSmallestSize(QWidget* window, QSize whole);
