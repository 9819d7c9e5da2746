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
#include <QFileInfo>

#include <cstdlib>
#include <memory>

// A folder of the fuzzer's own, empty, in memory when the system offers a
// memory file system.
inline QString FuzzFolder(const QString& name)
{
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString folder = base + QStringLiteral("/quillon-") + name;
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        std::abort();
    return folder;
}

struct TFuzzDataModule {
    std::unique_ptr<QCoreApplication> app;
    QString root;  // the fuzzer's home folder
    std::unique_ptr<TFakeClock> clock;
    std::unique_ptr<TSerialDataModule> module;

    TFuzzDataModule(int* argc, char*** argv)
    {
        app = std::make_unique<QCoreApplication>(*argc, *argv);
        // One folder per fuzzer, emptied at each start: libFuzzer ends the
        // process without running destructors or exit handlers.
        root = FuzzFolder(QCoreApplication::applicationName());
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
