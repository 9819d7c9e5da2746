#include "ConfigurationFixture.h"

#include <QFile>

#include "datamodule/ConfigurationLists.h"
#include "datamodule/ConfigurationOperation.h"
#include "ecu/VariableCatalogue.h"
#include "quillon/ResourceTable.h"
#include "storage/DefaultLibraries.h"

#include <algorithm>
#include <functional>

#include "ecu/HexValueRecord.h"
#include "platform/Numbers.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "ecu/ZorPacketData.h"
#include "storage/MemIniAdapter.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

namespace {

const QString Section = QString::fromLatin1(ConfigSection);

// The deciphered text of a configuration file.
std::unique_ptr<TMemIniData> ReadFile(const QString& path)
{
    TMemoryBlock block;
    EXPECT_TRUE(DecryptFileToMemory(path, &block));
    return std::make_unique<TMemIniData>(&block);
}

// A configuration file of the given lines under ConfigSection.
void WriteFile(const QString& path, const QStringList& lines)
{
    QByteArray text = "[" + QByteArray(ConfigSection) + "]\r\n";
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    ASSERT_EQ(EncryptBufferToFile(text, path), 1);
}

QString Key(TSerialDataModule& dm, const char16_t* name)
{
    return dm.FindVariable(QStringView(name))->FileKeyName;
}

// The records of the maps and axes as the data module holds them, and the
// family record of a 12-column file: what every whole configuration carries.
QStringList MapLines(TSerialDataModule& dm)
{
    TMemIniData ini;
    TMemIniAdapter file(ini);
    QStringList lines;
    const auto add = [&](const char* name) {
        TZorSerialData* v = dm.FindVariable(QString::fromLatin1(name));
        EXPECT_TRUE(v && v->SaveRecord(file)) << name;
        lines << v->FileKeyName + u'=' + ini.ReadString(Section, v->FileKeyName, QString());
    };
    std::for_each(std::begin(ConfigurationMapNames), std::end(ConfigurationMapNames), add);
    for (const TBreakpointVector& vector : ConfigurationBreakpoints)
        add(vector.Name);
    return lines << QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 2");
}

std::vector<int> Values(const QString& record)
{
    const auto fields = ParseHexRecord(record);
    return fields && fields->size() > 5 ? std::vector<int>(fields->begin() + 5, fields->end()) : std::vector<int>();
}

}  // namespace

