#pragma once
// Helpers of the control tests: an active window, typed keys, a beep counter.
#include "platform/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

// Shows a window and makes it the active one, so that focus moves work.
inline void ShowActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window, 1000);
}

// Counts error beeps for its lifetime.
struct TBeepCounter {
    int Beeps = 0;
    TBeepCounter() { SetBeepHook([this] { ++Beeps; }); }
    ~TBeepCounter() { SetBeepHook({}); }
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;
};

// Types text into the focused control key by key.
inline void Type(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(w, c.toLatin1());
}
