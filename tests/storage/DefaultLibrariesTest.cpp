// The stand-ins of the default-configuration and vehicle-parameter libraries,
// loaded the way the program loads them.
#include "program/ProgramGlobals.h"
#include "platform/ModuleLoader.h"
#include "storage/DefaultLibraries.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString ConfigSectionName = QStringLiteral("3D2AA602-45A5-4FF6-8466-EE288521545D");
const QString EcuFamilyKey = QStringLiteral("F30DE331-FA01-4ADA-AB19-F49BB871D060");
const QString TipoCarburanteKey = QStringLiteral("21C6B6E1-8691-4815-A87D-5318DD653867");

using F01Fn = int32_t (*)(int32_t, int32_t, int32_t);
using F02Fn = int32_t (*)(int32_t);

// The INI of a resource, deciphered in memory.
bool ReadResource(HMODULE module, uint32_t type, uint32_t id, TMemIniData& ini)
{
    const QByteArray bytes = LoadResourceBytes(module, type, id);
    TMemoryBlock block;
    if (bytes.isEmpty() || !DecryptBufferToMemory(bytes.constData(), bytes.size(), &block))
        return false;
    ini.SetText(block.Payload());
    return true;
}

TEST(BasesetLibrary, F01NamesADefaultConfigurationForEachFuel)
{
    HMODULE module = LoadModule(QStringLiteral("Baseset.dll"));
    ASSERT_NE(module, nullptr) << LastModuleError().toStdString();
    auto f01 = reinterpret_cast<F01Fn>(ModuleSymbol(module, "F01"));
    auto f02 = reinterpret_cast<F02Fn>(ModuleSymbol(module, "F02"));
    ASSERT_NE(f01, nullptr);
    ASSERT_NE(f02, nullptr);

    for (int fuel : {0, 1}) {
        for (int injector : {0, 22, 82}) {
            for (int client : {1000, 1011, 0}) {
                const int n = f01(fuel, injector, client);
                EXPECT_EQ(f02(n), 1);
                TMemIniData ini;
                ASSERT_TRUE(ReadResource(module, RT_DEFAULTCONFIG, uint32_t(n), ini)) << n;
                EXPECT_EQ(ini.ReadString(ConfigSectionName, TipoCarburanteKey, QString()),
                          QStringLiteral("F0 203 1 1 1 %1").arg(fuel));
                EXPECT_EQ(ini.ReadString(ConfigSectionName, EcuFamilyKey, QString()), "F0 63 FF 1 1 2");
            }
        }
    }
    // No configuration for a fuel that does not exist.
    const int none = f01(2, 0, 1000);
    EXPECT_EQ(f02(none), 0);
    EXPECT_EQ(FindResource(module, RT_DEFAULTCONFIG, uint32_t(none)), nullptr);
    FreeModule(module);
}

// The bin folder of the user's Documents, with or without Vehset in it.
QString PrepareBinFolder(bool withVehset)
{
    BinFolder = TestHome() + QStringLiteral("/Documents/Quillon/bin");
    EXPECT_TRUE(QDir().mkpath(BinFolder));
    const QString target = BinFolder + QStringLiteral("/libVehset.so");
    QFile::remove(target);
    if (withVehset) {
        EXPECT_TRUE(QFile::copy(BuildBinFolder() + QStringLiteral("/libVehset.so"), target));
    }
    return target;
}

TEST(DefaultLibraries, LoadBasesetFromTheProgramAndVehsetFromTheBinFolder)
{
    const QString vehsetFile = PrepareBinFolder(true);
    ASSERT_TRUE(LoadDefaultLibraries()) << LastModuleError().toStdString();
    EXPECT_EQ(ModuleFileName(BasesetLibraryHandle), BuildBinFolder() + QStringLiteral("/libBaseset.so"));
    EXPECT_EQ(ModuleFileName(VehsetLibraryHandle), vehsetFile);
    ASSERT_NE(BasesetF01, nullptr);
    EXPECT_NE(FindResource(BasesetLibraryHandle, RT_DEFAULTCONFIG, uint32_t(BasesetF01(1, 0, 1000))), nullptr);

    const ZorResourceEntry* version = FindResource(VehsetLibraryHandle, RT_VERSION_, 1);
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(version->Size, sizeof(ZorVersionResource));
    const auto* v = static_cast<const ZorVersionResource*>(version->Data);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(v->Major).arg(v->Minor).arg(v->Release).arg(v->Build), "1.0.0.1");
    for (int id : {1, 2}) {
        TMemIniData ini;
        ASSERT_TRUE(ReadResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, uint32_t(id), ini)) << id;
        EXPECT_TRUE(ini.SectionExists(ConfigSectionName));
    }
    auto vehsetF01 = reinterpret_cast<F02Fn>(ModuleSymbol(VehsetLibraryHandle, "F01"));
    ASSERT_NE(vehsetF01, nullptr);
    EXPECT_EQ(vehsetF01(2), 1);
    EXPECT_EQ(vehsetF01(99), 0);

    FreeDefaultLibraries();
    EXPECT_EQ(BasesetLibraryHandle, nullptr);
    EXPECT_EQ(BasesetF01, nullptr);
    EXPECT_EQ(VehsetLibraryHandle, nullptr);
}

TEST(DefaultLibraries, EitherLibraryMissingLoadsNothing)
{
    PrepareBinFolder(false);
    EXPECT_FALSE(LoadDefaultLibraries());
    EXPECT_EQ(BasesetLibraryHandle, nullptr);
    EXPECT_EQ(VehsetLibraryHandle, nullptr);

    // Baseset is looked for beside the program only, never in the bin folder.
    PrepareBinFolder(true);
    ASSERT_TRUE(QFile::copy(BuildBinFolder() + QStringLiteral("/libBaseset.so"), BinFolder + QStringLiteral("/libBaseset.so")));
    QTemporaryDir emptyProgramFolder;
    SetProgramFolder(emptyProgramFolder.path());
    EXPECT_FALSE(LoadDefaultLibraries());
    EXPECT_EQ(BasesetLibraryHandle, nullptr);
    EXPECT_EQ(BasesetF01, nullptr);
    SetProgramFolder(QString());
    QFile::remove(BinFolder + QStringLiteral("/libBaseset.so"));
}

} // namespace
