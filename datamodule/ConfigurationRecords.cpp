/*
 * Handles ECU configuration files as hexadecimal text records held under INI keys, without loading
 * them into variables. A path is deciphered into a memory block, wrapped in a TMemIniData, and
 * single fields are then picked out by key or by catalogue name. The file class read this way,
 * together with the connected unit's family, drives both the load decision and the choice of
 * layout conversion. A conversion parses three map records into integers, resamples their columns
 * between 6 and 12, and writes them back as text. Record checks and the parser for generic records
 * share the same layout: five head fields, then the values.
 */
#include "datamodule/ConfigurationRecords.h"

#include "ecu/HexValueRecord.h"
#include "ecu/VariableCatalogue.h"
#include "quillon/EcuProtocol.h"
#include "storage/Mycrc32.h"
#include "platform/ReadFile.h"
#include "storage/ZorMemIniFile.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {
const QString Section = QString::fromLatin1(ConfigSection);

// Record fields before the values: type, descriptor, mask and two shape fields.
constexpr int HeadFields = 5;

// The caller must supply the whole five-field head, because readers look for the first value at
// index HeadFields.
QString Record(std::initializer_list<int> head, const std::vector<int>& values)
{
    std::vector<int> fields(head);
    fields.insert(fields.end(), values.begin(), values.end());
    return FormatHexRecord(fields);
}

// The value is appended as text, so it must already be in the record's hexadecimal notation.
QString RepeatedValues(QString head, int count, QStringView value)
{
    for (int i = 0; i < count; ++i)
        head += u' ' + value.toString();
    return head;
}

// The sum comes in as 64 bits so that adding two large ints cannot overflow before the division.
// Odd sums lose their half: 7 gives 3, and -7 gives -3.
int Halve(qint64 sum)
{
    return int(sum / 2);
}

// Column c of an n-column layout resampled to m columns from the columns
// get(i); false when m is beyond twice n or n beyond twice m.
bool ValidResample(int n, int m)
{
    // These limits keep the resampling indices inside the source. Going down, the highest index
    // read is 2m - 1, which needs 2m <= n; going up, m <= 2n keeps the last index at n - 1 or
    // below. Thus 6 to 12 and 12 to 6 just pass, while 6 to 13 fails.
    if (n < 1 || m < 1)
        return false;
    return n < m ? m <= 2 * n : (n > m ? 2 * m <= n : true);
}

// A table in the record's column-by-column order.
struct TTable {
    // Columns[c][k] is row k of column c, and every column must hold exactly Rows values, since
    // the resampling indexes them without a check.
    int Rows = 0;
    std::vector<std::vector<int>> Columns;
};

// The columns of the resampled table; up, the first column is repeated.
TTable ResampleColumns(const TTable& source, int m)
{
    // ValidResample must have accepted n and m before this runs. From 6 to 12, new columns 0 and 1
    // both copy old 0, new 2 is the mean of old 0 and 1, new 3 copies old 1, and so on until new
    // 11 copies old 5.
    const int n = int(source.Columns.size());
    TTable out{source.Rows, std::vector<std::vector<int>>(size_t(m), std::vector<int>(size_t(source.Rows)))};
    for (int c = 0; c < m; ++c) {
        for (int k = 0; k < source.Rows; ++k) {
            int& cell = out.Columns[size_t(c)][size_t(k)];
            // Going down keeps the odd columns, 1, 3, 5, 7, 9 and 11 of twelve. These are the ones
            // that going up fills with unaltered originals, so up followed by down gives the
            // source columns back.
            if (n > m)
                cell = source.Columns[size_t(2 * c + 1)][size_t(k)];
            else if (n == m || c == 0)
                cell = source.Columns[size_t(c)][size_t(k)];
            else if (c % 2)
                cell = source.Columns[size_t((c - 1) / 2)][size_t(k)];
            else
                cell = Halve(qint64(source.Columns[size_t(c / 2 - 1)][size_t(k)]) + source.Columns[size_t(c / 2)][size_t(k)]);
        }
    }
    return out;
}

