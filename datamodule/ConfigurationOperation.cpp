#include "datamodule/ConfigurationOperation.h"

#include "datamodule/SensorCharacteristics.h"
#include "ecu/HexValueRecord.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "storage/CustomIniFile.h"
#include "storage/ZorMemIniFile.h"
#include "storage/Mycrc32.h"
#include "platform/Numbers.h"
#include "program/Translator.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

QString MessageText(const TSerialDataModule* module, int number)
{
    const auto* at = std::find(std::begin(MessageTextNumbers), std::end(MessageTextNumbers), number);
    if (at == std::end(MessageTextNumbers))
        return QString();
    return module->MessageTexts[size_t(at - std::begin(MessageTextNumbers))];
}

TFileOperationScope::TFileOperationScope(TSerialDataModule& module, TProgressKind kind, unsigned flags)
    : Module(module)
    , WasPolling(module.TimerRefresh.isActive())
    , WasFileOperation(module.FileOperationActive)
    , WasBulk(module.BulkTransfer)
{
    Module.SetPolling(false);
    if (flags & FileOperation)
        Module.FileOperationActive = true;
    if (flags & Bulk)
        Module.BulkTransfer = true;
    Module.SendProgress(kind, ppStart);
}

void TFileOperationScope::Finish()
{
    if (std::exchange(Finished, true))
        return;
    Module.BulkTransfer = WasBulk;
    Module.SetPolling(WasPolling);
    Module.SendProgress(0, ppEnd);
    Module.FileOperationActive = WasFileOperation;
}

namespace {
// The fields a variable's own loader takes: one value for a number, its
// dimension's values for a vector, its very shape for a table.
bool RecordFits(const TZorSerialData* variable, const QString& text)
{
    const auto fields = ParseHexRecord(text);
    if (!fields || fields->size() < 6)
        return false;
    switch (variable->Kind()) {
    case skNumber:
        return fields->size() == 6;
    case skVector:
        return fields->size() == size_t(5 + static_cast<const TZorVector*>(variable)->ArrayDimension());
    case skMatrix: {
        const auto* m = static_cast<const TZorMatrix*>(variable);
        return (*fields)[3] == m->ColCount() && (*fields)[4] == m->RowCount()
            && fields->size() == size_t(5 + m->ColCount() * m->RowCount());
    }
    case skPacket:
        return false;
    }
    return false;
}
// The vectors whose element count the unit decides at connection (8 or 14
// emulation phases, the note's characters): a record another unit wrote may
// hold another count.
constexpr const char16_t* UnitSizedVectors[] = {u"TabellaEmulazioneSwitch", u"TabellaEmulazioneTime",
                                                 u"TabellaEmulazioneCurrent", u"VehicleParameterNote"};
}  // namespace

void FitRecordToDimension(const TZorSerialData* variable, TCustomIniFile& ini)
{
    if (!variable || variable->Kind() != skVector
        || std::none_of(std::begin(UnitSizedVectors), std::end(UnitSizedVectors),
                        [&](const char16_t* name) { return variable->Name == QStringView(name); })
        || !ini.ValueExists(variable->FileSection, variable->FileKeyName))
        return;
    auto fields = ParseHexRecord(ini.ReadString(variable->FileSection, variable->FileKeyName, QString()));
    const size_t dimension = size_t(static_cast<const TZorVector*>(variable)->ArrayDimension());
    if (!fields || fields->size() < 6 || fields->size() == 5 + dimension)
        return;
    // The record's elements where they fit; phases it does not have stay 0.
    fields->resize(5 + dimension, 0);
    (*fields)[3] = int(dimension);
    ini.WriteString(variable->FileSection, variable->FileKeyName, FormatHexRecord(*fields));
}

