// Saving and loading a whole configuration with the data module connected to
// the simulated ECU at zero latency; pauses cost nothing.
#include "../BenchEnvironment.h"
#include "../BenchMain.h"
#include "program/ProgramGlobals.h"
#include "ecu/SerialData.h"
#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "storage/DefaultLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Builds a module and identifies the simulated ECU through its protocol. Returns null when
// identification fails or the module does not report a connection.
std::unique_ptr<TSerialDataModule> ConnectedModule()
{
    auto dm = std::make_unique<TSerialDataModule>();
    TEcuProtocol* ecu = dm->ZorConnection.Protocol();
    ecu->SetComPort(0);
    ecu->SetLinkMode(7);
    ecu->SelectModeA();
    EcuIdentity id;
    if (!ecu->Identify(&id) || !dm->IsConnected())
        return nullptr;
    // Refreshes the variables that have a key name in the file and are not packet data, once and
    // ahead of the timed loops.
    for (TZorSerialData* v : dm->Variables())
        if (!IsPacketData(v) && !v->FileKeyName.isEmpty())
            v->Refresh();
    return dm;
}

void SaveConfiguration(benchmark::State& state)
{
    // Declared before the module, so the module is destroyed first and the libraries are freed
    // after it. Connecting stays outside the timed loop.
    TBenchEnvironment environment;
    auto dm = environment.ready ? ConnectedModule() : nullptr;
    if (!dm) {
        state.SkipWithError("no data module");
        return;
    }
    // Each pass writes the same file again, in the temporary folder that goes with the
    // environment.
    const QString path = environment.home.filePath(QStringLiteral("bench.cfg"));
    for (auto _ : state)
        if (!dm->SaveConfiguration(path))
            state.SkipWithError("save failed");
}
BENCHMARK(SaveConfiguration)->Unit(benchmark::kMillisecond);

void LoadConfiguration(benchmark::State& state)
{
    TBenchEnvironment environment;
    auto dm = environment.ready ? ConnectedModule() : nullptr;
    const QString path = environment.home.filePath(QStringLiteral("bench.cfg"));
    // The file to load is saved here first, untimed, by the same module that then loads it in each
    // pass.
    if (!dm || !dm->SaveConfiguration(path)) {
        state.SkipWithError("no configuration to load");
        return;
    }
    for (auto _ : state)
        if (!dm->LoadConfiguration(path, 0))
            state.SkipWithError("load failed");
}
BENCHMARK(LoadConfiguration)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // No set-up is passed because each benchmark function makes its own environment.
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
