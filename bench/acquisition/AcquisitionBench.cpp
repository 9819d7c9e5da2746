// Thirty minutes of recording (72,000 samples of the 95 channels): the
// in-memory model, the save, the read (beside pugixml's own parse of the
// same file) and the spreadsheet export.
#include "BenchMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <sys/resource.h>
#include <memory>

#include <pugixml.hpp>

#include "AcquisitionBenchData.h"
#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"
#include "livedata/SpreadsheetExport.h"

namespace {
// The process's peak resident memory so far.
double PeakRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<QTemporaryDir> folder;
QString FilePath()
{
    return folder->filePath(QStringLiteral("drive.lxm"));
}

void BM_Record30Minutes(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = RecordThirtyMinutes();
        state.counters["MB"] = double(r->MemoryBytes()) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Record30Minutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every channel changing at every sample: the memory stays in budget.
void BM_Record30MinutesWorstCase(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = PeakRssMB();
        auto r = RecordThirtyMinutes(true);
        state.counters["MB"] = double(r->MemoryBytes()) / (1024.0 * 1024.0);
        state.counters["processPeakGrowthMB"] = PeakRssMB() - before;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Record30MinutesWorstCase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Save(benchmark::State& state)
{
    const auto r = RecordThirtyMinutes();
    for (auto _ : state)
        if (!SaveAcquisitionFile(*r, FilePath()))
            state.SkipWithError("not saved");
    state.counters["fileMB"] = double(QFile(FilePath()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PugixmlParse(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(FilePath());
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(bytes.data(), size_t(bytes.size())))
            state.SkipWithError("not parsed");
    }
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Read(benchmark::State& state)
{
    for (auto _ : state) {
        const TAcquisitionFileData data = ReadAcquisitionFile(FilePath());
        if (data.Result != arOk)
            state.SkipWithError("not read");
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Export(benchmark::State& state)
{
    for (auto _ : state)
        if (ExportSpreadsheet(FilePath(), [](const QString&) { return 100; }) != exSaved)
            state.SkipWithError("not exported");
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);

void SetUp()
{
    folder = std::make_unique<QTemporaryDir>();
}
void CleanUp()
{
    folder.reset();
}
}

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv, SetUp, CleanUp);
}
