#pragma once
// The message layer: synchronous window messages and the active top-level window.
#include "quillon/MessageTarget.h"

// Sends a message to a window and returns its answer; a null window answers 0.
LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// The last activated top-level window; when none is on record (nothing
// activated yet, or the recorded window destroyed), the main window, which
// owns the others. Top-level windows report their activation; a destroyed
// window is forgotten.
HWND ActiveWindow();
void NoteWindowActivated(HWND window);
void NoteWindowDestroyed(HWND window);
// The program's main window (null when there is none).
void NoteMainWindow(HWND window);