// Fields 1 and 2 and the n columns of a table record whose column count
// field is n; empty when it does not read.
struct TTableRecord {
    int Descriptor = 0;
    int Mask = 0;
    TTable Table;
};
std::optional<TTableRecord> ReadTableRecord(const QString& record, int n)
{
    // The type byte is not looked at here; only the shape decides. Values beyond n * rows are
    // tolerated but not kept, so a record written back from the result no longer has them.
    const auto fields = ParseHexRecord(record);
    if (!fields || fields->size() < size_t(HeadFields))
        return std::nullopt;
    const int rows = (*fields)[4];
    if ((*fields)[3] != n || rows < 1 || rows > MaxGenericDimension || fields->size() < size_t(HeadFields + n * rows))
        return std::nullopt;
    TTableRecord out{(*fields)[1], (*fields)[2], {rows, {}}};
    for (int c = 0; c < n; ++c) {
        // Values lie column after column: with 12 rows, column 2 starts at field 5 + 2 * 12 = 29.
        const auto first = fields->begin() + HeadFields + c * rows;
        out.Table.Columns.emplace_back(first, first + rows);
    }
    return out;
}

QString WriteTableRecord(const TTableRecord& record)
{
    // The column count is taken from the table itself, so a resampled table gets its new count
    // without further work. Descriptor and mask go out as they were read.
    std::vector<int> fields{RecordTypeBase + 8, record.Descriptor, record.Mask, int(record.Table.Columns.size()),
                            record.Table.Rows};
    for (const auto& column : record.Table.Columns)
        fields.insert(fields.end(), column.begin(), column.end());
    return FormatHexRecord(fields);
}
}  // namespace

int FileEcuClass(int familyCode, int subFamily)
{
    // The sub-family matters only for the backslash family; for the others it is ignored.
    switch (familyCode) {
    case FamilySixColumns:
        return 0;
    case FamilyQuestion:
    case FamilySemicolon:
        return 1;
    case FamilyBackslash:
        return subFamily == 3 || subFamily == 4 ? 4 : 3;
    default:
        return 2;
    }
}

QString EcuFamilyRecord(int fileClass)
{
    // The class is written in decimal although records are read as hexadecimal. For classes 0 to 4
    // the two notations agree.
    return QStringLiteral("F0 63 FF 1 1 ") + QString::number(fileClass);
}

std::optional<int> ReadFileEcuClass(const TMemIniData& ini)
{
    // A missing key yields class 0 through the default record, whereas a key whose field 5 does
    // not read yields no class at all. Callers must keep these two cases apart.
    const QString record = ini.ReadString(Section, QString::fromLatin1(EcuFamilyKey),
                                          QString::fromLatin1(EcuFamilyDefaultRecord));
    int fileClass = 0;
    if (!HexRecordField(5, record, &fileClass))
        return std::nullopt;
    return fileClass;
}

bool HoldsConfiguration(const TMemIniData& ini)
{
    return ini.SectionExists(Section);
}

bool ReadConfigurationFile(const QString& path, TMemoryBlock* block, TReadResult* read)
{
    return DecryptFileToMemory(path, block, MaxConfigurationFileBytes, read);
}

namespace {
// The section and key of a catalogue variable's record; false without one.
bool CatalogueRecordKey(const char* variableName, QString& section, QString& key)
{
    // The two output strings are set only on success, so they must not be used after a false
    // result.
    const auto entry = FindCatalogueVariable(variableName);
    if (!entry || !entry->Base->HasFileKey())
        return false;
    section = QString::fromLatin1(entry->Base->FileSection);
    key = QString::fromLatin1(entry->Base->FileKeyName);
    return true;
}
}  // namespace

bool HoldsMapRecords(const TMemIniData& ini)
{
    // Only the presence of the keys is tested here; whether a breakpoint record reads and runs in
    // order is left to BreakpointRecordInOrder. A name without a file key in the catalogue counts
    // as missing.
    const auto holds = [&](const char* name) {
        QString section, key;
        return CatalogueRecordKey(name, section, key) && ini.ValueExists(section, key);
    };
    return std::all_of(std::begin(ConfigurationMapNames), std::end(ConfigurationMapNames), holds)
        && std::all_of(std::begin(ConfigurationBreakpoints), std::end(ConfigurationBreakpoints),
                       [&](const TBreakpointVector& vector) { return holds(vector.Name); });
}

