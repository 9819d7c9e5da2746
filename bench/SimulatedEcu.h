#pragma once
// Start-up's libraries for a benchmark of the data module: the brand and
// vehicle libraries and the injector database in the bin folder, the
// default libraries, and the simulated ECU reset with its engine model
// stepping 25 ms on every packet read.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/ModuleLoader.h"
#include "program/ProgramGlobals.h"
#include "quillon/SimControl.h"
#include "storage/DefaultLibraries.h"

// False when a library or the simulated ECU's control export is missing.
inline bool LoadSimulatedEcu(HMODULE& sim)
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
        return false;
    sim = LoadModule(QStringLiteral("ProtoZor.dll"));
    auto control = reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL));
    if (!control)
        return false;
    control(SimReset, 0, 0, nullptr);
    const SimEngine stepped{SimEngineAuto, 25};
    control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped));
    return true;
}

// Frees what LoadSimulatedEcu loaded.
inline void FreeSimulatedEcu(HMODULE sim)
{
    FreeDefaultLibraries();
    FreeBrandLibrary();
    FreeModule(sim);
}
