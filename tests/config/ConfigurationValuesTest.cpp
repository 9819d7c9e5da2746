// The values a file, a default, a vehicle set or a database carries against
// the cells and ranges of the variables that take them, on every road by
// which stored values reach the unit.
#include "ConfigurationFixture.h"

#include <QFile>

#include "datamodule/ConfigurationLists.h"
#include "datamodule/ConfigurationOperation.h"
#include "datamodule/InjectorParameters.h"
#include "platform/Numbers.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "storage/Injectors.h"
#include "storage/ZorMemIniFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The roads by which stored values reach the unit.
enum class TRoad { File, DefaultSubset, VehicleResource };

const char* RoadName(TRoad road)
{
    switch (road) {
    case TRoad::File:
        return "file";
    case TRoad::DefaultSubset:
        return "default subset";
    case TRoad::VehicleResource:
        return "vehicle resource";
    }
    return "";
}

// One value of every record kind of the catalogue (number, vector, table;
// one byte, two bytes, signed, under a mask), at the end of the record that
// keeps an axis in order when the value grows past its cell or range.
const struct {
    const char16_t* Name;
    bool Last;
} Cases[] = {
    {u"CorrenteMantenimento", false},             // number, one byte (the injector subset)
    {u"SfasamentoIniettoriGas", false},           // number, one byte under a mask (a vehicle parameter)
    {u"IsteresiPerRitornoaGas", false},           // number, two bytes (a vehicle parameter)
    {u"CorrettoreSecondaBancata", false},         // number, one byte, signed
    {u"RiferimentiTemperaturaGas", false},        // vector, one byte, falling
    {u"RiferimentiGiriMappa", true},              // vector, two bytes (gas maps, a vehicle parameter)
    {u"RiferimentiPressioneAss", true},           // vector, two bytes (corrections)
    {u"MappaBenzinaGiriMap", false},              // table, one byte (a vehicle parameter)
    {u"CorrezioneTempRid", false},                // table, one byte with an offset (corrections)
    {u"CorrezionePressDiff", false},              // table, two bytes, signed (corrections)
};

// The default subset that takes the variable; 0 for none.
unsigned SubsetOf(const TZorSerialData* v)
{
    for (unsigned subset : {dsubInjectorElectrical, dsubCorrections, dsubGasMaps})
        if (IsInDefaultSubset(v->Name, subset))
            return subset;
    return 0;
}

// The raw value one past the variable's range, on the side of the larger
// count; none for a variable without limits.
std::optional<int> PastRange(TZorSerialData* v, int index)
{
    if (v->DisableLimits || (v->ValueMin() == 0 && v->ValueMax() == 0))
        return std::nullopt;
    const int low = v->ConvertToEcuAt(v->ValueMin(), index, nullptr);
    const int high = v->ConvertToEcuAt(v->ValueMax(), index, nullptr);
    return std::max(low, high) + 1;
}

// A library whose resources the test writes, standing in for the default
// and vehicle libraries while a road reads one.
class TResourceLibrary {
public:
    TResourceLibrary()
    {
        module = LoadModule(BuildBinFolder() + QStringLiteral("/TestResources.dll"));
        EXPECT_NE(module, nullptr) << LastModuleError().toStdString();
        table = module ? static_cast<ZorResourceEntry*>(ModuleSymbol(module, ZOR_RESOURCE_TABLE_SYMBOL)) : nullptr;
    }
    ~TResourceLibrary()
    {
        if (table)
            table[0] = {};
        FreeModule(module);
    }
    TResourceLibrary(const TResourceLibrary&) = delete;
    TResourceLibrary& operator=(const TResourceLibrary&) = delete;

    // The text, enciphered, as resource 1 of the type.
    void Put(uint32_t type, const QByteArray& text, const QString& scratch)
    {
        ASSERT_EQ(EncryptBufferToFile(text, scratch), 1);
        QFile file(scratch);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        ASSERT_NE(table, nullptr);
        table[0] = {type, 1, bytes.constData(), uint32_t(bytes.size())};
    }
    HMODULE Module() const { return module; }

private:
    HMODULE module = nullptr;
    ZorResourceEntry* table = nullptr;
    QByteArray bytes;
};

}  // namespace

