// Loading a configuration file or a default configuration into the
// variables and, when connected, into the ECU.
#include "platform/ReadFile.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "ecu/HexValueRecord.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "datamodule/iodata.h"
#include "datamodule/ConfigurationOperation.h"
#include "storage/MemIniAdapter.h"
#include "storage/Mycrc32.h"

namespace {
const QString Section = QString::fromLatin1(ConfigSection);

// The matrices a load writes whole instead of element by element.
constexpr const char16_t* WholeTableMatrices[] = {u"MappaEmissioni", u"MappaGas", u"MappaBenzina",
                                                  u"CarattSensTempMotore"};
// The user values an extended gas sequence gets in elements 4 to 7.
constexpr double ExtendedSequence[] = {68, 85, 102, 119};
constexpr int TextLimitedLoadQuestion = 789;

// The modes a load changes on variables, given back however it ends.
class TVariableModes {
public:
    explicit TVariableModes(TSerialDataModule& module)
    {
        if ((delay = module.Number(u"RitardoAcq"))) {
            delayReadOnly = delay->ReadOnly;
            delay->ReadOnly = module.IsConnected();
        }
        for (const char16_t* name : WholeTableMatrices) {
            if (TZorMatrix* m = module.Matrix(QStringView(name))) {
                matrices.push_back({m, m->SingleElementAccess});
                m->SingleElementAccess = false;
            }
        }
    }
    ~TVariableModes()
    {
        for (const auto& [m, single] : matrices)
            m->SingleElementAccess = single;
        if (delay)
            delay->ReadOnly = delayReadOnly;
    }
    TVariableModes(const TVariableModes&) = delete;
    TVariableModes& operator=(const TVariableModes&) = delete;

private:
    TZorNumber* delay = nullptr;
    bool delayReadOnly = false;
    std::vector<std::pair<TZorMatrix*, bool>> matrices;
};

// A variable for a key that no variable of the data module knows, shaped by
// its record.
std::unique_ptr<TZorSerialData> MakeGenericVariable(const TGenericRecord& record, TZorConnection* connection)
{
    std::unique_ptr<TZorSerialData> variable;
    switch (record.Kind) {
    case TGenericKind::Number: {
        auto number = std::make_unique<TZorNumber>(connection);
        number->SetRowIndex(record.RowIndex);
        number->SetColIndex(record.ColIndex);
        variable = std::move(number);
        break;
    }
    case TGenericKind::Vector: {
        auto vector = std::make_unique<TZorVector>(connection);
        vector->SetArrayDimension(record.ArrayDimension);
        vector->SetRowIndex(record.RowIndex);
        vector->SetColIndex(record.ColIndex);
        variable = std::move(vector);
        break;
    }
    case TGenericKind::Matrix: {
        auto matrix = std::make_unique<TZorMatrix>(connection);
        matrix->SetColCount(record.ColCount);
        matrix->SetRowCount(record.RowCount);
        variable = std::move(matrix);
        break;
    }
    }
    variable->SetDataLength(record.DataLength);
    variable->SetSerialCode(record.SerialCode);
    variable->SetSigned(record.Signed);
    variable->SetDataMask(record.DataMask);
    variable->DisableLimits = true;
    variable->FileSection = Section;
    return variable;
}

// Capability word (field 5 of DescrizioneHwFw) and double-map flag of the
// file: whether the configuration pages must be rebuilt after the load.
bool NeedsPageRefresh(TSerialDataModule& module, TMemIniData& ini)
{
    const TZorSerialData* hwFw = module.FindVariable(u"DescrizioneHwFw");
    const TZorSerialData* flag = module.FindVariable(u"FlagDoppiaMappa");
    if (!hwFw || !flag)
        return false;
    const bool hasFlag = ini.ValueExists(Section, flag->FileKeyName);
    const bool hasHwFw = ini.ValueExists(Section, hwFw->FileKeyName);
    const QString hwFwSection = !hasFlag && !hasHwFw ? QString::fromLatin1(AltHwFwSection) : Section;
    int capability = 0;
    if (!HexRecordField(5, ini.ReadString(hwFwSection, hwFw->FileKeyName, QString()), &capability))
        return false;
    int flagValue = 0;
    const bool flagRead = hasFlag && HexRecordField(5, ini.ReadString(Section, flag->FileKeyName, QString()), &flagValue);
    if (!(capability & 0x2))
        return false;
    if (module.IsConnected())
        return module.SupportsExtraInjectionMap && flagRead && (flagValue & 1);
    return !hasFlag || (flagRead && (flagValue & 1));
}
}  // namespace