bool RecordValuesRun(const QString& record, int direction)
{
    const auto fields = ParseHexRecord(record);
    // A record with a head but no values is refused. One with a single value passes for any
    // direction, as there is no pair to compare.
    if (!fields || fields->size() <= size_t(HeadFields))
        return false;
    const auto first = fields->begin() + HeadFields;
    // With no direction given, the two ends choose it and the whole run must then agree. For 5 3 4
    // 1 the last value is below the first, so falling is expected, and the pair 3 4 fails it.
    if (direction == 0)
        direction = fields->back() < *first ? -1 : 1;
    // Equal neighbours count as out of order, which makes the run strict in both directions.
    const auto outOfOrder = [direction](int a, int b) { return direction > 0 ? a >= b : a <= b; };
    return std::adjacent_find(first, fields->end(), outOfOrder) == fields->end();
}

namespace {
// The record of a catalogue variable in the INI; empty without one.
QString CatalogueRecord(const TMemIniData& ini, const char* variableName)
{
    QString section, key;
    return CatalogueRecordKey(variableName, section, key) ? ini.ReadString(section, key, QString()) : QString();
}

}  // namespace

bool UsesReducerCurve(const TMemIniData& ini)
{
    const TCatalogueNumber* choice = FindCatalogueNumber("UtilizzaSensoreTempMotore");
    if (!choice)
        return false;
    const auto fields = ParseHexRecord(CatalogueRecord(ini, choice->Base.Name));
    // The record decides only when it holds exactly one value, and then only through the bits of
    // the variable's mask. Every other shape falls through to the catalogue default.
    if (fields && fields->size() == size_t(HeadFields + 1))
        return ((*fields)[HeadFields] & choice->Base.DataMask) != 0;
    return choice->DefaultValue != 0;
}

bool BreakpointRecordInOrder(const TMemIniData& ini, const TBreakpointVector& vector)
{
    // The direction follows RecordValuesRun: 1 for rising, -1 for falling, 0 for whichever way the
    // record's own ends show.
    int direction = 1;
    switch (vector.Order) {
    case TBreakpointOrder::Rising:
        break;
    case TBreakpointOrder::Falling:
        direction = -1;
        break;
    case TBreakpointOrder::ReducerTemperatures:
        // With the installer's own curve the readings of rising degrees run
        // the curve's way, and a curve chosen without the axis rewritten
        // leaves them the thermistor's way: either is the unit's.
        direction = UsesReducerCurve(ini) ? 0 : -1;
        break;
    case TBreakpointOrder::ReducerCurve:
        // A curve that is not in use only has to parse; the order of its values does not matter.
        if (!UsesReducerCurve(ini))
            return ParseHexRecord(CatalogueRecord(ini, vector.Name)).has_value();
        direction = 0;
        break;
    }
    return RecordValuesRun(CatalogueRecord(ini, vector.Name), direction);
}

bool HoldsKeyTwice(const TMemIniData& ini, const QString& section)
{
    QStringList keys;
    ini.ReadSection(section, keys);
    QSet<QString> seen;
    for (const QString& key : keys) {
        // Entries without a name are passed over, so several of them do not count as a repeated
        // key.
        if (key.isEmpty())
            continue;
        // Folding makes "Abc" and "ABC" the same entry in the set.
        const QString folded = key.toCaseFolded();
        if (seen.contains(folded))
            return true;
        seen.insert(folded);
    }
    return false;
}

bool ReadCatalogueRecordField(const TMemIniData& ini, const char* variableName, int field, int& out)
{
    QString section, key;
    // The key is tested before the record is read, so an absent record returns false with out
    // untouched. ReadHeader relies on this to keep its -1 marks.
    if (!CatalogueRecordKey(variableName, section, key) || !ini.ValueExists(section, key))
        return false;
    return HexRecordField(field, ini.ReadString(section, key, QString()), &out);
}

std::optional<bool> NeedsPetrolPressureSensor(const TMemIniData& ini)
{
    const TCatalogueNumber* sensor = FindCatalogueNumber("SensorePressioneBenzina");
    // The fallback record has 0 in field 5, so a file without the key needs no sensor, whatever
    // the mask is.
    const QString record = ini.ReadString(QString::fromLatin1(sensor->Base.FileSection),
                                          QString::fromLatin1(sensor->Base.FileKeyName),
                                          QStringLiteral("F0 203 800 1 1 0"));
    int value = 0;
    if (!HexRecordField(5, record, &value))
        return std::nullopt;
    return (value & sensor->Base.DataMask) != 0;
}

