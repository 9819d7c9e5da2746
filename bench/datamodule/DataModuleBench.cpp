// One live-poll tick against the simulated ECU at zero latency, with every
// live value decoded and 200 subscribed controls notified; and a whole
// read-all and write-all.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

#include "../BenchMain.h"
#include "../SimulatedEcu.h"
#include "program/ProgramGlobals.h"
#include "ecu/ZorPacketData.h"
#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "quillon/SimControl.h"
#include "storage/DefaultLibraries.h"
#include "support/TestEnvironment.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {

class TCountingControl : public MessageTarget {
public:
    LRESULT HandleMessage(unsigned, WPARAM, LPARAM) override
    {
        ++Messages;
        return 0;
    }
    long Messages = 0;
};

constexpr int SubscribedControls = 200;

// The data module as start-up builds it, connected to the simulated ECU
// after a read-all, with controls subscribed to the live values.
struct TConnectedModule {
    TRecordingPrompt prompt;
    TFakeClock clock;  // the commit's and the variables' pauses cost nothing
    TCountingControl form;
    std::vector<std::unique_ptr<TCountingControl>> controls;
    std::unique_ptr<TSerialDataModule> module;
    HMODULE sim = nullptr;
    bool ok = false;

    TConnectedModule()
    {
        if (!LoadSimulatedEcu(sim))
            return;
        NoteWindowActivated(&form);
        module = std::make_unique<TSerialDataModule>();
        if (module->Connect(-1, 7, &form, 1) != crConnected || !module->ReadAllFromEcu())
            return;
        module->SetPolling(false);
        // The controls of a busy dashboard: on the live values, in turn.
        std::vector<TZorPacketData*> live;
        for (int packet : {1, 8, 3})
            for (TZorPacketData* v : module->PacketLists[size_t(PacketBufferIndex(packet))])
                live.push_back(v);
        for (int i = 0; i < SubscribedControls; ++i) {
            controls.push_back(std::make_unique<TCountingControl>());
            live[size_t(i) % live.size()]->AddSubscriber(controls.back().get());
        }
        ok = true;
    }

    ~TConnectedModule()
    {
        module.reset();
        FreeSimulatedEcu(sim);
    }
};

// Runs body once an iteration on a connected data module; a false result stops it.
template <typename TBody>
void WithConnectedModule(benchmark::State& state, TBody body)
{
    TConnectedModule m;
    if (!m.ok) {
        state.SkipWithError("no connected data module");
        return;
    }
    for (auto _ : state)
        if (!body(*m.module)) {
            state.SkipWithError("a transfer failed");
            break;
        }
    long notified = 0;
    for (const auto& c : m.controls)
        notified += c->Messages;
    state.counters["notifications/iteration"] = double(notified) / double(state.iterations());
}

void BM_LivePollTick(benchmark::State& state)
{
    WithConnectedModule(state, [](TSerialDataModule& dm) {
        dm.TimerRefreshTimer();
        return dm.TimerRefresh.isActive();
    });
}
BENCHMARK(BM_LivePollTick)->Unit(benchmark::kMicrosecond);

void BM_ReadAll(benchmark::State& state)
{
    WithConnectedModule(state, [](TSerialDataModule& dm) { return dm.ReadAllFromEcu(); });
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

void BM_WriteAll(benchmark::State& state)
{
    WithConnectedModule(state, [](TSerialDataModule& dm) { return dm.WriteAllToEcu(); });
}
BENCHMARK(BM_WriteAll)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv, InitTestEnvironment, DoneTestEnvironment);
}
