#pragma once
// The data module as start-up builds it, for the fuzzers: the libraries of the
// build beside the fuzzer (the program folder, also taken as the bin folder),
// settings in a temporary home, the pause replaced so that nothing waits.
#include "datamodule/iodata.h"
#include "platform/Clock.h"
#include "platform/ModuleLoader.h"
#include "program/ProgramGlobals.h"
#include "storage/DefaultLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

struct TFuzzDataModule {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TFakeClock> clock;
    std::unique_ptr<TSerialDataModule> module;

    TFuzzDataModule(int* argc, char*** argv)
    {
        app = std::make_unique<QCoreApplication>(*argc, *argv);
        home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillon-fuzz-XXXXXX"));
        const QString root = home->path();
        // The fuzzer ends without destroying the data module; its folder goes.
        static QString removeAtExit;
        removeAtExit = root;
        std::atexit([] { QDir(removeAtExit).removeRecursively(); });
        QDir(root).mkpath(QStringLiteral("Documents"));
        QDir(root).mkpath(QStringLiteral(".config"));
        setenv("HOME", QFile::encodeName(root).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/.config")).constData(), 1);
        setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(root + QStringLiteral("/Documents")).constData(), 1);
        clock = std::make_unique<TFakeClock>();
        FixDataFolders();
        BinFolder = ProgramFolder();
        if (!LoadBrandLibrary() || !LoadDefaultLibraries())
            std::abort();
        module = std::make_unique<TSerialDataModule>();
    }
};
