#pragma once
// Blocking pauses and elapsed time. Tests replace both with a fake clock on
// which a pause only advances the time.
#include <cstdint>
#include <functional>

// Blocks the calling thread for ms milliseconds (through the hook when set).
void Pause(int ms);
// Milliseconds of a monotonic clock; never the time of day.
int64_t MonotonicMs();

void SetPauseHook(std::function<void(int)> hook);       // empty restores the real pause
void SetClockHook(std::function<int64_t()> hook);       // empty restores the real clock

// A fake clock for its lifetime: Pause(ms) adds ms to Now and to Paused.
class TFakeClock {
public:
    int64_t Now = 1'000'000;
    int64_t Paused = 0;
    int Pauses = 0;
    std::function<void(int)> OnPause;  // called after the time has advanced

    TFakeClock();
    ~TFakeClock();
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;
};

// The error sound; tests install a hook to count beeps.
void ErrorBeep();
void SetBeepHook(std::function<void()> hook);
