// The configuration-file browser filling its list from a folder of 500
// configurations written by the program's own writer: the first time (every
// header deciphered) and again with the headers cached.
#include "../BenchEnvironment.h"
#include "../BenchMain.h"
#include "datamodule/ConfigurationHeaderCache.h"
#include "ecu/ZorNumber.h"
#include "pages/OpenSaveConfiguration.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both the number of files written and the number of rows a complete list must have.
constexpr int FileCount = 500;

// The environment, the data module and the folder of files, made once.
struct TBrowserBench {
    TBrowserBench()
    {
        // Each early return leaves ready false, and the benchmarks then skip themselves.
        if (!environment.ready)
            return;
        QFile::copy(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"), BinFolder + QStringLiteral("/Vehicles.fdn"));
        module = std::make_unique<TSerialDataModule>();
        const QString folder = ConfigurationsFolder + QStringLiteral("/LPG");
        QDir().mkpath(folder);
        const QString ext = QString::fromLatin1(BrandLibraryEntryPoints._GetPersConfigExtension(module->BrandIndex));
        // Of the 500 files, 167 name a vehicle and 100 are for CNG. Both rules meet at multiples
        // of 15, so 34 files, customer000 and customer015 among them, have both.
        for (int i = 0; i < FileCount; ++i) {
            // Every third file names a vehicle, every fifth is for CNG.
            module->Number(u"VehicleParameterResourceID")->SetIntValue(i % 3 == 0 ? 3 : 0);
            module->Number(u"VehicleParameterVehicleID")->SetIntValue(i % 3 == 0 ? 101 : 0);
            module->Number(u"TipoCarburante")->SetIntValue(i % 5 == 0 ? 1 : 0);
            if (!module->SaveConfiguration(folder + QStringLiteral("/customer%1.").arg(i, 3, 10, QLatin1Char('0')) + ext))
                return;
        }
        ready = true;
    }
    // Declared before the module, so it is destroyed after it and the libraries outlive the
    // module.
    TBenchEnvironment environment;
    std::unique_ptr<TSerialDataModule> module;
    bool ready = false;
};

std::unique_ptr<TBrowserBench> bench;

// Built at the first call, when the application object exists, and then shared, so the files are
// written once. A failed attempt is kept too and not repeated.
TBrowserBench& Bench()
{
    if (!bench)
        bench = std::make_unique<TBrowserBench>();
    return *bench;
}

void ListFolderFirstTime(benchmark::State& state)
{
    if (!Bench().ready) {
        state.SkipWithError("no configurations");
        return;
    }
    for (auto _ : state) {
        // A new cache and dialog for each pass keep every listing a first one. Making them is not
        // timed, but their destruction at the end of the pass is.
        state.PauseTiming();
        auto cache = std::make_unique<TConfigurationHeaderCache>();
        TFormConfigurationDialog dialog(nullptr, 0, cache.get());
        state.ResumeTiming();
        dialog.FillFileList(false);
        if (dialog.Rows().size() != size_t(FileCount))
            state.SkipWithError("files missing from the list");
    }
}
BENCHMARK(ListFolderFirstTime)->Unit(benchmark::kMillisecond);

void ListFolderCached(benchmark::State& state)
{
    if (!Bench().ready) {
        state.SkipWithError("no configurations");
        return;
    }
    TConfigurationHeaderCache cache;
    TFormConfigurationDialog dialog(nullptr, 0, &cache);
    // This untimed listing fills the cache. The loop then refills the same dialog, and the row
    // check would also catch rows piling up, as 1000 instead of 500.
    dialog.FillFileList(false);
    for (auto _ : state) {
        dialog.FillFileList(false);
        if (dialog.Rows().size() != size_t(FileCount))
            state.SkipWithError("files missing from the list");
    }
}
BENCHMARK(ListFolderCached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Resets the shared bench while the application object still exists, not at the destruction of
    // globals after main.
    return RunBenchmarks<QApplication>(argc, argv, nullptr, [] { bench.reset(); });
}
