#include "platform/ScreenPlace.h"

#include <gtest/gtest.h>

// A window's smallest size is what it needs whole, as far as the screen's
// available area holds it with the window's frame.
TEST(ScreenPlace, TheSmallestSizeIsCappedAtTheAvailableArea)
{
    struct TCase {
        QSize Whole, Area, Frame, Smallest;
    };
    const TCase cases[] = {
        {{1017, 706}, {1366, 768}, {0, 0}, {1017, 706}},     // room enough
        {{1017, 706}, {1366, 728}, {2, 30}, {1017, 698}},    // a panel and a title bar: the height gives
        {{1017, 706}, {1024, 600}, {2, 30}, {1017, 570}},    // width exactly, height capped
        {{1017, 706}, {800, 600}, {0, 0}, {800, 600}},       // both capped
        {{0, 611}, {1280, 500}, {0, 0}, {0, 500}},           // no bound across
        {{770, 486}, {}, {0, 0}, {770, 486}},                // no screen: no cap
        {{770, 486}, {20, 20}, {30, 30}, {0, 0}},            // a frame larger than the area
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SmallestInArea(c.Whole, c.Area, c.Frame), c.Smallest)
            << c.Area.width() << " x " << c.Area.height();
}
