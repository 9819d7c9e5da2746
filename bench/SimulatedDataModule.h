#pragma once
// The data module as start-up builds it, connected to the simulated ECU
// after a read-all, with the live poll off: the benchmarks' common unit.
#include <memory>

#include "SimulatedEcu.h"
#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/UserPrompt.h"

struct TSimulatedDataModule {
    TRecordingPrompt prompt;
    TFakeClock clock;  // the commit's and the variables' pauses cost nothing
    std::unique_ptr<TSerialDataModule> module;
    HMODULE sim = nullptr;
    SimControlFn control = nullptr;
    bool ok = false;

    // form: the window the data module reports to.
    explicit TSimulatedDataModule(MessageTarget* form)
    {
        if (!LoadSimulatedEcu(sim))
            return;
        control = reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL));
        NoteWindowActivated(form);
        module = std::make_unique<TSerialDataModule>();
        ok = module->Connect(-1, 7, form, 1) == crConnected && module->ReadAllFromEcu();
        module->SetPolling(false);
    }

    ~TSimulatedDataModule()
    {
        module.reset();
        FreeSimulatedEcu(sim);
    }
    TSimulatedDataModule(const TSimulatedDataModule&) = delete;
    TSimulatedDataModule& operator=(const TSimulatedDataModule&) = delete;
};
