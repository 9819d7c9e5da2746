#include "ecu/ZorConnection.h"
#include "ecu/Zorftdi.h"
#include "ecu/Zorwisp.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A port of the outside library played from a script: the adapter's answer
// bytes wait in Incoming, what the program writes lands in Written. The device
// handle is the object itself.
class TScriptedPort final : public TZorPortObject {
public:
    std::string Name = ZorWispClassName;
    std::deque<uint8_t> Incoming;
    Bytes Written;
    int Pending = 0;
    bool ConnectedTest = true;
    std::vector<uint32_t> Purges;
    std::vector<uint32_t> ReadCounts;
    ZorPortTimeouts Timeouts{10, 20, 30, 40, 50};
    std::vector<ZorPortTimeouts> TimeoutsSet;
    bool GetTimeoutsFails = false;
    bool SetTimeoutsFails = false;
    bool WriteCallFails = false;
    int WriteLimit = -1;  // bytes a write takes at most; -1: all
    ZorLinkState LinkState{1};

    TScriptedPort()
    {
        Device = reinterpret_cast<ZorDeviceHandle>(this);
        Connected = true;
        Link = &LinkState;
        GetTimeouts = [](ZorDeviceHandle d, ZorPortTimeouts* t) {
            if (Of(d)->GetTimeoutsFails)
                return 0;
            *t = Of(d)->Timeouts;
            return 1;
        };
        SetTimeouts = [](ZorDeviceHandle d, const ZorPortTimeouts* t) {
            if (Of(d)->SetTimeoutsFails)
                return 0;
            Of(d)->Timeouts = *t;
            Of(d)->TimeoutsSet.push_back(*t);
            return 1;
        };
        Purge = [](ZorDeviceHandle d, uint32_t flags) {
            Of(d)->Purges.push_back(flags);
            Of(d)->Incoming.clear();
            return 1;
        };
        Read = [](ZorDeviceHandle d, void* buffer, uint32_t count, uint32_t* done, void*) {
            TScriptedPort* p = Of(d);
            p->ReadCounts.push_back(count);
            auto* out = static_cast<uint8_t*>(buffer);
            uint32_t n = 0;
            for (; n < count && !p->Incoming.empty(); ++n) {
                out[n] = p->Incoming.front();
                p->Incoming.pop_front();
            }
            *done = n;
            return 1;
        };
        Write = [](ZorDeviceHandle d, const void* buffer, uint32_t count, uint32_t* done, void*) {
            TScriptedPort* p = Of(d);
            if (p->WriteCallFails)
                return 0;
            const uint32_t n = p->WriteLimit < 0 ? count : std::min(count, uint32_t(p->WriteLimit));
            const auto* in = static_cast<const uint8_t*>(buffer);
            p->Written.insert(p->Written.end(), in, in + n);
            *done = n;
            return 1;
        };
    }

    const char* ClassName() const override { return Name.c_str(); }
    int PendingQuery() override { return Pending; }
    bool IsConnected() override { return ConnectedTest; }

    void Answer(const Bytes& bytes) { Incoming.insert(Incoming.end(), bytes.begin(), bytes.end()); }
    Bytes Frame() const { return Bytes(Request, Request + RequestLength); }
    Bytes Payload() const { return Bytes(Reply, Reply + ReplyLength); }

private:
    static TScriptedPort* Of(ZorDeviceHandle d) { return reinterpret_cast<TScriptedPort*>(d); }
};

}  // namespace

// ---- request frames ------------------------------------------------------

