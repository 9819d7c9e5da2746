#pragma once
// The screen cursor during a blocking operation: a scope shows its cursor and
// gives back the previous one when it ends. Without a GUI application
// nothing is shown, but the cursor asked for is still tracked.
enum class TScreenCursor {
    Default,
    Wait,      // the hourglass
    AppStart,  // the arrow with the hourglass
};

class TScreenCursorScope {
public:
    explicit TScreenCursorScope(TScreenCursor cursor);
    ~TScreenCursorScope();
    TScreenCursorScope(const TScreenCursorScope&) = delete;
    TScreenCursorScope& operator=(const TScreenCursorScope&) = delete;
};

// The cursor of the innermost scope; Default outside every scope.
TScreenCursor CurrentScreenCursor();
