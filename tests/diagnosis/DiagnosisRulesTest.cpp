// The arithmetic of the checks page: operating times, connection-check
// kinds, the injector-test mask and the injection-order captions.
#include "pages/DiagnosisRules.h"

#include <gtest/gtest.h>

// Checks the rules as plain functions with tables of inputs and results, without a page, a data
// module or a unit. Values outside the normal range are included, since the functions must answer
// them too.
TEST(DiagnosisRules, OperatingTimeFromTwentyMinuteUnitsAndSeconds)
{
    // A unit is 20 minutes, and seconds are cut down to whole minutes: 6 units and 300 seconds are
    // 120 + 5 minutes, 2:05, while 59 seconds add nothing.
    struct Case {
        int units, seconds;
        const char* text;
    } cases[] = {
        {6, 300, "2:05"}, {3, 59, "1:00"}, {0, 0, "0:00"}, {0, 119, "0:01"},
        {3, 600, "1:10"}, {65535, 65535, "21863:12"},  // hours have no upper limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(OperatingTimeText(c.units, c.seconds), QLatin1String(c.text)) << c.units << " " << c.seconds;
}

TEST(DiagnosisRules, ConnectionCheckKindByRadioItem)
{
    EXPECT_EQ(ConnectionCheckKind(0), 8);
    EXPECT_EQ(ConnectionCheckKind(1), 4);
    EXPECT_EQ(ConnectionCheckKind(2), 2);
    EXPECT_EQ(ConnectionCheckKind(-1), 0);  // none chosen: the check starts with byte 1
    EXPECT_EQ(ConnectionCheckKind(3), 0);
}

TEST(DiagnosisRules, InjectorMaskCountsBoxesFiveToEightOnlyForLargeBackslashUnits)
{
    // Box 1 is bit 0. Boxes 1, 3 and 4 give 0x0D, and boxes 5, 7 and 8 add 0xD0 where they count,
    // making 0xDD.
    const std::array<bool, 8> ticked{true, false, true, true, true, false, true, true};
    struct Case {
        int family, sub;
        uint8_t mask;
    } cases[] = {
        {0x40, 1, 0x0D}, {0x5C, 1, 0xDD}, {0x5C, 3, 0x0D}, {0x5C, 4, 0x0D}, {0x5C, 5, 0xDD}, {0x31, 0, 0x0D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InjectorTestMask(ticked, c.family, c.sub), c.mask) << c.family << " " << c.sub;
}

TEST(DiagnosisRules, OrderCaptionsByColourCode)
{
    const char* names[] = {"Blue", "Red", "Green", "Yellow", "Blue", "Red", "Green", "Yellow"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(InjectorColourName(code), QLatin1String(names[code]));
    EXPECT_EQ(InjectorColourName(12), QLatin1String("Blue"));
    EXPECT_EQ(OrderCaption({3, 2}), QLatin1String("3 Green"));
    EXPECT_EQ(OrderCaption({9, std::nullopt}), QLatin1String("9 ?"));
    EXPECT_EQ(OrderCaption({-1, std::nullopt}), QLatin1String("-1 ?"));
    EXPECT_FALSE(RedBallFor(3));
    // Colour names repeat after four codes, so the red ball tells code 7 from code 3, both Yellow.
    EXPECT_TRUE(RedBallFor(4));
}
