// Live ticks of the simulated ECU on the live-data panel (with its OBD strip)
// and the dashboard, offscreen: each iteration is one 25 ms tick of the live
// poll (packets read and decoded, bound labels told, the status codes handled
// by the panel and the dashboard) and the repaint that follows. The windows
// sit in a plain window that passes the data module's status codes on, as
// the main window does. Counters give the share of each part.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>

#include <memory>

#include "../BenchMain.h"
#include "../LiveTick.h"
#include "../SimulatedEcu.h"
#include "datamodule/iodata.h"
#include "livedata/RealTime.h"
#include "livedata/Visualizza.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/UserPrompt.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {

// The window the data module reports to: the panel's codes go to the panel,
// and, while the dashboard is shown, the dashboard's to the dashboard. Time
// spent in each is added up.
class TRelayWindow : public QWidget, public MessageTarget {
public:
    TFrameRealTime* Panel = nullptr;
    TFormVisualizza* Dashboard = nullptr;
    int64_t PanelNs = 0;
    int64_t DashboardNs = 0;

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_DATAMODULE_STATUS)
            return 0;
        QElapsedTimer t;
        t.start();
        if (Panel)
            Panel->StatusChanged(int(lParam));
        PanelNs += t.nsecsElapsed();
        t.restart();
        if (Dashboard && Dashboard->isVisible())
            Dashboard->HandleMessage(message, wParam, lParam);
        DashboardNs += t.nsecsElapsed();
        return 0;
    }
};

// The data module connected to the simulated ECU after a read-all, the
// panel docked in the window and the dashboard shown.
struct TLiveViews {
    TRecordingPrompt prompt;
    TFakeClock clock;
    std::unique_ptr<TSerialDataModule> module;
    std::unique_ptr<TRelayWindow> window;
    TFrameRealTime* panel = nullptr;
    std::unique_ptr<TFormVisualizza> dashboard;
    HMODULE sim = nullptr;
    bool ok = false;

    TLiveViews(bool showPanel, bool showDashboard)
    {
        if (!LoadSimulatedEcu(sim))
            return;
        window = std::make_unique<TRelayWindow>();
        NoteWindowActivated(window.get());
        module = std::make_unique<TSerialDataModule>();
        if (module->Connect(-1, 7, window.get(), 1) != crConnected || !module->ReadAllFromEcu())
            return;
        module->SetPolling(false);
        module->NotifyWindow = window.get();

        window->resize(1016, 740);
        auto* host = new QWidget(window.get());
        host->setGeometry(0, 540, 1016, 200);
        host->setFixedHeight(200);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new TFrameRealTime(host);
        layout->addWidget(panel);
        panel->SetHostPanels(host, nullptr);
        panel->ApplySkin();
        panel->ApplyTexts();
        panel->SetEcuFamily(module->FamilyCode);
        window->Panel = panel;
        if (showPanel)
            window->show();
        dashboard = std::make_unique<TFormVisualizza>(window.get());
        dashboard->ApplySkin();
        dashboard->PrepareShow();
        window->Dashboard = dashboard.get();
        if (showDashboard)
            dashboard->show();
        // The engine warms up and the OBD strip opens.
        for (int i = 0; i < 400; ++i)
            module->TimerRefreshTimer();
        QApplication::processEvents();
        window->PanelNs = 0;
        window->DashboardNs = 0;
        ok = true;
    }

    ~TLiveViews()
    {
        if (module)
            module->NotifyWindow = nullptr;
        dashboard.reset();
        window.reset();
        module.reset();
        FreeSimulatedEcu(sim);
    }
};

void RunTicks(benchmark::State& state, bool showPanel, bool showDashboard)
{
    TLiveViews views(showPanel, showDashboard);
    if (!views.ok) {
        state.SkipWithError("no connected data module");
        return;
    }
    TTickTimes times;
    for (auto _ : state)
        TimedTick(*views.module, times);
    const int64_t pollNs = times.PollNs;
    const int64_t paintNs = times.PaintNs;
    const double n = double(state.iterations()) * 1e6;
    // Decoding and the bound labels' captions: the poll without the two
    // status handlers.
    state.counters["decode_ms"] = double(pollNs - views.window->PanelNs - views.window->DashboardNs) / n;
    state.counters["panel_status_ms"] = double(views.window->PanelNs) / n;
    state.counters["dashboard_status_ms"] = double(views.window->DashboardNs) / n;
    state.counters["paint_ms"] = double(paintNs) / n;
}

void BM_LiveTickPanelAndDashboard(benchmark::State& state)
{
    RunTicks(state, true, true);
}
BENCHMARK(BM_LiveTickPanelAndDashboard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_LiveTickPanelOnly(benchmark::State& state)
{
    RunTicks(state, true, false);
}
BENCHMARK(BM_LiveTickPanelOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_LiveTickDashboardOnly(benchmark::State& state)
{
    RunTicks(state, false, true);
}
BENCHMARK(BM_LiveTickDashboardOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, InitTestEnvironment, DoneTestEnvironment);
}
