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
#include "livedata/TextRecording.h"

namespace {
// The process's peak resident memory so far.
double PeakRssMB()
{
    // Linux gives ru_maxrss in KiB, so one division by 1024 yields MB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Made in SetUp and reset in CleanUp, so the folder is deleted while the application object still
// exists.
std::unique_ptr<QTemporaryDir> folder;
// One file is shared by several benchmarks: BM_Save writes it, and the parse, read and export
// benchmarks after it open it. They depend on the order of registration, and a filter that leaves
// out BM_Save leaves them without a file.
QString FilePath()
{
    return folder->filePath(QStringLiteral("drive.lxm"));
}

void BM_Record30Minutes(benchmark::State& state)
{
    for (auto _ : state) {
        // The recording is destroyed at the end of the pass, so its release is timed along with
        // its making.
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
        // The process peak never falls, so the growth shows only what goes beyond every earlier
        // peak. With a peak of 300 MB before and 280 MB reached here, the counter reads 0.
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
    // Made outside the loop, so only the writing of the file is timed.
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
        // The in-place parse overwrites this buffer and the document keeps pointing into it. The
        // buffer is therefore read afresh in each pass and declared before the document, so that
        // it is destroyed after it. The time includes reading the file.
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
    // The callback answers 100 for whatever name it is asked, so no data module is needed.
    for (auto _ : state)
        if (ExportSpreadsheet(FilePath(), [](const QString&) { return 100; }) != exSaved)
            state.SkipWithError("not exported");
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a recording of one channel (MiB, up to the reader's bound), and
// exporting it, with the process's peak resident memory over each.
void BM_ReadOrExportBySize(benchmark::State& state)
{
    // A file of its own, so that the shared drive.lxm stays as BM_Save left it.
    const QString path = folder->filePath(QStringLiteral("long.lxm"));
    if (WriteOneChannelRecording(path, state.range(0) * 1024 * 1024) == 0) {
        state.SkipWithError("no file");
        return;
    }
    const bool exporting = state.range(1) != 0;
    // Taken once the file is written, with the peak reset straight after, so the memory used for
    // writing is not counted as growth in the loop.
    const double before = ResidentMB();
    ResetPeakResident();
    for (auto _ : state) {
        if (exporting) {
            if (ExportSpreadsheet(path, [](const QString&) { return 1; }) != exSaved)
                state.SkipWithError("not exported");
        } else if (ReadAcquisitionFile(path).Result != arOk) {
            state.SkipWithError("not read");
        }
    }
    state.counters["fileMB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peakGrowthMB"] = PeakResidentMB() - before;
    // The input can be close to 1 GiB, so it and its spreadsheet are deleted before the next size
    // is run.
    QFile::remove(path);
    QFile::remove(SpreadsheetPath(path));
}
// {size in MiB, 0 read / 1 export}
BENCHMARK(BM_ReadOrExportBySize)->Unit(benchmark::kMillisecond)->Iterations(1)->ArgsProduct({{64, 1023}, {0, 1}});

// A text recording at its bounds: 0, 64 MiB of twenty columns of numbers;
// 1, the most lines (2 million) of one short field under a header of the
// most columns, the viewer's seventeen titles among them. The chart's and the
// viewer's readings, with the process's peak resident memory over each.
QString WriteTextRecording(int shape)
{
    const QString path = folder->filePath(QStringLiteral("text%1.txt").arg(shape));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray head = "Recording ECU bench\r\nTIME\t";
    const int columns = shape == 0 ? 20 : MaxTextRecordingColumns;
    // The first columns carry the viewer's titles and the others a C with their index. With
    // seventeen titles and twenty columns the last three are C17, C18 and C19.
    for (int c = 0; c < columns; ++c)
        head += (c < DrtSeriesCount ? DrtSeriesTitle(c).toLatin1() : "C" + QByteArray::number(c)) + '\t';
    head += "\r\n";
    f.write(head);
    QByteArray block;
    // The two lines of the head count towards the bound, hence two fewer here.
    for (int line = 0; line < MaxTextRecordingLines - 2; ++line) {
        if (shape == 0) {
            block += QByteArray::number(line * 25) + '\t';
            for (int c = 0; c < columns; ++c)
                block += QByteArray::number(100.25 + (line * 7 + c) % 900) + '\t';
            block += "\r\n";
            // The test comes after the line is added, so the total may pass this mark by one line.
            // A line is at most 151 bytes, well within the 4096 kept back, and the file stays
            // under the bound.
            if (f.size() + block.size() > MaxTextRecordingBytes - 4096)
                break;
        } else {
            block += "1\n";
        }
        // Written out in pieces of about 1 MiB, so that the whole text is never held in memory.
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    return path;
}

// Writes the text of the shape in the first argument, then times reading its lines together with
// the given parse. The lines stay alive while the parse runs, so the peak covers both at once.
template <class Reading>
void MeasureTextReading(benchmark::State& state, Reading reading)
{
    const QString path = WriteTextRecording(int(state.range(0)));
    const double before = ResidentMB();
    ResetPeakResident();
    for (auto _ : state) {
        QStringList lines;
        QString problem;
        if (!ReadTextRecordingLines(path, lines, problem)) {
            state.SkipWithError("not read");
            // SkipWithError does not leave the loop body by itself; without the break the parse
            // would still run on the failed lines.
            break;
        }
        reading(lines);
    }
    state.counters["fileMB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peakGrowthMB"] = PeakResidentMB() - before;
    QFile::remove(path);
}

void BM_TextRecordingForTheChart(benchmark::State& state)
{
    MeasureTextReading(state, [](const QStringList& lines) { benchmark::DoNotOptimize(ParseTextColumns(lines)); });
}
BENCHMARK(BM_TextRecordingForTheChart)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

void BM_TextRecordingForTheViewer(benchmark::State& state)
{
    MeasureTextReading(state, [](const QStringList& lines) { benchmark::DoNotOptimize(ParseDrtRecording(lines)); });
}
BENCHMARK(BM_TextRecordingForTheViewer)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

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
    // SetUp runs once the application object exists and CleanUp after the last benchmark.
    return RunBenchmarks<QCoreApplication>(argc, argv, SetUp, CleanUp);
}