// A value one past its cell or one past its range, in a record of every
// kind, reaches the unit by no road: a vector or table refuses the whole
// text with text 32 before anything is written; a single value is handled
// as a damaged one, in words (a file sets its default, a default subset or
// vehicle set leaves it unwritten), and everything else loads as it was.
TEST_F(ConfigurationFixture, AValuePastItsCellOrRangeReachesTheUnitByNoRoad)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    // The unit's whole configuration, as read from it.
    ReadAll(dm);
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    const auto before = KeyedValues(dm);
    TResourceLibrary resources;
    const QString path = FilePath(QStringLiteral("past.qln"));
    const auto text = [&](int n) { return dm.Translator->GetString(n); };
    const HMODULE baseset = BasesetLibraryHandle;
    const HMODULE vehset = VehsetLibraryHandle;
    for (const auto& c : Cases) {
        TZorSerialData* v = dm.FindVariable(QStringView(c.Name));
        ASSERT_TRUE(v) << QString::fromUtf16(c.Name).toStdString();
        const std::vector<int>& held = before.at(v->Name);
        const int index = c.Last ? int(held.size()) - 1 : 0;
        std::vector<std::pair<const char*, int>> values{{"one past its cell", Conversion::FullMask(v->DataLength()) + 1}};
        if (const auto past = PastRange(v, v->Kind() == skVector ? index : -1))
            values.emplace_back("one past its range", *past);
        std::vector<TRoad> roads{TRoad::File};
        if (SubsetOf(v))
            roads.push_back(TRoad::DefaultSubset);
        if (dm.IsVehicleParameter(v))
            roads.push_back(TRoad::VehicleResource);
        for (const auto& [how, value] : values) {
            const QByteArray changed = saved.WithValues(v->Name, [&](QList<QByteArray>& fields) {
                fields[c.Last ? fields.size() - 1 : 0] = QByteArray::number(uint32_t(value), 16).toUpper();
            });
            for (TRoad road : roads) {
                SCOPED_TRACE(v->Name.toStdString() + ", " + how + ", " + RoadName(road));
                Sim(SimLogClear);
                prompt.Boxes.clear();
                bool loaded = false;
                switch (road) {
                case TRoad::File:
                    ASSERT_EQ(EncryptBufferToFile(changed, path), 1);
                    loaded = dm.LoadConfiguration(path, 0);
                    break;
                case TRoad::DefaultSubset: {
                    resources.Put(RT_DEFAULTCONFIG, changed, path);
                    BasesetLibraryHandle = resources.Module();
                    const unsigned subset = SubsetOf(v);
                    loaded = dm.LoadDefaultSubset(1, subset == dsubInjectorElectrical, subset == dsubCorrections,
                                                  subset == dsubGasMaps);
                    BasesetLibraryHandle = baseset;
                    break;
                }
                case TRoad::VehicleResource:
                    resources.Put(RT_VEHICLEPARAMS, changed, path);
                    VehsetLibraryHandle = resources.Module();
                    loaded = dm.ApplyVehicleResource(1);
                    VehsetLibraryHandle = vehset;
                    break;
                }
                EXPECT_FALSE(loaded);
                auto expected = before;
                if (v->Kind() != skNumber) {
                    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});  // text 32
                    EXPECT_EQ(WriteCalls(), 0);
                } else if (road == TRoad::File) {
                    const double defaultValue = static_cast<TZorNumber*>(v)->DefaultValue;
                    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[3] + u'\n' + v->Name + QStringLiteral(": ")
                                                      + text(942).replace(QStringLiteral("%s"), FloatToStr(defaultValue))
                                                      + u'\n'});
                    expected[v->Name] = {v->ConvertToEcu(defaultValue) & v->DataMask()};
                } else {
                    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[3] + u'\n' + v->Name + QStringLiteral(": ")
                                                      + text(943) + u'\n'});
                }
                ReadAll(dm);
                ExpectSameValues(expected, KeyedValues(dm));
                // The unit as it was for the next case.
                if (road == TRoad::File && v->Kind() == skNumber)
                    ASSERT_TRUE(static_cast<TZorNumber*>(v)->WriteMasked(held[0]));
            }
        }
    }
}