namespace {
// Tells ReadHeader what to do about a record the file lacks. Unknown excuses absence only: a
// record that is present but does not read fails in both modes.
enum class TMissingField { Fails, Unknown };

bool ReadHeader(const TMemIniData& ini, TConfigurationHeader& header, TMissingField missing)
{
    const auto fileClass = ReadFileEcuClass(ini);
    if (!fileClass)
        return false;
    header.FileEcuClass = *fileClass;
    const auto sensor = NeedsPetrolPressureSensor(ini);
    if (!sensor)
        return false;
    header.NeedsPetrolPressureSensor = *sensor;
    // The reset comes after the class and sensor checks, so a failure in either leaves these four
    // numbers with the caller's old values.
    header.TipoCarburante = header.TipoIniettoreSoftware = header.FeaturesHardware = header.NumeroCilindri = -1;
    // Field 5 of a record; a record the file lacks fails, or leaves out as it was.
    const auto field = [&](const char* name, int& out) {
        if (ReadCatalogueRecordField(ini, name, 5, out))
            return true;
        // Reached when the read failed. Testing the key again separates a record that is absent,
        // which may be excused, from one that is there but unreadable.
        QString section, key;
        return missing == TMissingField::Unknown && CatalogueRecordKey(name, section, key)
            && !ini.ValueExists(section, key);
    };
    // Fuel is read into a local first because the mask must not be applied to the -1 of an absent
    // record: -1 & DataMask equals the mask itself and would pass for a real fuel code.
    int fuel = -1;
    if (!field("TipoCarburante", fuel))
        return false;
    if (fuel >= 0)
        header.TipoCarburante = fuel & FindCatalogueNumber("TipoCarburante")->Base.DataMask;
    // The chain stops at the first field that fails, so the fields after it are not read.
    return field("TipoIniettoreSoftware", header.TipoIniettoreSoftware)
        && field("FeaturesHardware", header.FeaturesHardware) && field("NumeroCilindri", header.NumeroCilindri)
        && field("VehicleParameterResourceID", header.VehicleParameterResourceID);
}

bool ReadHeaderFile(const QString& path, TConfigurationHeader& header, TMissingField missing)
{
    TMemoryBlock block;
    // When the file cannot be read or deciphered, the header is left wholly untouched, without
    // even the reset to -1.
    if (!ReadConfigurationFile(path, &block))
        return false;
    const TMemIniData ini(&block);
    return ReadHeader(ini, header, missing);
}
}  // namespace

bool ReadConfigurationHeader(const TMemIniData& ini, TConfigurationHeader& header)
{
    return ReadHeader(ini, header, TMissingField::Fails);
}

bool ReadConfigurationHeader(const QString& path, TConfigurationHeader& header)
{
    return ReadHeaderFile(path, header, TMissingField::Fails);
}

bool ReadConfigurationIdentity(const QString& path, TConfigurationHeader& header)
{
    return ReadHeaderFile(path, header, TMissingField::Unknown);
}

TLoadDecision DecideConfigurationLoad(int fileClass, int familyCode, int subFamily, bool fromFile)
{
    // The conditions below exclude one another, so their order does not affect the result. What
    // remains proceeds: a class that fits the unit, but also library defaults of classes 0 to 2 on
    // a backslash unit, and a class 3 default on sub-family 3 or 4.
    const bool backslash = familyCode == FamilyBackslash;
    const bool newSubFamily = subFamily == 3 || subFamily == 4;
    if (fileClass == 4 && backslash && !newSubFamily)
        return TLoadDecision::ExtendSequence;
    if (fileClass == 3 && backslash && newSubFamily && fromFile)
        return TLoadDecision::AskLimitedLoad;
    // A file of a family-0x5C unit on another family is refused in words, as
    // the reverse is; a default of the library silently.
    if ((fileClass == 3 || fileClass == 4) && !backslash)
        return fromFile ? TLoadDecision::RefuseIncompatible : TLoadDecision::Refuse;
    if (fromFile && fileClass >= 0 && fileClass <= 2 && backslash)
        return TLoadDecision::RefuseIncompatible;
    return TLoadDecision::Proceed;
}

TLayoutConversion LayoutConversion(int fileClass, int familyCode)
{
    // Any class other than 0 counts as twelve columns, so a conversion is needed only when exactly
    // one of file and unit uses six.
    const bool sixColumnEcu = familyCode == FamilySixColumns;
    if (fileClass == 0 && !sixColumnEcu)
        return TLayoutConversion::SixToTwelve;
    if (fileClass != 0 && sixColumnEcu)
        return TLayoutConversion::TwelveToSix;
    return TLayoutConversion::None;
}

