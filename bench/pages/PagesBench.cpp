// Building the whole configuration page set (with its texts, skin and family
// layout) and switching between its pages, on a data module connected to
// the simulated ECU.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <memory>

#include "../BenchMain.h"
#include "../SimulatedDataModule.h"
#include "datamodule/iodata.h"
#include "pages/ConfigA.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "quillon/SimControl.h"
#include "storage/DefaultLibraries.h"
#include "support/TestEnvironment.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {

class TSilentWindow : public MessageTarget {
public:
    LRESULT HandleMessage(unsigned, WPARAM, LPARAM) override { return 0; }
};

struct TConnectedModule {
    TSilentWindow form;
    TSimulatedDataModule unit{&form};
    std::unique_ptr<TSerialDataModule>& module = unit.module;
    bool ok = unit.ok;
};

// The page set as the main window builds it.
std::unique_ptr<TFrameConfigA> BuildFrame(TSerialDataModule& dm)
{
    auto frame = std::make_unique<TFrameConfigA>(nullptr);
    frame->resize(880, 484);
    frame->ApplyMainWindowAdjustments();
    frame->ApplyZoom();
    frame->ApplyTexts();
    dm.NotifyAllVariables();
    frame->SetEcuFamily(dm.FamilyCode);
    return frame;
}

void BM_BuildConfigPageSet(benchmark::State& state)
{
    TConnectedModule m;
    if (!m.ok) {
        state.SkipWithError("no connected data module");
        return;
    }
    for (auto _ : state) {
        auto frame = BuildFrame(*m.module);
        frame->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_BuildConfigPageSet)->Unit(benchmark::kMillisecond);

void BM_SwitchConfigPage(benchmark::State& state)
{
    TConnectedModule m;
    if (!m.ok) {
        state.SkipWithError("no connected data module");
        return;
    }
    auto frame = BuildFrame(*m.module);
    frame->show();
    QApplication::processEvents();
    QWidget* pages[] = {frame->TabParametriVeicolo, frame->TabCambio, frame->TabLivello, frame->TabStrategieIniezione,
                        frame->TabTemperatura, frame->TabCorrezioni};
    size_t next = 0;
    for (auto _ : state) {
        frame->PageConfig->setCurrentWidget(pages[next]);
        // The page is drawn before the switch counts as done.
        frame->repaint();
        next = (next + 1) % std::size(pages);
    }
}
BENCHMARK(BM_SwitchConfigPage)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, InitTestEnvironment, DoneTestEnvironment);
}
