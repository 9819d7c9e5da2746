// The chart cursors: moves, captions, readouts.
#include "controls/ChartCursors.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

// Drives the chart cursors and the readout functions without a window. Each cursor test sets the
// public fields directly, calls one action and reads the positions or captions back. State carries
// on from line to line within a test, so the order of calls matters. The readouts take plain point
// lists in plot units, multiply by a graph factor and, if asked, round to a file factor.
TEST(ChartCursors, CaptionsAndPulling)
{
    TChartCursors c;
    EXPECT_EQ(c.CaptionX1(), "1");
    EXPECT_EQ(c.CaptionX2(), "10");
    EXPECT_EQ(c.CaptionDelta(), "9");
    // The second cursor starts at 10, outside 0 to 5, and is pulled to the upper end. In the
    // current family the same call leaves it at 10.
    c.PullInto(0, 5);
    EXPECT_DOUBLE_EQ(c.CursorX2, 5.0);
    c.CursorX1 = 1.2345;
    EXPECT_EQ(c.CaptionX1(), "1.23");
    TChartCursors current(CurrentChartCursorFamily());
    current.PullInto(0, 5);
    EXPECT_DOUBLE_EQ(current.CursorX2, 10.0);
    current.CursorX1 = 1.2345;
    EXPECT_EQ(current.CaptionX1(), "1.234");
}

TEST(ChartCursors, ArrowsRefuseRatherThanClip)
{
    TChartCursors c;
    c.CursorX1 = 0.03;
    // One step is 0.02: 0.03 goes to 0.01, and the next step would give -0.01, so the cursor stays
    // where it is.
    c.Decrease();
    EXPECT_NEAR(c.CursorX1, 0.01, 1e-12);
    c.Decrease();
    EXPECT_NEAR(c.CursorX1, 0.01, 1e-12);
    c.ActiveCursor = acSecond;
    c.CursorX2 = 9.99;
    c.Increase(10.0);
    EXPECT_NEAR(c.CursorX2, 9.99, 1e-12);
    // Held: 0.2 a tick; the release resets the step.
    c.ActiveCursor = acBoth;
    c.CursorX1 = 1;
    c.CursorX2 = 2;
    c.StartRepeat(true);
    c.RepeatTick(10);
    EXPECT_TRUE(c.Repeating);
    EXPECT_NEAR(c.CursorX1, 1.2, 1e-12);
    EXPECT_NEAR(c.CursorX2, 2.2, 1e-12);
    c.EndRepeat();
    EXPECT_DOUBLE_EQ(c.CursorStep, 0.02);
    // Difference mode: a click moves nothing; zoom restores the saved times.
    c.Place(5);
    EXPECT_NEAR(c.CursorX1, 1.2, 1e-12);
    c.ActiveCursor = acFirst;
    c.Place(5);
    EXPECT_DOUBLE_EQ(c.CursorX1, 5);
    // Place moved the cursor to 5 but left the saved time alone, so the restore returns to 1.2.
    c.RestoreSaved();
    EXPECT_NEAR(c.CursorX1, 1.2, 1e-12);
}

TEST(ChartCursors, NearestPointAndReadouts)
{
    const std::vector<QPointF> p = {{1.0, 0.5}, {1.5, 1.23}, {2.0, 2.0}};
    EXPECT_EQ(NearestPointIndex(p, 1.25), 0);  // a tie: the earlier point
    EXPECT_EQ(NearestPointIndex(p, 1.3), 1);
    EXPECT_EQ(NearestPointIndex(p, -1), 0);
    EXPECT_EQ(NearestPointIndex(p, 0.5), 0);
    EXPECT_EQ(NearestPointIndex(p, 9), 2);
    EXPECT_EQ(NearestPointIndex({}, 1), -1);
    EXPECT_DOUBLE_EQ(CursorValue(p, 1, 1.0, 100, true), 1.23);
    // 0.125 times 100 is 12.5, and the half goes up to 13; rounding halves to even would give
    // 0.12.
    EXPECT_DOUBLE_EQ(CursorValue({{0, 0.125}}, 0, 1.0, 100, true), 0.13);
    // A FileFactor of 1 reads whole numbers: RPM over a 32-bit GraphFactor of
    // 1000 plots 1.45399999..., read back as 1454, not 1453.9999961853.
    EXPECT_EQ(FloatToStr(CursorValue({{0, 1454 / 1000.0f}}, 0, 1000.0f, 1, true)), "1454");
    EXPECT_EQ(FloatToStr(CursorDelta({{0, 800 / 1000.0f}, {1, 1454 / 1000.0f}}, 0, 1, 1000.0f, 1, true)), "654");
    EXPECT_DOUBLE_EQ(CursorValue({{0, 0.125}}, 0, 1.0, 1, false), 0.125);  // not rounded
    EXPECT_DOUBLE_EQ(CursorDelta(p, 0, 2, 2.0, 1, true), 3.0);
    // An index past the three points answers 0.
    EXPECT_DOUBLE_EQ(CursorValue(p, 7, 1.0, 1, true), 0);
    EXPECT_EQ(CursorTitle("Lambda1", 1.23, "V"), "Lambda1 (1.23 V)");
}
