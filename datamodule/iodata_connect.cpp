// Connecting, identifying the unit, its capabilities and time bases, and
// disconnecting. None of these takes the link lock; all run on the GUI thread.
#include "datamodule/iodata.h"

#include "ecu/TimeBase.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

namespace {

// Bits of the flags argument of Connect, which combine: 5 selects mode B and also keeps the
// protocol library loaded when the unit is in boot mode or not ready.
constexpr int FlagModeB = 0x1;
constexpr int FlagKeepLibrary = 0x4;
constexpr int LinkOption = 7;
constexpr int ConnectTimeoutMs = 1000;

// Rows of DescrizioneHwFw.
constexpr int RowFeatures0 = 0;
constexpr int RowFeatures1 = 1;
constexpr int RowFeatures2 = 2;
constexpr int RowTimeBaseA = 11;
constexpr int RowTimeBaseB = 12;
// One word carries two sizes: the low byte is the entry count of the emulation tables, the high
// byte the length of VehicleParameterNote.
constexpr int RowTableSizes = 17;
constexpr int RowCurrentSamples = 18;
constexpr int RowTimeUnit = 19;

constexpr int DefaultTimeUnit = 5;
constexpr int DefaultEmulationEntries = 8;
constexpr int DefaultNoteCharacters = 11;
constexpr int DefaultCurrentSampleRows = 17;
// More sample rows than a unit can hold is a misread description.
constexpr int MaxCurrentSampleRows = 64;
constexpr int ExtendedEmulationEntries = 14;

// ECU cylinder count > position in the pages' cylinder list.
constexpr double CylindersEcu[] = {3, 4, 5, 6, 8};
// Runs parallel to CylindersEcu, so both arrays must keep the same length and order.
constexpr double CylindersUser[] = {0, 1, 2, 3, 4};
// Count of leading table entries in use, which leaves 3 and 4 cylinders to choose from.
constexpr int ShortCylinderList = 2;
constexpr int ShortGasSequence = 4;
constexpr int LongGasSequence = 8;

// The order matters: ApplyEcuCapabilities gives the entry at index 3 a wider range than the
// others.
const char16_t* const RegulationTimes[] = {u"TempoTraIncrementiIntegrale", u"TempoTraDecrementiIntegrale",
                                           u"RitardoPerEntrareInRegolazione", u"TempoPressOltreTarget"};

bool Bit(int value, int bit)
{
    return (value >> bit) & 1;
}

void Resize(TZorVector* vector, int n)
{
    // A size outside 1 to MaxDimension leaves the vector as it was, so a zero byte in the
    // description cannot empty a table.
    if (vector && n >= 1 && n <= TZorVector::MaxDimension && vector->ArrayDimension() != n)
        vector->SetArrayDimension(n);
}

// Refreshed, and the unit has the variable (a variable it lacks reads as
// valid, keeping its held values).
bool ReadFromUnit(TZorSerialData* v)
{
    // Refresh has to come first: whether the unit has the variable is judged on the outcome of
    // this read.
    return v && v->Refresh() && v->DataAvailable();
}

// Takes a user value without the unit: the variable keeps it, not marked as
// read, and its controls repaint.
void TakeLocally(TZorNumber* number, double value)
{
    // Connection, limit flag and error handler are put aside so that SetUserValue runs with no
    // link, no limits and no error callback. All three are back in place before the subscribers
    // hear of the change.
    TZorConnection* connection = number->Connection();
    const bool limitsOff = number->DisableLimits;
    const TErrorEvent onError = std::move(number->OnError);
    number->OnError = nullptr;
    number->SetConnection(nullptr);
    number->DisableLimits = true;
    number->SetUserValue(value);
    number->DisableLimits = limitsOff;
    number->SetConnection(connection);
    number->OnError = onError;
    number->NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(number), 0);
}

} // namespace

// Position 3 gives 6 cylinders; a position outside the list, such as -1 or 9, gives 4.
int CylinderCountAt(int position)
{
    constexpr int FourCylinders = 1;
    const bool listed = position >= 0 && position < int(std::size(CylindersEcu));
    return int(CylindersEcu[listed ? position : FourCylinders]);
}