void TSerialDataModule::FreeConfigLoadedVariables()
{
    const auto generic = [](const TZorSerialData* v) {
        return v->Name.contains(QLatin1StringView(ConfigLoadedPrefix)) && v->Kind() != skPacket;
    };
    std::erase_if(variables, generic);
    for (auto it = byName.begin(); it != byName.end();)
        it = generic(it.value()) ? byName.erase(it) : std::next(it);
    std::erase_if(ownedVariables, [&](const std::unique_ptr<TZorSerialData>& v) { return generic(v.get()); });
}

bool TSerialDataModule::LoadConfiguration(const QString& path, int resourceNumber)
{
    // The text, held in memory for the whole load.
    const bool fromFile = resourceNumber <= 0;
    TMemoryBlock block;
    TReadResult fileRead = TReadResult::Read;
    const bool read = fromFile ? ReadConfigurationFile(path, &block, &fileRead)
                               : !(block = DecipherResource(BasesetLibraryHandle, RT_DEFAULTCONFIG,
                                                            uint32_t(resourceNumber)))
                                      .IsNull();
    TMemIniData ini(read ? &block : nullptr);
    block = TMemoryBlock();
    if (!HoldsConfiguration(ini)) {
        // A device, a pipe or a folder, or a file too large, is named as such.
        ShowMessage(ReadFailureText(MessageText(this, 32), fileRead, path, Translator), ApplicationTitle(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    TMemIniAdapter file(ini);

    // The class of the ECU that wrote it decides whether and how.
    const auto fileClass = ReadFileEcuClass(ini);
    ini.DeleteKey(Section, QString::fromLatin1(EcuFamilyKey));
    if (!fileClass)
        return false;
    const TLoadDecision decision = DecideConfigurationLoad(*fileClass, FamilyCode, SubFamily, fromFile);
    if (decision == TLoadDecision::Refuse)
        return false;
    if (decision == TLoadDecision::RefuseIncompatible) {
        ShowMessage(MessageText(this, 31), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }

    // The whole text is looked at, as the load will write it, before
    // anything changes: a key twice (the check and the load could take
    // different records), a file without its maps and axes (cut short, say),
    // a record that does not convert to the map layout of this ECU, an axis
    // that does not rise, a vector or table with a value beyond its cell or
    // range, or more keys than variables could take stop the load.
    const auto takes = [this](const TZorSerialData* v) { return !v->ReadOnly && IsFamilyVariable(v); };
    const bool limited = decision == TLoadDecision::AskLimitedLoad;
    bool whole = !HoldsKeyTwice(ini, Section) && HoldsMapRecords(ini)
        && ConvertMapLayout(ini, LayoutConversion(*fileClass, FamilyCode));
    if (whole) {
        PrepareRecords(*this, file, takes);
        whole = MapRecordsFit(*this, ini) && TakenValuesFit(*this, ini, takes, limited)
            && UnknownKeyCount(*this, ini, Section) <= MaxUnknownConfigurationKeys;
    }
    if (!whole) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }

    const bool extendSequence = decision == TLoadDecision::ExtendSequence;
    if (limited && ShowMessage(Translator->GetString(TextLimitedLoadQuestion), ApplicationTitle(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;

    TFileOperationScope scope(*this, pkLoadConfiguration);
    TVariableModes modes(*this);
    FreeConfigLoadedVariables();
    QString unreadable;
    bool result = true;
    bool refreshPages = false;

    // The gas temperature sensor first, for the conversions of the others.
    TZorNumber* gasSensor = Number(u"TipoSensoreTemperaturaGas");
    if (gasSensor && IsFamilyVariable(gasSensor)) {
        // A record that does not read is not written: the unit keeps its
        // sensor, and the temperatures load under it.
        const TRecordLoad load = LoadVariableRecord(*this, gasSensor, file);
        if (!load.Readable) {
            unreadable += DamagedRecordLine(*this, gasSensor, false);
            result = false;
        }
        if (load.TransferError)
            result = false;
        if (load.Loaded)
            ApplyGasTemperatureSensor(false);
    }
    BulkTransfer = true;

    // Every ECU variable in component order.
    bool idleCheck = false;
    const std::vector<TZorSerialData*> components = Variables();
    const int count = int(components.size());
    for (int i = 0; i < count; ++i) {
        TZorSerialData* v = components[size_t(i)];
        if (IsPacketData(v) || v == gasSensor) {
        } else if (v->ReadOnly) {
            if (fromFile && v->Name == u"DescrizioneHwFw")
                refreshPages = NeedsPageRefresh(*this, ini);
            file.DeleteKey(v->FileSection, v->FileKeyName);
        } else if (IsFamilyVariable(v)) {
            int field = 0;
            if (limited && v->Name == u"NumeroCilindri"
                && !(HexRecordField(5, file.ReadString(v->FileSection, v->FileKeyName, QString()), &field)
                     && field <= 4)) {
                static_cast<TZorNumber*>(v)->SetUserValue(1);
            } else if (limited && v->Name == u"SequenzaGas") {
                SetGasSequenceLength(true, static_cast<TZorVector*>(v)->ArrayDimension());
            } else {
                if (v->Name == u"GiriDiMinimo"
                    && HexRecordField(5, file.ReadString(v->FileSection, v->FileKeyName, QStringLiteral("F0 230 FFFF 1 1 c8")),
                                      &field))
                    idleCheck = field & 1;
                const TRecordLoad load = LoadVariableRecord(*this, v, file);
                if (!load.Loaded) {
                    bool defaulted = true;
                    if (v->Name == u"SequenzaGas")
                        SetGasSequenceLength(true, static_cast<TZorVector*>(v)->ArrayDimension());
                    else
                        defaulted = v->ApplyDefaultValue(true);
                    const bool transferFailed = LastTransferFailed(*this);
                    // A record that did not read: the box tells what the setting became.
                    if (!load.Readable)
                        unreadable += DamagedRecordLine(*this, v, defaulted && !transferFailed);
                    if (load.TransferError || transferFailed || !load.Readable)
                        result = false;
                }
            }
        }
        SendProgress(i * 100 / count, ppRunning);
    }

    // Keys no variable took, through variables of their own; a limited
    // load leaves the cylinder count and the gas sequence out.
    QStringList skipped{QString::fromLatin1(GenericLoadSkippedKey)};
    if (limited)
        for (const char16_t* name : {u"NumeroCilindri", u"SequenzaGas"})
            if (const TZorSerialData* v = FindVariable(QStringView(name)))
                skipped << v->FileKeyName;
    QStringList keys;
    ini.ReadSection(Section, keys);
    const int version = ZorConnection.IsLoaded() ? ZorConnection.Protocol()->GetProtocolVersion() : 1;
    for (int position = 0; position < keys.size(); ++position) {
        const QString& key = keys[position];
        if (skipped.contains(key))
            continue;
        const QString text = ini.ReadString(Section, key, QStringLiteral("F0 0 0 0 0 0"));
        const auto record = ParseGenericRecord(text, version);
        if (!record) {
            unreadable += GenericKeyLine(*this, key, text, version);
            result = false;
            continue;
        }
        auto generic = MakeGenericVariable(*record, &ZorConnection);
        generic->Name = QLatin1StringView(ConfigLoadedPrefix) + QString::number(position);
        generic->FileKeyName = key;
        generic->BuildDescriptor();
        TZorSerialData* variable = generic.get();
        // A value beyond the cell its descriptor gives would reach the unit cut down.
        const auto fields = ParseHexRecord(text);
        if (!fields || !variable->RecordValuesFit(*fields) || !AddVariable(std::move(generic))) {
            unreadable += GenericKeyLine(*this, key, text, version);
            result = false;
            continue;
        }
        if (!variable->LoadRecord(file) && LastTransferFailed(*this))
            result = false;
    }

    if (idleCheck)
        if (TZorNumber* check = Number(u"CheckRientroGiriDiMinimo"))
            check->SetUserValue(1);

    // Conversions and texts that follow the loaded values.
    ApplyChosenReducerSensor();
    BulkTransfer = false;
    // Without a unit the capabilities follow the loaded description table.
    if (!IsConnected())
        ApplyEcuCapabilities();
    TimeValuesInStandardBase = !IsConnected() && !DefaultTimeBase;
    ConfigurazioneGetData(FindVariable(u"Configurazione"));
    NumeroSerialeGetData(FindVariable(u"NumeroSeriale"));
    TipoSondaLambdaAnterioreGetData(FindVariable(u"TipoSondaLambdaAnteriore"));
    if (TZorNumber* peak = Number(u"CorrenteDiPicco"))
        PeakCurrentMissing = peak->RawValue() == 0;
    if (fromFile) {
        SetVehicle(false, 0, 0, 0);
    } else if (FamilyCode == FamilyBackslash && SubFamily != 3 && SubFamily != 4) {
        SetGasSequenceLength(true, 8);
        if (TZorNumber* cylinders = Number(u"NumeroCilindri"))
            cylinders->SetUserValue(4);
    }
    if (TZorVector* sequence = Vector(u"SequenzaGas"); extendSequence && sequence && sequence->ArrayDimension() <= 4) {
        std::vector<double> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(i < sequence->ArrayDimension() ? sequence->ConvertToUserAt(sequence->RawValues()[size_t(i)], i) : 0);
        SetGasSequenceLength(false, 8);
        values.insert(values.end(), std::begin(ExtendedSequence), std::end(ExtendedSequence));
        sequence->SetUserValues(values);
    }

    SendLoadedStatus(*this);
    scope.Finish();
    if (refreshPages)
        SendAction(daRefreshConfigPages);
    ShowUnloadedKeys(*this, unreadable);
    return result;
}
