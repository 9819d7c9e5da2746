/*
 * Pins how configuration records are read and reshaped: resampling axes and maps between 6 and 12
 * columns, deciding whether a unit may take a file, reading a file's header and parsing single
 * records. A record is a line of hexadecimal fields, five head fields and then the values, and the
 * helpers split it so that expectations can be plain integers. The resampling tests work on record
 * strings or an ini in memory. The header tests need a real enciphered file, which a helper writes
 * to the test home folder before the reader opens it.
 */
#include "ecu/HexValueRecord.h"
#include "ecu/VariableCatalogue.h"
#include "datamodule/ConfigurationRecords.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString Section = QString::fromLatin1(ConfigSection);

// Drops the five head fields, so "F0 1 FF 1 1 2A" gives {42}. A record that does not parse or is
// too short gives an empty vector, which then shows up as a mismatch in the comparison.
std::vector<int> Values(const QString& record)
{
    const auto fields = ParseHexRecord(record);
    if (!fields || fields->size() < 5)
        return {};
    return std::vector<int>(fields->begin() + 5, fields->end());
}

// Gives at most five fields, so a short record is not read past its end. A record that does not
// parse gives an empty vector, so a caller that indexes the result needs a readable record.
std::vector<int> Head(const QString& record)
{
    const auto fields = ParseHexRecord(record);
    return fields ? std::vector<int>(fields->begin(), fields->begin() + std::min<size_t>(5, fields->size()))
                  : std::vector<int>();
}

// A table record of the given columns, column by column.
QString TableRecord(int descriptor, int mask, const std::vector<std::vector<int>>& columns)
{
    // Field 3 is the column count and field 4 the row count. The row count is taken from the first
    // column, so there must be at least one column and all must have equal length. The value of
    // column c, row r lands in field 5 + c * rows + r.
    std::vector<int> fields{0xF8, descriptor, mask, int(columns.size()), int(columns[0].size())};
    for (const auto& column : columns)
        fields.insert(fields.end(), column.begin(), column.end());
    return FormatHexRecord(fields);
}

// Cuts one column out of a table record without checking, so the record must parse and hold column
// c. With 12 rows, column 3 is fields 41 to 52.
std::vector<int> Column(const QString& record, int c)
{
    const auto fields = ParseHexRecord(record);
    const int rows = (*fields)[4];
    return std::vector<int>(fields->begin() + 5 + c * rows, fields->begin() + 5 + (c + 1) * rows);
}

// Row times that the petrol map is scaled by, as integers: row 0 is C3 = 195, row 6 is 1172 and
// row 11 is C35 = 3125.
std::vector<int> Axis()
{
    return Values(DefaultTimeAxisRecord());
}

// The lookup result is dereferenced unchecked, so the name must be one the catalogue holds.
QString CatalogueKey(const char* name)
{
    return QString::fromLatin1(FindCatalogueVariable(name)->Base->FileKeyName);
}

}  // namespace

TEST(MapLayout, RpmAxisSixToTwelveInsertsMidpointsAndHalvesTheFirst)
{
    // Old value i moves to position 2i + 1 and each even position after the first gets the mean of
    // its neighbours. Position 0 has no left neighbour and takes half the first value: 1000 / 2 =
    // 500.
    const auto up = ResampleVectorRecord(DefaultRpmAxisRecord(6), 6, 12);
    ASSERT_TRUE(up);
    EXPECT_EQ(Values(*up), (std::vector<int>{500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}));
    // The element count follows the values, in the descriptor and in field 3.
    EXPECT_EQ(Head(*up), (std::vector<int>{0xF3, 0xC31D, 0xFFFF, 1, 1}));
    // Here field 3 does hold the old count of 6, so it is raised to 12 as well.
    EXPECT_EQ(Head(*ResampleVectorRecord(QStringLiteral("F3 630F FFFF 6 1 1 2 3 4 5 6"), 6, 12))[3], 12);

    // Going down keeps positions 1, 3, 5 and so on, which are the ones the way up fills with
    // original values.
    const auto down = ResampleVectorRecord(DefaultRpmAxisRecord(12), 12, 6);
    ASSERT_TRUE(down);
    EXPECT_EQ(Values(*down), (std::vector<int>{1000, 2000, 3000, 4000, 5000, 6000}));
    EXPECT_EQ(Head(*down), (std::vector<int>{0xF3, 0x631D, 0xFFFF, 1, 1}));
    // Odd sums truncate; shape fields below 1 become 1.
    EXPECT_EQ(Values(*ResampleVectorRecord(QStringLiteral("F4 0 FF 0 0 3 6 9 C F 12"), 6, 12)),
              (std::vector<int>{1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18}));
}