TEST(WispFrames, BuildsAndEscapesRequests)
{
    struct Case {
        const char* name;
        uint8_t command;
        int mode;
        bool noReply;
        Bytes data;
        Bytes frame;
    };
    const Case cases[] = {
        {"signal query, mode 1", 0x10, 1, false, {}, {0xF0, 0x03, 0x10, 0x01}},
        {"any other mode counts as 1", 0x10, 7, false, {}, {0xF0, 0x03, 0x10, 0x01}},
        {"mode 0", 0x10, 0, false, {}, {0xF0, 0x03, 0x10, 0x00}},
        {"no reply: no mode byte", 0x22, 1, true, {0x05}, {0xF0, 0x03, 0x22, 0x05}},
        {"F0 in the data", 0x22, 0, false, {0xF0}, {0xF0, 0x04, 0x22, 0x00, 0xEF, 0x01}},
        {"EF in the data", 0x22, 0, false, {0xEF, 0x07}, {0xF0, 0x05, 0x22, 0x00, 0xEF, 0x00, 0x07}},
        {"command and length never escaped", 0xF0, 0, true, {}, {0xF0, 0x02, 0xF0}},
    };
    for (const Case& c : cases) {
        TScriptedPort port;
        port.Answer({0x64, 0x02});
        const int sent =
            TZorWisp::SendRequest(port, c.command, c.mode, true, c.noReply, int(c.data.size()), c.data.data());
        EXPECT_EQ(sent, int(c.frame.size())) << c.name;
        EXPECT_EQ(port.Written, c.frame) << c.name;
        ASSERT_TRUE(TZorWisp::BuildRequestFrame(port, c.command, c.mode, c.noReply, int(c.data.size()), c.data.data()));
        EXPECT_EQ(port.Frame(), c.frame) << c.name;
    }
}

TEST(WispFrames, FrameLongerThan110BytesIsNotSent)
{
    struct Case {
        const char* name;
        Bytes data;
        bool fits;
    };
    Bytes full(106, 0x55);        // 4 header bytes + 106 = 110
    Bytes over(107, 0x55);
    Bytes straddle(105, 0x55);    // the escape's second byte would be the 111th
    straddle.push_back(0xF0);
    const Case cases[] = {
        {"exactly 110 bytes", full, true},
        {"111 bytes", over, false},
        {"escape across the end", straddle, false},
        {"escapes double 60 data bytes", Bytes(60, 0xEF), false},
        {"more than 110 data bytes", Bytes(111, 0x01), false},
    };
    for (const Case& c : cases) {
        TScriptedPort port;
        port.Answer({0x64, 0x02});
        const int sent = TZorWisp::SendRequest(port, 0x30, 0, false, false, int(c.data.size()), c.data.data());
        EXPECT_EQ(sent, c.fits ? 110 : -1) << c.name;
        EXPECT_EQ(port.Written.size(), c.fits ? 110u : 0u) << c.name;
    }
}

TEST(WispFrames, AppendRefusesAFullBuffer)
{
    TScriptedPort port;
    port.RequestLength = ZorFrameSize;
    EXPECT_FALSE(TZorWisp::AppendTxByte(port, 0x01, true));
    port.ReplyLength = ZorFrameSize - 1;
    EXPECT_TRUE(TZorWisp::AppendRxByte(port, 0x01));
    EXPECT_FALSE(TZorWisp::AppendRxByte(port, 0x02));
    EXPECT_EQ(port.ReplyLength, ZorFrameSize);
}

// ---- replies and the signal query ------------------------------------------

TEST(WispSignal, ReadsTheSignalLevel)
{
    TScriptedPort port;
    port.Answer({0x64, 0x04, 0xA3, 0xFF});
    int value = -94;
    ASSERT_TRUE(TZorWisp::ReadSignalStrength(port, &value, 1));
    EXPECT_EQ(value, -92);  // 0xFFA3 - 65535
    EXPECT_EQ(port.Written, (Bytes{0xF0, 0x03, 0x10, 0x01}));
    EXPECT_EQ(port.Payload(), (Bytes{0xA3, 0xFF}));
    EXPECT_EQ(port.RequestsSent, 1);
    EXPECT_EQ(port.RepliesFailed, 0);
    EXPECT_EQ(port.Status, 0u);
    EXPECT_TRUE(port.ReadCounts == std::vector<uint32_t>(4, 1u));  // one byte at a time
    EXPECT_TRUE(port.TimeoutsSet.empty());                          // no temporary time-out
}

