#pragma once
// What the data module needs before it is built, as start-up leaves it: the
// data folders, the brand library, the vehicle library and the injector
// database in the bin folder, the default-configuration libraries.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/ModuleLoader.h"
#include "program/ProgramGlobals.h"
#include "storage/DefaultLibraries.h"

// False when a library could not be loaded.
inline bool LoadStartupLibraries()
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
    return LoadBrandLibrary() && LoadDefaultLibraries();
}