TEST(MapLayout, GasMapColumnsAreInterpolatedWithTheFirstRepeated)
{
    const QString six = TableRecord(0x6120, 0xFF, {{10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}, {110, 120}});
    // Unlike the axis, the map does not halve its first column: new columns 0 and 1 both copy old
    // column 0. New column 2 is the mean of old columns 0 and 1, (10 + 30) / 2 = 20 in row 0. Only
    // the column count in the head changes.
    const auto up = ResampleMatrixRecord(six, 6, 12);
    ASSERT_TRUE(up);
    EXPECT_EQ(Head(*up), (std::vector<int>{0xF8, 0x6120, 0xFF, 12, 2}));
    const std::vector<std::vector<int>> expected{{10, 20}, {10, 20}, {20, 30},  {30, 40},   {40, 50},   {50, 60},
                                                 {60, 70}, {70, 80}, {80, 90},  {90, 100},  {100, 110}, {110, 120}};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(Column(*up, c), expected[size_t(c)]) << "column " << c;

    // The way down takes every second column from the second on, so a map that was widened comes
    // back exactly.
    const auto down = ResampleMatrixRecord(*up, 12, 6);
    ASSERT_TRUE(down);
    EXPECT_EQ(Values(*down), Values(six));
}

TEST(MapLayout, PetrolMapTurnsIntoPercentOfTheRowTimeAndBack)
{
    // Column c holds 25 % x (c + 1) of each row's time; 6 columns, 12 rows.
    const std::vector<int> a = Axis();
    std::vector<std::vector<int>> columns(6, std::vector<int>(12));
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 12; ++k)
            columns[size_t(c)][size_t(k)] = a[size_t(k)] * (c + 1) / 4;
    // The two counts stand the other way round than in ResampleMatrixRecord: the new column count
    // comes first, then the old one.
    const auto up = ResampleMatrixRecordByAxes(TableRecord(0x631F, 0xFFFF, columns), DefaultTimeAxisRecord(), 12, 6);
    ASSERT_TRUE(up);
    EXPECT_EQ(Head(*up), (std::vector<int>{0xF8, 0x631F, 0xFFFF, 12, 12}));
    constexpr int row = 6;  // time 1172, a multiple of 4
    // Old column 0 holds 1172 / 4 = 293 in this row, and 293 of 1172 is 25 %. New column 7 is old
    // column 3, the full 1172, and new column 9 is old column 4 with 1465, which would be 125 %.
    EXPECT_EQ(Column(*up, 0)[row], 25);
    EXPECT_EQ(Column(*up, 1)[row], 25);   // first column repeated
    EXPECT_EQ(Column(*up, 2)[row], 37);   // midpoint of 25 % and 50 %, truncated
    EXPECT_EQ(Column(*up, 7)[row], 100);  // 100 %
    EXPECT_EQ(Column(*up, 9)[row], 100);  // 125 % capped
    EXPECT_EQ(Column(*up, 0)[11], 24);    // 781 of 3125, truncated

    // Percent back to absolute: every second column from the second on.
    const std::vector<std::vector<int>> percent(12, std::vector<int>(12, 50));
    // All cells are 50 %, so the result depends on the row time alone: half of 3125 is 1562 in the
    // last row and half of 195 is 97 in the first, both truncated.
    const auto down = ResampleMatrixRecordByAxes(TableRecord(0xC11F, 0xFF, percent), DefaultTimeAxisRecord(), 6, 12);
    ASSERT_TRUE(down);
    EXPECT_EQ(Column(*down, 3)[11], 0xC35 / 2);
    EXPECT_EQ(Column(*down, 3)[0], 0xC3 / 2);
}

