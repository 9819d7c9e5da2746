#include "storage/VehicleDatabase.h"

#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

#include <QSet>

#include <algorithm>

namespace {
// The longest value the platform's INI reader hands out.
constexpr qsizetype MaxValueLength = 2047;
constexpr QLatin1StringView GeneralSection("General");
constexpr QLatin1StringView VendorItemKey("VendorItem");

// A read position in the capitals of a model line.
class TLineCursor {
public:
    explicit TLineCursor(QString text)
        : Text(std::move(text))
    {
    }
    bool AtEnd() const { return Pos >= Text.size(); }
    QStringView Rest() const { return QStringView(Text).sliced(Pos); }
    bool StartsWith(QLatin1StringView prefix) const { return Rest().startsWith(prefix); }
    void Skip(qsizetype n) { Pos = qMin(Text.size(), Pos + n); }
    bool Has(QChar c) const { return Text.indexOf(c, Pos) >= 0; }
    // The text up to the first of the stop characters, or to the end.
    QStringView UpTo(QStringView stops) const
    {
        qsizetype end = Pos;
        while (end < Text.size() && !stops.contains(Text[end]))
            ++end;
        return QStringView(Text).sliced(Pos, end - Pos);
    }
    // Moves past the next c, or to the end when there is none.
    void DropThrough(QChar c)
    {
        const qsizetype at = Text.indexOf(c, Pos);
        Pos = at < 0 ? Text.size() : at + 1;
    }
    // Which of a and b comes first from here; a when only a is there.
    QChar FirstOf(QChar a, QChar b) const
    {
        const qsizetype pa = Text.indexOf(a, Pos);
        const qsizetype pb = Text.indexOf(b, Pos);
        return pa >= 0 && (pb < 0 || pa < pb) ? a : b;
    }

private:
    QString Text;
    qsizetype Pos = 0;
};

struct TParseContext {
    std::vector<TVehicleDatabaseIssue>* Issues;
    QString Section;
    QString Key;
    void Warn(TVehicleDatabaseWarning warning) const { Issues->push_back({warning, Section, Key}); }
};

std::optional<int32_t> Number(QStringView text)
{
    int value = 0;
    if (TryDelphiStrToInt(text, value))
        return value;
    return std::nullopt;
}

std::optional<int32_t> FilterNumber(QStringView text, const TParseContext& context)
{
    const auto value = Number(text);
    if (!value)
        context.Warn(TVehicleDatabaseWarning::BadFilterNumber);
    return value;
}

// A C= or M= value ends at the '|' when one comes before the first ',',
// else at the first ','; the cursor moves past that separator.
QString TakeFilterValue(TLineCursor& line)
{
    const QChar separator = line.FirstOf(u'|', u',');
    const QString value = line.UpTo(QStringView(&separator, 1)).toString();
    line.DropThrough(separator);
    return value;
}

// Filters stand only right after the model name and start with C= or M=;
// they come in the order C, M, P.
void ParseFilters(TLineCursor& line, TVehicleModel& model, const TParseContext& context)
{
    if (!line.StartsWith(QLatin1StringView("C=")) && !line.StartsWith(QLatin1StringView("M=")))
        return;
    if (line.StartsWith(QLatin1StringView("C="))) {
        line.Skip(2);
        model.HasCylinders = true;
        model.Cylinders = FilterNumber(TakeFilterValue(line), context).value_or(0);
    }
    if (line.StartsWith(QLatin1StringView("M="))) {
        line.Skip(2);
        model.HasEcuModel = true;
        model.EcuModel = FilterNumber(TakeFilterValue(line), context);
    }
    if (line.StartsWith(QLatin1StringView("P="))) {
        line.Skip(2);
        FilterNumber(line.UpTo(u"|"), context);
        line.DropThrough(u'|');
    }
}

// "{engine,V=version,ID=resource,text}" entries. Text between entries is
// skipped; the scan ends at the end of the line, at text without a further
// '{', or at an entry whose engine name is not closed by ','.
void ParseEntries(TLineCursor& line, TVehicleModel& model, const TParseContext& context)
{
    while (!line.AtEnd()) {
        if (!line.Has(u'{')) {
            if (!DelphiTrim(line.Rest()).isEmpty())
                context.Warn(TVehicleDatabaseWarning::TextAfterEntries);
            return;
        }
        line.DropThrough(u'{');
        if (!line.Has(u',')) {
            context.Warn(TVehicleDatabaseWarning::EntryCutShort);
            return;
        }
        TVehicleEngineEntry entry;
        entry.Engine = DelphiTrim(line.UpTo(u","));
        line.DropThrough(u',');
        if (line.StartsWith(QLatin1StringView("V="))) {
            line.Skip(2);
            entry.HasVersion = true;
            entry.VersionText = line.UpTo(u",").toString();
            entry.Version = Number(entry.VersionText);
            if (!entry.Version)
                context.Warn(TVehicleDatabaseWarning::BadVersion);
        }
        // Past the version field, or past whatever field stands there.
        line.DropThrough(u',');
        if (line.StartsWith(QLatin1StringView("ID="))) {
            line.Skip(3);
            entry.HasResource = true;
            entry.ResourceID = Number(line.UpTo(u",}"));
            if (!entry.ResourceID)
                context.Warn(TVehicleDatabaseWarning::BadResourceId);
        }
        // DISABLED marks the entry it follows: its own text, and any text
        // after it before the next entry.
        entry.Disabled = line.UpTo(u"{").contains(QLatin1StringView("DISABLED"));
        line.DropThrough(u'}');
        model.Entries.push_back(std::move(entry));
    }
}

// The vehicle id: the up to ten characters after the key's first one, all
// decimal digits.
std::optional<int32_t> VehicleIdOfKey(const QString& key)
{
    const QStringView digits = QStringView(key).mid(1, 10);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return Number(digits);
}

std::optional<TVehicleModel> ParseModel(const QString& key, const QString& value, bool firstKey,
                                        const TParseContext& context)
{
    const auto id = VehicleIdOfKey(key);
    if (!id) {
        context.Warn(TVehicleDatabaseWarning::BadVehicleId);
        return std::nullopt;
    }
    TVehicleModel model;
    model.Key = key;
    model.FirstKey = firstKey;
    model.VehicleID = *id;
    const qsizetype bar = value.indexOf(u'|');
    if (bar < 0)
        context.Warn(TVehicleDatabaseWarning::MissingModelEnd);
    model.Name = bar < 0 ? QString() : value.left(bar);
    TLineCursor line(UpperCaseText(QStringView(value).sliced(bar + 1)));
    ParseFilters(line, model, context);
    ParseEntries(line, model, context);
    return model;
}

// A value as the platform's INI reader hands it out: blanks around it
// dropped, cut at 2047 characters.
QString IniValue(QStringView rawValue, const TParseContext& context)
{
    QString value = DelphiTrim(rawValue);
    if (value.size() > MaxValueLength) {
        context.Warn(TVehicleDatabaseWarning::ValueCut);
        value.truncate(MaxValueLength);
    }
    return value;
}

// One section. A key met again is skipped, as look-ups find the first.
// In General only '%' keys are models.
void ParseSection(const TMemIniData& ini, const QString& name, TVehicleDatabase& database)
{
    const bool general = name == GeneralSection;
    TVehicleMake make;
    make.Name = name;
    TParseContext context{&database.Issues, name, QString()};
    QStringList lines;
    ini.ReadSectionValues(name, lines);
    QSet<QString> seen;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const bool firstKey = seen.isEmpty();
        const QString folded = key.toCaseFolded();
        const bool repeated = seen.contains(folded);
        seen.insert(folded);
        context.Key = key;
        const QString value = IniValue(QStringView(line).sliced(eq + 1), context);
        if (repeated) {
            if (key.startsWith(u'%'))
                context.Warn(TVehicleDatabaseWarning::RepeatedKey);
        } else if (key.compare(VendorItemKey, Qt::CaseInsensitive) == 0) {
            make.VendorItem = Number(value).value_or(-1);
        } else if (general && !key.startsWith(u'%')) {
            if (key.compare(QLatin1StringView("Version"), Qt::CaseInsensitive) == 0 && !database.HasGeneral)
                database.Version = value;
        } else if (auto model = ParseModel(key, value, firstKey, context)) {
            make.Models.push_back(std::move(*model));
        }
    }
    database.HasGeneral = database.HasGeneral || general;
    database.Makes.push_back(std::move(make));
}

