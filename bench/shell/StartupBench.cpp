// The program's start up to its main window on the screen, the splash's
// fade left out: the libraries and the injector database, the data module,
// the main window built and shown. Each iteration starts from nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "../BenchMain.h"
#include "datamodule/iodata.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "support/TestEnvironment.h"

void InitTestEnvironment();
void DoneTestEnvironment();

namespace {
void PrepareDataFolder()
{
    InitTestEnvironment();
    FixDataFolders();
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& file : {bin + QStringLiteral("/libQuillonBrand.so"), bin + QStringLiteral("/libVehset.so"),
                                QStringLiteral(QUILLON_DATA_FOLDER "/Injectors.fdn"),
                                QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn")}) {
        const QString target = BinFolder + QLatin1Char('/') + QFileInfo(file).fileName();
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    TRecordingPrompt prompt;
    for (auto _ : state) {
        if (!LoadProgramLibraries().isEmpty()) {
            state.SkipWithError("libraries missing");
            return;
        }
        {
            TSerialDataModule dataModule;
            TFormMain main(dataModule, false);
            main.show();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(main.isVisible());
            state.PauseTiming();
        }
        FreeProgramLibraries();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, PrepareDataFolder, DoneTestEnvironment);
}
