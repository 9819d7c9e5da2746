// The live poll, the OBD watch and the commit against the simulated ECU, on
// the fake clock.
#include "ConnectFixture.h"

namespace {

// Adds a view of the simulator's call log to the connected module and ECU that the base fixture
// provides.
class PollFixture : public ConnectFixture {
protected:
    // Descriptors come back in call order with repeats kept, so one comparison checks which
    // packets were read and in what sequence. The log runs on until ClearLog, so reads from
    // earlier ticks are included.
    std::vector<int> PacketsRead()
    {
        std::vector<int> out;
        for (const SimCallRecord& r : Log(SimOpReadPacket))
            out.push_back(int(r.Descriptor));
        return out;
    }
};

// Scope double whose running state the test sets by hand. It counts the samples the poll pushes,
// so a window that is set but idle can be told from one that is charting.
class TTestScope : public TScopeWindow {
public:
    bool Runs = false;
    int Samples = 0;
    bool Running() const override { return Runs; }
    void AddLiveSample() override { ++Samples; }
};

// The three descriptors differ only in their two top bits: without 0x80 no OBD packet is read,
// 0x80 alone selects 0x808, and 0x80 with 0x40 selects 0x809. The OBD packet comes between 0x801
// and 0x803, and 0x803 adds no entry to the statuses.
TEST_F(PollFixture, PacketChoiceFollowsTheObdDescriptor)
{
    struct Case {
        int descriptor;
        std::vector<int> packets;
        std::vector<int> statuses;
    } cases[] = {
        {0x04, {0x801, 0x803}, {dsLivePacket, dsObdOff}},
        {0x84, {0x801, 0x808, 0x803}, {dsLivePacket, dsObdPacket8}},
        {0xC4, {0x801, 0x809, 0x803}, {dsLivePacket, dsObdPacket9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        Preset(122, 0, c.descriptor);
        TSerialDataModule& dm = Connected(true);
        dm.TimerRefreshTimer();
        dm.TimerRefreshTimer();
        // Two ticks must give the same sequence twice over, so the choice may not change once the
        // descriptor is held.
        std::vector<int> twice = c.packets;
        twice.insert(twice.end(), c.packets.begin(), c.packets.end());
        EXPECT_EQ(PacketsRead(), twice);
        std::vector<int> statuses = c.statuses;
        statuses.insert(statuses.end(), c.statuses.begin(), c.statuses.end());
        EXPECT_EQ(PollStatuses(), statuses);
        EXPECT_TRUE(dm.TimerRefresh.isActive());
        // The module is released at the end of each case, so the next one connects anew and takes
        // its own preset descriptor.
        module.reset();
    }
}

TEST_F(PollFixture, ObdDescriptorIsReadOnceATickOnlyWhileItHoldsNoValue)
{
    Preset(122, 0, 0x84);
    TSerialDataModule& dm = Connected(true);
    // Counts only reads of descriptor 122. The comparison uses the low byte because the logged
    // number may carry more above it.
    const auto descriptorReads = [&] {
        int n = 0;
        for (const SimCallRecord& r : Log(SimOpReadValue))
            n += int(r.Descriptor & 0xFF) == 122;
        return n;
    };
    // Unreadable: asked for again on every tick, once.
    Fail(SimOpReadValue, SimStatusFault, 1, 3);
    // This failing refresh takes away the held state, which is what makes the following ticks ask
    // again. It runs before ClearLog, so it is not one of the two reads counted below.
    dm.FindVariable(u"OBDDescriptor")->Refresh();
    ClearLog();
    form.Messages.clear();
    dm.TimerRefreshTimer();
    dm.TimerRefreshTimer();
    EXPECT_EQ(descriptorReads(), 2);
    // The value held before the failed reads still chooses the packet.
    EXPECT_EQ(PollStatuses(), (std::vector<int>{dsLivePacket, dsObdPacket8, dsLivePacket, dsObdPacket8}));

    // Read once, then held.
    ClearLog();
    form.Messages.clear();
    dm.TimerRefreshTimer();
    dm.TimerRefreshTimer();
    // The first of these ticks reads successfully and the second finds the value held, hence one
    // read for two ticks.
    EXPECT_EQ(descriptorReads(), 1);
    EXPECT_EQ(PollStatuses(), (std::vector<int>{dsLivePacket, dsObdPacket8, dsLivePacket, dsObdPacket8}));
}

// One value is checked from each packet of a tick. No descriptor is preset, so the test relies on
// the simulator's own one selecting packet 8.
TEST_F(PollFixture, TickDecodesTheLiveValues)
{
    TSerialDataModule& dm = Connected(true);
    dm.TimerRefreshTimer();
    EXPECT_GT(dm.Packet(u"Giri")->GetValue(), 500);
    EXPECT_EQ(dm.Packet(u"Packet8_OBDErrorNum")->RawValue(), 2);  // the simulator's stored codes
    EXPECT_GT(dm.Packet(u"Packet3_TinjBenz")->RawValue(), 0);
}

// Twelve bytes cover offsets 0 to 11. The three values are picked around that edge: the first
// arrives whole, the second loses its last byte and the third is missing altogether.
TEST_F(PollFixture, AShortPacketDecodesOnlyTheBytesThatArrived)
{
    TSerialDataModule& dm = Connected(true);
    dm.TimerRefreshTimer();
    TZorPacketData* rpm = dm.Packet(u"Giri");          // bytes 0 and 1
    TZorPacketData* pressDiff = dm.Packet(u"PressDiff");  // bytes 11 and 12
    TZorPacketData* manifold = dm.Packet(u"PressColl");  // bytes 13 and 14
    // The short packet is all zeros, so these values must start above 0; otherwise a decoded zero
    // and a kept value would look the same.
    ASSERT_GT(rpm->RawValue(), 0);
    ASSERT_GT(manifold->RawValue(), 0);
    EXPECT_TRUE(rpm->Valid() && pressDiff->Valid() && manifold->Valid());
    const int manifoldBefore = manifold->RawValue();
    const int pressDiffBefore = pressDiff->RawValue();
    TRecordingControl watcher;
    // Subscribed after the full packet, so only announcements caused by the short one are counted.
    // The engine speed is left out because its change to 0 is a real one.
    manifold->AddSubscriber(&watcher);
    pressDiff->AddSubscriber(&watcher);

    // Twelve bytes, all 0: what arrived is decoded, what did not keeps its
    // value unannounced and is not taken as received.
    const SimPacketLayout shortPacket{1, 12, 0, nullptr};
    ASSERT_EQ(SimData(SimSetPacketLayout, &shortPacket), 0);
    dm.TimerRefreshTimer();
    EXPECT_EQ(rpm->RawValue(), 0);
    EXPECT_TRUE(rpm->Valid());
    EXPECT_EQ(manifold->RawValue(), manifoldBefore);
    EXPECT_EQ(pressDiff->RawValue(), pressDiffBefore);
    EXPECT_FALSE(manifold->Valid());
    EXPECT_FALSE(pressDiff->Valid());
    EXPECT_EQ(watcher.Count(WM_SERIALDATA_CHANGED), 0);
    // The watcher is a local while the module belongs to the fixture and outlives it, so both
    // subscriptions must end here.
    manifold->RemoveSubscriber(&watcher);
    pressDiff->RemoveSubscriber(&watcher);
}

// Two independent limits: the cylinder flag removes 0x803 and the family code removes the OBD
// packet. The OBD status is still sent, as dsObdOff, so the display is not left with an older
// state.
TEST_F(PollFixture, FamilyWithoutObdAndUnitWithoutCylinderPacket)
{
    TSerialDataModule& dm = Connected(true);
    dm.SupportsPerCylinderPacket = false;
    dm.FamilyCode = 0x41;  // another family knows no OBD packets
    dm.TimerRefreshTimer();
    EXPECT_EQ(PacketsRead(), std::vector<int>{0x801});
    EXPECT_EQ(PollStatuses(), (std::vector<int>{dsLivePacket, dsObdOff}));
}

// A failed read costs only that packet's status; the rest of the tick goes on and the timer stays
// active. Only a closed link ends the poll.
TEST_F(PollFixture, FailedPacketSkipsItsStatusAndClosedLinkStopsThePoll)
{
    TSerialDataModule& dm = Connected(true);
    Fail(SimOpReadPacket, SimStatusFault);  // packet 1
    dm.TimerRefreshTimer();
    EXPECT_EQ(PollStatuses(), std::vector<int>{dsObdPacket8});
    EXPECT_TRUE(dm.TimerRefresh.isActive());

    // The link is dropped on the simulator's side and Disconnect is not called, so the tick itself
    // has to notice it.
    ASSERT_EQ(Sim(SimDropLink), 0);
    ClearLog();
    form.Messages.clear();
    dm.TimerRefreshTimer();
    EXPECT_FALSE(dm.TimerRefresh.isActive());
    EXPECT_TRUE(PacketsRead().empty());
    EXPECT_TRUE(PollStatuses().empty());
}

TEST_F(PollFixture, RecordingIsTimedMonotonicallyAndStopsAtThirtyMinutes)
{
    TSerialDataModule& dm = Connected(true);
    std::vector<int> samples;
    dm.OnRecordSample = [&](int ms) { samples.push_back(ms); };
    int stops = 0;
    dm.ActionStopAcquisizione.Enabled = true;
    // The counter takes the place of the action's handler and leaves Recording set, which is why
    // the last part of the test can still get a sample.
    dm.ActionStopAcquisizione.OnExecute = [&] { ++stops; };
    TTestScope scope;
    dm.ScopeWindow = &scope;

    // Not recording: no sample, no chart.
    dm.TimerRefreshTimer();
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(scope.Samples, 0);

    dm.Recording = true;
    dm.AcquisitionStartMs = clock.Now;
    // Elapsed time is clock.Now minus AcquisitionStartMs. One millisecond below the limit is the
    // last moment that still gives a sample; the next step lands exactly on the limit and stops
    // instead.
    clock.Now += MaxRecordingMs - 1;
    dm.TimerRefreshTimer();
    EXPECT_EQ(samples, std::vector<int>{MaxRecordingMs - 1});
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(scope.Samples, 0);  // set but not running

    scope.Runs = true;
    clock.Now += 1;
    dm.TimerRefreshTimer();
    EXPECT_EQ(samples.size(), 1u);  // no sample on the tick that stops it
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(scope.Samples, 1);
    // The time of day plays no part: a start "after midnight" is a monotonic count.
    dm.AcquisitionStartTime = QDateTime::currentDateTime().addSecs(-3600 * 23);
    // The two starts now disagree, 23 hours by the calendar and 5000 ms by the counter, so the
    // sample value shows which one is used.
    dm.AcquisitionStartMs = clock.Now - 5000;
    dm.TimerRefreshTimer();
    EXPECT_EQ(samples.back(), 5000);
}

TEST_F(PollFixture, ObdWatchReportsChangesOfTheErasedCount)
{
    TSerialDataModule& dm = Connected(true);
    dm.TimerOBDTimer();
    EXPECT_TRUE(Log(SimOpReadValue).empty());  // OBD page not shown
    EXPECT_TRUE(dm.TimerOBD.isActive());

    dm.ObdPageActive = true;
    // Both ticks read the same count, so only the first one reports; W carries the count and L the
    // status code.
    dm.TimerOBDTimer();
    dm.TimerOBDTimer();
    const auto statuses = form.Of(WM_DATAMODULE_STATUS);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].L, dsObdDeletedErrors);
    EXPECT_EQ(statuses[0].W, 2u);

    // With the link gone the last count is compared again: nothing new.
    dm.Disconnect(true);
    form.Messages.clear();
    dm.TimerOBDTimer();
    EXPECT_TRUE(Statuses({dsObdDeletedErrors}).empty());
    EXPECT_TRUE(dm.TimerOBD.isActive());
}

// Covers the four outcomes of a commit: accepted, refused, held back by a bulk transfer, and link
// closed. clock.Paused is zeroed before each measured commit so that earlier pauses do not add in.
TEST_F(PollFixture, CommitSendsCommandEighteenOnceAndSettles)
{
    TSerialDataModule& dm = Connected(true);
    clock.Paused = 0;
    EXPECT_TRUE(dm.CommitToEcu());
    const auto commands = Log(SimOpSendCommand);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].Descriptor, 18u);
    EXPECT_EQ(commands[0].Value, 0);  // no data bytes sent
    EXPECT_EQ(clock.Paused, 2000);

    // A refused command: text 35, no pause.
    Fail(SimOpSendCommand, SimStatusFault);
    clock.Paused = 0;
    EXPECT_FALSE(dm.CommitToEcu());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, dm.MessageTexts[4]);
    // Only the icon bit is compared; the button flags are left open.
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(clock.Paused, 0);

    // Resync: the commit and WaitReady; nothing during a bulk transfer.
    ClearLog();
    dm.CommitAndResync();
    EXPECT_EQ(Log(SimOpSendCommand).size(), 1u);
    EXPECT_EQ(Log(SimOpWaitReady).size(), 1u);
    ClearLog();
    dm.BulkTransfer = true;
    dm.CommitAndResync();
    // Log without an argument covers every operation, so neither the command nor the wait may
    // reach the unit.
    EXPECT_TRUE(Log().empty());
    // Cleared so that the silence checked after the disconnect comes from the closed link and not
    // from this flag.
    dm.BulkTransfer = false;

    // Link closed: nothing sent, still the pause, true.
    dm.Disconnect(true);
    ClearLog();
    clock.Paused = 0;
    // True here does not mean that the command was sent; a caller that needs to know must check
    // the link itself.
    EXPECT_TRUE(dm.CommitToEcu());
    EXPECT_TRUE(Log(SimOpSendCommand).empty());
    EXPECT_EQ(clock.Paused, 2000);
    dm.CommitAndResync();
    EXPECT_TRUE(Log().empty());
}

}

TEST_F(PollFixture, BulkTransfersAndDownloadsKeepTheWatchAndThePollOffTheUnit)
{
    TSerialDataModule& dm = Connected(true);
    // Without the page active the watch would read nothing anyway, and the checks in the loop
    // would prove nothing.
    dm.ObdPageActive = true;
    // Each flag is set alone through a member pointer, so either one must be enough to hold back
    // both timers' reads.
    for (bool TSerialDataModule::*flag : {&TSerialDataModule::BulkTransfer, &TSerialDataModule::FileOperationActive}) {
        dm.*flag = true;
        ClearLog();
        dm.TimerOBDTimer();
        dm.TimerRefreshTimer();
        EXPECT_TRUE(Log(SimOpReadValue).empty());
        EXPECT_TRUE(Log(SimOpReadPacket).empty());
        // The watch skips its work but keeps its timer, so it resumes without being started again.
        EXPECT_TRUE(dm.TimerOBD.isActive());
        dm.*flag = false;
    }
    // Afterwards both talk to the unit again.
    ClearLog();
    dm.TimerOBDTimer();
    dm.TimerRefreshTimer();
    EXPECT_FALSE(Log(SimOpReadValue).empty());
    EXPECT_FALSE(Log(SimOpReadPacket).empty());
}