namespace {
// Whether the variable's record in the INI can be loaded whole: it reads, it
// fits the variable that takes it (a record that goes through a variable of
// its own reads at least), and a breakpoint vector runs strictly its way.
bool RecordLoadsWhole(const TSerialDataModule& module, const TMemIniData& ini, const TZorSerialData& variable,
                      const TBreakpointVector* breakpoint)
{
    const QString text = ini.ReadString(variable.FileSection, variable.FileKeyName, QString());
    const auto fields = ParseHexRecord(text);
    if (!fields || fields->size() < 6 || (module.IsFamilyVariable(&variable) && !RecordFits(&variable, text)))
        return false;
    return !breakpoint || BreakpointRecordInOrder(ini, *breakpoint);
}
}  // namespace

bool MapRecordsFit(const TSerialDataModule& module, const TMemIniData& ini)
{
    const auto fits = [&](const char* name, const TBreakpointVector* breakpoint) {
        const TZorSerialData* v = module.FindVariable(QString::fromLatin1(name));
        return !v || RecordLoadsWhole(module, ini, *v, breakpoint);
    };
    return std::all_of(std::begin(ConfigurationMapNames), std::end(ConfigurationMapNames),
                       [&](const char* name) { return fits(name, nullptr); })
        && std::all_of(std::begin(ConfigurationBreakpoints), std::end(ConfigurationBreakpoints),
                       [&](const TBreakpointVector& vector) { return fits(vector.Name, &vector); });
}

bool HeldBreakpointsFit(const TSerialDataModule& module, const TMemIniData& ini, const TTakesVariable& takes)
{
    return std::all_of(std::begin(ConfigurationBreakpoints), std::end(ConfigurationBreakpoints),
                       [&](const TBreakpointVector& vector) {
                           const TZorSerialData* v = module.FindVariable(QString::fromLatin1(vector.Name));
                           return !v || !takes(v) || !ini.ValueExists(v->FileSection, v->FileKeyName)
                               || RecordLoadsWhole(module, ini, *v, &vector);
                       });
}

void PrepareRecords(TSerialDataModule& module, TCustomIniFile& ini, const TTakesVariable& takes)
{
    for (TZorSerialData* v : module.Variables()) {
        if (IsPacketData(v) || !takes(v))
            continue;
        FitRecordToDimension(v, ini);
        module.RescaleTimeValue(v, ini, TRescaleMode::Loading);
    }
}

