// The brand library as the program sees it: loaded through the module
// loader, every export resolved by name.
#include "program/ProgramGlobals.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests the brand library through the same loader and function table the program uses. The fixture
// loads the library before each test and frees it afterwards, and its helpers copy lists and
// identifiers into standard containers so that they compare by content. The tests then check the
// 32 rows against expected values, the rules that tie rows together, and the answers for rows
// outside the table. The last two groups manage loading themselves, to try a missing or wrong
// library and a process that ends while the library is loaded.
class BrandLibrary : public testing::Test {
protected:
    // The folder has to be set before the load, which looks for the library there. If the load
    // fails, the assertion keeps the test body from running and calling null entries.
    void SetUp() override
    {
        BinFolder = BuildBinFolder();
        ASSERT_TRUE(LoadBrandLibrary()) << LastModuleError().toStdString();
    }
    // GoogleTest runs this even after a failed SetUp, so the free may come with nothing loaded.
    void TearDown() override { FreeBrandLibrary(); }

    // A reference, bound before SetUp runs: a copy made at this point would miss the entries that
    // the load fills in.
    const TBrandLibraryEntryPoints& B = BrandLibraryEntryPoints;

    std::vector<int> SensorIndices(int row) const
    {
        std::vector<int> out;
        // The list is null for a row outside the table, which comes out as an empty vector.
        const TGasLevelSensorList* list = B._GetPersGasLevelSensor(row);
        for (int i = 0; list && i < list->Count; ++i)
            out.push_back(list->Items[i]->Index);
        return out;
    }
    std::vector<int> InjectorCodes(int row) const
    {
        const TInjectorCodeList* list = B._GetPersInjectors(row);
        return list ? std::vector<int>(list->Items, list->Items + list->Count) : std::vector<int>{};
    }
    // The length is given explicitly so that the terminating zero stays in the string. The row
    // must be inside the table, since the pointer is null otherwise.
    std::string Guid(int row) const { return std::string(B._GetPersGuid(row), BrandGuidSize); }
};

const int Rows = 32;

TEST_F(BrandLibrary, TablesHaveTheirSizes)
{
    EXPECT_EQ(B._GetPersCount(), Rows);
    EXPECT_EQ(B._GetClientCount(), Rows);
    EXPECT_EQ(B._GetPersFromEcu(), 0);
    EXPECT_EQ(B._GetPersGroup(), PersGroupGeneral);
    ASSERT_NE(B._GetPersSubGuid(), nullptr);
    // There is no sub-identifier, which is told by an empty string and not by a null pointer.
    EXPECT_EQ(B._GetPersSubGuid()[0], '\0');
}

TEST_F(BrandLibrary, RowsAnswerAsTheTableSays)
{
    struct Case {
        int row;
        const char* name;
        int splash, about;
        uint32_t group;
        int skin;
        std::vector<int> injectors, sensors;
    };
    // A null name is not compared. The about number is the splash number plus 50 in these rows,
    // but the splash number does not follow from the row: row 9 has 129 and row 27 has 116. The
    // order inside the injector and sensor lists counts too, as in row 5 with 0, 2, 1.
    const Case cases[] = {
        {0, "Zor", 100, 150, 0x71734AF4, 0, {27, 22}, {0, 1}},
        {4, nullptr, 104, 154, 0x71734AF4, 1, {21, 0}, {0, 1, 2}},
        {5, nullptr, 105, 155, 0x0D150E84, 0, {2}, {0, 2, 1}},
        {9, nullptr, 129, 179, 0x71734AF4, 2, {27}, {0, 1}},
        {11, nullptr, 111, 161, 0xB9177A86, 0, {26, 22}, {0, 1}},
        {15, nullptr, 115, 165, 0xC9B2AE99, 2, {25}, {0, 1, 4}},
        {18, "##DUMMY##", 100, 150, 0x71734AF4, 0, {27, 22}, {0, 1}},
        {19, "##DUMMY##", 100, 150, 0x71734AF4, 0, {27, 22}, {0, 1}},
        {26, nullptr, 125, 175, 0x0D150E84, 2, {27, 2}, {0, 1}},
        {27, nullptr, 116, 166, 0x71734AF4, 0, {27, 22}, {5, 3, 6}},
        {31, nullptr, 120, 170, 0x71734AF4, 2, {27, 22}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.name) {
            EXPECT_STREQ(B._GetPersName(c.row), c.name);
        }
        EXPECT_EQ(B._GetPersSplash(c.row), c.splash);
        EXPECT_EQ(B._GetPersAbout(c.row), c.about);
        // Compared as unsigned because groups such as 0xB9177A86 do not fit a signed 32-bit
        // integer.
        EXPECT_EQ(uint32_t(B._GetPersGroupIndex(c.row)), c.group);
        EXPECT_EQ(B._GetPersSkinIndex(c.row), c.skin);
        EXPECT_EQ(InjectorCodes(c.row), c.injectors);
        EXPECT_EQ(SensorIndices(c.row), c.sensors);
        // The count has its own export and must agree with the length of the list.
        EXPECT_EQ(B._GetPersGasLevelSensorCount(c.row), int(c.sensors.size()));
    }
}