// A limit narrowed for typing (the pages keep Delta MAP at 100 mbar and up)
// does not refuse what the variable's own range holds, and the injector
// phase offset is judged up to the cylinder count of the file itself (on a
// unit that offers eight cylinders).
TEST_F(ConfigurationFixture, TheRangeAValueIsJudgedByIsTheVariablesOwnAndTheFilesSettings)
{
    SetProfile(0x5C, 1);
    TSerialDataModule& dm = Build();
    Connect(dm);
    ReadAll(dm);
    TZorNumber* deltaMap = dm.Number(u"DeltaP");
    TZorNumber* offset = dm.Number(u"SfasamentoIniettoriGas");
    ASSERT_TRUE(deltaMap->WriteToEcu(0));
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    deltaMap->SetValueMin(100);
    const QString path = FilePath(QStringLiteral("own.qln"));
    const auto load = [&](const QByteArray& text) {
        EXPECT_EQ(EncryptBufferToFile(text, path), 1);
        prompt.Boxes.clear();
        return dm.LoadConfiguration(path, 0);
    };
    EXPECT_TRUE(load(saved.Text())) << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(Peek(deltaMap->SerialCode()), 0);
    // Offset 5 of an eight-cylinder file loads; on four cylinders it is past its range.
    const TSavedText eight(dm, saved.WithValues(u"NumeroCilindri", [](QList<QByteArray>& v) { v[0] = "8"; }));
    EXPECT_TRUE(load(eight.WithValues(u"SfasamentoIniettoriGas", [](QList<QByteArray>& v) { v[0] = "5"; })))
        << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(offset->RawValue() & offset->DataMask(), 5);
    EXPECT_FALSE(load(saved.WithValues(u"SfasamentoIniettoriGas", [](QList<QByteArray>& v) { v[0] = "5"; })));
    EXPECT_EQ(offset->RawValue() & offset->DataMask(), 0);
}

