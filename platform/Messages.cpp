#include "platform/Messages.h"

namespace {
HWND activeWindow = nullptr;
HWND mainWindow = nullptr;
}

MessageTarget::~MessageTarget()
{
    NoteWindowDestroyed(this);
}

LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    return window ? window->HandleMessage(message, wParam, lParam) : 0;
}

HWND ActiveWindow()
{
    return activeWindow ? activeWindow : mainWindow;
}

void NoteWindowActivated(HWND window)
{
    activeWindow = window;
}

void NoteWindowDestroyed(HWND window)
{
    if (activeWindow == window)
        activeWindow = nullptr;
    if (mainWindow == window)
        mainWindow = nullptr;
}

void NoteMainWindow(HWND window)
{
    mainWindow = window;
}
