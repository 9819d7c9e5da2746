#include "platform/ModuleLoader.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(ModuleLoader, MapsSystemNamesToSharedObjects)
{
    SetProgramFolder(QStringLiteral("/opt/quillon"));
    EXPECT_EQ(ModuleFilePath(QStringLiteral("ProtoZor.dll")), QStringLiteral("/opt/quillon/libProtoZor.so"));
    EXPECT_EQ(ModuleFilePath(QStringLiteral("/home/u/Quillon/bin\\Vehset.dll")),
              QStringLiteral("/home/u/Quillon/bin/libVehset.so"));
    EXPECT_EQ(ModuleFilePath(QStringLiteral("/home/u/Quillon/bin/QuillonBrand.dll")),
              QStringLiteral("/home/u/Quillon/bin/libQuillonBrand.so"));
    // Case is kept: paths are used as given.
    EXPECT_EQ(ModuleFilePath(QStringLiteral("SerZorDL.dll")), QStringLiteral("/opt/quillon/libSerZorDL.so"));
    SetProgramFolder(QString());
}

TEST(ModuleLoader, LoadsFromProgramFolderAndFindsResources)
{
    HMODULE m = LoadModule(QStringLiteral("TestModule.dll"));
    ASSERT_NE(m, nullptr) << LastModuleError().toStdString();
    auto answer = reinterpret_cast<int (*)()>(ModuleSymbol(m, "TestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(ModuleSymbol(m, "NoSuchExport"), nullptr);

    EXPECT_EQ(LoadResourceBytes(m, RT_RCDATA_, 7), QByteArray("hello resource\n"));
    EXPECT_NE(FindResource(m, RT_STRING_, 100), nullptr);
    EXPECT_EQ(FindResource(m, RT_RCDATA_, 8), nullptr);
    EXPECT_EQ(FindResource(m, RT_BITMAP_, 7), nullptr);
    EXPECT_TRUE(LoadResourceBytes(m, RT_RCDATA_, 8).isEmpty());
    FreeModule(m);
}

TEST(ModuleLoader, NeverLoadsFromTheCurrentDirectory)
{
    // A copy of the library in the current directory under a new name is not found.
    const QString cwd = TestHome();
    ASSERT_TRUE(QFile::copy(BuildBinFolder() + QStringLiteral("/libTestModule.so"),
                            cwd + QStringLiteral("/libOnlyHere.so")));
    const QString old = QDir::currentPath();
    QDir::setCurrent(cwd);
    EXPECT_EQ(LoadModule(QStringLiteral("OnlyHere.dll")), nullptr);
    EXPECT_FALSE(LastModuleError().isEmpty());
    HMODULE m = LoadModule(cwd + QStringLiteral("/OnlyHere.dll"));
    EXPECT_NE(m, nullptr);
    FreeModule(m);
    QDir::setCurrent(old);
}

TEST(ModuleLoader, MissingOrBadLibrariesFailCleanly)
{
    EXPECT_EQ(LoadModule(QString()), nullptr);
    EXPECT_EQ(LoadModule(QStringLiteral("NoSuchLibrary.dll")), nullptr);
    QFile junk(TestHome() + QStringLiteral("/libJunk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_EQ(LoadModule(TestHome() + QStringLiteral("/Junk.dll")), nullptr);
    EXPECT_EQ(ModuleSymbol(nullptr, "x"), nullptr);
    EXPECT_EQ(FindResource(nullptr, RT_RCDATA_, 1), nullptr);
    FreeModule(nullptr);
}