namespace {
// The conversions and ranges that follow other settings, as the text's own
// settings make them, for the time of a check: the temperatures of the gas
// sensor its record names and of the reducer's thermistor (with the
// installer's own reducer curve the range is not judged, the curve giving
// the readings their meaning). Given back after.
class TTextScales {
public:
    TTextScales(TSerialDataModule& module, const TMemIniData& ini, const TTakesVariable& takes)
    {
        TZorNumber* gas = module.Number(u"TipoSensoreTemperaturaGas");
        if (gas && takes(gas)) {
            const auto fields = ParseHexRecord(ini.ReadString(gas->FileSection, gas->FileKeyName, QString()));
            if (fields && fields->size() == 6 && gas->RawValueFits((*fields)[5], -1))
                if (const auto scale = GasTemperatureCharacteristic(
                        int(std::lround(gas->ConvertToUser((*fields)[5]))), module.BrandIndex))
                    Apply(module, GasTemperatures, &*scale);
        }
        if (const TZorNumber* reducer = module.Number(u"UtilizzaSensoreTempMotore"); reducer && takes(reducer)) {
            const TSensorCharacteristic thermistor = StandardThermistorCharacteristic();
            Apply(module, ReducerTemperatures, UsesReducerCurve(ini) ? nullptr : &thermistor);
        }
    }
    ~TTextScales()
    {
        for (const TKept& k : kept) {
            if (k.Table.Present())
                k.Variable->SetConversionTable(k.Table.Ecu.data(), k.Table.User.data(), k.Table.Count());
            else
                k.Variable->ClearConversionTable();
            k.Variable->CoeffA = k.Coefficients.A;
            k.Variable->CoeffB = k.Coefficients.B;
            k.Variable->CoeffC = k.Coefficients.C;
            k.Variable->CoeffD = k.Coefficients.D;
            k.Variable->DisableLimits = k.DisableLimits;
            k.Variable->SetValueMax(std::max(k.Max, k.Variable->ValueMin()));
            k.Variable->SetValueMin(k.Min);
            k.Variable->SetValueMax(k.Max);
        }
    }
    TTextScales(const TTextScales&) = delete;
    TTextScales& operator=(const TTextScales&) = delete;

private:
    struct TKept {
        TZorSerialData* Variable;
        TConversionTable Table;
        TCoefficients Coefficients;
        bool DisableLimits;
        double Min;
        double Max;
    };
    static TKept Keep(TZorSerialData* v)
    {
        return {v, v->ConversionTable(), {v->CoeffA, v->CoeffB, v->CoeffC, v->CoeffD}, v->DisableLimits,
                v->ValueMin(), v->ValueMax()};
    }
    // The scale, or none: the range not judged.
    void Apply(TSerialDataModule& module, std::span<const char16_t* const> names, const TSensorCharacteristic* scale)
    {
        for (const char16_t* name : names) {
            TZorSerialData* v = module.FindVariable(QStringView(name));
            if (!v || IsPacketData(v))
                continue;
            kept.push_back(Keep(v));
            if (scale)
                ApplyCharacteristic(*v, *scale);
            else
                v->DisableLimits = true;
        }
    }
    std::vector<TKept> kept;
};

// The values whose limit the pages tie to the cylinder count, judged by the
// count the load leaves in the unit (the text's own where the load takes it,
// its default where the text's does not load, four cylinders where a limited
// load leaves it out, else the unit's) and as the pages limit them: the
// injector phase offset up to the count less one, and for each cylinder the
// gas sequence's cut-off wire pair and gas injector among the choices the
// association offers (a limited load does not take the sequence).
class TTiedLimits {
public:
    TTiedLimits(TSerialDataModule& module, const TMemIniData& ini, const TTakesVariable& takes, bool limited)
        : offset(module.Number(u"SfasamentoIniettoriGas"))
        , sequence(limited ? nullptr : module.Vector(u"SequenzaGas"))
        , choices(module.AssociationChoices())
    {
        TZorNumber* count = module.Number(u"NumeroCilindri");
        offsetTop = CylinderCountAt(-1) - 1;
        if (!count)
            return;
        cylinders = count->RawValue() & count->DataMask();
        if (takes(count)) {
            const QString text = ini.ReadString(count->FileSection, count->FileKeyName, QString());
            const auto fields = ParseHexRecord(text);
            const bool loads = RecordFits(count, text) && count->RecordValuesFit(*fields);
            if (limited && !(loads && (*fields)[5] <= LimitedLoadCylinders))
                cylinders = count->ConvertToEcu(LimitedLoadCount) & count->DataMask();
            else
                cylinders = (loads ? (*fields)[5] : count->ConvertToEcu(count->DefaultValue)) & count->DataMask();
        }
        const double position = count->ConvertToUser(cylinders);
        offsetTop = CylinderCountAt(IsConversionError(position) ? -1 : int(std::lround(position))) - 1;
    }

    // Whether the record's values fit, for a variable whose limit follows the
    // count (the offset's range is the one the count gives it); none for
    // another variable.
    std::optional<bool> Fit(TZorSerialData* v, std::span<const int> fields) const
    {
        constexpr size_t head = 5;
        if (v == offset)
            return fields.size() == head + 1 && v->CellFits(fields[head])
                && (fields[head] & offset->DataMask()) <= offsetTop;
        if (v != sequence)
            return std::nullopt;
        if (!v->RecordValuesFit(fields))
            return false;
        for (size_t i = head; i < fields.size() && int(i - head) < cylinders; ++i) {
            const int cylinder = fields[i] & sequence->DataMask();
            if ((cylinder & 0x0F) >= choices || ((cylinder >> 4) & 0x0F) >= choices)
                return false;
        }
        return true;
    }

private:
    // A limited load leaves a count above four cylinders out, for four.
    static constexpr int LimitedLoadCylinders = 4;
    static constexpr double LimitedLoadCount = 1;
    const TZorNumber* offset;
    const TZorVector* sequence;
    int choices;
    int cylinders = 0;
    int offsetTop = 0;
};
}  // namespace