QString DefaultRpmAxisRecord(int columns)
{
    // The two axes match under ResampleVectorRecord: 1000 to 6000 in steps of 1000 becomes 500,
    // 1000, 1500 and so on to 6000, and going down gives the six values back. Any count other than
    // 6 selects the twelve-column record.
    return columns == 6 ? QStringLiteral("F3 631D FFFF 1 1 3E8 7D0 BB8 FA0 1388 1770")
                        : QStringLiteral("F3 C31D FFFF 1 1 1F4 3E8 5DC 7D0 9C4 BB8 DAC FA0 1194 1388 157C 1770");
}

QString DefaultGasMapRecord(int columns)
{
    // There are 72 values for 6 columns of 12 rows and 144 for 12 of 12. As all are equal,
    // resampling leaves them at 80 hexadecimal.
    return columns == 6 ? RepeatedValues(QStringLiteral("F8 6120 FF 6 C"), 72, u"80")
                        : RepeatedValues(QStringLiteral("F8 C120 FF C C"), 144, u"80");
}

QString DefaultPetrolMapRecord(int columns)
{
    // Each line of text is one column of 12 rows. The six-column layout holds absolute times; its
    // last column is at or above the default time axis in every row, so it converts to 100 percent
    // throughout.
    if (columns == 6)
        return QStringLiteral("F8 631F FFFF 6 C"
                              " 0 0 0 0 0 0 0 0 0 0 0 0"
                              " 0 0 0 0 0 0 0 0 0 0 0 0"
                              " 0 0 0 0 0 0 0 0 0 0 C3 C35"
                              " 0 0 0 0 0 0 0 0 0 C3 24A C35"
                              " 0 0 0 0 0 0 187 30D 3D1 494 61B C35"
                              " C3 187 24A 30D 3D1 494 557 61B 6DE 7A1 864 C35");
    // The twelve-column layout holds percentages of the row's time, so no value here exceeds 64
    // hexadecimal, which is 100.
    return QStringLiteral("F8 C11F FF C C"
                          " 0 0 0 0 0 0 0 0 0 0 0 0"
                          " 0 0 0 0 0 0 0 0 0 0 0 0"
                          " 0 0 0 0 0 0 0 0 0 0 0 0"
                          " 0 0 0 0 0 0 0 0 0 0 0 32"
                          " 0 0 0 0 0 0 0 0 0 0 0 3C"
                          " 0 0 0 0 0 0 0 0 0 0 14 46"
                          " 0 0 0 0 0 0 0 0 0 14 14 50"
                          " 0 0 0 0 0 0 0 0 14 14 14 50"
                          " 0 0 0 0 0 0 0 1E 1E 1E 1E 50"
                          " 0 0 0 0 0 32 32 32 32 32 32 50"
                          " 32 32 32 32 32 32 32 32 3C 46 4B 50"
                          " 64 64 64 64 64 64 64 64 64 64 64 64");
}

QString DefaultTimeAxisRecord()
{
    // One axis serves both layouts, because a conversion changes the columns and this axis belongs
    // to the 12 rows.
    return QStringLiteral("F3 C31E FFFF 1 1 C3 125 187 24A 30D 3D1 494 557 6DE 7A1 864 C35");
}

std::optional<QString> ResampleVectorRecord(const QString& record, int n, int m)
{
    const auto fields = ParseHexRecord(record);
    if (!ValidResample(n, m) || !fields || fields->size() < size_t(HeadFields + n))
        return std::nullopt;
    const int* s = fields->data() + HeadFields;
    std::vector<int> d(static_cast<size_t>(m));
    // Going up, the first element is halved where a table repeats its first column. An axis of
    // 1000, 2000 becomes 500, 1000, 1500, 2000; a repeated 1000 would break the strict order that
    // RecordValuesRun asks for.
    for (int i = 0; i < m; ++i) {
        if (n > m)
            d[size_t(i)] = s[2 * i + 1];
        else if (n == m)
            d[size_t(i)] = s[i];
        else if (i == 0)
            d[0] = s[0] / 2;
        else if (i % 2)
            d[size_t(i)] = s[(i - 1) / 2];
        else
            d[size_t(i)] = Halve(qint64(s[i / 2 - 1]) + s[i / 2]);
    }
    // The element count in the descriptor and in field 3 follows the new
    // layout (deliberately, where a plain copy of fields 1 to 4 would keep the
    // old count): a generic variable made from the record takes its size from
    // them, and a record whose values do not fill its shape is refused, so an
    // axis resampled under its old count would not load.
    int descriptor = (*fields)[1];
    const int countShift = Descriptor::CountShift;
    if (((uint32_t(descriptor) & Descriptor::CountMask) >> countShift) == uint32_t(n))
        descriptor = int((uint32_t(descriptor) & ~Descriptor::CountMask) | (uint32_t(m) << countShift));
    // Field 3 changes only if it held the old count. In the default axes it is 1 and stays 1.
    const int count = (*fields)[3] == n ? m : (*fields)[3];
    // The result is always written with the plain vector type, and shape fields below 1 are raised
    // to 1. Source values beyond the first n are dropped.
    return Record({RecordTypeBase + 3, descriptor, (*fields)[2], std::max(count, 1), std::max((*fields)[4], 1)}, d);
}