bool IsUpperCaseInCodePage(char16_t c)
{
    // Latin-1 half, and the capitals of the code page's 0x80..0x9F range.
    return c < 0x100 || c == 0x0160 || c == 0x0152 || c == 0x017D || c == 0x0178;
}
}  // namespace

QString UpperCaseText(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        const char16_t upper = QChar::toUpper(c.unicode());
        if (upper != c.unicode() && IsUpperCaseInCodePage(upper))
            c = QChar(upper);
    }
    return out;
}

TVehicleDatabase ParseVehicleDatabase(QByteArrayView eightBitText)
{
    TVehicleDatabase database;
    database.Found = true;
    TMemIniData ini;
    ini.SetText(eightBitText);
    QStringList sections;
    ini.ReadSections(sections);
    if (sections.isEmpty())
        database.Issues.push_back({TVehicleDatabaseWarning::NoSections, QString(), QString()});
    for (const QString& section : sections)
        ParseSection(ini, section, database);
    return database;
}

TVehicleDatabase ReadVehicleDatabase(const QString& path)
{
    TMemoryBlock block;
    TReadResult read = TReadResult::Missing;
    const bool deciphered = DecryptFileToMemory(path, &block, MaxVehicleDatabaseBytes, &read);
    if (read == TReadResult::Missing || RefusedUnread(read)) {
        TVehicleDatabase none;
        none.Read = read;
        return none;
    }
    TVehicleDatabase database = ParseVehicleDatabase(deciphered ? block.Payload() : QByteArrayView());
    database.Read = read;
    return database;
}

