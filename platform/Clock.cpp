#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
std::function<void(int)> pauseHook;
std::function<int64_t()> clockHook;
std::function<void()> beepHook;
}

void Pause(int ms)
{
    if (pauseHook) {
        pauseHook(ms);
        return;
    }
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

int64_t MonotonicMs()
{
    if (clockHook)
        return clockHook();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void SetPauseHook(std::function<void(int)> hook)
{
    pauseHook = std::move(hook);
}

void SetClockHook(std::function<int64_t()> hook)
{
    clockHook = std::move(hook);
}

TFakeClock::TFakeClock()
{
    SetClockHook([this] { return Now; });
    SetPauseHook([this](int ms) {
        if (ms > 0) {
            Now += ms;
            Paused += ms;
        }
        ++Pauses;
        if (OnPause)
            OnPause(ms);
    });
}

TFakeClock::~TFakeClock()
{
    SetClockHook({});
    SetPauseHook({});
}

void ErrorBeep()
{
    if (beepHook)
        beepHook();
}

void SetBeepHook(std::function<void()> hook)
{
    beepHook = std::move(hook);
}
