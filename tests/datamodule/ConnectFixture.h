#pragma once
// The data module as start-up builds it, with the simulated ECU's control
// export, its call log and memory, a fake clock and an active main form.
#include "../ecu/DataModuleFixture.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"
#include "quillon/SimControl.h"

#include <vector>

class ConnectFixture : public DataModuleFixture {
public:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A handle of our own keeps the simulator's settings and log across
        // the data module's unloads.
        library = LoadModule(QStringLiteral("ProtoZor.dll"));
        ASSERT_NE(library, nullptr);
        control = reinterpret_cast<SimControlFn>(ModuleSymbol(library, SIM_CONTROL_SYMBOL));
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(Sim(SimReset), 0);
        const SimEngine stepped{SimEngineAuto, 25};
        ASSERT_EQ(SimData(SimSetEngine, &stepped), 0);
        form.Activate();
    }

    void TearDown() override
    {
        DataModuleFixture::TearDown();
        if (library)
            FreeModule(library);
    }

    int Sim(int command, intptr_t a = 0, intptr_t b = 0, void* data = nullptr) { return control(command, a, b, data); }
    int SimData(int command, const void* data) { return control(command, 0, 0, const_cast<void*>(data)); }
    void Preset(int code, int index, int value)
    {
        const SimValue v{code, index, value};
        ASSERT_EQ(SimData(SimPresetValue, &v), 0);
    }
    int Peek(int code, int index = 0)
    {
        SimValue v{code, index, 0};
        EXPECT_EQ(SimData(SimPeekValue, &v), 0);
        return v.Value;
    }
    void Fail(SimOp op, int status, int nth = 1, int count = 1)
    {
        const SimFault f{op, nth, count, status, 0};
        ASSERT_EQ(SimData(SimInjectFault, &f), 0);
    }
    void SetProfile(int family, int sub, bool bootMode = false)
    {
        ASSERT_EQ(Sim(SimSelectUnit, family, sub), 0);
        SimProfile p{};
        ASSERT_EQ(SimData(SimGetProfile, &p), 0);
        p.BootMode = bootMode ? 1 : 0;
        ASSERT_EQ(SimData(SimSetProfile, &p), 0);
    }
    std::vector<SimCallRecord> Log(SimOp op = SimOpAll, int descriptor = -1)
    {
        std::vector<SimCallRecord> all(size_t(Sim(SimLogCount)));
        all.resize(size_t(Sim(SimLogRead, 0, intptr_t(all.size()), all.data())));
        std::vector<SimCallRecord> out;
        for (const SimCallRecord& r : all)
            if ((op == SimOpAll || r.Op == op) && (descriptor < 0 || int(r.Descriptor) == descriptor))
                out.push_back(r);
        return out;
    }
    void ClearLog() { Sim(SimLogClear); }

    // The Connect command's call.
    int ConnectAsCommand(TSerialDataModule& dm) { return dm.Connect(-1, 7, &form, 1); }

    std::vector<int> Statuses() const
    {
        std::vector<int> out;
        for (const auto& m : form.Of(WM_DATAMODULE_STATUS))
            out.push_back(int(m.L));
        return out;
    }

    TFakeClock clock;
    TRecordingWindow form;
    HMODULE library = nullptr;
    SimControlFn control = nullptr;
};
