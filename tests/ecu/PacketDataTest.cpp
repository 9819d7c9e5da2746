// Live-packet values: decoding, local values and the idle refresher.
#include "ecu/DataRefresher.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorPacketData.h"
#include "EventLog.h"
#include "SimEcuFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {
// A receive buffer: the length word, then the packet's bytes.
std::array<uint8_t, 100> Buffer(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    std::array<uint8_t, 100> b{};
    b[0] = 96;
    for (auto [offset, value] : bytes)
        b[size_t(4 + offset)] = value;
    return b;
}
}

TEST(PacketData, DecodesItsBytesAtItsOffset)
{
    struct Case {
        int offset, length;
        bool isSigned;
        int mask;
        int raw;
        double user;
    };
    const auto buffer = Buffer({{6, 0x34}, {7, 0xFF}, {0, 0x66}});
    const Case cases[] = {
        {6, 2, true, 0xFFFF, -204, -204},
        {6, 2, false, 0xFFFF, 0xFF34, 0xFF34},
        {7, 1, true, 0xFF, -1, -1},
        {0, 1, false, 0x60, 0x66, 0x60},  // the mask applies in place, not shifted
    };
    for (const Case& c : cases) {
        TZorPacketData v;
        v.SetDataLength(c.length);
        v.SetDataMask(c.mask);
        v.SetSigned(c.isSigned);
        v.Offset = c.offset;
        v.SetFromBuffer(buffer);
        EXPECT_EQ(v.RawValue(), c.raw) << c.offset;
        EXPECT_EQ(v.GetValue(), c.user) << c.offset;
    }
}

TEST(PacketData, DecodeFiresItsEventsAndStaysInsideTheBuffer)
{
    TEventLog log;
    TZorPacketData v;
    log.Watch(v);
    TRecordingControl control(&log);
    v.AddSubscriber(&control);
    v.SetDataLength(2);
    v.Offset = 94;
    const auto buffer = Buffer({{94, 1}, {95, 2}});
    v.SetFromBuffer(buffer);
    EXPECT_EQ(v.RawValue(), 0x201);
    EXPECT_EQ(log.Lines, QStringList({"BeforeGetData", "OnGetData", "CHANGED"}));
    log.Clear();
    v.Offset = 95;  // its second byte would lie beyond the buffer
    v.SetFromBuffer(buffer);
    v.Offset = -1;
    v.SetFromBuffer(buffer);
    EXPECT_TRUE(log.Lines.isEmpty());
    EXPECT_EQ(v.RawValue(), 0x201);
}

TEST(PacketData, IntValueAddsAHalfAndTruncates)
{
    TZorPacketData v;
    v.SetSigned(true);
    v.SetTransformation(ttFormula);
    v.CoeffD = 10;
    struct Case {
        uint8_t raw;
        int expected;
    };
    for (const Case& c : {Case{uint8_t(-27), -2}, Case{25, 3}, Case{uint8_t(-25), -2}, Case{27, 3}}) {
        v.SetFromBuffer(Buffer({{0, c.raw}}));
        EXPECT_EQ(v.GetIntValue(), c.expected) << v.GetValue();
    }
}

TEST(PacketData, LocalValueIsConvertedAndAnnouncedButNeverWritten)
{
    const TCataloguePacketValue* row = FindCataloguePacketValue("TinjGas");
    ASSERT_NE(row, nullptr);
    TZorPacketData v(*row, nullptr);
    EXPECT_TRUE(v.ReadOnly);
    EXPECT_EQ(v.TimeInterval(), 100);
    TRecordingControl control;
    v.AddSubscriber(&control);
    v.SetUserValueLocal(2.56);
    EXPECT_EQ(v.RawValue(), 1000);
    EXPECT_EQ(control.Count(WM_SERIALDATA_CHANGED), 1);
    EXPECT_FALSE(v.WriteCurrentToEcu());
    EXPECT_FALSE(v.ApplyDefaultValue(true));
    v.SetTimeInterval(10);
    EXPECT_EQ(v.TimeInterval(), 100);
}

TEST(PacketData, RefresherKeepsOneRecordPerTarget)
{
    TDataRefresher refresher;
    TRecordingControl control;
    const TRefreshTarget target{&control, nullptr};
    EXPECT_FALSE(refresher.RegisterData(target, 0, 0x803, -1));
    ASSERT_TRUE(refresher.RegisterData(target, 100, 0x803, -1));
    const auto& elements = refresher.Thread().Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Buffer.size(), 64u);
    const_cast<TRefreshSubscriber&>(elements[0].Subscribers[0]).LastTick = 5000;
    ASSERT_TRUE(refresher.RegisterData(target, 250, 0x803, -1));
    ASSERT_EQ(elements[0].Subscribers.size(), 1u);
    EXPECT_EQ(elements[0].Subscribers[0].LastTick, 0);
    EXPECT_EQ(elements[0].Subscribers[0].Interval, 250);
    refresher.DeactivateData(target, 0x803, -1);
    EXPECT_FALSE(elements[0].Subscribers[0].Active);
    ASSERT_TRUE(refresher.RegisterData(target, 100, 0x0C, 2));
    EXPECT_EQ(elements[1].Buffer.size(), 1u);
    refresher.UnregisterData(target, 0x803, -1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Descriptor, 0x0Cu);
}

TEST(PacketData, ActiveValueRegistersWithItsPacketDescriptor)
{
    auto refresher = std::make_unique<TDataRefresher>();
    TZorPacketData v;
    v.SetSerialCode(3);
    v.SetDataRefresher(refresher.get());
    v.SetActive(true);
    const auto& elements = refresher->Thread().Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Descriptor, 0x803u);
    EXPECT_EQ(elements[0].Subscribers[0].Interval, 1000);
    v.SetTimeInterval(300);
    EXPECT_EQ(elements[0].Subscribers[0].Interval, 300);
    v.SetActive(false);
    EXPECT_FALSE(elements[0].Subscribers[0].Active);
    refresher.reset();
    EXPECT_EQ(v.DataRefresher(), nullptr);
    EXPECT_FALSE(v.Active());
}

namespace {
class PacketRead : public SimEcuFixture {};
}

TEST_F(PacketRead, ReadsThroughTheRefreshersConnection)
{
    const SimPacketField field{4, 2, SimQConstant, 0, SimEncodeLinear, 0, 0, 1, 1234};
    const SimPacketLayout layout{1, 60, 1, &field};
    ASSERT_EQ(SimData(SimSetPacketLayout, &layout), 0);
    TDataRefresher refresher;
    refresher.SetConnection(&connection);
    TZorPacketData v;
    v.SetSerialCode(1);
    v.SetDataLength(2);
    v.Offset = 4;
    EXPECT_FALSE(v.ReadFromEcu());  // no refresher
    v.SetDataRefresher(&refresher);
    EXPECT_FALSE(v.ReadFromEcu());  // not connected
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(v.ReadFromEcu());
    EXPECT_EQ(v.RawValue(), 1234);
    const auto reads = Log(SimOpReadPacket);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Descriptor, 0x801u);
}
