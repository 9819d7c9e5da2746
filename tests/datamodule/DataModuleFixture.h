#pragma once
// The data module as start-up builds it: a program folder of its own with the
// protocol, language and default-configuration libraries (and, when a test
// puts it there, AUTORUN.INF), a temporary Documents folder whose bin folder
// holds the brand library, the vehicle-parameter library and Injectors.fdn,
// and fresh settings.
#include "ecu/EventLog.h"

#include "program/ProgramGlobals.h"
#include "datamodule/iodata.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "storage/DefaultLibraries.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class DataModuleFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ClearSettings();
        FixDataFolders();
        for (const char* file : {"libQuillonBrand.so", "libVehset.so"})
            PutInBinFolder(BuildBinFolder() + QLatin1Char('/') + QLatin1String(file));
        PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Injectors.fdn"));
        ASSERT_TRUE(programFolder.isValid());
        for (const char* library : {"ProtoZor", "Languages", "Baseset"})
            SetProgramLibrary(QLatin1String(library), true);
        SetProgramFolder(programFolder.path());
        ASSERT_TRUE(LoadBrandLibrary());
        ASSERT_TRUE(LoadDefaultLibraries());
    }

    void TearDown() override
    {
        module.reset();
        FreeDefaultLibraries();
        FreeBrandLibrary();
        SetProgramFolder(QString());
    }

    // The program's settings ("\Software\Zor\ZorTern").
    static QSettings ProgramSettings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zor"), QStringLiteral("ZorTern"));
    }
    static void ClearSettings() { ProgramSettings().clear(); }
    static void StoreSetting(const QString& name, const QVariant& value) { ProgramSettings().setValue(name, value); }
    static QVariant StoredSetting(const QString& name) { return ProgramSettings().value(name); }

    static void PutInBinFolder(const QString& source)
    {
        const QString target = BinFolder + QLatin1Char('/') + QFileInfo(source).fileName();
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }

    // A library of the build beside the program (as a link), or not.
    void SetProgramLibrary(const QString& name, bool present)
    {
        const QString link = programFolder.filePath(QStringLiteral("lib%1.so").arg(name));
        QFile::remove(link);
        if (present) {
            ASSERT_TRUE(QFile::link(BuildBinFolder() + QStringLiteral("/lib%1.so").arg(name), link));
        }
    }

    void WriteAutorun(const QByteArray& bytes)
    {
        QFile f(programFolder.filePath(QStringLiteral("AUTORUN.INF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TSerialDataModule& Build()
    {
        module = std::make_unique<TSerialDataModule>();
        return *module;
    }

    TRecordingPrompt prompt;
    QTemporaryDir programFolder;
    std::unique_ptr<TSerialDataModule> module;
};

// A top-level window that records what it is sent; active while it lives
// when made so.
class TRecordingWindow : public TRecordingControl {
public:
    void Activate() { NoteWindowActivated(this); }

    std::vector<TMessage> Of(unsigned message) const
    {
        std::vector<TMessage> out;
        for (const TMessage& m : Messages)
            if (m.Message == message)
                out.push_back(m);
        return out;
    }
};