TEST_F(ConfigurationFixture, ASavedConfigurationLoadsIntoASecondUnitUnderAnotherTimeBase)
{
    TSerialDataModule& first = Build();
    Connect(first);
    // Values of the unit other than the defaults, among them time values.
    TZorNumber* offsetGas = first.Number(u"OffsetGas");
    ASSERT_TRUE(offsetGas->WriteToEcu(101));
    ASSERT_TRUE(first.Matrix(u"MappaGas")->SetUserValueAt(1.25, 3, 4));
    ASSERT_TRUE(first.Number(u"NumeroCilindri")->SetUserValue(2));
    // Counts of the second base that the standard base holds exactly (an odd
    // count of 10 would come back one count up).
    for (const char16_t* name : {u"TempoBassaPressioneRitorno", u"TempoIniezioneContinuaRitorno"})
        ASSERT_TRUE(first.Number(QStringView(name))->WriteToEcu(16));
    ReadAll(first);
    first.DefaultTimeBase = false;
    first.TimeBaseA = 5.12;
    first.TimeBaseB = 10;
    const auto saved = KeyedValues(first);
    ASSERT_GT(saved.size(), 250u);

    const QString path = FilePath(QStringLiteral("unit.cfg"));
    EXPECT_TRUE(first.SaveConfiguration(path)) << BoxTexts().join(u'|').toStdString();
    EXPECT_FALSE(first.FileOperationActive);
    // Times are kept in the standard base: 101 counts of 5.12 are 202 of 2.56.
    const auto file = ReadFile(path);
    int stored = 0;
    ASSERT_TRUE(HexRecordField(5, file->ReadString(Section, offsetGas->FileKeyName, QString()), &stored));
    EXPECT_EQ(stored, 202);
    EXPECT_EQ(file->ReadString(Section, QString::fromLatin1(EcuFamilyKey), QString()), u"F0 63 FF 1 1 2");

    // A second, fresh unit with the same time base.
    module.reset();
    ASSERT_EQ(Sim(SimResetMemory), 0);
    TSerialDataModule& second = Build();
    Connect(second);
    second.DefaultTimeBase = false;
    second.TimeBaseA = 5.12;
    second.TimeBaseB = 10;
    prompt.Boxes.clear();
    EXPECT_TRUE(second.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(prompt.Boxes.empty()) << BoxTexts().join(u'|').toStdString();
    ExpectSameValues(saved, KeyedValues(second));
    // The unit received them.
    ReadAll(second);
    ExpectSameValues(saved, KeyedValues(second));
    EXPECT_FALSE(second.FileOperationActive || second.BulkTransfer);
}

TEST_F(ConfigurationFixture, ALoadWithoutAUnitKeepsStandardTimesAndSavesThemAsTheyAre)
{
    TSerialDataModule& dm = Build();
    dm.DefaultTimeBase = false;  // the bases of the last unit
    dm.TimeBaseA = 5.12;
    dm.TimeBaseB = 10;
    const QString in = FilePath(QStringLiteral("in.cfg"));
    WriteFile(in, MapLines(dm) << Key(dm, u"OffsetGas") + QStringLiteral("=F1 227 FFFF 1 1 C8"));
    ASSERT_TRUE(dm.LoadConfiguration(in, 0));
    EXPECT_EQ(dm.Number(u"OffsetGas")->RawValue(), 200);
    const QString out = FilePath(QStringLiteral("out.cfg"));
    ASSERT_TRUE(dm.SaveConfiguration(out));
    int stored = 0;
    ASSERT_TRUE(HexRecordField(5, ReadFile(out)->ReadString(Section, Key(dm, u"OffsetGas"), QString()), &stored));
    EXPECT_EQ(stored, 200);
}

TEST_F(ConfigurationFixture, AFailedSaveReportsAndWritesNoPlainCopy)
{
    TSerialDataModule& dm = Build();
    // A target that cannot be replaced: text 27 (naming a folder), nothing written.
    const QString folder = FilePath(QStringLiteral("taken.cfg"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    EXPECT_FALSE(dm.SaveConfiguration(folder));
    EXPECT_EQ(BoxTexts(),
              QStringList{dm.MessageTexts[0] + u'\n' + dm.Translator->GetFormattedString(NotRegularTargetText, folder)});
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    // A folder that cannot hold the file: the file could not be written.
    prompt.Boxes.clear();
    bool written = true;
    EXPECT_FALSE(dm.SaveConfiguration(FilePath(QStringLiteral("missing/folder/x.cfg")), &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(BoxTexts(), QStringList{dm.Translator->GetString(924)});
    EXPECT_FALSE(dm.FileOperationActive);
    // A save over an old file replaces it whole; no plain copy is left beside it.
    const QString folder2 = FilePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(folder2));
    const QString path = folder2 + QStringLiteral("/replaced.cfg");
    WriteFile(path, {QStringLiteral("OLD=F0 0 0 0 0 0")});
    ASSERT_TRUE(dm.SaveConfiguration(path));
    EXPECT_FALSE(ReadFile(path)->ValueExists(Section, QStringLiteral("OLD")));
    EXPECT_EQ(QDir(folder2).entryList(QDir::Files), QStringList{QStringLiteral("replaced.cfg")});
}

// A setting whose record cannot be written is named in the box by its
// name, not by its key; the file holds the others.
TEST_F(ConfigurationFixture, ASettingThatCannotBeSavedIsNamedNotByItsKey)
{
    TSerialDataModule& dm = Build();
    auto half = std::make_unique<TZorNumber>(&dm.ZorConnection);
    half->Name = QStringLiteral("HalfKeyed");
    half->FileKeyName = QStringLiteral("0C0C0C0C-1111-2222-3333-444455556666");  // and no section
    ASSERT_TRUE(dm.AddVariable(std::move(half)));
    prompt.Boxes.clear();
    const QString path = FilePath(QStringLiteral("half.qln"));
    EXPECT_FALSE(dm.SaveConfiguration(path));
    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[2] + QStringLiteral("HalfKeyed\n")});  // text 29
    EXPECT_TRUE(ReadFile(path)->ValueExists(Section, Key(dm, u"MappaGas")));
}

TEST_F(ConfigurationFixture, RefusedLoadsWriteNothing)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    const QString cylinders = Key(dm, u"NumeroCilindri") + QStringLiteral("=F0 4 FF 1 1 3");
    const QString badMap = FilePath(QStringLiteral("badmap.cfg"));
    WriteFile(badMap, {cylinders, Key(dm, u"MappaGas") + QStringLiteral("=F8 6120 FF 6 C 1 2 3"),
                       QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 0")});
    const QString classTwo = FilePath(QStringLiteral("class2.cfg"));
    WriteFile(classTwo, {cylinders, QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 2")});
    const QString classThree = FilePath(QStringLiteral("class3.cfg"));
    WriteFile(classThree, {cylinders, QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 3")});

    Sim(SimLogClear);
    prompt.Boxes.clear();
    // A map record that does not convert: text 32, before anything changed.
    EXPECT_FALSE(dm.LoadConfiguration(badMap, 0));
    // Not a container: text 32.
    EXPECT_FALSE(dm.LoadConfiguration(FilePath(QStringLiteral("nothing.cfg")), 0));
    // A family-0x5C unit's file: text 31, as the reverse below.
    EXPECT_FALSE(dm.LoadConfiguration(classThree, 0));
    EXPECT_EQ(WriteCalls(), 0);
    EXPECT_EQ(BoxTexts(), (QStringList{dm.MessageTexts[6], dm.MessageTexts[6], dm.MessageTexts[5]}));
    EXPECT_FALSE(dm.FileOperationActive || dm.BulkTransfer);

    // An older family's file on a family-0x5C unit: text 31.
    module.reset();
    SetProfile(0x5C, 1);
    TSerialDataModule& newer = Build();
    Connect(newer);
    Sim(SimLogClear);
    prompt.Boxes.clear();
    EXPECT_FALSE(newer.LoadConfiguration(classTwo, 0));
    EXPECT_EQ(BoxTexts(), QStringList{newer.MessageTexts[5]});
    EXPECT_EQ(WriteCalls(), 0);

    // A class-3 file on a sub-family-3 unit asks; No writes nothing.
    module.reset();
    SetProfile(0x5C, 3);
    TSerialDataModule& asked = Build();
    Connect(asked);
    QStringList limitedLines = MapLines(asked);
    limitedLines.removeLast();
    WriteFile(classThree, limitedLines << Key(asked, u"NumeroCilindri") + QStringLiteral("=F0 4 FF 1 1 8")
                                       << QString::fromLatin1(EcuFamilyKey) + QStringLiteral("=F0 63 FF 1 1 3"));
    Sim(SimLogClear);
    prompt.Boxes.clear();
    prompt.Answers = {IDNO};
    EXPECT_FALSE(asked.LoadConfiguration(classThree, 0));
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(WriteCalls(), 0);
    // Yes loads a limited set: more than four cylinders become four.
    prompt.Answers = {IDNO, IDYES};
    EXPECT_TRUE(asked.LoadConfiguration(classThree, 0));
    EXPECT_EQ(asked.Number(u"NumeroCilindri")->GetValue(), 1);
}

TEST_F(ConfigurationFixture, AFileThatIsNoConfigurationIsRefusedBeforeAnythingIsWritten)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    const auto plainFile = [&](const char* name, const QByteArray& bytes) {
        const QString path = FilePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) ^ (i >> 3));
    const QString otherSection = FilePath(QStringLiteral("other.cfg"));
    ASSERT_EQ(EncryptBufferToFile("[Settings]\r\nColour=blue\r\n", otherSection), 1);
    const QString binary = FilePath(QStringLiteral("binary.cfg"));
    ASSERT_EQ(EncryptBufferToFile(noise, binary), 1);
    const QString paths[] = {
        plainFile("notes.txt", QByteArray("Service notes for the customer's car.\r\n").repeated(40)),
        plainFile("noise.bin", noise), otherSection, binary};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_FALSE(dm.LoadConfiguration(path, 0));
        EXPECT_EQ(WriteCalls(), 0);
        EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});  // text 32
        EXPECT_FALSE(dm.FileOperationActive || dm.BulkTransfer);
    }
}

// The whole file is looked at before anything is written: one cut short,
// one without an axis or map, or with an axis that does not rise, is refused
// with text 32 and the unit and the variables stay as they were. A record
// that a file of an earlier program lacks takes its default.
TEST_F(ConfigurationFixture, AFileCutShortOrWithoutItsAxesIsRefusedBeforeAnythingIsWritten)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    const QByteArray text = SavedText(dm, FilePath(QStringLiteral("good.qln")));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GT(lines.size(), 300);
    const auto lineOf = [&](const char16_t* name) {
        const QByteArray key = Key(dm, name).toLatin1() + '=';
        for (const QByteArray& line : lines)
            if (line.startsWith(key))
                return line;
        ADD_FAILURE() << key.constData();
        return QByteArray();
    };
    const auto replaced = [&](const char16_t* name, const QByteArray& record) {
        QByteArray line = lineOf(name);
        return QByteArray(text).replace(line, Key(dm, name).toLatin1() + '=' + record + '\r');
    };
    const auto without = [&](const char16_t* name) { return QByteArray(text).replace(lineOf(name) + '\n', ""); };
    const struct {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"cut at a line end", lines.mid(0, 150).join('\n') + '\n'},
        {"cut inside a record", text.left(10000)},
        {"cut further on", text.left(15000)},
        {"without the time axis", without(u"RiferimentiTempiMappa")},
        {"without the rows of the extra injections", without(u"RiferimentiRigheDoppieIniettate")},
        {"without the gas map", without(u"MappaGas")},
        {"without the engine temperature table", without(u"CarattSensTempMotore")},
        {"a time axis that falls", replaced(u"RiferimentiTempiMappa", "F3 C31E FFFF 1 1 C35 864 7A1 6DE 557 494 3D1 30D 24A 187 125 C3")},
        {"an rpm axis with a point twice", replaced(u"RiferimentiGiriMappa", "F3 C31D FFFF 1 1 1F4 3E8 3E8 7D0 9C4 BB8 DAC FA0 1194 1388 157C 1770")},
        {"an axis of all 0", replaced(u"RiferimentiRigheDoppieIniettate", "F3 631E FFFF 1 1 0 0 0 0 0 0")},
        {"a gas map short of values", replaced(u"MappaGas", "F8 C120 FF C C 80 80 80")},
    };
    ReadAll(dm);
    const auto before = KeyedValues(dm);
    const QString path = FilePath(QStringLiteral("damaged.qln"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadRefused(dm, c.Text, path);
        EXPECT_FALSE(dm.FileOperationActive || dm.BulkTransfer);
    }
    ReadAll(dm);
    ExpectSameValues(before, KeyedValues(dm));

    // A file of an earlier program without a setting: the setting's default.
    TZorNumber* offsetGas = dm.Number(u"OffsetGas");
    ASSERT_TRUE(offsetGas->WriteToEcu(offsetGas->RawValue() + 3));
    ASSERT_EQ(EncryptBufferToFile(without(u"OffsetGas"), path), 1);
    prompt.Boxes.clear();
    EXPECT_TRUE(dm.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_EQ(offsetGas->GetValue(), offsetGas->DefaultValue);
}

namespace {

// Every breakpoint vector of the catalogue with the way its raw values run:
// the axes of the maps, of the corrections and the reducer sensor's curve.
// The thermistor readings fall as the temperatures rise; with the unit's own
// reducer curve in use (as the unit has it), that curve and the reducer
// temperatures may run either way (0).
const struct {
    const char16_t* Name;
    int Direction;
} CatalogueBreakpoints[] = {
    {u"RiferimentiGiriMappa", 1}, {u"RiferimentiTempiMappa", 1},
    {u"RiferimentiColonneDoppieIniettate", 1}, {u"RiferimentiRigheDoppieIniettate", 1},
    {u"RiferimentiGiriEmissioni", 1}, {u"RiferimentiMapEmissioni", 1},
    {u"RiferimentiGiri", 1}, {u"RiferimentiMap", 1},
    {u"RiferimentiTemperaturaRiduttore", 0}, {u"RiferimentiTemperaturaGas", -1},
    {u"RiferimentiPressioneDiff", 1}, {u"RiferimentiPressioneAss", 1},
    {u"CarattSensTempMotore", 0},
};

// The ways a breakpoint vector's record is broken: missing, a digit damaged
// ("CE" -> "CX"), flat, and, for one that runs one way only, the other way
// round.
std::vector<std::pair<std::string, QByteArray>> BrokenTexts(const TSavedText& saved, QStringView name, bool oneWay)
{
    std::vector<std::pair<std::string, QByteArray>> texts{
        {"missing", saved.Without(name)},
        {"a damaged digit", saved.WithValues(name, [](QList<QByteArray>& v) { v[0].back() = 'X'; })},
        {"flat", saved.WithValues(name, [](QList<QByteArray>& v) { v.fill(QByteArray(v[0])); })},
    };
    if (oneWay)
        texts.emplace_back("the other way round",
                           saved.WithValues(name, [](QList<QByteArray>& v) { std::reverse(v.begin(), v.end()); }));
    return texts;
}

}  // namespace

// A configuration without one of the breakpoint vectors of its maps,
// corrections and sensor curve, or with one damaged, flat or running the
// wrong way, is refused with text 32 before anything is written: the unit
// keeps every axis it had (where the defaults would have flattened it).
TEST_F(ConfigurationFixture, EveryBreakpointVectorMissingDamagedOrOutOfOrderIsRefused)
{
    // The table holds every axis of the catalogue.
    for (const TCatalogueVector& row : CatalogueVectors()) {
        const QString name = QString::fromLatin1(row.Base.Name);
        if (name.startsWith(u"Riferimenti") && row.Base.FileKeyName) {
            EXPECT_TRUE(std::any_of(std::begin(CatalogueBreakpoints), std::end(CatalogueBreakpoints),
                                    [&](const auto& b) { return name == QStringView(b.Name); }))
                << row.Base.Name;
        }
    }
    TSerialDataModule& dm = Build();
    Connect(dm);
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    ReadAll(dm);
    const auto before = KeyedValues(dm);
    const QString path = FilePath(QStringLiteral("broken.qln"));
    for (const auto& breakpoint : CatalogueBreakpoints) {
        // The unit's vector runs its way: the cases below break it.
        const auto values = before.find(QString::fromUtf16(breakpoint.Name));
        ASSERT_NE(values, before.end());
        const std::vector<int>& v = values->second;
        const int direction = breakpoint.Direction != 0 ? breakpoint.Direction : (v.back() > v.front() ? 1 : -1);
        for (size_t i = 1; i < v.size(); ++i)
            ASSERT_GT(direction * (v[i] - v[i - 1]), 0) << QString::fromUtf16(breakpoint.Name).toStdString();
        for (const auto& [how, text] : BrokenTexts(saved, breakpoint.Name, breakpoint.Direction != 0)) {
            SCOPED_TRACE(QString::fromUtf16(breakpoint.Name).toStdString() + ", " + how);
            ExpectLoadRefused(dm, text, path);
        }
    }
    ReadAll(dm);
    ExpectSameValues(before, KeyedValues(dm));
}

// A family-0x5C unit's file without the four axes of its corrections is
// refused alike; the whole file loads.
TEST_F(ConfigurationFixture, AFamily5CFileWithoutTheAxesOfItsCorrectionsIsRefused)
{
    SetProfile(0x5C, 1);
    TSerialDataModule& dm = Build();
    Connect(dm);
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    QByteArray without = saved.Text();
    for (const char16_t* name : {u"RiferimentiTemperaturaRiduttore", u"RiferimentiTemperaturaGas",
                                 u"RiferimentiPressioneDiff", u"RiferimentiPressioneAss"})
        without.replace(saved.Line(name), "");
    const QString path = FilePath(QStringLiteral("broken.qln"));
    ExpectLoadRefused(dm, without, path);
    ASSERT_EQ(EncryptBufferToFile(saved.Text(), path), 1);
    prompt.Boxes.clear();
    EXPECT_TRUE(dm.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
    EXPECT_TRUE(prompt.Boxes.empty());
}

// The reducer temperatures run the way of the sensor in use: a thermistor's
// readings fall; with the installer's own curve, which may rise, either way
// (a curve chosen without the axis rewritten leaves the thermistor's); a
// curve that is not in use is not looked at.
TEST_F(ConfigurationFixture, TheReducerTemperaturesRunTheWayOfTheSensorInUse)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    TZorNumber* ownCurve = dm.Number(u"UtilizzaSensoreTempMotore");
    ASSERT_TRUE(ownCurve->SetIntValue(32));
    const TSavedText custom(dm, SavedText(dm, FilePath(QStringLiteral("custom.qln"))));
    ASSERT_TRUE(ownCurve->SetIntValue(0));
    const TSavedText standard(dm, SavedText(dm, FilePath(QStringLiteral("standard.qln"))));
    const auto reversed = [](QList<QByteArray>& v) { std::reverse(v.begin(), v.end()); };
    const auto zero = [](QList<QByteArray>& v) { v.fill("0"); };
    // The curve and the temperatures of a sensor whose reading rises.
    const TSavedText risingCurve(dm, custom.WithValues(u"CarattSensTempMotore", reversed));
    const TSavedText noCurve(dm, standard.WithValues(u"CarattSensTempMotore", zero));
    const struct {
        const char* Name;
        QByteArray Text;
        bool Loads;
    } cases[] = {
        {"own falling curve", custom.Text(), true},
        {"own rising curve, rising temperatures", risingCurve.WithValues(u"RiferimentiTemperaturaRiduttore", reversed), true},
        {"own rising curve, the thermistor's temperatures", risingCurve.Text(), true},
        {"own rising curve, flat temperatures",
         risingCurve.WithValues(u"RiferimentiTemperaturaRiduttore", [](QList<QByteArray>& v) { v.fill(QByteArray(v[0])); }),
         false},
        {"own curve of zeros", custom.WithValues(u"CarattSensTempMotore", zero), false},
        {"thermistor, a curve of zeros not in use", noCurve.Text(), true},
        {"thermistor, rising temperatures", noCurve.WithValues(u"RiferimentiTemperaturaRiduttore", reversed), false},
    };
    const QString path = FilePath(QStringLiteral("reducer.qln"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(EncryptBufferToFile(c.Text, path), 1);
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_EQ(dm.LoadConfiguration(path, 0), c.Loads) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(WriteCalls() > 0, c.Loads);
        EXPECT_EQ(BoxTexts(), c.Loads ? QStringList() : QStringList{dm.MessageTexts[6]});
    }
}

// Every default configuration and every vehicle set the program ships holds
// its breakpoint vectors whole and in order, for either family.
TEST_F(ConfigurationFixture, EveryShippedDefaultAndVehicleSetHoldsItsAxesInOrder)
{
    for (int family : {0x40, 0x5C}) {
        module.reset();
        SetProfile(family, 1);
        TSerialDataModule& dm = Build();
        Connect(dm);
        int defaults = 0;
        for (uint32_t id = 1; FindResource(BasesetLibraryHandle, RT_DEFAULTCONFIG, id); ++id, ++defaults) {
            SCOPED_TRACE(id);
            TMemoryBlock block = DecipherResource(BasesetLibraryHandle, RT_DEFAULTCONFIG, id);
            const TMemIniData ini(&block);
            EXPECT_TRUE(HoldsMapRecords(ini));
            EXPECT_TRUE(MapRecordsFit(dm, ini));
        }
        EXPECT_GT(defaults, 2);
        int vehicles = 0;
        for (uint32_t id = 1; id < 100; ++id) {
            if (!FindResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, id))
                continue;
            SCOPED_TRACE(id);
            ++vehicles;
            TMemoryBlock block = DecipherResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, id);
            const TMemIniData ini(&block);
            EXPECT_TRUE(HeldBreakpointsFit(dm, ini, [&](const TZorSerialData* v) { return dm.IsVehicleParameter(v); }));
            prompt.Boxes.clear();
            EXPECT_TRUE(dm.ApplyVehicleResource(int(id))) << BoxTexts().join(u'|').toStdString();
        }
        EXPECT_GT(vehicles, 2);
    }
}

// A load of some variables only (a default subset, a vehicle set) looks at
// the axes it takes and the text holds: one out of order stops it; one it
// does not take, or that the text lacks, does not.
TEST_F(ConfigurationFixture, APartialLoadLooksAtTheAxesItTakes)
{
    TSerialDataModule& dm = Build();
    const auto text = [&](const QString& lines) {
        auto ini = std::make_unique<TMemIniData>();
        ini->SetText("[" + QByteArray(ConfigSection) + "]\r\n" + lines.toLatin1());
        return ini;
    };
    const QString falling = Key(dm, u"RiferimentiGiriMappa") + QStringLiteral("=F3 C31D FFFF 1 1 1770 157C 1388 1194 FA0 DAC BB8 9C4 7D0 5DC 3E8 1F4\r\n");
    const auto vehicle = [&](const TZorSerialData* v) { return dm.IsVehicleParameter(v); };
    const auto injectors = [&](const TZorSerialData* v) { return IsInDefaultSubset(v->Name, dsubInjectorElectrical); };
    EXPECT_FALSE(HeldBreakpointsFit(dm, *text(falling), vehicle));
    EXPECT_TRUE(HeldBreakpointsFit(dm, *text(falling), injectors));
    EXPECT_TRUE(HeldBreakpointsFit(dm, *text(QString()), vehicle));
}

// A file far larger than a configuration, or one with more keys than a
// configuration adds, is refused in words before it is read whole, and the
// browser does not list it.
TEST_F(ConfigurationFixture, AHugeFileOrOneWithTooManyUnknownKeysIsRefused)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    const QByteArray text = SavedText(dm, FilePath(QStringLiteral("good.qln")));
    const auto withUnknownKeys = [&](int count) {
        QByteArray out = text;
        for (int i = 0; i < count; ++i)
            out += QByteArray("0A0B0C0D-1111-2222-3333-") + QByteArray::number(i).rightJustified(12, '0')
                + "=F0 F0 FF 1 1 " + QByteArray::number(i % 200, 16) + "\r\n";
        return out;
    };
    const struct {
        const char* Name;
        QByteArray Text;
        bool HeaderReads;
    } cases[] = {
        {"larger than a configuration may be", withUnknownKeys(30000), false},
        {"one unknown key too many", withUnknownKeys(MaxUnknownConfigurationKeys + 1), true},
    };
    const QString path = FilePath(QStringLiteral("large.qln"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(EncryptBufferToFile(c.Text, path), 1);
        EXPECT_EQ(QFileInfo(path).size() > MaxConfigurationFileBytes, !c.HeaderReads);
        TConfigurationHeader header;
        EXPECT_EQ(dm.ReadConfigurationHeader(path, header), c.HeaderReads);
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_FALSE(dm.LoadConfiguration(path, 0));
        // Text 938 (naming the file) for a file above the bound, else text 32.
        EXPECT_EQ(BoxTexts(), QStringList{c.HeaderReads ? dm.MessageTexts[6] : dm.Translator->GetFormattedString(938, path)});
        EXPECT_EQ(WriteCalls(), 0);
        EXPECT_FALSE(dm.FindVariable(u"ConfigLoaded0"));
    }
}

// A record that does not read: the box names each setting by its caption,
// or by its name where it has none, never by its key, and says what became
// of it: set to its default (with the default), or not written.
TEST_F(ConfigurationFixture, AnUnreadableRecordIsReportedAndTheStateGivenBack)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    TZorNumber* delay = dm.Number(u"RitardoAcq");
    TZorMatrix* gasMap = dm.Matrix(u"MappaGas");
    TZorNumber* holdCurrent = dm.Number(u"CorrenteMantenimento");
    TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    const bool delayReadOnly = delay->ReadOnly;
    const bool gasMapSingle = gasMap->SingleElementAccess;
    ASSERT_TRUE(holdCurrent->WriteToEcu(12));
    dm.OnVariableCaption = [&](const TZorSerialData* v) { return v == holdCurrent ? QStringLiteral("Hold current") : QString(); };
    dm.SetPolling(true);
    const QString path = FilePath(QStringLiteral("bad.cfg"));
    const QString unknownKey = QStringLiteral("0A0B0C0D-1111-2222-3333-444455556666");
    const QString unknownCode = QStringLiteral("0B0B0C0D-1111-2222-3333-444455556666");
    WriteFile(path, MapLines(dm) << Key(dm, u"NumeroCilindri") + QStringLiteral("=F0 4 FF 1 1 ZZ")
                                 << Key(dm, u"CorrenteMantenimento") + QStringLiteral("=F0 29 FF 1 1 -5")
                                 << Key(dm, u"TipoCarburante") + QStringLiteral("=F0 203 1 1 1 1")
                                 << unknownKey + QStringLiteral("=F3 Z000 FF 2 1 7")
                                 << unknownCode + QStringLiteral("=F3 20F1 FF 2 1 7"));
    prompt.Boxes.clear();
    EXPECT_FALSE(dm.LoadConfiguration(path, 0));
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    const auto text = [&](int n) { return dm.Translator->GetString(n); };
    const auto defaulted = [&](double value) { return text(942).replace(QStringLiteral("%s"), FloatToStr(value)); };
    EXPECT_EQ(prompt.Boxes[0].Text,
              dm.MessageTexts[3] + u'\n'  // text 30, then one line a setting
                  + QStringLiteral("NumeroCilindri: ") + defaulted(cylinders->DefaultValue) + u'\n'
                  + QStringLiteral("Hold current: ") + defaulted(1) + u'\n'
                  + text(945) + QStringLiteral(": ") + text(943) + u'\n'
                  + text(944).replace(QStringLiteral("%s"), QStringLiteral("241")) + QStringLiteral(": ") + text(943) + u'\n');
    for (const QString& key : {Key(dm, u"NumeroCilindri"), Key(dm, u"CorrenteMantenimento"), unknownKey, unknownCode})
        EXPECT_FALSE(prompt.Boxes[0].Text.contains(key));
    // The others loaded; the unreadable ones took their defaults, in the unit too.
    EXPECT_EQ(dm.Number(u"TipoCarburante")->RawValue() & 1, 1);
    EXPECT_EQ(cylinders->GetValue(), cylinders->DefaultValue);
    EXPECT_EQ(Peek(41), 10);
    EXPECT_FALSE(dm.FindVariable(u"ConfigLoaded0"));
    EXPECT_FALSE(dm.FileOperationActive || dm.BulkTransfer);
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_EQ(delay->ReadOnly, delayReadOnly);
    EXPECT_EQ(gasMap->SingleElementAccess, gasMapSingle);
    dm.SetPolling(false);
}

