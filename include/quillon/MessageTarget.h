#pragma once
// A window handle: anything that takes window messages. Sending a message is
// a synchronous call. Plain C++ so that the outside libraries can send too.
#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

class MessageTarget {
public:
    virtual LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    MessageTarget() = default;
    virtual ~MessageTarget();  // defined by the platform layer (forgets the active window)
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
};

using HWND = MessageTarget*;