TEST(MapLayout, ZeroRowTimeAndShortRecordsAreGuarded)
{
    QString axis = DefaultTimeAxisRecord();
    // The spaces around C3 make the match a whole field, so the descriptor C31E and the last time
    // C35 are left alone.
    axis.replace(QStringLiteral(" C3 "), QStringLiteral(" 0 "));  // row 0 has no time
    std::vector<std::vector<int>> columns(6, std::vector<int>(12, 7));
    columns[0][0] = 0;
    const auto up = ResampleMatrixRecordByAxes(TableRecord(0x631F, 0xFFFF, columns), axis, 12, 6);
    ASSERT_TRUE(up);
    // A row time of 0 cannot be divided by, so a zero cell becomes 0 % and a nonzero one 100 %.
    // New column 2 lies between old cells 0 and 7. It must give 100, not the 50 that a mean of the
    // two percentages would give, so the cells are combined before they are scaled.
    EXPECT_EQ(Column(*up, 0)[0], 0);
    EXPECT_EQ(Column(*up, 2)[0], 100);

    const QString six = TableRecord(0x6120, 0xFF, std::vector<std::vector<int>>(6, std::vector<int>(12, 1)));
    // Each conversion must give no result instead of reading past its input. Cutting two
    // characters off the table leaves 71 values for 72 cells. The huge row count times 6 columns
    // does not fit a 32-bit int, so it has to be limited before it is used as a size. Going from 6
    // to 13 asks for more than the doubling can supply.
    const struct {
        const char* Why;
        std::optional<QString> Result;
    } refused[] = {
        {"vector with fewer values", ResampleVectorRecord(QStringLiteral("F3 631D FFFF 6 1 1 2 3"), 6, 12)},
        {"vector field not hexadecimal", ResampleVectorRecord(QStringLiteral("F3 631D FFFF 6 1 1 2 3 4 5 G"), 6, 12)},
        {"vector beyond twice its size", ResampleVectorRecord(DefaultRpmAxisRecord(6), 6, 13)},
        {"table column count not the old one", ResampleMatrixRecord(six, 12, 6)},
        {"table with fewer values", ResampleMatrixRecord(six.left(six.size() - 2), 6, 12)},
        {"table of no rows", ResampleMatrixRecord(QStringLiteral("F8 6120 FF 6 0"), 6, 12)},
        {"table rows beyond the limit", ResampleMatrixRecord(QStringLiteral("F8 6120 FF 6 7FFFFFFF 1"), 6, 12)},
        {"axis shorter than the rows", ResampleMatrixRecordByAxes(six, QStringLiteral("F3 C31E FFFF 1 1 C3 125"), 12, 6)},
        {"empty record", ResampleMatrixRecord(QString(), 6, 12)},
    };
    for (const auto& row : refused)
        EXPECT_FALSE(row.Result) << row.Why;
}

TEST(MapLayout, ConversionInsideTheIniTakesDefaultsForMissingKeys)
{
    TMemIniData ini;
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::RpmAxis), DefaultRpmAxisRecord(6));
    ini.WriteString(Section, QStringLiteral("OTHER"), QStringLiteral("F0 1 FF 1 1 2A"));
    // Only the axis is present, so both maps have to come from their defaults and be written to
    // the ini: the gas map as 12 x 12 = 144 cells of 80. Records under other keys keep their text.
    ASSERT_TRUE(ConvertMapLayout(ini, TLayoutConversion::SixToTwelve));
    EXPECT_EQ(Values(ini.ReadString(Section, QString::fromLatin1(TMapLayoutKeys::RpmAxis), QString())).size(), 12u);
    const QString gas = ini.ReadString(Section, QString::fromLatin1(TMapLayoutKeys::GasMap), QString());
    EXPECT_EQ(Values(gas), std::vector<int>(144, 0x80));
    EXPECT_EQ(Head(ini.ReadString(Section, QString::fromLatin1(TMapLayoutKeys::PetrolMap), QString()))[3], 12);
    EXPECT_EQ(ini.ReadString(Section, QStringLiteral("OTHER"), QString()), QStringLiteral("F0 1 FF 1 1 2A"));
    // The keys match those of the catalogue.
    EXPECT_EQ(QString::fromLatin1(TMapLayoutKeys::RpmAxis), CatalogueKey("RiferimentiGiriMappa"));
    EXPECT_EQ(QString::fromLatin1(TMapLayoutKeys::GasMap), CatalogueKey("MappaGas"));
    EXPECT_EQ(QString::fromLatin1(TMapLayoutKeys::PetrolMap), CatalogueKey("MappaBenzina"));
    EXPECT_EQ(QString::fromLatin1(TMapLayoutKeys::TimeAxis), CatalogueKey("RiferimentiTempiMappa"));
}