// The values the pages limit by the cylinder count, for every count the unit
// offers: a configuration with the injector phase offset equal to the count,
// or a cylinder's cut-off wire pair or gas injector one past the choices the
// association offers, reaches the unit by no road. Each road is compared
// whole with the same text holding the last value the page offers: a file or
// a default configuration sets the offset to its default in words, a vehicle
// set leaves it unwritten in words (judged by the unit's own count, which it
// does not carry), a default subset takes none of them, and a sequence past
// its choices refuses the text. A count the unit's list does not offer counts
// as four cylinders, as the page takes it.
TEST_F(ConfigurationFixture, AValueTiedToTheCylinderCountIsJudgedByTheCountTheLoadLeaves)
{
    const struct {
        int Family, SubFamily;
        std::vector<int> Counts;
        int Choices;
    } units[] = {
        {0x40, 1, {3, 4}, 4},
        {0x5C, 1, {3, 4, 5, 6, 8}, 8},
        {0x5C, 3, {3, 4}, 4},
    };
    const auto hex = [](int value) { return QByteArray::number(value, 16).toUpper(); };
    for (const auto& unit : units) {
        module.reset();
        SetProfile(unit.Family, unit.SubFamily);
        TSerialDataModule& dm = Build();
        // The data module's own connect: the family's cylinder list and gas sequence.
        ASSERT_EQ(dm.Connect(-1, 7, nullptr, 0), crConnected);
        ReadAll(dm);
        TZorNumber* offset = dm.Number(u"SfasamentoIniettoriGas");
        ASSERT_EQ(dm.AssociationChoices(), unit.Choices);
        const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
        TResourceLibrary resources;
        const QString path = FilePath(QStringLiteral("tied.qln"));
        const HMODULE baseset = BasesetLibraryHandle;
        const HMODULE vehset = VehsetLibraryHandle;
        const auto load = [&](TRoad road, const QByteArray& text) {
            Sim(SimLogClear);
            prompt.Boxes.clear();
            bool loaded = false;
            switch (road) {
            case TRoad::File:
                EXPECT_EQ(EncryptBufferToFile(text, path), 1);
                return dm.LoadConfiguration(path, 0);
            case TRoad::DefaultSubset:
                resources.Put(RT_DEFAULTCONFIG, text, path);
                BasesetLibraryHandle = resources.Module();
                loaded = dm.LoadDefaultSubset(1, false, false, true);
                break;
            case TRoad::VehicleResource:
                resources.Put(RT_VEHICLEPARAMS, text, path);
                VehsetLibraryHandle = resources.Module();
                loaded = dm.ApplyVehicleResource(1);
                break;
            }
            BasesetLibraryHandle = baseset;
            VehsetLibraryHandle = vehset;
            return loaded;
        };
        const auto loadDefault = [&](const QByteArray& text) {
            Sim(SimLogClear);
            prompt.Boxes.clear();
            resources.Put(RT_DEFAULTCONFIG, text, path);
            BasesetLibraryHandle = resources.Module();
            const bool loaded = dm.LoadConfiguration(QString(), 1);
            BasesetLibraryHandle = baseset;
            return loaded;
        };
        const auto unitValues = [&] {
            ReadAll(dm);
            return KeyedValues(dm);
        };
        const QString defaulted = dm.MessageTexts[3] + u'\n' + offset->Name + QStringLiteral(": ")
            + dm.Translator->GetString(942).replace(QStringLiteral("%s"), QStringLiteral("0")) + u'\n';
        const QString unwritten
            = dm.MessageTexts[3] + u'\n' + offset->Name + QStringLiteral(": ") + dm.Translator->GetString(943) + u'\n';
        for (int count : unit.Counts) {
            SCOPED_TRACE(QStringLiteral("family %1/%2, %3 cylinders").arg(unit.Family, 0, 16).arg(unit.SubFamily).arg(count).toStdString());
            const TSavedText withCount(dm, saved.WithValues(u"NumeroCilindri", [&](QList<QByteArray>& v) { v[0] = hex(count); }));
            const auto withOffset = [&](int value) {
                return withCount.WithValues(u"SfasamentoIniettoriGas", [&](QList<QByteArray>& v) { v[0] = hex(value); });
            };
            const TSavedText good(dm, withOffset(count - 1));
            // The last cylinder's wire pair, then its gas injector, one past the choices.
            const QByteArray pastSequence[] = {
                good.WithValues(u"SequenzaGas", [&](QList<QByteArray>& v) { v[count - 1] = hex(unit.Choices); }),
                good.WithValues(u"SequenzaGas", [&](QList<QByteArray>& v) { v[count - 1] = hex(unit.Choices << 4); }),
            };

            // A default configuration: the offset's default where the same text with the last offset loads.
            EXPECT_TRUE(loadDefault(good.Text())) << BoxTexts().join(u'|').toStdString();
            auto expected = unitValues();
            EXPECT_EQ(expected.at(offset->Name), std::vector<int>{count - 1});
            EXPECT_FALSE(loadDefault(withOffset(count)));
            EXPECT_EQ(BoxTexts(), QStringList{defaulted});
            expected[offset->Name] = {0};
            ExpectSameValues(expected, unitValues());
            for (const QByteArray& past : pastSequence) {
                EXPECT_FALSE(loadDefault(past));
                EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});  // text 32
                EXPECT_EQ(WriteCalls(), 0);
            }

            // A file: the same; it leaves the unit with the count and the last offset.
            EXPECT_TRUE(load(TRoad::File, good.Text())) << BoxTexts().join(u'|').toStdString();
            expected = unitValues();
            EXPECT_EQ(expected.at(QStringLiteral("NumeroCilindri")), std::vector<int>{count});
            EXPECT_FALSE(load(TRoad::File, withOffset(count)));
            EXPECT_EQ(BoxTexts(), QStringList{defaulted});
            auto offsetDefaulted = expected;
            offsetDefaulted[offset->Name] = {0};
            ExpectSameValues(offsetDefaulted, unitValues());
            for (const QByteArray& past : pastSequence) {
                EXPECT_FALSE(load(TRoad::File, past));
                EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});
                EXPECT_EQ(WriteCalls(), 0);
            }
            ASSERT_TRUE(load(TRoad::File, good.Text()));

            // A vehicle set, judged by the unit's count; a default subset takes none of them.
            EXPECT_FALSE(load(TRoad::VehicleResource, withOffset(count)));
            EXPECT_EQ(BoxTexts(), QStringList{unwritten});
            for (const QByteArray& past : pastSequence) {
                EXPECT_FALSE(load(TRoad::VehicleResource, past));
                EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});
                EXPECT_EQ(WriteCalls(), 0);
            }
            EXPECT_TRUE(load(TRoad::DefaultSubset, withOffset(count))) << BoxTexts().join(u'|').toStdString();
            ExpectSameValues(expected, unitValues());
        }
        // Eight cylinders where the unit's list stops at four: the page offers four offsets.
        if (unit.Choices == 4) {
            const TSavedText eight(dm, saved.WithValues(u"NumeroCilindri", [](QList<QByteArray>& v) { v[0] = "8"; }));
            EXPECT_FALSE(load(TRoad::File, eight.WithValues(u"SfasamentoIniettoriGas", [](QList<QByteArray>& v) { v[0] = "4"; })));
            EXPECT_EQ(BoxTexts(), QStringList{defaulted});
            EXPECT_EQ(offset->RawValue() & offset->DataMask(), 0);
        }
    }
}