TEST_F(ConfigurationFixture, UnknownKeysLoadThroughGenericVariablesAndAreSavedAgain)
{
    SetProfile(0x40, 1, 2);
    TSerialDataModule& dm = Build();
    Connect(dm);
    const QString path = FilePath(QStringLiteral("generic.cfg"));
    // A number of code 300 (generation 2: low byte 0x2C, high-code bit) and
    // a two-byte vector of code 0xF0 with three elements.
    const QString numberKey = QStringLiteral("11111111-2222-3333-4444-555555555555");
    const QString vectorKey = QStringLiteral("66666666-7777-8888-9999-AAAAAAAAAAAA");
    WriteFile(path, MapLines(dm) << numberKey + QStringLiteral("=F0 1000002C FF 1 1 2A")
                                 << vectorKey + QStringLiteral("=F3 33F0 FFFF 3 1 10 20 30"));
    Sim(SimLogClear);
    ASSERT_TRUE(dm.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
    TZorSerialData* number = dm.FindVariable(u"ConfigLoaded0");
    TZorSerialData* vector = dm.FindVariable(u"ConfigLoaded1");
    ASSERT_TRUE(number && vector);
    EXPECT_EQ(number->FileKeyName, numberKey);
    EXPECT_EQ(number->SerialCode(), 300);
    EXPECT_EQ(Peek(300), 0x2A);
    EXPECT_EQ(Peek(0xF0, 2), 0x30);
    bool extWrite = false;
    for (const SimCallRecord& r : Log(SimOpWriteValue))
        extWrite = extWrite || (r.CodeHigh == 1 && (r.Descriptor & 0xFF) == 0x2C && r.Value == 0x2A);
    EXPECT_TRUE(extWrite);

    // Saving writes both keys again with their values.
    const QString out = FilePath(QStringLiteral("generic-out.cfg"));
    ASSERT_TRUE(dm.SaveConfiguration(out));
    const auto saved = ReadFile(out);
    EXPECT_EQ(Values(saved->ReadString(Section, vectorKey, QString())), (std::vector<int>{0x10, 0x20, 0x30}));
    int value = 0;
    ASSERT_TRUE(HexRecordField(5, saved->ReadString(Section, numberKey, QString()), &value));
    EXPECT_EQ(value, 0x2A);

    // A second load frees the first load's generic variables.
    WriteFile(path, MapLines(dm) << vectorKey + QStringLiteral("=F3 33F0 FFFF 3 1 1 2 3"));
    ASSERT_TRUE(dm.LoadConfiguration(path, 0));
    EXPECT_EQ(dm.FindVariable(u"ConfigLoaded0")->FileKeyName, vectorKey);
    EXPECT_FALSE(dm.FindVariable(u"ConfigLoaded1"));
}

TEST_F(ConfigurationFixture, TheDefaultConfigurationOfEachFuelLoadsIntoAFreshUnit)
{
    for (int fuel : {0, 1}) {
        module.reset();
        ASSERT_EQ(Sim(SimResetMemory), 0);
        TSerialDataModule& dm = Build();
        Connect(dm);
        prompt.Boxes.clear();
        const int clientCode = BrandLibraryEntryPoints._GetPersClientCode(dm.BrandIndex);
        const int n = BasesetF01(fuel, 0, clientCode);  // the first injector of the brand's list
        ASSERT_TRUE(dm.LoadConfiguration(QString(), n)) << fuel;
        EXPECT_TRUE(prompt.Boxes.empty()) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(dm.Number(u"TipoCarburante")->RawValue() & 1, fuel);
        EXPECT_EQ(dm.Number(u"TipoIniettoreSoftware")->RawValue(), dm.GetInjectorTypeCode(0));
        // The unit holds what the variables hold.
        const auto loaded = KeyedValues(dm);
        ReadAll(dm);
        ExpectSameValues(KeyedValues(dm), loaded);
    }
}

TEST_F(ConfigurationFixture, ADefaultSubsetLoadsOnlyItsVariables)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    TZorMatrix* gasMap = dm.Matrix(u"MappaGas");
    TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    const int defaultCell = gasMap->RawAt(3, 4);
    ASSERT_TRUE(gasMap->WriteToEcu(std::vector<int>(gasMap->RawTable().size(), defaultCell + 7)));
    ASSERT_TRUE(cylinders->SetUserValue(2));
    const int cylindersRaw = cylinders->RawValue();
    const int n = BasesetF01(0, 0, 0);
    EXPECT_TRUE(dm.LoadDefaultSubset(n, false, false, true)) << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(gasMap->RawAt(3, 4), defaultCell);
    EXPECT_EQ(cylinders->RawValue(), cylindersRaw);  // the resource holds it, the subset does not
    gasMap->Refresh();
    EXPECT_EQ(gasMap->RawAt(3, 4), defaultCell);
    EXPECT_FALSE(dm.BulkTransfer);

    // A resource that does not exist: text 32, nothing loaded.
    prompt.Boxes.clear();
    EXPECT_FALSE(dm.LoadDefaultSubset(9999, false, true, false));
    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});
}

