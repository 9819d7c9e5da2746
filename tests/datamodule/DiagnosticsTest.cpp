// Diagnostic outputs, the fuel switch and the OBD error lists against the simulated ECU.
#include "HandlerFixture.h"

#include "platform/ScreenCursor.h"

#include <array>

namespace {

using Status = std::pair<int, int>;
using TStatuses = std::vector<Status>;

class Diagnostics : public HandlerFixture {};

constexpr int FuelSwitchCode = 70;

} // namespace

TEST_F(Diagnostics, OutputCommandBytesReachTheUnit)
{
    ConnectUnit();
    EXPECT_TRUE(dm().SetConnectionCheck(true, 4));
    EXPECT_TRUE(dm().SetConnectionCheck(false, 8));
    EXPECT_FALSE(dm().SetConnectionCheck(true, 6));
    EXPECT_TRUE(dm().SetActiveInjectors(0x0F));
    EXPECT_TRUE(dm().SetInjectorCurrentAcquisition(2));
    const auto sent = OutputCommands();
    ASSERT_EQ(sent.size(), 4u);  // kind 6 sent nothing
    struct Expected {
        int first, second, count;
    } expected[] = {{5, -1, 1}, {0, -1, 1}, {128, 15, 2}, {129, 2, 2}};
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].Row, expected[i].first);
        EXPECT_EQ(sent[i].Col, expected[i].second);
        EXPECT_EQ(sent[i].Value, expected[i].count);  // the data bytes sent
        EXPECT_TRUE(sent[i].Ok);
    }
}