// A limited load (a file of an eight-cylinder kind on a four-cylinder one)
// leaves a count above four out for four cylinders, and its offset is
// judged by those four; the gas sequence it does not take is not judged.
TEST_F(ConfigurationFixture, ALimitedLoadJudgesTheOffsetByTheFourCylindersItLeaves)
{
    SetProfile(0x5C, 1);
    QByteArray text;
    {
        TSerialDataModule& dm = Build();
        ASSERT_EQ(dm.Connect(-1, 7, nullptr, 0), crConnected);
        ReadAll(dm);
        const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("eight.qln"))));
        const TSavedText eight(dm, saved.WithValues(u"NumeroCilindri", [](QList<QByteArray>& v) { v[0] = "8"; }));
        text = eight.WithValues(u"SequenzaGas", [](QList<QByteArray>& v) { v[0] = "F"; });
    }
    module.reset();
    SetProfile(0x5C, 3);
    TSerialDataModule& dm = Build();
    ASSERT_EQ(dm.Connect(-1, 7, nullptr, 0), crConnected);
    ReadAll(dm);
    TZorNumber* offset = dm.Number(u"SfasamentoIniettoriGas");
    const TSavedText eight(dm, text);
    const QString path = FilePath(QStringLiteral("limited.qln"));
    for (const auto& [value, loads] : {std::pair{"3", true}, std::pair{"4", false}}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(EncryptBufferToFile(eight.WithValues(u"SfasamentoIniettoriGas", [&](QList<QByteArray>& v) { v[0] = value; }), path), 1);
        prompt.Boxes.clear();
        prompt.Answers = {IDYES};
        EXPECT_EQ(dm.LoadConfiguration(path, 0), loads) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(dm.Number(u"NumeroCilindri")->RawValue(), 4);
        EXPECT_EQ(offset->RawValue() & offset->DataMask(), loads ? 3 : 0);
        QStringList boxes{dm.Translator->GetString(789)};
        if (!loads)
            boxes << dm.MessageTexts[3] + u'\n' + offset->Name + QStringLiteral(": ")
                    + dm.Translator->GetString(942).replace(QStringLiteral("%s"), QStringLiteral("0")) + u'\n';
        EXPECT_EQ(BoxTexts(), boxes);
    }
}