TEST_F(ConfigurationFixture, TheGasSensorOfTheFileChoosesTheScaleOfTheGasTemperatures)
{
    TSerialDataModule& first = Build();
    Connect(first);
    ASSERT_TRUE(first.Number(u"TipoSensoreTemperaturaGas")->SetIntValue(1));
    ASSERT_TRUE(first.Number(u"TemperaturaGasPerCambio")->SetUserValue(30));
    const int changeoverRaw = first.Number(u"TemperaturaGasPerCambio")->RawValue();
    const QString path = FilePath(QStringLiteral("gas.cfg"));
    ASSERT_TRUE(first.SaveConfiguration(path));

    module.reset();
    ASSERT_EQ(Sim(SimResetMemory), 0);
    TSerialDataModule& second = Build();  // offline
    ASSERT_TRUE(second.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
    TZorNumber* changeover = second.Number(u"TemperaturaGasPerCambio");
    EXPECT_EQ(changeover->CoeffA, 2200);
    EXPECT_EQ(second.Packet(u"TempGas")->CoeffD, 255);
    EXPECT_EQ(changeover->RawValue(), changeoverRaw);
    EXPECT_EQ(changeover->GetValue(), 30);
}

TEST_F(ConfigurationFixture, TimesReadFromTheUnitAreSavedInItsOwnBase)
{
    TSerialDataModule& dm = Build();
    dm.DefaultTimeBase = false;
    dm.TimeBaseA = 5.12;
    dm.TimeBaseB = 10;
    const QString in = FilePath(QStringLiteral("in.cfg"));
    WriteFile(in, MapLines(dm) << Key(dm, u"OffsetGas") + QStringLiteral("=F1 227 FFFF 1 1 C8"));
    ASSERT_TRUE(dm.LoadConfiguration(in, 0));  // offline: held in the standard base
    Connect(dm);
    ASSERT_TRUE(dm.Number(u"OffsetGas")->WriteToEcu(101));
    ASSERT_TRUE(dm.ReadAllFromEcu());
    const QString out = FilePath(QStringLiteral("out.cfg"));
    ASSERT_TRUE(dm.SaveConfiguration(out));
    int stored = 0;
    ASSERT_TRUE(HexRecordField(5, ReadFile(out)->ReadString(Section, Key(dm, u"OffsetGas"), QString()), &stored));
    EXPECT_EQ(stored, 202);  // 101 counts of 5.12 are 202 of 2.56
}

TEST_F(ConfigurationFixture, ALoadWritesTheEmulationSettingsAndStartsNoCurrentSample)
{
    // The sampled curve, the averaged values with the status word and the
    // values the unit keeps.
    const auto results = [this] {
        std::vector<int> cells;
        for (const auto& [code, count] : {std::pair{201, 17 * 31}, {202, 16}, {206, 6}})
            for (int i = 0; i < count; ++i)
                cells.push_back(Peek(code, i));
        return cells;
    };
    const SimEngine stepped{SimEngineAuto, 25};
    ASSERT_EQ(SimData(SimSetEngine, &stepped), 0);
    const struct {
        int family, subFamily;
    } units[] = {{0x40, 1}, {0x5C, 3}, {0x5C, 4}};
    for (const auto& u : units) {
        SCOPED_TRACE(testing::Message() << std::hex << u.family << "/" << u.subFamily);
        module.reset();
        SetProfile(u.family, u.subFamily);
        ASSERT_EQ(Sim(SimResetMemory), 0);
        TSerialDataModule& dm = Build();
        Connect(dm);
        Preset(205, 0, 12);  // the number of samples averaged
        ASSERT_TRUE(dm.Number(u"NAcquisizioni")->Refresh());
        const QString path = FilePath(QStringLiteral("emulation.cfg"));
        ASSERT_TRUE(dm.SaveConfiguration(path)) << BoxTexts().join(u'|').toStdString();
        Preset(205, 0, 30);
        const std::vector<int> before = results();
        ClearLog();
        prompt.Answers = {IDYES};  // the limited load a class-3 file asks for
        EXPECT_TRUE(dm.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(Peek(205, 0), 12);
        int sampleCommands = 0;
        for (const SimCallRecord& r : Log(SimOpSendCommand, 35))
            sampleCommands += r.Row == 129;
        EXPECT_EQ(sampleCommands, 0);
        // Time for a sample to finish, had one started: each status read moves the unit on.
        for (int i = 0; i < 40; ++i)
            dm.Number(u"AcqStatus")->Refresh();
        EXPECT_EQ(results(), before);
    }
}