std::optional<QString> ResampleMatrixRecord(const QString& record, int n, int m)
{
    auto table = ReadTableRecord(record, n);
    // ResampleColumns does no checking of its own, so both tests have to pass before it is called.
    if (!ValidResample(n, m) || !table)
        return std::nullopt;
    table->Table = ResampleColumns(table->Table, m);
    return WriteTableRecord(*table);
}

std::optional<QString> ResampleMatrixRecordByAxes(const QString& matrix, const QString& axis, int m, int n)
{
    // Mind the parameter order: here the new count m comes before the old count n, the reverse of
    // the other two resampling functions. Swapped arguments make the column count check fail.
    auto table = ReadTableRecord(matrix, n);
    const auto axisFields = ParseHexRecord(axis);
    if (!ValidResample(n, m) || !table || !axisFields
        || axisFields->size() < size_t(HeadFields + table->Table.Rows))
        return std::nullopt;
    const int* a = axisFields->data() + HeadFields;
    // Resampling comes before the change of unit, so midpoints are averaged in the unit of the
    // source: times on the way up, percentages on the way down.
    table->Table = ResampleColumns(table->Table, m);
    const int rows = table->Table.Rows;
    // Row k of every column is scaled by a[k]. Going up, 391 against a row time of 1172 gives
    // 39100 / 1172 = 33 percent; going down, 33 percent gives 386. Both divisions truncate, so a
    // round trip can lose a little. The products are 64-bit so that they cannot overflow an int.
    if (n < m) {
        // Absolute times -> percent of the row's time.
        for (auto& column : table->Table.Columns) {
            for (int k = 0; k < rows; ++k) {
                int& cell = column[size_t(k)];
                // A row time of 0 is handled apart because it would otherwise be a divisor.
                if (a[k] == 0)
                    cell = cell > 0 ? 100 : 0;
                else
                    cell = int(std::min<qint64>(qint64(cell) * 100 / a[k], 100));
            }
        }
    } else if (n > m) {
        // Percent -> absolute times; equal counts convert nothing.
        for (auto& column : table->Table.Columns)
            for (int k = 0; k < rows; ++k)
                column[size_t(k)] = int(qint64(column[size_t(k)]) * a[k] / 100);
    }
    return WriteTableRecord(*table);
}

bool ConvertMapLayout(TMemIniData& ini, TLayoutConversion conversion)
{
    if (conversion == TLayoutConversion::None)
        return true;
    const int n = conversion == TLayoutConversion::SixToTwelve ? 6 : 12;
    // Turns 6 into 12 and 12 into 6.
    const int m = 18 - n;
    const auto read = [&](const char* key, const QString& fallback) {
        return ini.ReadString(Section, QString::fromLatin1(key), fallback);
    };
    // All three results are computed before the first write, so that a failure in one cannot leave
    // the maps in mixed layouts.
    const auto rpm = ResampleVectorRecord(read(TMapLayoutKeys::RpmAxis, DefaultRpmAxisRecord(n)), n, m);
    const auto gas = ResampleMatrixRecord(read(TMapLayoutKeys::GasMap, DefaultGasMapRecord(n)), n, m);
    const auto petrol = ResampleMatrixRecordByAxes(read(TMapLayoutKeys::PetrolMap, DefaultPetrolMapRecord(n)),
                                                   read(TMapLayoutKeys::TimeAxis, DefaultTimeAxisRecord()), m, n);
    if (!rpm || !gas || !petrol)
        return false;
    // The time axis is only read, not rewritten. Once these records are stored, the same
    // conversion cannot be repeated: the gas map no longer has n columns and the call returns
    // false.
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::RpmAxis), *rpm);
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::GasMap), *gas);
    ini.WriteString(Section, QString::fromLatin1(TMapLayoutKeys::PetrolMap), *petrol);
    return true;
}

