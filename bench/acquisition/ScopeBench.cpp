// The chart window at minute 30: loading a thirty-minute acquisition file,
// redrawing ten traces of 72,000 points, one live tick with ten traces.
#include "BenchMain.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QLineSeries>

#include <memory>

#include "AcquisitionBenchData.h"
#include "BenchLibraries.h"
#include "datamodule/iodata.h"
#include "livedata/AcquisitionFile.h"
#include "livedata/GraficoScope.h"
#include "controls/ScopeChartView.h"
#include "controls/Zorlineseries.h"
#include "platform/Clock.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "storage/DefaultLibraries.h"
#include "support/TestEnvironment.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {
// The data module as start-up builds it (no link needed here) and a chart
// window of the design size on it.
struct TScope {
    // Declared first, so it is in place before the module is built and outlives both module and
    // window.
    TRecordingPrompt prompt;
    std::unique_ptr<TSerialDataModule> module;
    std::unique_ptr<TFormGraficoScope> window;
    explicit TScope(benchmark::State& state)
    {
        // When the libraries fail to load, module and window both stay null. The benchmarks test
        // the window before they use either.
        if (LoadStartupLibraries())
            module = std::make_unique<TSerialDataModule>();
        if (!module) {
            state.SkipWithError("no data module");
            return;
        }
        window = std::make_unique<TFormGraficoScope>(nullptr, *module);
        window->resize(968, 687);
    }
    ~TScope()
    {
        // The window holds a reference to the module, so it goes first, and the module goes before
        // the libraries it was built on are freed.
        window.reset();
        module.reset();
        FreeDefaultLibraries();
        FreeBrandLibrary();
    }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
};

std::unique_ptr<QTemporaryDir> folder;
// SetUp writes this file before any benchmark runs, so each benchmark here can be run alone.
QString FilePath()
{
    return folder->filePath(QStringLiteral("drive.lxm"));
}

// Ten traces of the live channels, each holding 72,000 points.
void AddTenTraces(TFormGraficoScope& w, TSerialDataModule& dm, int points)
{
    const char16_t* names[] = {u"Giri",    u"Lambda1", u"Lambda2",   u"TinjGas",   u"TinjBenz",
                               u"TempGas", u"TempRid", u"PressColl", u"PressDiff", u"PressioneBenzina"};
    int i = 0;
    for (const char16_t* name : names) {
        ++i;
        w.AddTrace(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QString::fromUtf16(name), "V",
                   0x00FF00u * uint32_t(i), 0, true, true, dm.FindVariable(name), 1, 2, 1, 0);
        // Relies on AddTrace putting the new trace at the end of the list.
        TZorLineSeries* t = w.Traces().back().get();
        // Leaves room for 100,000 points beyond the initial ones, so that samples added in a timed
        // loop need not make the storage grow.
        t->Reserve(size_t(points) + 100000);
        // Points are 0.025 s apart, so 72,000 of them end at 1799.975 s. The values stay between 1
        // and 11.12: a slow sine with a small ripple on top, 0, 0.07 and 0.01 for the first three
        // points.
        for (int k = 0; k < points; ++k)
            t->AddPoint(k * 0.025, std::sin(k * 0.01 + i) * 5 + 6 + (k * 7 % 13) * 0.01);
    }
}

void BM_LoadIntoChart(benchmark::State& state)
{
    TScope scope(state);
    if (!scope.window)
        return;
    TFormGraficoScope& w = *scope.window;
    for (auto _ : state) {
        // LoadAcquisitionXml takes no path; it works on the name set here.
        w.AcquisitionFileName = FilePath();
        w.LoadAcquisitionXml();
    }
    size_t points = 0;
    for (const auto& t : w.Traces())
        points += t->Points().size();
    state.counters["traces"] = double(w.Traces().size());
    state.counters["points"] = double(points);
}
BENCHMARK(BM_LoadIntoChart)->Unit(benchmark::kMillisecond)->Iterations(1);