QString VehicleName(const TVehicleDatabase& database, int vehicleID, int resourceID)
{
    const QString key = u'%' + QString::number(vehicleID);
    QString result;
    for (const TVehicleMake& make : database.Makes) {
        for (const TVehicleModel& model : make.Models) {
            if (model.Key.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            result = make.Name + u' ' + model.Name;
            for (const TVehicleEngineEntry& entry : model.Entries) {
                if (entry.HasVersion && entry.ResourceID == resourceID) {
                    result += u' ' + entry.Engine + QStringLiteral(", Ver. ") + entry.VersionText;
                    break;
                }
            }
            break;
        }
    }
    return result;
}

QString VehicleName(const QString& path, int vehicleID, int resourceID)
{
    return VehicleName(ReadVehicleDatabase(path), vehicleID, resourceID);
}

std::vector<TOfferedMake> OfferedVehicles(const TVehicleDatabase& database, int familyCode, int cylinders)
{
    std::vector<TOfferedMake> offered;
    for (const TVehicleMake& make : database.Makes) {
        if (make.Name == GeneralSection)
            continue;
        TOfferedMake out;
        out.Name = UpperCaseText(make.Name);
        out.VendorItem = make.VendorItem;
        for (const TVehicleModel& model : make.Models) {
            if (model.FirstKey)
                continue;
            TOfferedModel outModel;
            outModel.Name = DelphiTrim(model.Name);
            // An unreadable M= leaves the model enabled.
            if (model.HasEcuModel && model.EcuModel)
                outModel.Enabled = *model.EcuModel == familyCode && (model.Cylinders == 0 || model.Cylinders == cylinders);
            for (const TVehicleEngineEntry& entry : model.Entries) {
                VehicleData data;
                data.Make = out.Name;
                data.VehicleID = model.VehicleID;
                data.Model = outModel.Name;
                data.Cylinders = model.Cylinders;
                data.EcuModel = model.EcuModel.value_or(0);
                data.Engine = entry.Engine;
                if (entry.HasVersion) {
                    if (entry.Version) {
                        data.Version = *entry.Version;
                        data.Engine += QStringLiteral(" : Ver. ") + QString::number(*entry.Version);
                    } else {
                        outModel.Enabled = false;
                    }
                }
                if (entry.HasResource) {
                    if (entry.ResourceID)
                        data.ResourceID = *entry.ResourceID;
                    else
                        outModel.Enabled = false;
                }
                if (!entry.Disabled)
                    outModel.Engines.push_back({std::move(data), outModel.Enabled});
            }
            if (!outModel.Engines.empty())
                out.Models.push_back(std::move(outModel));
        }
        offered.push_back(std::move(out));
    }
    return offered;
}

std::optional<TOfferedEngine> FindVehicle(const std::vector<TOfferedMake>& offered, int vehicleID, int resourceID)
{
    for (const TOfferedMake& make : offered)
        for (const TOfferedModel& model : make.Models)
            for (const TOfferedEngine& engine : model.Engines)
                if (engine.Data.VehicleID == vehicleID && engine.Data.ResourceID == resourceID)
                    return engine;
    return std::nullopt;
}
