// Live ticks of the simulated ECU (its engine model stepping 25 ms a tick)
// in the program's main window, offscreen: the window built as start-up
// builds it and connected by its own connect command, the live-data panel
// with its OBD strip along its bottom, and, in the second case, the
// dashboard shown over it as its command shows it (then the dashboard is
// the data module's notify window and the main window hears nothing).
// Each iteration is one tick of the live poll and the repaint that follows,
// all on the GUI thread. Counters give each part's milliseconds a tick:
// decode (packets read and decoded), bound_controls (the bound labels'
// captions), status (the notify window's handling of the poll's status
// codes: the main window with its live-data panel, or the dashboard with
// its gauges) and paint (Qt's repaint of the windows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>
#include <vector>

#include "../BenchMain.h"
#include "../LiveTick.h"
#include "../SimulatedEcu.h"
#include "controls/CaptionLayer.h"
#include "controls/PageSet.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "livedata/RealTime.h"
#include "livedata/Visualizza.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "shell/Main.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {

// Stands between the data module and its notify window, timing what the
// window does with the messages.
class TTimedNotify : public MessageTarget {
public:
    MessageTarget* Window = nullptr;
    int64_t StatusNs = 0;

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        QElapsedTimer t;
        t.start();
        const LRESULT result = Window ? Window->HandleMessage(message, wParam, lParam) : 0;
        if (message == WM_DATAMODULE_STATUS)
            StatusNs += t.nsecsElapsed();
        return result;
    }
};

// The main window connected to the simulated ECU with its live poll stopped
// (the benchmark drives the ticks), the engine warm and the OBD strip open.
struct TMainWindowLive {
    TRecordingPrompt prompt;
    TFakeClock clock;
    HMODULE sim = nullptr;
    std::unique_ptr<TSerialDataModule> module;
    std::unique_ptr<TFormMain> main;
    TFormVisualizza* dashboard = nullptr;
    TTimedNotify notify;
    QString error;

    explicit TMainWindowLive(bool showDashboard)
    {
        if (!LoadSimulatedEcu(sim)) {
            error = QStringLiteral("libraries or simulated ECU missing");
            return;
        }
        // An initialised unit: the connect command reads it whole.
        auto control = reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL));
        const SimValue initialised{1, 0, 0};
        control(SimPresetValue, 0, 0, const_cast<SimValue*>(&initialised));
        module = std::make_unique<TSerialDataModule>();
        main = std::make_unique<TFormMain>(*module, false);
        main->show();
        NoteWindowActivated(main.get());
        QApplication::processEvents();
        main->BtnConnectClick(nullptr);
        if (!module->IsConnected()) {
            error = QStringLiteral("the main window did not connect");
            return;
        }
        module->SetPolling(false);
        // The configuration pages open over the live-data panel.
        main->BtnConfigClick(main->BtnConfig);
        QApplication::processEvents();
        auto* panel = qobject_cast<TFrameRealTime*>(main->RealTimeFrame);
        dashboard = qobject_cast<TFormVisualizza*>(main->Dashboard);
        if (!panel || !dashboard) {
            error = QStringLiteral("no live-data panel or dashboard");
            return;
        }
        // The last window activated is the one the data module reports to.
        NoteWindowActivated(main.get());
        notify.Window = main.get();
        module->NotifyWindow = &notify;
        // The engine warms up and the OBD strip opens.
        for (int i = 0; i < 400; ++i)
            module->TimerRefreshTimer();
        QApplication::processEvents();
        if (!panel->PanelOBD->isVisibleTo(panel))
            error = QStringLiteral("the OBD strip did not open");
        if (showDashboard) {
            dashboard->PrepareShow();
            dashboard->setWindowModality(Qt::ApplicationModal);
            dashboard->show();
            NoteWindowActivated(dashboard);
            notify.Window = dashboard;
            for (int i = 0; i < 40; ++i)
                module->TimerRefreshTimer();
            QApplication::processEvents();
        }
        notify.StatusNs = 0;
    }

    ~TMainWindowLive()
    {
        if (module)
            module->NotifyWindow = nullptr;
        if (dashboard)
            dashboard->hide();
        main.reset();
        module.reset();
        FreeSimulatedEcu(sim);
    }

    // The labels painted so far by their parents' caption layers.
    int64_t LayerPainted() const
    {
        int64_t n = 0;
        for (QWidget* window : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dashboard)})
            for (TCaptionLayer* layer : window->findChildren<TCaptionLayer*>())
                n += layer->PaintedCount();
        return n;
    }

    // The bound labels of both windows and their variables.
    std::vector<std::pair<TZorLabel*, TZorSerialData*>> BoundLabels() const
    {
        std::vector<std::pair<TZorLabel*, TZorSerialData*>> labels;
        for (QWidget* window : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dashboard)})
            for (TZorLabel* label : window->findChildren<TZorLabel*>())
                if (label->Value())
                    labels.emplace_back(label, label->Value());
        return labels;
    }
};

void RunTicks(benchmark::State& state, bool showDashboard)
{
    TMainWindowLive live(showDashboard);
    if (!live.error.isEmpty()) {
        state.SkipWithError(live.error.toUtf8().constData());
        return;
    }
    const int64_t layered = live.LayerPainted();
    TTickTimes times;
    for (auto _ : state)
        TimedTick(*live.module, times);
    const int64_t pollNs = times.PollNs;
    const int64_t paintNs = times.PaintNs;
    const int64_t ticks = state.iterations();
    const double layeredPerTick = double(live.LayerPainted() - layered) / double(ticks);
    const int64_t statusNs = std::exchange(live.notify.StatusNs, 0);

    // The same ticks with the labels unbound give the decode alone; the
    // labels' share is the rest of the poll.
    const auto labels = live.BoundLabels();
    for (const auto& [label, variable] : labels)
        label->SetValue(nullptr);
    const int64_t decodeTicks = qMax<int64_t>(100, ticks / 4);
    TTickTimes unbound;
    for (int64_t i = 0; i < decodeTicks; ++i)
        TimedTick(*live.module, unbound);
    const int64_t unboundNs = unbound.PollNs;
    for (const auto& [label, variable] : labels)
        label->SetValue(variable);

    const double ms = 1e6 * double(ticks);
    const double decode = double(unboundNs - live.notify.StatusNs) / (1e6 * double(decodeTicks));
    const double status = double(statusNs) / ms;
    state.counters["decode_ms"] = decode;
    state.counters["bound_controls_ms"] = double(pollNs - statusNs) / ms - decode;
    state.counters[showDashboard ? "dashboard_status_ms" : "panel_status_ms"] = status;
    state.counters["paint_ms"] = double(paintNs) / ms;
    state.counters["bound_labels"] = double(labels.size());
    // Labels a tick painted by their parent's caption layer.
    state.counters["layer_labels"] = layeredPerTick;
}

void BM_MainWindowLiveTick(benchmark::State& state)
{
    RunTicks(state, false);
}
BENCHMARK(BM_MainWindowLiveTick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MainWindowLiveTickWithDashboard(benchmark::State& state)
{
    RunTicks(state, true);
}
BENCHMARK(BM_MainWindowLiveTickWithDashboard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Start-up's data folders: the temporary home, the libraries and the vehicle
// database in the bin folder.
void PrepareDataFolder()
{
    InitTestEnvironment();
    FixDataFolders();
    const QString vehicles = QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn");
    const QString target = BinFolder + QLatin1Char('/') + QFileInfo(vehicles).fileName();
    QFile::remove(target);
    QFile::copy(vehicles, target);
}
}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, PrepareDataFolder, DoneTestEnvironment);
}
