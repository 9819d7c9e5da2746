// The channel table: tags, scaling and the channels a state selects.
#include "livedata/AcquisitionChannels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
bool Has(const std::vector<int>& v, int ch)
{
    return std::find(v.begin(), v.end(), ch) != v.end();
}
}

TEST(AcquisitionChannels, TagsAndNames)
{
    EXPECT_EQ(ChannelTag(1), "P001");
    EXPECT_EQ(ChannelTag(94), "P094");
    EXPECT_EQ(ChannelTag(95), "P000");
    EXPECT_EQ(ChannelTag(-3), "P000");
    EXPECT_EQ(ChannelOfTag(u"P012"), 12);
    EXPECT_EQ(ChannelOfTag(u"P095"), -1);
    EXPECT_EQ(ChannelOfTag(u"X012"), -1);
    EXPECT_EQ(ChannelOfTag(u"P1a"), -1);
    EXPECT_EQ(ChannelName(2), "Lambda");
    EXPECT_EQ(ChannelName(58), "Qgas");
    EXPECT_EQ(ChannelName(94), "SystemStatusBank2");
    EXPECT_EQ(ChannelName(0), "");
}

TEST(AcquisitionChannels, ScalingRoundsHalfAwayFromZero)
{
    struct Case {
        TChannelScaling s;
        double v;
        int expected;
    } cases[] = {
        {csInteger, -2.3, -2}, {csInteger, -2.5, -3}, {csInteger, 2.5, 3},   {csInteger, 849.6, 850},
        {csCents, 0.125, 13},  {csCents, 0.375, 38},  {csCents, -0.125, -13}, {csCents, 0.98, 98},
        {csIntCents, 7.4, 700}, {csIntCents, -7.5, -800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleChannelValue(c.s, c.v), c.expected) << c.v;
    EXPECT_EQ(ScaleChannelValue(csCents, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ScaleChannelValue(csCents, 1e300), std::numeric_limits<int>::max());
}

TEST(AcquisitionChannels, SampleSelectionFollowsTheEcu)
{
    TChannelState eight{.PerCylinderPacket = true, .Cylinders = 8};
    auto ch = SampleChannels(eight);
    for (int c = 12; c <= 43; ++c)
        EXPECT_TRUE(Has(ch, c)) << c;
    for (int c = 4; c <= 11; ++c)
        EXPECT_FALSE(Has(ch, c)) << c;

    TChannelState three{.PerCylinderPacket = true, .Cylinders = 3};
    ch = SampleChannels(three);
    EXPECT_TRUE(Has(ch, 14) && Has(ch, 22) && Has(ch, 30) && Has(ch, 38));
    EXPECT_FALSE(Has(ch, 15) || Has(ch, 23) || Has(ch, 31) || Has(ch, 39));

    TChannelState four{.Cylinders = 4};
    ch = SampleChannels(four);
    const std::vector<int> start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 44, 45, 46, 47, 48, 52, 53, 54, 55, 81};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), ch.begin()));
    EXPECT_FALSE(Has(ch, 49) || Has(ch, 88) || Has(ch, 58));
    EXPECT_EQ(ch.back(), 78);

    TChannelState obd9{.Cylinders = 3, .ObdPacket9 = true, .Quantities = true};
    obd9.Available = [](int c) { return c != 5; };
    ch = SampleChannels(obd9);
    EXPECT_FALSE(Has(ch, 5) || Has(ch, 7) || Has(ch, 11) || Has(ch, 52) || Has(ch, 81));
    EXPECT_TRUE(Has(ch, 49) && Has(ch, 94) && Has(ch, 58) && Has(ch, 80));
}

TEST(AcquisitionChannels, ClosingOrderInterleavesTheCylinders)
{
    TChannelState five{.PerCylinderPacket = true, .Cylinders = 5};
    const auto ch = ClosingChannels(five);
    const std::vector<int> head = {1, 2, 3, 12, 13, 14, 15, 31, 23, 39, 16, 32, 24, 40,
                                   28, 29, 30, 20, 21, 22, 36, 37, 38, 44};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), ch.begin()));

    TChannelState four{.Cylinders = 4, .Quantities = true};
    const auto summary = ClosingChannels(four);
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10, 44};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), summary.begin()));
    // Quantities: 58, 59 after 57, then 60..78, then 79, 80.
    auto at = std::find(summary.begin(), summary.end(), 57);
    EXPECT_EQ(*(at + 1), 58);
    EXPECT_EQ(*(at + 2), 59);
    EXPECT_EQ(*(at + 3), 60);
    EXPECT_EQ(summary.back(), 80);
}