TEST(WispSignal, BadRepliesFailAndCountInMode1)
{
    struct Case {
        const char* name;
        Bytes reply;
    };
    const Case cases[] = {
        {"no answer", {}},
        {"wrong start byte", {0x65, 0x04, 0xA3, 0xFF}},
        {"a second request start", {0xF0, 0x04, 0xA3, 0xFF}},
        {"length 1", {0x64, 0x01, 0xA3, 0xFF}},
        {"length 111", {0x64, 111, 0xA3, 0xFF}},
        {"payload cut short", {0x64, 0x05, 0xA3, 0xFF}},
        {"length byte missing", {0x64}},
    };
    for (const int mode : {1, 0}) {
        for (const Case& c : cases) {
            TScriptedPort port;
            port.Answer(c.reply);
            int value = -94;
            EXPECT_FALSE(TZorWisp::ReadSignalStrength(port, &value, mode)) << c.name;
            EXPECT_EQ(value, -94) << c.name;
            EXPECT_EQ(port.RepliesFailed, mode == 1 ? 1 : 0) << c.name;
            EXPECT_EQ(port.RequestsSent, mode == 1 ? 1 : 0) << c.name;
        }
    }
}

TEST(WispSignal, ReplyWithoutAWordIsAFailure)
{
    for (const Bytes& reply : {Bytes{0x64, 0x02}, Bytes{0x64, 0x03, 0xA3}}) {
        TScriptedPort port;
        port.Answer(reply);
        int value = -94;
        EXPECT_FALSE(TZorWisp::ReadSignalStrength(port, &value, 1));
        EXPECT_EQ(value, -94);
    }
}

TEST(WispSignal, LongestReplyIsAccepted)
{
    TScriptedPort port;
    Bytes reply(110, 0xAA);
    reply[0] = 0x64;
    reply[1] = 110;
    reply[2] = 0x10;
    reply[3] = 0xFF;
    port.Answer(reply);
    int value = 0;
    ASSERT_TRUE(TZorWisp::ReadSignalStrength(port, &value, 1));
    EXPECT_EQ(port.ReplyLength, 108);
    EXPECT_EQ(value, 0xFF10 - 65535);
}

TEST(WispSignal, Mode1NeedsTheLinkUnlessForced)
{
    TScriptedPort down;
    down.LinkState.LinkUp = 0;
    int value = -94;
    EXPECT_FALSE(TZorWisp::ReadSignalStrength(down, &value, 1));
    EXPECT_TRUE(down.Written.empty());
    EXPECT_EQ(down.RequestsSent, 0);

    TScriptedPort noLink;
    noLink.Link = nullptr;
    EXPECT_EQ(TZorWisp::SendRequest(noLink, 0x10, 1, false, true, 0, nullptr), -1);
    EXPECT_EQ(TZorWisp::SendRequest(noLink, 0x10, 1, true, true, 0, nullptr), 3);  // forced
    EXPECT_EQ(TZorWisp::SendRequest(noLink, 0x10, 0, false, true, 0, nullptr), 3);  // mode 0 has no link check
}

TEST(WispSignal, EachRequestStartsWithAClearStatus)
{
    TScriptedPort port;
    int value = -94;
    EXPECT_FALSE(TZorWisp::ReadSignalStrength(port, &value, 1));  // no answer: short read
    EXPECT_NE(port.Status & PortStatus::ShortTransfer, 0u);
    port.Answer({0x64, 0x04, 0xB0, 0xFF});
    EXPECT_TRUE(TZorWisp::ReadSignalStrength(port, &value, 1));
    EXPECT_EQ(value, -79);
    EXPECT_EQ(port.RequestsSent, 2);
    EXPECT_EQ(port.RepliesFailed, 1);
}