bool TakenValuesFit(TSerialDataModule& module, TMemIniData& ini, const TTakesVariable& takes, bool limited)
{
    const TTiedLimits tied(module, ini, takes, limited);
    const TTextScales scales(module, ini, takes);
    for (TZorSerialData* v : module.Variables()) {
        if (IsPacketData(v) || !takes(v) || !ini.ValueExists(v->FileSection, v->FileKeyName))
            continue;
        const auto fields = ParseHexRecord(ini.ReadString(v->FileSection, v->FileKeyName, QString()));
        if (!fields || fields->size() < 6)
            continue;
        const std::optional<bool> tiedFit = tied.Fit(v, *fields);
        if (tiedFit ? *tiedFit : v->RecordValuesFit(*fields))
            continue;
        if (v->Kind() != skNumber)
            return false;
        ini.WriteString(v->FileSection, v->FileKeyName, QString());
    }
    return true;
}

int UnknownKeyCount(const TSerialDataModule& module, const TMemIniData& ini, const QString& section)
{
    QSet<QString> known;
    for (const TZorSerialData* v : module.Variables())
        if (v->FileSection == section)
            known.insert(v->FileKeyName);
    QStringList keys;
    ini.ReadSection(section, keys);
    return int(std::count_if(keys.begin(), keys.end(), [&](const QString& key) { return !known.contains(key); }));
}

bool LastTransferFailed(TSerialDataModule& module)
{
    return module.IsConnected() && (module.ZorConnection.Protocol()->GetLastStatus() & ~StatusVariableAbsent) != 0;
}

void SendLoadedStatus(TSerialDataModule& module)
{
    TZorNumber* level = module.Number(u"TipoSensoreLivelloGas");
    TZorNumber* banks = module.Number(u"NumeroBancate");
    module.SendStatus(dsLevelSensorType, level && level->ConvertToUser(level->RawValue()) > 2);
    module.SendStatus(dsBanks, banks ? int(std::lround(banks->ConvertToUser(banks->RawValue()))) : 0);
}

namespace {
constexpr int TextDamagedSetToDefault = 942;
constexpr int TextDamagedNotWritten = 943;
constexpr int TextUnknownSettingCode = 944;
constexpr int TextUnknownSetting = 945;

QString Text(const TSerialDataModule& module, int number)
{
    return module.Translator ? module.Translator->GetString(number) : QString();
}

bool IsGeneric(const TZorSerialData* variable)
{
    return variable->Name.startsWith(QLatin1StringView(ConfigLoadedPrefix));
}

// The program's own variable of a key (a unit of another family loads it
// through a generic variable); none for a key no variable knows.
const TZorSerialData* OwnVariableOfKey(const TSerialDataModule& module, const QString& key)
{
    for (const TZorSerialData* v : module.Variables())
        if (!IsGeneric(v) && !key.isEmpty() && v->FileKeyName == key)
            return v;
    return nullptr;
}

QString UnknownSettingName(const TSerialDataModule& module, int code)
{
    return Text(module, TextUnknownSettingCode).replace(QStringLiteral("%s"), QString::number(code));
}
}  // namespace

QString UnloadedName(const TSerialDataModule& module, const TZorSerialData* variable)
{
    // A variable a load made for a key has no name of its own.
    if (IsGeneric(variable)) {
        const TZorSerialData* own = OwnVariableOfKey(module, variable->FileKeyName);
        return own ? UnloadedName(module, own) : UnknownSettingName(module, variable->SerialCode()) + u'\n';
    }
    const QString caption = module.OnVariableCaption ? module.OnVariableCaption(variable) : QString();
    return (caption.isEmpty() ? variable->Name : caption) + u'\n';
}

