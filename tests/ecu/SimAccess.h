#pragma once
// The control export of the simulated ECU: profile, faults, memory and the
// call log. Load() takes a handle of its own on the library, which keeps its
// log and settings alive across a connection's unload.
#include "platform/ModuleLoader.h"

#include "quillon/EcuProtocol.h"
#include "quillon/SimControl.h"

#include <gtest/gtest.h>

#include <vector>

// The calls the simulated ECU logged: those of one kind (all kinds), of one
// descriptor or command (any).
inline std::vector<SimCallRecord> SimCallLog(SimControlFn control, SimOp op = SimOpAll, int descriptor = -1)
{
    std::vector<SimCallRecord> all(size_t(control(SimLogCount, 0, 0, nullptr)));
    all.resize(size_t(control(SimLogRead, 0, intptr_t(all.size()), all.data())));
    std::vector<SimCallRecord> out;
    for (const SimCallRecord& r : all)
        if ((op == SimOpAll || r.Op == op) && (descriptor < 0 || int(r.Descriptor) == descriptor))
            out.push_back(r);
    return out;
}

class TSimAccess {
public:
    // Loads "ProtoZor.dll" and resets the simulation.
    void Load()
    {
        library = LoadModule(QStringLiteral("ProtoZor.dll"));
        ASSERT_NE(library, nullptr) << LastModuleError().toStdString();
        control = reinterpret_cast<SimControlFn>(ModuleSymbol(library, SIM_CONTROL_SYMBOL));
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(Sim(SimReset), 0);
    }
    // Load(), with the engine model stepping 25 ms on every packet read.
    void LoadStepped()
    {
        Load();
        if (::testing::Test::HasFatalFailure())
            return;
        const SimEngine stepped{SimEngineAuto, 25};
        ASSERT_EQ(SimData(SimSetEngine, &stepped), 0);
    }
    void Free()
    {
        FreeModule(library);
        library = nullptr;
        control = nullptr;
    }

    int Sim(int command, intptr_t a = 0, intptr_t b = 0, void* data = nullptr) { return control(command, a, b, data); }
    int SimData(int command, const void* data) { return control(command, 0, 0, const_cast<void*>(data)); }

    std::vector<SimCallRecord> Log(SimOp op = SimOpAll, int descriptor = -1) { return SimCallLog(control, op, descriptor); }
    void ClearLog() { Sim(SimLogClear); }
    // The write calls of the log.
    std::vector<SimCallRecord> Writes()
    {
        std::vector<SimCallRecord> out;
        for (const SimCallRecord& r : Log())
            if (r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress)
                out.push_back(r);
        return out;
    }

    int Peek(int code, int index = 0)
    {
        SimValue v{code, index, 0};
        EXPECT_EQ(SimData(SimPeekValue, &v), 0);
        return v.Value;
    }

    void Preset(int code, int index, int value)
    {
        const SimValue v{code, index, value};
        ASSERT_EQ(SimData(SimPresetValue, &v), 0);
    }

    void Fail(SimOp op, int status, int nth = 1, int count = 1)
    {
        const SimFault f{op, nth, count, status, 0};
        ASSERT_EQ(SimData(SimInjectFault, &f), 0);
    }

    void SetGeneration(int generation)
    {
        SimProfile p{};
        ASSERT_EQ(SimData(SimGetProfile, &p), 0);
        p.Generation = generation;
        ASSERT_EQ(SimData(SimSetProfile, &p), 0);
    }

    // The program's connect sequence up to the identification.
    static bool Connect(TEcuProtocol* p, EcuIdentity& id)
    {
        p->SetComPort(0);
        p->SetLinkMode(7);
        p->SetLinkOption(7);
        p->SelectModeA();
        p->SetTimeout(1000);
        return p->Identify(&id);
    }

    HMODULE library = nullptr;
    SimControlFn control = nullptr;
};