TEST(WispSignal, RecognisesAnOpenWirelessPort)
{
    TScriptedPort port;
    EXPECT_TRUE(TZorWisp::IsWisp(port));
    EXPECT_TRUE(TZorWisp::IsOpen(port));
    port.Name = "TZorFtdi";
    EXPECT_FALSE(TZorWisp::IsWisp(port));

    TScriptedPort notMarked;
    notMarked.Connected = false;
    EXPECT_FALSE(TZorWisp::IsOpen(notMarked));
    TScriptedPort testFails;
    testFails.ConnectedTest = false;
    EXPECT_FALSE(TZorWisp::IsOpen(testFails));
    TScriptedPort closed;
    closed.Device = ZorInvalidHandle;
    EXPECT_FALSE(TZorWisp::IsOpen(closed));
}

// ---- raw reads and writes ----------------------------------------------------

TEST(FtdiPort, ClosedOrBlockedPortsDoNothing)
{
    for (const ZorDeviceHandle closed : {ZorDeviceHandle(0), ZorInvalidHandle}) {
        TScriptedPort port;
        port.Answer({0x01});
        const ZorDeviceHandle device = port.Device;
        port.Device = closed;
        uint8_t b = 0;
        EXPECT_FALSE(TZorFtdi::ReadWithTimeout(port, &b, 1, 0));
        EXPECT_FALSE(TZorFtdi::WriteRaw(port, &b, 1));
        port.Device = device;
        EXPECT_TRUE(port.ReadCounts.empty());
        EXPECT_TRUE(port.Written.empty());
    }
    for (const uint32_t status : {PortStatus::ShortTransfer, PortStatus::Halted}) {
        TScriptedPort port;
        port.Answer({0x01});
        port.Status = status;
        uint8_t b = 0;
        EXPECT_FALSE(TZorFtdi::ReadWithTimeout(port, &b, 1, 0));
        EXPECT_FALSE(TZorFtdi::WriteRaw(port, &b, 1));
        EXPECT_TRUE(port.ReadCounts.empty());
        EXPECT_TRUE(port.Written.empty());
    }
}

TEST(FtdiPort, FirstByteTimeoutIsTemporary)
{
    TScriptedPort port;
    port.Answer({0x11, 0x22, 0x33});
    uint8_t buffer[3] = {};
    ASSERT_TRUE(TZorFtdi::ReadWithTimeout(port, buffer, 3, 250));
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0x11, 0x22, 0x33}));
    ASSERT_EQ(port.TimeoutsSet.size(), 2u);
    const ZorPortTimeouts wait = port.TimeoutsSet[0];
    EXPECT_EQ(wait.ReadInterval, 5u);
    EXPECT_EQ(wait.ReadTotalMultiplier, 5u);
    EXPECT_EQ(wait.ReadTotalConstant, 250u);
    EXPECT_EQ(wait.WriteTotalMultiplier, 5u);
    EXPECT_EQ(wait.WriteTotalConstant, 5u);
    EXPECT_EQ(port.Timeouts.ReadTotalConstant, 30u);  // restored
    EXPECT_EQ(port.ReadCounts, (std::vector<uint32_t>{1, 2}));
}

TEST(FtdiPort, TimeoutsThatCannotBeChangedFailTheRead)
{
    for (const bool getFails : {true, false}) {
        TScriptedPort port;
        port.Answer({0x11});
        port.GetTimeoutsFails = getFails;
        port.SetTimeoutsFails = !getFails;
        uint8_t b = 0;
        EXPECT_FALSE(TZorFtdi::ReadWithTimeout(port, &b, 1, 100));
        EXPECT_EQ(port.Status, PortStatus::TimeoutsFailed);
        EXPECT_TRUE(port.ReadCounts.empty());
        EXPECT_EQ(port.Timeouts.ReadTotalConstant, 30u);
    }
}

