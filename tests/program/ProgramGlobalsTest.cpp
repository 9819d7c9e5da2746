#include "program/ProgramGlobals.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(ProgramGlobals, DataFoldersLieUnderDocumentsAndExist)
{
    FixDataFolders();
    const QString root = TestHome() + QStringLiteral("/Documents/Quillon");
    EXPECT_EQ(FirmwareFolder, root + QStringLiteral("/Firmware"));
    EXPECT_EQ(ConfigurationsFolder, root + QStringLiteral("/Configurations"));
    EXPECT_EQ(BinFolder, root + QStringLiteral("/bin"));
    EXPECT_EQ(AcquisitionsFolder, root + QStringLiteral("/Acquisitions"));
    for (const QString& folder : {FirmwareFolder, ConfigurationsFolder, BinFolder, AcquisitionsFolder})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST(ProgramGlobals, BrandLibraryLoadsWithEveryEntryPoint)
{
    BinFolder = BuildBinFolder();
    ASSERT_TRUE(LoadBrandLibrary());
    EXPECT_NE(BrandLibraryHandle, nullptr);
#define QUILLON_CHECK_ENTRY_POINT(name, result, params) EXPECT_NE(BrandLibraryEntryPoints.name, nullptr) << #name;
    QUILLON_BRAND_EXPORTS(QUILLON_CHECK_ENTRY_POINT)
#undef QUILLON_CHECK_ENTRY_POINT
    FreeBrandLibrary();
    EXPECT_EQ(BrandLibraryHandle, nullptr);
    EXPECT_EQ(BrandLibraryEntryPoints._GetPersCount, nullptr);
}
