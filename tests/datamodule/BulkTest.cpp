// The read-all and the write-all against the simulated ECU.
#include "ConnectFixture.h"

namespace {

class BulkFixture : public ConnectFixture {
protected:
    // The progress messages: a start of the kind, running percentages, an end.
    void ExpectProgress(int kind, size_t components)
    {
        const auto progress = form.Of(WM_DATAMODULE_PROGRESS);
        ASSERT_GE(progress.size(), 2u);
        EXPECT_EQ(progress.front().L, ppStart);
        EXPECT_EQ(int(progress.front().W), kind);
        EXPECT_EQ(progress.back().L, ppEnd);
        EXPECT_EQ(int(progress.back().W), 0);
        // At most one running message per component, plus the start and the end; fewer are
        // allowed.
        EXPECT_LE(progress.size(), components + 2);
        int last = 0;
        // Leaves out the first and last message. Percentages may repeat but not fall, and stay
        // below 100: 0, 40, 40, 99 passes, 40, 30 does not.
        for (size_t i = 1; i + 1 < progress.size(); ++i) {
            EXPECT_EQ(progress[i].L, ppRunning);
            EXPECT_GE(int(progress[i].W), last);
            EXPECT_LT(int(progress[i].W), 100);
            last = int(progress[i].W);
        }
    }
};

constexpr int ChangeoverTempCode = 163;
constexpr int InjectorCode = 170;

TEST_F(BulkFixture, ReadAllWithAnAbsentVariableSucceedsAndWritesNothing)
{
    // Done before connecting, so the variable is already absent and the presets are in place for
    // whatever the module reads.
    ASSERT_EQ(Sim(SimSetMissing, ChangeoverTempCode, 1), 0);
    Preset(InjectorCode, 2, 100);  // DurataRicircolo
    Preset(InjectorCode, 3, 0);    // DemagMode off: the long scale
    TSerialDataModule& dm = Connected();
    EXPECT_TRUE(dm.ReadAllFromEcu());
    ExpectProgress(pkReadAll, dm.Variables().size());
    EXPECT_FALSE(dm.Number(u"TMotorePerCambio")->DataAvailable());
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_FALSE(dm.BulkTransfer);
    EXPECT_TRUE(dm.Matrix(u"MappaGas")->SingleElementAccess);
    EXPECT_TRUE(Writes().empty());

    // The unit's recirculation time, taken in the scale DemagMode chose.
    TZorNumber* recirculation = dm.Number(u"DurataRicircolo");
    // With DemagMode at 0 the full scale is 10000 for a raw 255, so raw 100 reads as about
    // 3921.57. The raw value and the unit's memory both stay at 100: only the scale changes.
    EXPECT_DOUBLE_EQ(recirculation->CoeffA, 10000);
    EXPECT_DOUBLE_EQ(recirculation->ValueMax(), 10000);
    EXPECT_EQ(recirculation->RawValue(), 100);
    EXPECT_EQ(Peek(InjectorCode, 2), 100);
    EXPECT_NEAR(recirculation->GetValue(), 100 * 10000.0 / 255, 0.01);
}

TEST_F(BulkFixture, ReadAllStopsAtAFailedTransferAndStillEnds)
{
    TSerialDataModule& dm = Connected();
    // Armed after connecting, so that the failure hits the read-all and not the connection.
    Fail(SimOpReadValue, SimStatusFault, 3);
    EXPECT_FALSE(dm.ReadAllFromEcu());
    const auto progress = form.Of(WM_DATAMODULE_PROGRESS);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().L, ppEnd);
    // Fewer messages than half the variables show that the transfer was broken off early.
    EXPECT_LT(progress.size(), dm.Variables().size() / 2);
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_FALSE(dm.BulkTransfer);
    EXPECT_TRUE(Writes().empty());

    // Without a link the bulk transfers report failure, not success.
    dm.Disconnect(true);
    EXPECT_FALSE(dm.ReadAllFromEcu());
    EXPECT_FALSE(dm.WriteAllToEcu());
}

TEST_F(BulkFixture, CommitDuringTheReadAllDoesNothing)
{
    TSerialDataModule& dm = Connected();
    int commits = 0;
    dm.Number(u"NumeroCilindri")->OnGetData = [&](TZorSerialData*) {
        ++commits;
        dm.CommitAndResync();
    };
    EXPECT_TRUE(dm.ReadAllFromEcu());
    // Without this check the empty command log would also pass if the handler never ran.
    EXPECT_GE(commits, 1);
    EXPECT_TRUE(Log(SimOpSendCommand).empty());
}

TEST_F(BulkFixture, WriteAllSendsTheHeldValuesAndTheSavedCylinders)
{
    TSerialDataModule& dm = Connected();
    ASSERT_TRUE(dm.ReadAllFromEcu());
    ASSERT_EQ(Sim(SimSetMissing, ChangeoverTempCode, 1), 0);
    dm.SavedCylinderCount = 1;  // 4 cylinders
    // Resets the ECU's memory after the module has taken its values, so that the write-all has
    // something to restore. The 3 planted next must then be replaced by 4, the count chosen
    // through SavedCylinderCount.
    ASSERT_EQ(Sim(SimResetMemory), 0);
    Preset(4, 0, 3);
    ClearLog();
    // The read-all left its own progress messages, and ExpectProgress would take its start as the
    // first one.
    form.Messages.clear();
    EXPECT_TRUE(dm.WriteAllToEcu());
    ExpectProgress(pkWriteAll, dm.Variables().size());
    EXPECT_FALSE(Writes().empty());
    EXPECT_EQ(Peek(4), 4);
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_FALSE(dm.BulkTransfer);
    // No read-only variable is written.
    for (const SimCallRecord& w : Writes())
        EXPECT_NE(int(w.Descriptor & 0xFF), 161);
}

}