TEST_F(BrandLibrary, ExtensionsFollowTheRules)
{
    const std::string maker[] = {"ql8", "qln", "qla"};
    EXPECT_STREQ(B._GetPersConfigExtensionEMUBenz14Fasi(0), "ql8");
    EXPECT_STREQ(B._GetPersConfigExtension(0), "qln");
    EXPECT_STREQ(B._GetPersOldProgExtension(0), "qla");
    // Row 31 has extensions of its own, while the program and old configuration extensions below
    // are the same in all rows.
    EXPECT_STREQ(B._GetPersConfigExtensionEMUBenz14Fasi(31), "zz8");
    EXPECT_STREQ(B._GetPersConfigExtension(31), "neu");
    for (int row = 0; row < Rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(B._GetPersProgExtension(row), "fdn");
        EXPECT_STREQ(B._GetPersOldConfigExtension(row), "fql");
        for (const char* ext : {B._GetPersConfigExtensionEMUBenz14Fasi(row), B._GetPersConfigExtension(row),
                                B._GetPersOldProgExtension(row)}) {
            // The length is asserted first because the loop below reads exactly three characters.
            ASSERT_EQ(std::strlen(ext), 3u);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE((ext[i] >= 'a' && ext[i] <= 'z') || (ext[i] >= '0' && ext[i] <= '9')) << ext;
        }
    }
    // The dummy rows keep the maker's last four extensions and a first one of their own.
    for (int row : {18, 19, 21, 23}) {
        SCOPED_TRACE(row);
        EXPECT_STRNE(B._GetPersConfigExtensionEMUBenz14Fasi(row), "ql8");
        EXPECT_STREQ(B._GetPersConfigExtension(row), "qln");
        EXPECT_STREQ(B._GetPersOldProgExtension(row), "qla");
    }
}

TEST_F(BrandLibrary, IdentifiersAreUniqueButForTheSharedOne)
{
    QSet<QByteArray> seen;
    for (int row = 0; row < Rows; ++row) {
        const std::string guid = Guid(row);
        EXPECT_EQ(guid.back(), '\0');
        EXPECT_EQ(std::strlen(guid.c_str()), size_t(BrandGuidSize - 1)) << row;
        // Rows 19, 21 and 23 repeat the identifier of row 0. Row 18 is a dummy row as well but has
        // its own, so it goes through the uniqueness check.
        if (row == 19 || row == 21 || row == 23) {
            EXPECT_EQ(guid, Guid(0)) << row;
        } else {
            EXPECT_FALSE(seen.contains(QByteArray(guid.data(), int(guid.size())))) << row;
        }
        seen.insert(QByteArray(guid.data(), int(guid.size())));
    }
    // A shared identifier finds the first row that has it, so row 19 answers 0.
    EXPECT_EQ(B._GetPersFromGuid(B._GetPersGuid(19)), 0);
    EXPECT_EQ(B._GetPersFromGuid(B._GetPersGuid(18)), 18);
    EXPECT_EQ(B._GetPersFromGuid(B._GetPersGuid(31)), 31);
    EXPECT_EQ(B._GetPersFromGuid(B._GetPersGuid(11)), 11);
    // Zeroed first and filled one byte short, so the terminator stays in place.
    char unknown[BrandGuidSize] = {};
    std::memset(unknown, 'A', BrandGuidSize - 1);
    // An unknown identifier also answers 0, so the caller can't tell it from a match on row 0.
    EXPECT_EQ(B._GetPersFromGuid(unknown), 0);
    // The terminating zero byte takes part in the comparison.
    std::string changed = Guid(15);
    changed.back() = 'x';
    EXPECT_EQ(B._GetPersFromGuid(changed.data()), 0);
}

