#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockAdvancesOnPause)
{
    TFakeClock clock;
    const int64_t start = MonotonicMs();
    Pause(2000);
    Pause(10);
    EXPECT_EQ(MonotonicMs() - start, 2010);
    EXPECT_EQ(clock.Pauses, 2);
    EXPECT_EQ(clock.Paused, 2010);
}

TEST(Clock, RealClockIsMonotonic)
{
    const int64_t a = MonotonicMs();
    Pause(5);
    EXPECT_GE(MonotonicMs() - a, 4);
}

TEST(Clock, BeepGoesThroughTheHook)
{
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    ErrorBeep();
    ErrorBeep();
    SetBeepHook({});
    ErrorBeep();
    EXPECT_EQ(beeps, 2);
}
