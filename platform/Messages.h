#pragma once
// The message layer: synchronous window messages and the active top-level window.
#include "quillon/MessageTarget.h"

// Sends a message to a window and returns its answer; a null window answers 0.
LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// The last activated top-level window (null when none). Top-level windows
// report their activation; a destroyed window is forgotten.
HWND ActiveWindow();
void NoteWindowActivated(HWND window);
void NoteWindowDestroyed(HWND window);