// Loading a recording of one channel against its size (MiB, up to the
// reader's bound): the time, and the process's peak resident memory over
// the load ("peakGrowthMB": above what it held before).
void BM_LoadBySize(benchmark::State& state)
{
    const QString path = folder->filePath(QStringLiteral("long.lxm"));
    const long long samples = WriteOneChannelRecording(path, state.range(0) * 1024 * 1024);
    TScope scope(state);
    if (!scope.window || samples == 0) {
        state.SkipWithError("no window or no file");
        return;
    }
    TFormGraficoScope& w = *scope.window;
    // Measured when the window already stands and the file is written, so the growth below belongs
    // to the load alone.
    const double before = ResidentMB();
    ResetPeakResident();
    for (auto _ : state) {
        w.AcquisitionFileName = path;
        w.LoadAcquisitionXml();
    }
    state.counters["fileMB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["samples"] = double(samples);
    // A load that made no trace counts as 0 points, because front() must not be called on an empty
    // list.
    state.counters["points"] = w.Traces().empty() ? 0.0 : double(w.Traces().front()->Points().size());
    state.counters["peakMB"] = PeakResidentMB();
    state.counters["peakGrowthMB"] = PeakResidentMB() - before;
    // Read while the window still holds the loaded traces, so it shows what the chart keeps after
    // the load, as against the peak during it.
    state.counters["afterMB"] = ResidentMB();
    scope.window.reset();
    QFile::remove(path);
}
BENCHMARK(BM_LoadBySize)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(16)->Arg(64)->Arg(256)->Arg(714)->Arg(1023);

void BM_RedrawTenTraces(benchmark::State& state)
{
    TScope scope(state);
    if (!scope.window)
        return;
    TFormGraficoScope& w = *scope.window;
    AddTenTraces(w, *scope.module, 72000);
    w.SetTimeWindow(600);
    // The axis spans all 1800 s of points, so every trace is redrawn over its full length.
    w.AxisX->setRange(0, 1800);
    // Only the series are hidden; the traces keep their points and RedrawTraces still runs over
    // them.
    if (state.range(0) == 2)
        for (const auto& t : w.Traces())
            t->Series->setVisible(false);
    for (auto _ : state) {
        w.RedrawTraces();
        // grab() paints the view into a pixmap at once, so the painting falls inside the timed
        // pass without waiting for the event loop.
        if (state.range(0))
            benchmark::DoNotOptimize(w.ChartView->grab());
    }
}
// 0: the decimated points handed to the chart; 1: and the chart painted;
// 2: the chart painted with its traces hidden (what axes and legend cost).
BENCHMARK(BM_RedrawTenTraces)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);

void BM_LiveTickAtMinuteThirty(benchmark::State& state)
{
    // Declared before the scope, so the module and the window are built and destroyed with the
    // fake clock in place.
    TFakeClock clock;
    TScope scope(state);
    if (!scope.window)
        return;
    TFormGraficoScope& w = *scope.window;
    AddTenTraces(w, *scope.module, 72000);
    // Gives each series its last 30 seconds before the timing starts, so the first tick does not
    // pay for filling an empty chart.
    for (const auto& t : w.Traces())
        t->Redraw(1770, 1800, 900);
    w.AxisX->setRange(1770, 1800);
    // 1,800,000 ms are the thirty minutes already in the traces. Each pass then moves the clock on
    // by 25 ms, the spacing of the points, without any real waiting.
    clock.Now += 1800000;
    for (auto _ : state) {
        clock.Now += 25;
        w.AddLiveSample();
    }
}
BENCHMARK(BM_LiveTickAtMinuteThirty)->Unit(benchmark::kMicrosecond);

void SetUp()
{
    InitTestEnvironment();
    folder = std::make_unique<QTemporaryDir>();
    // The recording is released when SetUp returns, so only its file remains for the benchmarks.
    const auto r = RecordThirtyMinutes();
    SaveAcquisitionFile(*r, FilePath());
}
void CleanUp()
{
    // The reverse of SetUp: the folder goes before the environment.
    folder.reset();
    DoneTestEnvironment();
}
}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, SetUp, CleanUp);
}