namespace {

// The default user values of a variable, blank-separated; a single value as
// the page's list shows it, where one does.
QString DefaultValuesText(const TSerialDataModule& module, const TZorSerialData* variable)
{
    std::span<const double> values;
    double single = 0;
    switch (variable->Kind()) {
    case skNumber:
        single = static_cast<const TZorNumber*>(variable)->DefaultValue;
        if (module.OnVariableValueText)
            if (QString shown = module.OnVariableValueText(variable, single); !shown.isEmpty())
                return shown;
        values = {&single, 1};
        break;
    case skVector:
        values = static_cast<const TZorVector*>(variable)->DefaultValues();
        break;
    case skMatrix:
        values = static_cast<const TZorMatrix*>(variable)->DefaultTable();
        break;
    case skPacket:
        break;
    }
    QStringList texts;
    for (double value : values)
        texts << FloatToStr(value);
    return texts.join(u' ');
}
}  // namespace

QString DamagedRecordLine(const TSerialDataModule& module, const TZorSerialData* variable, bool defaulted)
{
    const QString name = UnloadedName(module, variable).chopped(1);
    const QString what = defaulted
        ? Text(module, TextDamagedSetToDefault).replace(QStringLiteral("%s"), DefaultValuesText(module, variable))
        : Text(module, TextDamagedNotWritten);
    return name + QStringLiteral(": ") + what + u'\n';
}

QString GenericKeyLine(const TSerialDataModule& module, const QString& key, const QString& record, int protocolVersion)
{
    QString name;
    int descriptor = 0;
    if (const TZorSerialData* own = OwnVariableOfKey(module, key))
        name = UnloadedName(module, own).chopped(1);
    else if (HexRecordField(1, record, &descriptor) && descriptor != 0)
        name = UnknownSettingName(module, SerialCodeOfDescriptor(uint32_t(descriptor), protocolVersion));
    else
        name = Text(module, TextUnknownSetting);
    return name + QStringLiteral(": ") + Text(module, TextDamagedNotWritten) + u'\n';
}

void ShowUnloadedKeys(const TSerialDataModule& module, const QString& keys)
{
    if (!keys.isEmpty())
        ShowMessage(MessageText(&module, 30) + u'\n' + keys, ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
}

TRecordLoad LoadVariableRecord(TSerialDataModule& module, TZorSerialData* variable, TCustomIniFile& ini)
{
    TRecordLoad load;
    const bool hasKey = !variable->FileSection.isEmpty() && !variable->FileKeyName.isEmpty();
    load.Present = hasKey && ini.ValueExists(variable->FileSection, variable->FileKeyName);
    const QString text = load.Present ? ini.ReadString(variable->FileSection, variable->FileKeyName, QString()) : QString();
    // The gas sequence takes the length the record has, up to its own.
    if (load.Present && variable->Name == u"SequenzaGas") {
        const auto fields = ParseHexRecord(text);
        const int length = fields ? int(fields->size()) - 5 : 0;
        const TCatalogueVector* row = FindCatalogueVector("SequenzaGas");
        if (row && length >= 1 && length <= row->ArrayDimension
            && length != static_cast<TZorVector*>(variable)->ArrayDimension())
            module.SetGasSequenceLength(false, length);
    }
    if (load.Present && !RecordFits(variable, text)) {
        ini.DeleteKey(variable->FileSection, variable->FileKeyName);
        load.Readable = false;
        return load;
    }
    load.Loaded = variable->LoadRecord(ini);
    load.TransferError = !load.Loaded && load.Present && LastTransferFailed(module);
    return load;
}

TMemoryBlock DecipherResource(HMODULE library, uint32_t type, uint32_t id, bool* missing)
{
    const ZorResourceEntry* entry = library ? FindResource(library, type, id) : nullptr;
    const bool absent = !entry || !entry->Data || entry->Size == 0;
    if (missing)
        *missing = absent;
    TMemoryBlock block;
    if (!absent && !DecryptBufferToMemory(entry->Data, qint64(entry->Size), &block))
        return TMemoryBlock();
    return block;
}