TEST(MapLayout, AnUnreadableRecordLeavesTheIniUnchanged)
{
    TMemIniData ini;
    // The axis alone could be converted, but the petrol map claims C x C = 144 cells and holds
    // two. Comparing the bytes shows that nothing is written until every record has been
    // resampled.
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::RpmAxis), DefaultRpmAxisRecord(12));
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::PetrolMap), QStringLiteral("F8 C11F FF C C 1 2"));
    const QByteArray before = ini.GetBytes();
    EXPECT_FALSE(ConvertMapLayout(ini, TLayoutConversion::TwelveToSix));
    EXPECT_EQ(ini.GetBytes(), before);
}

TEST(MapLayout, DefaultRecordsHoldTheirLayouts)
{
    for (int columns : {6, 12}) {
        EXPECT_EQ(Values(DefaultRpmAxisRecord(columns)).size(), size_t(columns));
        EXPECT_EQ(Values(DefaultGasMapRecord(columns)).size(), size_t(columns * 12));
        EXPECT_EQ(Values(DefaultPetrolMapRecord(columns)).size(), size_t(columns * 12));
        EXPECT_EQ(Head(DefaultPetrolMapRecord(columns))[3], columns);
    }
    // With 12 rows to a column, index 132 is row 0 of the last column, where 64 is 100 %.
    EXPECT_EQ(Values(DefaultPetrolMapRecord(12))[11 * 12], 0x64);
    EXPECT_EQ(Values(DefaultTimeAxisRecord()).size(), 12u);
}

TEST(LoadDecision, FamilyAndFileClassDecideTheLoad)
{
    using D = TLoadDecision;
    // File is false when a default is loaded instead of a file. Class 4 on FamilyAt is refused
    // either way, but a file gets RefuseIncompatible and a default plain Refuse. Class 2 on
    // FamilyBackslash is refused only as a file.
    const struct {
        int Class, Family, SubFamily;
        bool File;
        TLoadDecision Decision;
    } rows[] = {
        {4, FamilyBackslash, 1, true, D::ExtendSequence},
        {4, FamilyBackslash, 1, false, D::ExtendSequence},
        {3, FamilyBackslash, 3, true, D::AskLimitedLoad},
        {3, FamilyBackslash, 4, false, D::Proceed},  // a default never asks
        {3, FamilyBackslash, 1, true, D::Proceed},
        {4, FamilyBackslash, 4, true, D::Proceed},
        {3, FamilyAt, 0, true, D::RefuseIncompatible},  // in words both ways
        {4, FamilyAt, 0, true, D::RefuseIncompatible},
        {4, FamilyAt, 0, false, D::Refuse},
        {4, FamilySixColumns, 0, false, D::Refuse},
        {0, FamilyBackslash, 1, true, D::RefuseIncompatible},
        {2, FamilyBackslash, 3, true, D::RefuseIncompatible},
        {2, FamilyBackslash, 3, false, D::Proceed},  // nor refuses
        {0, FamilyAt, 0, true, D::Proceed},
        {2, FamilyAt, 0, true, D::Proceed},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecideConfigurationLoad(row.Class, row.Family, row.SubFamily, row.File), row.Decision)
            << row.Class << " " << row.Family << " " << row.SubFamily << " " << row.File;

    // Class 0 stands for 6 columns and class 2 for 12, so a conversion is due only when the unit
    // has the other width.
    EXPECT_EQ(LayoutConversion(0, FamilyAt), TLayoutConversion::SixToTwelve);
    EXPECT_EQ(LayoutConversion(0, FamilySixColumns), TLayoutConversion::None);
    EXPECT_EQ(LayoutConversion(2, FamilySixColumns), TLayoutConversion::TwelveToSix);
    EXPECT_EQ(LayoutConversion(4, FamilyBackslash), TLayoutConversion::None);
}