int SerialCodeOfDescriptor(uint32_t descriptor, int protocolVersion)
{
    const int low = int(descriptor & Descriptor::CodeMask);
    // With the bit set, a low byte of 12 hexadecimal means 274 under generation 2 (100 hexadecimal
    // added) but 273 under the others (255 added). The version must therefore be that of the
    // record's writer, or the code names another variable.
    if (!(descriptor & Descriptor::HighCode))
        return low;
    if (protocolVersion == 2)
        return low == 0xFF ? 0xFF : 0x100 | low;
    return low + 255;
}

std::optional<TGenericRecord> ParseGenericRecord(const QString& text, int protocolVersion)
{
    const auto fields = ParseHexRecord(text);
    if (!fields || fields->size() < size_t(HeadFields + 1))
        return std::nullopt;
    const std::vector<int>& f = *fields;
    // Types run in threes: the quotient gives the kind and the remainder the ordinal. F4 is 4,
    // hence a vector (1) of ordinal 1. The cast depends on TGenericKind keeping the order Number,
    // Vector, Matrix.
    const int type = f[0] - RecordTypeBase;
    if (type < 0 || type > 8)
        return std::nullopt;
    TGenericRecord record;
    record.TypeByte = f[0];
    record.Kind = TGenericKind(type / 3);
    record.TypeOrdinal = type % 3;
    record.Descriptor = uint32_t(f[1]);
    record.DataMask = f[2];
    record.SerialCode = SerialCodeOfDescriptor(record.Descriptor, protocolVersion);
    record.DataLength = (record.Descriptor & Descriptor::TwoBytes) ? 2 : 1;
    record.Signed = (record.Descriptor & Descriptor::Signed) != 0;
    // Counts the values the record must hold; a number has one.
    size_t expected = 1;
    switch (record.Kind) {
    case TGenericKind::Number:
        // Written as column index, then row index.
        if (record.TypeOrdinal >= 1)
            record.RowIndex = f[4];
        if (record.TypeOrdinal == 2)
            record.ColIndex = f[3];
        break;
    case TGenericKind::Vector:
        // A vector's length comes from its descriptor, not from the shape fields, which here carry
        // its place in a table: the row in field 3 or the column in field 4. A length of 0 is
        // refused below.
        record.ArrayDimension = int((record.Descriptor & Descriptor::CountMask) >> Descriptor::CountShift);
        if (record.TypeOrdinal == 1)
            record.RowIndex = f[3];
        if (record.TypeOrdinal == 2)
            record.ColIndex = f[4];
        expected = size_t(record.ArrayDimension);
        break;
    case TGenericKind::Matrix:
        record.ColCount = f[3];
        record.RowCount = f[4];
        // Bounding both dimensions before they are multiplied limits a table to 255 * 255 = 65025
        // values.
        if (record.ColCount < 1 || record.RowCount < 1 || record.ColCount > MaxGenericDimension
            || record.RowCount > MaxGenericDimension)
            return std::nullopt;
        expected = size_t(record.ColCount) * size_t(record.RowCount);
        break;
    }
    // Every index the type uses is a real one.
    const bool inTable = record.Kind != TGenericKind::Matrix && record.TypeOrdinal > 0;
    // A number of ordinal 2 uses both indices, while a vector uses just one. Unused indices keep
    // their -1 and must not cause a refusal.
    const bool usesRow = inTable && (record.TypeOrdinal == 1 || record.Kind == TGenericKind::Number);
    const bool usesCol = inTable && record.TypeOrdinal == 2;
    // The count must match exactly: surplus values are refused here, although the resampling
    // functions accept them.
    if (expected < 1 || f.size() != HeadFields + expected || (usesRow && record.RowIndex < 0)
        || (usesCol && record.ColIndex < 0))
        return std::nullopt;
    // Values are kept as parsed; neither the mask nor the sign flag has been applied to them.
    record.Values.assign(f.begin() + HeadFields, f.end());
    return record;
}