// The gas-temperature sensor loads before the values whose conversions
// follow it: one past its list is not written (the unit keeps its sensor and
// the temperatures load under it), and the box says so, where every other
// single value of a file takes its default.
TEST_F(ConfigurationFixture, AGasSensorPastItsListIsNotWrittenAndTheBoxSaysSo)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    ReadAll(dm);
    TZorNumber* sensor = dm.Number(u"TipoSensoreTemperaturaGas");
    ASSERT_TRUE(sensor->SetIntValue(1));
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    const auto before = KeyedValues(dm);
    const QString path = FilePath(QStringLiteral("sensor.qln"));
    ASSERT_EQ(EncryptBufferToFile(saved.WithValues(sensor->Name, [](QList<QByteArray>& v) { v[0] = "3"; }), path), 1);
    prompt.Boxes.clear();
    EXPECT_FALSE(dm.LoadConfiguration(path, 0));
    EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[3] + u'\n' + sensor->Name + QStringLiteral(": ")
                                      + dm.Translator->GetString(943) + u'\n'});
    ReadAll(dm);
    ExpectSameValues(before, KeyedValues(dm));
}

// A key twice: the whole-file check and the load could take different
// records (the later one would reach the unit through a variable of its
// own), so the file is refused as damaged before anything is written,
// whichever case the second key is written in.
TEST_F(ConfigurationFixture, AFileWithAKeyTwiceIsRefused)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    const TSavedText saved(dm, SavedText(dm, FilePath(QStringLiteral("good.qln"))));
    ReadAll(dm);
    const auto before = KeyedValues(dm);
    const auto reversed = [](QList<QByteArray>& v) { std::reverse(v.begin(), v.end()); };
    const TSavedText reversedAxis(dm, saved.WithValues(u"RiferimentiGiriMappa", reversed));
    const TSavedText otherHoldCurrent(dm, saved.WithValues(u"CorrenteMantenimento", [](QList<QByteArray>& v) { v[0] = "14"; }));
    const struct {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"an axis in order, then reversed", saved.Text() + reversedAxis.Line(u"RiferimentiGiriMappa")},
        {"a single value twice", saved.Text() + otherHoldCurrent.Line(u"CorrenteMantenimento")},
        {"a single value twice, the second key in small letters",
         saved.Text() + otherHoldCurrent.Line(u"CorrenteMantenimento").toLower()},
    };
    const QString path = FilePath(QStringLiteral("twice.qln"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadRefused(dm, c.Text, path);
    }
    ReadAll(dm);
    ExpectSameValues(before, KeyedValues(dm));
    // The file as the program wrote it loads.
    ASSERT_EQ(EncryptBufferToFile(saved.Text(), path), 1);
    prompt.Boxes.clear();
    EXPECT_TRUE(dm.LoadConfiguration(path, 0)) << BoxTexts().join(u'|').toStdString();
}

// An injector entry of the database with a value that does not convert, or
// that converts beyond its cell (a setting without limits), is refused in
// words before anything is written; a value outside its range is held to it
// as a typed one is.
TEST_F(ConfigurationFixture, AnInjectorWithAValuePastItsCellIsRefused)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    ASSERT_FALSE(dm.InjectorList.empty());
    const InjectorData good = *dm.InjectorList[0];
    ASSERT_EQ(InjectorParameterMisfit(good, [&](QStringView name) { return dm.Number(name); }), nullptr);
    const struct {
        const char* Name;
        std::function<void(InjectorData&)> Change;
        const char16_t* Variable;
    } cases[] = {
        {"peak current beyond its byte", [](InjectorData& e) { e.CorrenteDiPicco = 30; }, u"CorrenteDiPicco"},
        {"switching frequency beyond its byte", [](InjectorData& e) { e.FrequenzaSwitching = 25600; },
         u"FrequenzaDiCommutazione"},
        {"gas offset not a number", [](InjectorData& e) { e.OffsetGas = std::nan(""); }, u"OffsetGas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InjectorData bad = good;
        c.Change(bad);
        *dm.InjectorList[0] = bad;
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_FALSE(dm.ApplyInjectorParameters(0));
        EXPECT_EQ(WriteCalls(), 0);
        EXPECT_EQ(BoxTexts(), QStringList{dm.Translator->GetString(946).replace(QStringLiteral("%s"), QString::fromUtf16(c.Variable))});
    }
    // A hold current of 25.5 A where the top is 3 A: held to 3 A.
    InjectorData high = good;
    high.CorrenteMantenimento = 25.5;
    *dm.InjectorList[0] = high;
    Sim(SimLogClear);
    prompt.Boxes.clear();
    dm.ApplyInjectorParameters(0);
    EXPECT_GT(WriteCalls(), 0);
    EXPECT_EQ(Peek(41), 30);
    const QString refused = dm.Translator->GetString(946).section(u':', 0, 0);
    for (const QString& box : BoxTexts())
        EXPECT_FALSE(box.startsWith(refused)) << box.toStdString();
    *dm.InjectorList[0] = good;
}