TEST(ConfigurationHeader, FileClassOfTheWritingEcu)
{
    EXPECT_EQ(FileEcuClass(FamilySixColumns, 0), 0);
    EXPECT_EQ(FileEcuClass(FamilyQuestion, 0), 1);
    EXPECT_EQ(FileEcuClass(FamilySemicolon, 0), 1);
    EXPECT_EQ(FileEcuClass(FamilyAt, 2), 2);
    // For FamilyBackslash the subfamily decides as well: 2 gives class 3, while 3 and 4 both give
    // class 4.
    EXPECT_EQ(FileEcuClass(FamilyBackslash, 2), 3);
    EXPECT_EQ(FileEcuClass(FamilyBackslash, 3), 4);
    EXPECT_EQ(FileEcuClass(FamilyBackslash, 4), 4);
    EXPECT_EQ(EcuFamilyRecord(4), QStringLiteral("F0 63 FF 1 1 4"));
}

namespace {
// Builds the section with CRLF line ends and enciphers it into the test home folder. A failed
// write is reported here, yet the path is still returned, so the read that follows fails too.
QString WriteConfiguration(const QString& name, const QStringList& lines)
{
    const QString path = TestHome() + u'/' + name;
    QByteArray text = "[" + QByteArray(ConfigSection) + "]\r\n";
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    EXPECT_EQ(EncryptBufferToFile(text, path), 1);
    return path;
}

// Lines in a file are keyed by the catalogue's file key, not by the variable's name.
QString Line(const char* variable, const QString& record)
{
    return CatalogueKey(variable) + u'=' + record;
}
}  // namespace

