#pragma once
// The data module as start-up builds it, with the simulated ECU's control
// export, its call log and memory, a fake clock and an active main form.
#include "datamodule/DataModuleFixture.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"
#include "../ecu/SimAccess.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

class ConnectFixture : public DataModuleFixture, public TSimAccess {
public:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoadStepped();
        if (HasFatalFailure())
            return;
        form.Activate();
    }

    void TearDown() override
    {
        DataModuleFixture::TearDown();
        if (library)
            Free();
    }

    void SetProfile(int family, int sub, bool bootMode = false)
    {
        ASSERT_EQ(Sim(SimSelectUnit, family, sub), 0);
        SimProfile p{};
        ASSERT_EQ(SimData(SimGetProfile, &p), 0);
        p.BootMode = bootMode ? 1 : 0;
        ASSERT_EQ(SimData(SimSetProfile, &p), 0);
    }

    // The Connect command's call.
    int ConnectAsCommand(TSerialDataModule& dm) { return dm.Connect(-1, 7, &form, 1); }

    // A data module connected by the Connect command, with an empty call log
    // and no messages yet; polling also reads the OBD descriptor (as the
    // read-all after a connection does) and starts the live poll.
    TSerialDataModule& Connected(bool polling = false)
    {
        TSerialDataModule& dm = Build();
        EXPECT_EQ(ConnectAsCommand(dm), crConnected);
        if (polling) {
            dm.FindVariable(u"OBDDescriptor")->Refresh();
            dm.SetPolling(true);
        }
        ClearLog();
        form.Messages.clear();
        return dm;
    }

    // The status codes sent, or only those of the given set.
    std::vector<int> Statuses(std::initializer_list<int> only = {}) const
    {
        std::vector<int> out;
        for (const auto& m : form.Of(WM_DATAMODULE_STATUS))
            if (only.size() == 0 || std::find(only.begin(), only.end(), int(m.L)) != only.end())
                out.push_back(int(m.L));
        return out;
    }
    // The codes the live poll itself sends.
    std::vector<int> PollStatuses() const { return Statuses({dsLivePacket, dsObdPacket8, dsObdPacket9, dsObdOff}); }

    TFakeClock clock;
    TRecordingWindow form;
};