// A vehicle identity of the database beyond the cells that store it is
// refused in words before anything is written.
TEST_F(ConfigurationFixture, AVehicleIdentityPastItsCellsIsRefused)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    for (const auto& [resource, vehicle] : {std::pair{1, 70000}, std::pair{0x10001, 101}}) {
        SCOPED_TRACE(vehicle);
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_TRUE(dm.SetVehicle(true, resource, vehicle, 1).isEmpty());
        EXPECT_EQ(WriteCalls(), 0);
        EXPECT_EQ(BoxTexts(), QStringList{dm.Translator->GetString(947)});
    }
    Sim(SimLogClear);
    prompt.Boxes.clear();
    EXPECT_FALSE(dm.SetVehicle(true, 1, 101, 1).isEmpty()) << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(dm.Number(u"VehicleParameterVehicleID")->RawValue(), 101);
}

// Every default configuration and vehicle set the program ships, and every
// injector of its database, holds values within their cells and ranges, for
// either family and either kind of 0x5C unit, the values tied to the
// cylinder count as the unit's own connect lists the counts.
TEST_F(ConfigurationFixture, EveryShippedValueFitsItsCellAndRange)
{
    for (const auto& [family, subFamily] : {std::pair{0x40, 1}, std::pair{0x5C, 1}, std::pair{0x5C, 3}}) {
        SCOPED_TRACE(QStringLiteral("family %1/%2").arg(family, 0, 16).arg(subFamily).toStdString());
        module.reset();
        SetProfile(family, subFamily);
        TSerialDataModule& dm = Build();
        ASSERT_EQ(dm.Connect(-1, 7, nullptr, 0), crConnected);
        ReadAll(dm);
        const auto everyRecord = [&](const TZorSerialData* v) { return !v->ReadOnly && dm.IsFamilyVariable(v); };
        const auto vehicleRecord = [&](const TZorSerialData* v) { return dm.IsVehicleParameter(v); };
        const auto allFit = [&](uint32_t library, uint32_t id, const TTakesVariable& takes) {
            TMemoryBlock block = DecipherResource(library == RT_DEFAULTCONFIG ? BasesetLibraryHandle : VehsetLibraryHandle,
                                                  library, id);
            TMemIniData ini(&block);
            TMemIniData untouched(&block);
            if (!TakenValuesFit(dm, ini, takes))
                return false;
            // No single value was found past its cell or range either.
            QStringList lines, kept;
            ini.ReadSectionValues(QString::fromLatin1(ConfigSection), lines);
            untouched.ReadSectionValues(QString::fromLatin1(ConfigSection), kept);
            EXPECT_EQ(lines, kept);
            return true;
        };
        for (uint32_t id = 1; FindResource(BasesetLibraryHandle, RT_DEFAULTCONFIG, id); ++id)
            EXPECT_TRUE(allFit(RT_DEFAULTCONFIG, id, everyRecord)) << "default " << id;
        for (uint32_t id = 1; id < 100; ++id)
            if (FindResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, id))
                EXPECT_TRUE(allFit(RT_VEHICLEPARAMS, id, vehicleRecord)) << "vehicle " << id;
        for (const auto& injector : dm.InjectorList) {
            const TZorNumber* misfit = InjectorParameterMisfit(*injector, [&](QStringView name) { return dm.Number(name); });
            EXPECT_EQ(misfit, nullptr) << injector->Name.toStdString() << ": " << (misfit ? misfit->Name.toStdString() : "");
        }
    }
}