TEST(ConfigurationHeader, ReadsTheIdentityWithoutLoading)
{
    const QStringList identity{
        Line("TipoCarburante", QStringLiteral("F0 203 1 1 1 3")),  // masked to 1
        Line("TipoIniettoreSoftware", QStringLiteral("F0 37 FF 1 1 7")),
        Line("FeaturesHardware", QStringLiteral("F0 91 FF 1 1 5")),
        Line("NumeroCilindri", QStringLiteral("F0 4 FF 1 1 8")),
        Line("VehicleParameterResourceID", QStringLiteral("F0 289 FFFF 1 1 2")),
    };
    TConfigurationHeader header;
    ASSERT_TRUE(ReadConfigurationHeader(
        WriteConfiguration(QStringLiteral("full.cfg"),
                           identity + QStringList{Line("SensorePressioneBenzina", QStringLiteral("F0 203 800 1 1 801")),
                                                  QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 4")}),
        header));
    EXPECT_EQ(header.FileEcuClass, 4);
    // The sensor record shares descriptor 203 with TipoCarburante, and each takes its own bits by
    // mask: 801 under mask 800 leaves 800, which is not zero, so the flag is set.
    EXPECT_TRUE(header.NeedsPetrolPressureSensor);
    EXPECT_EQ(header.TipoCarburante, 1);
    EXPECT_EQ(header.TipoIniettoreSoftware, 7);
    EXPECT_EQ(header.FeaturesHardware, 5);
    EXPECT_EQ(header.NumeroCilindri, 8);  // the ECU's coding
    EXPECT_EQ(header.VehicleParameterResourceID, 2);

    // Without the family key and the sensor record: their defaults.
    TConfigurationHeader defaults;
    // Set to values the defaults differ from, so the test shows that the reader overwrites them
    // and does not merely leave them alone.
    defaults.FileEcuClass = 9;
    defaults.NeedsPetrolPressureSensor = true;
    ASSERT_TRUE(ReadConfigurationHeader(WriteConfiguration(QStringLiteral("defaults.cfg"), identity), defaults));
    EXPECT_EQ(defaults.FileEcuClass, 0);
    EXPECT_FALSE(defaults.NeedsPetrolPressureSensor);
}

TEST(ConfigurationHeader, AMissingFieldFailsAndLeavesTheRestUnread)
{
    TConfigurationHeader header;
    // A marker that shows whether the reader got as far as this field.
    header.VehicleParameterResourceID = 77;
    EXPECT_FALSE(ReadConfigurationHeader(
        WriteConfiguration(QStringLiteral("partial.cfg"),
                           {Line("TipoCarburante", QStringLiteral("F0 203 1 1 1 0")),
                            Line("NumeroCilindri", QStringLiteral("F0 4 FF 1 1 4"))}),
        header));
    // The first field is read. TipoIniettoreSoftware is missing and ends the read, so
    // NumeroCilindri is -1 although the file gives 4, and the marker survives.
    EXPECT_EQ(header.TipoCarburante, 0);
    EXPECT_EQ(header.TipoIniettoreSoftware, -1);
    EXPECT_EQ(header.NumeroCilindri, -1);
    EXPECT_EQ(header.VehicleParameterResourceID, 77);

    // Neither a path without a file nor a file whose only record stops after two fields gives a
    // header.
    TConfigurationHeader untouched;
    EXPECT_FALSE(ReadConfigurationHeader(TestHome() + QStringLiteral("/none.cfg"), untouched));
    EXPECT_FALSE(ReadConfigurationHeader(
        WriteConfiguration(QStringLiteral("badclass.cfg"), {QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63")}),
        untouched));
}

TEST(GenericRecord, ShapesComeFromTheRecord)
{
    // For F1 and F2 records, fields 3 and 4 are the position of one value, column before row. For
    // the F8 table below they are counts.
    const auto number = ParseGenericRecord(QStringLiteral("F1 203 FFFF 1 5 2A"), 1);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Kind, TGenericKind::Number);
    EXPECT_EQ(number->TypeOrdinal, 1);
    EXPECT_EQ(number->RowIndex, 5);  // the row index as written, after the column index
    EXPECT_EQ(number->DataLength, 2);
    EXPECT_EQ(number->Values, std::vector<int>{0x2A});

    const auto element = ParseGenericRecord(QStringLiteral("F2 10 FF 3 4 1"), 1);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->ColIndex, 3);
    EXPECT_EQ(element->RowIndex, 4);

    // The low byte of descriptor C30F is the serial code, 0F = 15, and the C in field 3 announces
    // the twelve values that follow.
    const auto vector = ParseGenericRecord(QStringLiteral("F3 C30F FFFF C 1 1F4 3E8 5DC 7D0 9C4 BB8 DAC FA0 1194 1388 157C 1770"), 1);
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->ArrayDimension, 12);
    EXPECT_EQ(vector->SerialCode, 15);

    // Two columns of three rows need exactly six values.
    const auto table = ParseGenericRecord(QStringLiteral("F8 420 FF 2 3 1 2 3 4 5 6"), 1);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->ColCount, 2);
    EXPECT_EQ(table->RowCount, 3);
    EXPECT_TRUE(table->Signed);

    // Codes from 255 on keep the high-code bit of the descriptor.
    EXPECT_EQ(ParseGenericRecord(QStringLiteral("F0 1000002D FF 1 1 0"), 1)->SerialCode, 300);
    // The second argument selects how the low byte is read once the high-code bit is set. With 1
    // it is added to 255, so 2D gives 255 + 45 = 300. With 2 it is the low eight bits of the code
    // itself, so 2C gives 256 + 44 = 300 and FF gives 255.
    EXPECT_EQ(ParseGenericRecord(QStringLiteral("F0 1000002C FF 1 1 0"), 2)->SerialCode, 300);
    EXPECT_EQ(ParseGenericRecord(QStringLiteral("F0 100000FF FF 1 1 0"), 2)->SerialCode, 255);
    EXPECT_EQ(ParseGenericRecord(QStringLiteral("F0 1000002C FF 1 1 0"), 2)->Descriptor, 0x1000002Cu);
}

TEST(GenericRecord, MalformedRecordsAreRefused)
{
    // A number needs exactly one value, so none and two are both refused, and a table needs one
    // per cell, so three for 2 x 2 fail. First fields EF and F9 lie outside the known types, a
    // double space makes an empty field, and an index of FFFFFFFF does not fit a signed 32-bit
    // int.
    for (const char* text : {"", "F0", "F0 1 FF 1 1", "F0 1 FF 1 1 2 3", "F9 1 FF 1 1 2", "EF 1 FF 1 1 2",
                             "F0 1 FF 1 1 XYZ", "F0  1 FF 1 1 2", "F3 0 FF 1 1 5", "F3 2000 FF 2 1 1",
                             "F8 0 FF 2 2 1 2 3", "F8 0 FF 0 2", "F8 0 FF 100 1 0", "F1 1 FF 1 FFFFFFFF 0",
                             "F5 1000 FF 1 FFFFFFFF 7"})
        EXPECT_FALSE(ParseGenericRecord(QString::fromLatin1(text), 1)) << text;
}
