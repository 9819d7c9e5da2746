#pragma once
// Start-up's libraries for a benchmark of the data module: the brand and
// vehicle libraries and the injector database in the bin folder, the
// default libraries, and the simulated ECU reset with its engine model
// stepping 25 ms on every packet read.
#include "BenchLibraries.h"
#include "quillon/SimControl.h"

// False when a library or the simulated ECU's control export is missing.
inline bool LoadSimulatedEcu(HMODULE& sim)
{
    if (!LoadStartupLibraries())
        return false;
    sim = LoadModule(QStringLiteral("ProtoZor.dll"));
    auto control = reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL));
    if (!control)
        return false;
    control(SimReset, 0, 0, nullptr);
    const SimEngine stepped{SimEngineAuto, 25};
    control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped));
    return true;
}

// Frees what LoadSimulatedEcu loaded.
inline void FreeSimulatedEcu(HMODULE sim)
{
    FreeDefaultLibraries();
    FreeBrandLibrary();
    FreeModule(sim);
}