// The same family test decides the sequence length in Connect; the two must stay in step.
int TSerialDataModule::AssociationChoices() const
{
    return FamilyCode == EcuFamilyAt || SubFamily == 3 || SubFamily == 4 ? ShortGasSequence : LongGasSequence;
}

bool TSerialDataModule::IsConnected() const
{
    // The protocol object is asked only once the library is loaded; the order of the two tests
    // keeps it so.
    return ZorConnection.IsLoaded() && ZorConnection.Protocol()->IsConnected();
}

void TSerialDataModule::SetPolling(bool on)
{
    // A timer already running is not started again, so repeated calls with true do not restart the
    // interval in progress.
    if (!on)
        TimerRefresh.stop();
    else if (!TimerRefresh.isActive())
        TimerRefresh.start();
}

// Sets up the protocol object, identifies the unit, then adapts the variables to its family and
// capabilities. The link stays up for crConnected and crProgramOlderThanWarning; the failures
// after identification starts go through Disconnect first.
int TSerialDataModule::Connect(int port, int linkMode, HWND mainForm, int flags)
{
    if (IsConnected())
        return crConnected;
    if (!ZorConnection.EnsureProtocolLoaded())
        return crNoProtocolLibrary;
    TEcuProtocol* ecu = ZorConnection.Protocol();
    ecu->SetComPort(0);
    // A negative port leaves the port at the 0 set just above.
    if (port >= 0)
        ecu->SetComPort(port);
    ecu->SetLinkMode(linkMode);
    ecu->SetLinkOption(LinkOption);
    if (flags & FlagModeB)
        ecu->SelectModeB();
    else
        ecu->SelectModeA();
    ecu->SetTimeout(ConnectTimeoutMs);
    if (mainForm)
        ecu->SetNotifyWindow(mainForm);

    EcuIdentity identity;
    if (!ecu->Identify(&identity)) {
        Disconnect(false);
        return crIdentifyFailed;
    }
    const bool keepLibrary = flags & FlagKeepLibrary;
    // In boot mode byte 1 holds the marker, so family and subfamily are taken from bytes 4 and 5
    // instead of 1 and 2. They are stored before the link closes, so the caller can still read
    // them after this result.
    if (identity.Bytes[1] == EcuIdentityBootMode) {
        SetEcuFamily(identity.Bytes[4]);
        SubFamily = identity.Bytes[5];
        Disconnect(keepLibrary);
        return crBootModeOrNotReady;
    }
    SetEcuFamily(identity.Bytes[1]);
    SubFamily = identity.Bytes[2];
    if (!ecu->WaitReady()) {
        Disconnect(keepLibrary);
        return crBootModeOrNotReady;
    }
    // Reached only by a unit that answered as ready; this exit unloads the library whatever the
    // keep flag says.
    if (FamilyCode != EcuFamilyAt && FamilyCode != EcuFamilyBackslash) {
        Disconnect(false);
        return crUnsupportedFamily;
    }

    // The cylinder choices, the gas sequence and the battery divider of the family.
    const bool shortList = FamilyCode == EcuFamilyAt || SubFamily == 3 || SubFamily == 4;
    if (TZorNumber* cylinders = Number(u"NumeroCilindri"))
        cylinders->SetConversionTable(CylindersEcu, CylindersUser,
                                      shortList ? ShortCylinderList : int(std::size(CylindersEcu)));
    // A short sequence is only ever cut down to 4, while a long one is set to exactly 8 from
    // whatever length it had.
    if (TZorVector* sequence = Vector(u"SequenzaGas")) {
        if (shortList && sequence->ArrayDimension() > ShortGasSequence)
            SetGasSequenceLength(false, ShortGasSequence);
        else if (!shortList && sequence->ArrayDimension() != LongGasSequence)
            SetGasSequenceLength(false, LongGasSequence);
    }
    if (TZorPacketData* battery = Packet(u"Batteria")) {
        const bool at = FamilyCode == EcuFamilyAt;
        // Set on each connection that gets this far, because the unit before may have been of the
        // other family.
        battery->CoeffA = at ? 147 : 133;
        battery->CoeffD = at ? 2397 : 1683;
    }

    // The family must be stored by now, since ApplyEcuCapabilities depends on it. The menu action
    // follows, so that whoever handles it finds the new capability flags.
    ReadTimeBases();
    ApplyEcuCapabilities();
    SendAction(daCurrentMenus);
    for (const char16_t* name : {u"NumeroCilindri", u"CompatibilitaSoftware", u"WarningSoftware", u"FeaturesHardware"})
        if (TZorSerialData* v = FindVariable(name))
            v->Refresh();

    const int program = ProgramVersionNumber();
    TZorNumber* compatibility = Number(u"CompatibilitaSoftware");
    TZorNumber* warning = Number(u"WarningSoftware");
    // A variable the catalogue lacks counts as 0, a limit that a program version of 0 or more
    // passes.
    const int oldest = compatibility ? compatibility->GetIntValue() : 0;
    const int warnBelow = warning ? warning->GetIntValue() : 0;
    // With program 210, oldest 200 and warning 220 the result is crProgramOlderThanWarning and the
    // link stays open; with program 190 it is closed below.
    if (program >= oldest)
        return program >= warnBelow ? crConnected : crProgramOlderThanWarning;
    Disconnect(false);
    return crProgramTooOld;
}

