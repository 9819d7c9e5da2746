/*
 * Builds the surroundings of a data module in two temporary folders and takes them down again. The
 * environment variables are set before FixDataFolders runs, the files are put in place next, and
 * the libraries are loaded last. The result is kept in ready, which callers test before they build
 * a module. The variables and the pause hook belong to the whole process, so two instances alive
 * at once would disturb each other.
 */
#pragma once
// The data folders, libraries and settings of a data module for a benchmark:
// a Documents folder and a program folder of their own; pauses cost nothing.
#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "storage/DefaultLibraries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// As start-up has them.
class TBenchEnvironment {
public:
    TBenchEnvironment()
    {
        setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
        setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + QStringLiteral("/Documents")).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")).constData(), 1);
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        FixDataFolders();
        const QString libraries = QStringLiteral(QUILLON_LIBRARY_FOLDER);
        for (const char* file : {"libQuillonBrand.so", "libVehset.so"})
            QFile::copy(libraries + u'/' + QLatin1StringView(file), BinFolder + u'/' + QLatin1StringView(file));
        QFile::copy(QStringLiteral(QUILLON_DATA_FOLDER "/Injectors.fdn"), BinFolder + QStringLiteral("/Injectors.fdn"));
        for (const char* name : {"ProtoZor", "Languages", "Baseset"})
            QFile::link(libraries + QStringLiteral("/lib%1.so").arg(QLatin1StringView(name)),
                        program.filePath(QStringLiteral("lib%1.so").arg(QLatin1StringView(name))));
        SetProgramFolder(program.path());
        SetPauseHook([](int) {});
        // When the brand library fails, the default libraries are not tried.
        ready = LoadBrandLibrary() && LoadDefaultLibraries();
    }
    // The body runs before the members are destroyed, so the libraries are released while their
    // folders still exist.
    ~TBenchEnvironment()
    {
        FreeDefaultLibraries();
        FreeBrandLibrary();
        SetPauseHook({});
    }
    bool ready = false;
    QTemporaryDir home;
    QTemporaryDir program;
    TRecordingPrompt prompt;
};