TEST(FtdiPort, ShortReadsFailAndNeverShiftTheData)
{
    TScriptedPort port;
    port.Answer({0x22});
    uint8_t buffer[2] = {0xAA, 0xAA};
    EXPECT_FALSE(TZorFtdi::ReadWithTimeout(port, buffer, 2, 0));
    EXPECT_EQ(port.Status, PortStatus::ShortTransfer);

    // No first byte: the rest is not read into the wrong places.
    TScriptedPort late;
    late.Read = [](ZorDeviceHandle d, void* buffer, uint32_t count, uint32_t* done, void*) {
        auto* port = reinterpret_cast<TScriptedPort*>(d);
        port->ReadCounts.push_back(count);
        *done = 0;
        if (port->ReadCounts.size() > 1) {  // the bytes arrive only for a second read
            std::fill_n(static_cast<uint8_t*>(buffer), count, 0x33);
            *done = count;
        }
        return 1;
    };
    uint8_t three[3] = {};
    EXPECT_FALSE(TZorFtdi::ReadWithTimeout(late, three, 3, 0));
    EXPECT_EQ(late.Status, PortStatus::ShortTransfer);
}

TEST(FtdiPort, WriteRawPurgesAndReportsFailures)
{
    const uint8_t data[3] = {1, 2, 3};
    {
        TScriptedPort port;
        port.PurgeBeforeWrite = true;
        port.Pending = 2;
        EXPECT_TRUE(TZorFtdi::WriteRaw(port, data, 3));
        EXPECT_EQ(port.Purges, (std::vector<uint32_t>{ZorPurgeTxRx}));
        EXPECT_EQ(port.Written, (Bytes{1, 2, 3}));
    }
    for (const auto& [flag, pending] : {std::pair{true, 0}, std::pair{false, 2}}) {
        TScriptedPort port;
        port.PurgeBeforeWrite = flag;
        port.Pending = pending;
        EXPECT_TRUE(TZorFtdi::WriteRaw(port, data, 3));
        EXPECT_TRUE(port.Purges.empty());
    }
    {
        TScriptedPort port;
        port.WriteCallFails = true;
        EXPECT_FALSE(TZorFtdi::WriteRaw(port, data, 3));
        EXPECT_EQ(port.Status, PortStatus::WriteFailed);
    }
    {
        TScriptedPort port;
        port.WriteLimit = 2;
        EXPECT_FALSE(TZorFtdi::WriteRaw(port, data, 3));
        EXPECT_EQ(port.Status, PortStatus::ShortTransfer);
        int value = -94;
        EXPECT_FALSE(TZorWisp::ReadSignalStrength(port, &value, 1));  // the request fails the same way
        EXPECT_EQ(port.RepliesFailed, 0);  // nothing was awaited
    }
}

// ---- the simulated ECU's adapter ------------------------------------------------

TEST(WispSimulatedEcu, AdapterAnswersTheSignalQuery)
{
    TZorConnection connection;
    connection.SetDllName(QStringLiteral("ProtoZor.dll"));
    ASSERT_TRUE(connection.EnsureProtocolLoaded());
    TZorPortObject* port = connection.Protocol()->GetPort();
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(TZorWisp::IsWisp(*port));
    EXPECT_TRUE(TZorWisp::IsOpen(*port));

    QMutexLocker guard(&connection.Lock());
    for (int i = 0; i < 3; ++i) {
        int value = -94;
        ASSERT_TRUE(TZorWisp::ReadSignalStrength(*port, &value, 1));
        EXPECT_GT(value, -94);  // a bar is drawn
        EXPECT_LT(value, -44);  // but not a full one
    }
    EXPECT_EQ(port->RequestsSent, 3);
    EXPECT_EQ(port->RepliesFailed, 0);

    // A request the adapter does not answer itself fails as a missing reply.
    EXPECT_EQ(TZorWisp::SendRequest(*port, 0x22, 1, false, false, 0, nullptr), -1);
    EXPECT_EQ(port->RepliesFailed, 1);
    int value = -94;
    EXPECT_TRUE(TZorWisp::ReadSignalStrength(*port, &value, 1));  // and the next query works again
}