// Falls back to defaults first and then overrides them from DescrizioneHwFw, so a unit whose
// description cannot be read inherits no capability from the one before. DownloadFirmware calls it
// again, as new firmware may report other features.
void TSerialDataModule::ApplyEcuCapabilities()
{
    bool* const flags[] = {
        &ExtraInjectionAsQuantity,     &SupportsExtraInjections,       &SupportsGasInjectionMerge,
        &SupportsPetrolInjectorCurrent, &SupportsExtraInjectionMap,    &SupportsPerCylinderPacket,
        &SupportsTimingVariatorWire,   &SupportsRelayInPetrolTransients, &SupportsSeparateGasInjections,
        &SupportsPhonicWheel,          &SupportsRpmEdgeSelect,         &SupportsPressureLimit,
        &SupportsPressureRegulation,   &SupportsSameCylinderPetrolTime,
    };
    for (bool* flag : flags)
        *flag = false;
    TZorPacketData* tinjBenz = Packet(u"TinjBenz");
    if (tinjBenz)
        tinjBenz->OnGetData = nullptr;

    TimeUnit = DefaultTimeUnit;
    for (const char16_t* name : RegulationTimes)
        if (TZorSerialData* v = FindVariable(name))
            v->CoeffA = DefaultTimeUnit;

    // Only this family returns to the standard sizes here; for the other, the tables keep their
    // sizes unless the description gives new ones.
    if (FamilyCode == EcuFamilyAt) {
        ExtendedEmulationTables = false;
        for (const char16_t* name : EmulationTableNames)
            Resize(Vector(name), DefaultEmulationEntries);
        Resize(Vector(u"VehicleParameterNote"), DefaultNoteCharacters);
    }

    TZorMatrix* description = Matrix(u"DescrizioneHwFw");
    if (ReadFromUnit(description)) {
        // Keeps the low 16 bits, so a raw -1 reads as 0xFFFF, which the table sizes below treat as
        // not given.
        const auto row = [&](int r) { return description->RawAt(r, 0) & 0xFFFF; };
        const int r0 = row(RowFeatures0);
        const int r1 = row(RowFeatures1);
        const int r2 = row(RowFeatures2);
        ExtraInjectionAsQuantity = Bit(r0, 0);
        SupportsExtraInjections = Bit(r0, 1);
        SupportsGasInjectionMerge = Bit(r0, 9);
        SupportsPetrolInjectorCurrent = Bit(r0, 10);
        SupportsExtraInjectionMap = Bit(r0, 12);
        SupportsPerCylinderPacket = Bit(r1, 15);
        SupportsTimingVariatorWire = Bit(r2, 0);
        SupportsRelayInPetrolTransients = Bit(r2, 1);
        SupportsSeparateGasInjections = Bit(r2, 2);
        SupportsPhonicWheel = Bit(r2, 3);
        SupportsRpmEdgeSelect = Bit(r2, 4);
        SupportsPressureLimit = Bit(r2, 5);
        SupportsPressureRegulation = Bit(r2, 6);
        SupportsSameCylinderPetrolTime = Bit(r2, 14);
        // Only when extra injections are quantities sent per cylinder does TinjBenz carry them;
        // otherwise the handler stays removed, as cleared above.
        if (ExtraInjectionAsQuantity && SupportsPerCylinderPacket && tinjBenz)
            tinjBenz->OnGetData = HandlerEvent(TCatalogueHandler::QuantitaExtraInjBenzGetData);

        const int sizes = row(RowTableSizes);
        if (sizes != 0 && sizes != 0xFFFF && IsConnected()) {
            // For 0x0B0E the tables get 14 entries, which also sets ExtendedEmulationTables, and
            // the note gets 11 characters.
            const int entries = sizes & 0xFF;
            for (const char16_t* name : EmulationTableNames)
                Resize(Vector(name), entries);
            ExtendedEmulationTables = entries == ExtendedEmulationEntries;
            Resize(Vector(u"VehicleParameterNote"), sizes >> 8);
        }
        const int samples = row(RowCurrentSamples);
        if (TZorMatrix* current = Matrix(u"CampioniCorrenteInjBenzina")) {
            int rows = samples;
            if (rows < 1 || rows > MaxCurrentSampleRows)
                rows = DefaultCurrentSampleRows;
            if (current->RowCount() != rows)
                current->SetRowCount(rows);
        }
        TimeUnit = row(RowTimeUnit) & 0xFF;
        if (TimeUnit != 0)
            for (const char16_t* name : RegulationTimes)
                if (TZorSerialData* v = FindVariable(name))
                    v->CoeffA = TimeUnit;
    }

    for (const char16_t* name : RegulationTimes) {
        TZorSerialData* v = FindVariable(name);
        if (!v)
            continue;
        // With a time unit of 5 the first three variables reach 1275 and the last 327675.
        // Comparing pointers works because name is copied from the same array.
        const double max = TimeUnit * (name == RegulationTimes[3] ? 65535.0 : 255.0);
        // The minimum is lowered first, so that the new maximum never falls below it.
        if (max < v->ValueMin())
            v->SetValueMin(max);
        v->SetValueMax(max);
    }
}