TEST_F(Diagnostics, InjectorOrderComesBackInTheBuffer)
{
    std::array<uint8_t, 8> order{};
    int count = -1;
    EXPECT_FALSE(dm().ReadInjectorOrder(order, count));  // link closed: nothing sent
    EXPECT_FALSE(dm().SetActiveInjectors(255));
    EXPECT_TRUE(OutputCommands().empty());

    ConnectUnit();
    Preset(4, 0, 6);  // six cylinders
    ASSERT_TRUE(dm().ReadInjectorOrder(order, count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(order, (std::array<uint8_t, 8>{1, 5, 3, 6, 2, 4, 0, 0}));
    const auto sent = OutputCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Row, 133);
    EXPECT_EQ(sent[0].Value, 1);
}

TEST_F(Diagnostics, FuelSwitchFromPetrolChoosesGas)
{
    ConnectUnit();
    DecodePacket(1, {{6, 0x01}});  // running on petrol
    std::vector<TScreenCursor> cursors;
    clock.OnPause = [&](int) { cursors.push_back(CurrentScreenCursor()); };
    ASSERT_TRUE(dm().SwitchFuelFromPc());
    // Request, choice (bit 1 clear: gas) under the request, withdrawal.
    EXPECT_EQ(Writes(FuelSwitchCode), std::vector<int>({0x01, 0x01, 0x00}));
    EXPECT_EQ(clock.Paused, 150);
    EXPECT_EQ(cursors, std::vector<TScreenCursor>(3, TScreenCursor::AppStart));
    EXPECT_EQ(CurrentScreenCursor(), TScreenCursor::Default);
}

TEST_F(Diagnostics, FuelSwitchFromGasChoosesPetrol)
{
    ConnectUnit();
    DecodePacket(1, {{6, 0x00}});
    ASSERT_TRUE(dm().SwitchFuelFromPc());
    EXPECT_EQ(Writes(FuelSwitchCode), std::vector<int>({0x01, 0x03, 0x02}));
    EXPECT_EQ(Peek(FuelSwitchCode) & 0x01, 0);
}

TEST_F(Diagnostics, FuelSwitchGivesUpWhenTheUnitNeverTakesTheRequest)
{
    EXPECT_FALSE(dm().SwitchFuelFromPc());  // link closed
    ConnectUnit();
    Fail(SimOpWriteValue, SimStatusFault, 1, 0);
    EXPECT_FALSE(dm().SwitchFuelFromPc());
    // 20 requests, no choice, and a withdrawal that the unit already holds.
    EXPECT_EQ(Log(SimOpWriteValue).size(), 21u);
    EXPECT_EQ(clock.Pauses, 21);
    EXPECT_EQ(clock.Paused, 21 * 50);
}

TEST_F(Diagnostics, ObdProtocolIndexFromTheDescriptor)
{
    ConnectUnit();
    Preset(122, 0, 0xC4);
    ASSERT_TRUE(dm().Number(u"OBDDescriptor")->Refresh());
    EXPECT_EQ(dm().GetObdProtocolIndex(), 3);
}

TEST_F(Diagnostics, VagPacketReportsChangedCodesWhileTheObdPageIsShown)
{
    ConnectUnit();
    const int codes[3] = {0x0171, 0x0300, 0x0420};
    for (int i = 0; i < 3; ++i)
        Preset(146, i, codes[i]);
    // The count and the engine temperature both run the handler.
    DecodePacket(9, {{16, 3}});  // page hidden: the count only
    EXPECT_EQ(Reports(), TStatuses({{dsObdErrorCount, 3}, {dsObdErrorCount, 3}}));
    EXPECT_TRUE(Log(SimOpReadValue).empty());

    dm().ObdPageActive = true;
    form.Messages.clear();
    DecodePacket(9, {{16, 3}});
    // First every position changed from -1; then positions 3..9 compare
    // against -1 again.
    EXPECT_EQ(Reports(), TStatuses({{dsObdErrorNumbers, 3 + 0x3FF * 65536},
                                     {dsObdErrorCount, 3},
                                     {dsObdErrorNumbers, 3 + 0x3F8 * 65536},
                                     {dsObdErrorCount, 3}}));
    EXPECT_EQ(dm().Vector(u"OBDErrorsVector")->SerialCode(), 146);
    EXPECT_EQ(dm().LastReportedValues.ObdErrorCount, 3);
    EXPECT_EQ(dm().LastReportedValues.ObdErrors[2], 0x0420);

    // A changed code inside the count.
    Preset(146, 1, 0x0301);
    form.Messages.clear();
    DecodePacket(9, {{16, 3}});
    EXPECT_EQ(ReportsOf(dsObdErrorNumbers).front(), Status(dsObdErrorNumbers, 3 + 0x3FA * 65536));
}

TEST_F(Diagnostics, StandardPacketPacksBothCountsAndLosesTheBitsAbove31)
{
    ConnectUnit();
    dm().ObdPageActive = true;
    Preset(148, 0, 0x0133);
    Preset(149, 0, 0x0455);
    DecodePacket(8, {{11, 1}, {12, 1}});
    // Both lists changed everywhere: bits 0..19, of which 16..19 fall off the top.
    const uint32_t packed = 1u + 1u * 256u + 0xFFFFFu * 65536u;
    EXPECT_EQ(ReportsOf(dsObdErrorNumbers), TStatuses({{dsObdErrorNumbers, int(packed)}}));
    EXPECT_EQ(ReportsOf(dsObdErrorCount), TStatuses({{dsObdErrorCount, 2}}));
    EXPECT_EQ(dm().Vector(u"OBDErrorsVector")->SerialCode(), 148);
}

TEST_F(Diagnostics, ErrorStatisticsResetOnlyWhatTheUnitHolds)
{
    ConnectUnit();
    ASSERT_TRUE(dm().Vector(u"OBDErrorsItemCount")->Refresh());
    ASSERT_TRUE(dm().Number(u"OBDErrorsMask")->Refresh());
    ClearLog();
    dm().ResetObdErrorStatistics();
    EXPECT_EQ(Writes(162), std::vector<int>(10, 0));  // element by element
    EXPECT_EQ(Writes(160), std::vector<int>({0}));
    EXPECT_TRUE(Writes(159).empty());  // never read
    EXPECT_TRUE(Writes(158).empty());
}
