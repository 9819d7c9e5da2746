#pragma once
// The data module as start-up builds it, connected to the simulated ECU
// after a read-all, with the live poll off: the benchmarks' common unit.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "quillon/SimControl.h"
#include "storage/DefaultLibraries.h"

struct TSimulatedDataModule {
    TRecordingPrompt prompt;
    TFakeClock clock;  // the commit's and the variables' pauses cost nothing
    std::unique_ptr<TSerialDataModule> module;
    HMODULE sim = nullptr;
    SimControlFn control = nullptr;
    bool ok = false;

    // form: the window the data module reports to.
    explicit TSimulatedDataModule(MessageTarget* form)
    {
        FixDataFolders();
        const QString bin = QCoreApplication::applicationDirPath();
        for (const QString& file : {bin + QStringLiteral("/libQuillonBrand.so"), bin + QStringLiteral("/libVehset.so"),
                                    QStringLiteral(QUILLON_DATA_FOLDER "/Injectors.fdn")}) {
            const QString target = BinFolder + QLatin1Char('/') + QFileInfo(file).fileName();
            QFile::remove(target);
            QFile::copy(file, target);
        }
        SetProgramFolder(bin);
        if (!LoadBrandLibrary() || !LoadDefaultLibraries())
            return;
        sim = LoadModule(QStringLiteral("ProtoZor.dll"));
        control = reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL));
        if (!control)
            return;
        control(SimReset, 0, 0, nullptr);
        const SimEngine stepped{SimEngineAuto, 25};
        control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped));
        NoteWindowActivated(form);
        module = std::make_unique<TSerialDataModule>();
        ok = module->Connect(-1, 7, form, 1) == crConnected && module->ReadAllFromEcu();
        module->SetPolling(false);
    }

    ~TSimulatedDataModule()
    {
        module.reset();
        FreeDefaultLibraries();
        FreeBrandLibrary();
        FreeModule(sim);
    }
    TSimulatedDataModule(const TSimulatedDataModule&) = delete;
    TSimulatedDataModule& operator=(const TSimulatedDataModule&) = delete;
};