void TSerialDataModule::ReadTimeBases()
{
    TTimeBases bases;
    TZorMatrix* description = Matrix(u"DescrizioneHwFw");
    // A unit whose table cannot be read now counts in the standard bases,
    // not in those of the unit read before it.
    if (description && description->DataAvailable() && ReadFromUnit(description))
        bases = TimeBasesFromDescription(description->RawAt(RowTimeBaseA, 0) & 0xFFFF,
                                         description->RawAt(RowTimeBaseB, 0) & 0xFFFF);
    // The default base is stored in any case; the coefficients of the variables are changed only
    // if the description belongs to the current family.
    DefaultTimeBase = bases.Default;
    if (IsFamilyVariable(description))
        ApplyTimeBaseCoefficients(Variables(), bases.A, bases.B);
    TimeBaseA = bases.A;
    TimeBaseB = bases.B;
}

void TSerialDataModule::ClearLiveValues()
{
    // The values go first, so that a window reacting to the status message finds them already
    // cleared.
    ClearPacketValues();
    SendStatus(dsLinkState, 0);
}

// Also usable when no library is loaded: polling stops and the live values are cleared all the
// same. Connect uses it on its failure paths.
void TSerialDataModule::Disconnect(bool keepLibrary)
{
    SetPolling(false);
    if (ZorConnection.IsLoaded()) {
        // The link is closed while the library that drives it is still loaded.
        ZorConnection.Protocol()->Disconnect();
        if (!keepLibrary)
            ZorConnection.UnloadProtocol();
    }
    ClearLiveValues();

    // The changeover temperature the unit did not give is shown as -40.
    if (TZorNumber* changeoverTemp = Number(u"TMotorePerCambio"); changeoverTemp && !HoldsEcuValue(changeoverTemp)) {
        // The tag is set before TakeLocally, whose notification makes the controls repaint.
        changeoverTemp->Tag = 1;
        TakeLocally(changeoverTemp, -40);
    }
    // Variables without a unit value get Tag 1 here, whereas UpdateOptionalVariableTags gives them
    // 0 after checking against a unit.
    for (const char16_t* name : OptionalVariableNames)
        if (TZorSerialData* v = FindVariable(name); v && !HoldsEcuValue(v))
            v->Tag = 1;
}