TEST_F(BrandLibrary, ClientCodesAreHandedOutPlain)
{
    std::vector<int> codes;
    for (int row = 0; row < Rows; ++row)
        codes.push_back(B._GetPersClientCode(row));
    EXPECT_EQ(codes[0], 1000);
    // The dummy rows carry the client code of row 0, so a code does not always identify one row.
    for (int row : {18, 19, 21, 23})
        EXPECT_EQ(codes[size_t(row)], codes[0]) << row;
    for (int i = 0; i < Rows; ++i) {
        // The two exports agree except at row 18, where the client table has a code different from
        // the 1000 that the row itself reports.
        if (i == 18) {
            EXPECT_NE(B._GetClientCode(i), codes[18]);
        } else {
            EXPECT_EQ(B._GetClientCode(i), codes[size_t(i)]) << i;
        }
    }
    EXPECT_EQ(B._GetPersClientCode(11), 1011);
    EXPECT_EQ(B._GetPersClientCode(15), 1015);
}

TEST_F(BrandLibrary, SharedSensorsAreOneRecord)
{
    const TGasLevelSensorList* row0 = B._GetPersGasLevelSensor(0);
    const TGasLevelSensorList* row1 = B._GetPersGasLevelSensor(1);
    ASSERT_TRUE(row0 && row1);
    // Pointers are compared, not contents: both rows refer to the same record, so it must not be
    // freed once for each row.
    EXPECT_EQ(row0->Items[0], row1->Items[0]);

    const TGasLevelSensorRecord* s = B._GetPersGasLevelSensor(27)->Items[0];
    EXPECT_EQ(s->Index, 5);
    EXPECT_EQ(s->TypeCode, 132);
    EXPECT_EQ(s->TypeCodeOld, 131);
    EXPECT_STREQ(s->Name, "20K OHM");
    // The levels fall as the tank fills, from 203 at reserve to 89 at three quarters, so code that
    // compares them must not expect rising values.
    EXPECT_EQ(s->Reserve, 203);
    EXPECT_EQ(s->Quarter, 158);
    EXPECT_EQ(s->Half, 112);
    EXPECT_EQ(s->ThreeQuarters, 89);
    const TGasLevelSensorRecord* zor = row0->Items[0];
    EXPECT_STREQ(zor->Name, "Zor");
    EXPECT_EQ(zor->TypeCode, 129);
    EXPECT_EQ(zor->Reserve, 216);
    EXPECT_EQ(zor->ThreeQuarters, 56);
}

TEST_F(BrandLibrary, InjectorNames)
{
    // An unknown code gives the error text even for rows -1 and 32. A known code with such a row
    // gives null instead, as the test of rows outside the table shows.
    for (int row : {0, 2, 3, 31, -1, 32})
        EXPECT_STREQ(B._GetInjectorName(row, 99), "!Errore!") << row;
    // The largest unsigned value is what -1 turns into, and it must not be taken as an index.
    EXPECT_STREQ(B._GetInjectorName(0, 0xFFFFFFFFu), "!Errore!");
    EXPECT_STREQ(B._GetInjectorName(0, 83), "!Errore!");
    // The names of codes 0 and 22 depend on the row: row 2 has its own wording, while row 3 shares
    // that of row 0.
    for (uint32_t code : {0u, 22u}) {
        EXPECT_STRNE(B._GetInjectorName(2, code), B._GetInjectorName(3, code)) << code;
        EXPECT_STREQ(B._GetInjectorName(3, code), B._GetInjectorName(0, code)) << code;
    }
    // Each code whose name differs from the error text adds one. Only 21 of the 91 codes from 0 to
    // 90 are named, so the codes have gaps and can't serve as positions in a list.
    int named = 0;
    for (uint32_t code = 0; code <= 90; ++code)
        named += std::strcmp(B._GetInjectorName(0, code), "!Errore!") != 0;
    EXPECT_EQ(named, 21);
    EXPECT_STREQ(B._GetInjectorName(2, 27), B._GetInjectorName(5, 27));
}

TEST_F(BrandLibrary, RowsOutsideTheTableAnswerNothing)
{
    // Both edges just outside the table, a row far beyond it and the most negative integer: the
    // numbers come back as 0 and the pointers as null.
    for (int row : {-1, 32, 1000, INT32_MIN}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(B._GetPersName(row), nullptr);
        EXPECT_EQ(B._GetPersGuid(row), nullptr);
        EXPECT_EQ(B._GetPersSplash(row), 0);
        EXPECT_EQ(B._GetPersAbout(row), 0);
        EXPECT_EQ(B._GetPersClientCode(row), 0);
        EXPECT_EQ(B._GetPersGroupIndex(row), 0);
        EXPECT_EQ(B._GetPersSkinIndex(row), 0);
        EXPECT_EQ(B._GetPersInjectors(row), nullptr);
        EXPECT_EQ(B._GetPersConfigExtensionEMUBenz14Fasi(row), nullptr);
        EXPECT_EQ(B._GetPersConfigExtension(row), nullptr);
        EXPECT_EQ(B._GetPersProgExtension(row), nullptr);
        EXPECT_EQ(B._GetPersOldConfigExtension(row), nullptr);
        EXPECT_EQ(B._GetPersOldProgExtension(row), nullptr);
        EXPECT_EQ(B._GetPersGasLevelSensor(row), nullptr);
        EXPECT_EQ(B._GetPersGasLevelSensorCount(row), 0);
        EXPECT_EQ(B._GetClientCode(row), 0);
        EXPECT_EQ(B._GetInjectorName(row, 0), nullptr);
    }
    // A null identifier is accepted and answers row 0, like an unknown one.
    EXPECT_EQ(B._GetPersFromGuid(nullptr), 0);
}

TEST(BrandLibraryLoading, RefusesAMissingLibraryOrExport)
{
    // A folder under the test home, apart from the build output, so the real library is not found
    // there.
    const QString folder = TestHome() + QStringLiteral("/bin");
    QDir().mkpath(folder);
    BinFolder = folder;
    EXPECT_FALSE(LoadBrandLibrary());
    EXPECT_EQ(BrandLibraryHandle, nullptr);

    // A library without the brand exports is refused and not kept.
    ASSERT_TRUE(QFile::copy(BuildBinFolder() + QStringLiteral("/libLanguages.so"),
                            folder + QStringLiteral("/libQuillonBrand.so")));
    EXPECT_FALSE(LoadBrandLibrary());
    EXPECT_EQ(BrandLibraryHandle, nullptr);
    // The entries must be null after a refusal, since a pointer into a module that was not kept
    // would be invalid.
    EXPECT_EQ(BrandLibraryEntryPoints._GetPersName, nullptr);

    TBrandLibraryEntryPoints table;
    EXPECT_FALSE(ResolveBrandEntryPoints(nullptr, table));
}


// A process may end while the library is still loaded (a fatal start-up
// error, exit()): the tables are freed once, and the process ends cleanly.
TEST(BrandLibraryLifetime, AProcessThatEndsWithTheLibraryLoadedExitsCleanly)
{
    // In this style the child process starts the test program afresh and runs up to the statement,
    // instead of carrying on from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit skips exit handlers and static destructors, so code 3 reports a failed load or a
    // wrong count directly. std::exit runs them with the library still loaded, and a crash there
    // would end the child by a signal and not with code 0.
    EXPECT_EXIT(
        {
            BinFolder = BuildBinFolder();
            if (!LoadBrandLibrary() || BrandLibraryEntryPoints._GetPersCount() != 32)
                std::_Exit(3);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Loaded, freed, loaded again, then the end of the process.
    EXPECT_EXIT(
        {
            BinFolder = BuildBinFolder();
            if (!LoadBrandLibrary())
                std::_Exit(3);
            FreeBrandLibrary();
            if (!LoadBrandLibrary() || BrandLibraryEntryPoints._GetClientCount() != 32)
                std::_Exit(4);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
