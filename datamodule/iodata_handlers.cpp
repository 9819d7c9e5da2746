// The variables' event handlers that keep the data module's texts and the
// main window in step with the unit, commit key set-up changes, and the
// services the pages, the main window and the dashboard call.
#include "datamodule/iodata.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <vector>

#include "datamodule/ConsumptionCounters.h"
#include "datamodule/EcuTexts.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Messages.h"

namespace {

// The row has 30 values: 2 leading ones that are not text, then 28 characters. The three constants
// must keep adding up.
constexpr int ConfigurationNameValues = 30;
constexpr int ConfigurationNameOffset = 2;
constexpr int ConfigurationNameChars = 28;
constexpr int SerialNumberValues = 20;
constexpr int AdaptivityOn = 64;
constexpr int CutoffOn = 2;
constexpr int ConsumptionWordsReset = 65535;
constexpr int ExtraInjectionScale = 1000;

// The front lambda probe types and the scale of the emission map for each.
struct TProbeScale {
    // A, B and D become the map's coefficients, Max and Min its limits. The initialisers below
    // follow this order, with Max ahead of Min.
    double A, B, D, Max, Min;
};
constexpr TProbeScale VoltScale = {5, 0, 255, 5, 0};
constexpr TProbeScale SignedScale = {-1, 127, 1, 127, -128};

bool FormActive()
{
    return ActiveWindow() != nullptr;
}

// Row 0 of a one-row text table as user values.
std::vector<double> TextRow(TZorMatrix* table)
{
    // The buffer gets the table's full width before the row is read into it.
    std::vector<double> row(size_t(table->ColCount()), 0.0);
    table->GetUserRow(row, 0);
    return row;
}

// Writes row 0 of a text table, making a read-only table writable for it.
bool WriteTextRow(TZorMatrix* table, const std::vector<double>& codes)
{
    // The previous setting is restored whether or not the write succeeds, so the table does not
    // stay writable after a failure.
    const bool readOnly = table->ReadOnly;
    table->ReadOnly = false;
    const bool ok = table->SetUserRow(codes, 0);
    table->ReadOnly = readOnly;
    return ok;
}

// The kind is tested before each cast; a null sender or a variable that is neither packet nor
// number gives 0, which callers cannot tell from a real 0.
int IntOf(TZorSerialData* sender)
{
    if (!sender)
        return 0;
    if (sender->Kind() == skPacket)
        return static_cast<TZorPacketData*>(sender)->GetIntValue();
    if (sender->Kind() == skNumber)
        return static_cast<TZorNumber*>(sender)->GetIntValue();
    return 0;
}

// Like IntOf, but keeps the fraction, which the extra injection values need before they are
// scaled.
double ValueOf(TZorSerialData* sender)
{
    if (sender && sender->Kind() == skPacket)
        return static_cast<TZorPacketData*>(sender)->GetValue();
    if (sender && sender->Kind() == skNumber)
        return static_cast<TZorNumber*>(sender)->GetValue();
    return 0;
}

// While a form is active, the last reports as the window taking the
// messages heard them; false without one (the cache stays as it was, so the
// first report after a form becomes active tells the current state).
bool ReadyToReport(TSerialDataModule& dm)
{
    if (!FormActive())
        return false;
    // Must run before a cached value is compared, since it fits the cache to the window that will
    // get the message.
    dm.LastReportedValues.HeardBy(dm.MessageWindow());
    return true;
}

// Reports a value only when it changed for the window that takes the
// messages, and only while a form is active.
void ReportChange(TSerialDataModule& dm, int& last, int value, int code, int wparam)
{
    // ReadyToReport stands first on purpose: last refers into the cache that HeardBy may adjust,
    // so it must not be compared earlier.
    if (!ReadyToReport(dm) || value == last)
        return;
    last = value;
    dm.SendStatus(code, wparam);
}

// The same scheme as ReportChange for a fractional value, sent in thousandths: 2.5 goes out as
// 2500. If the conversion fails, 0 is sent, but the cache still holds the value itself.
void ReportExtraInjection(TSerialDataModule& dm, double value)
{
    if (!ReadyToReport(dm) || value == dm.LastReportedValues.ExtraInjection)
        return;
    dm.LastReportedValues.ExtraInjection = value;
    const int scaled = Conversion::Truncate(value * ExtraInjectionScale);
    dm.SendStatus(dsExtraInjection, IsConversionError(scaled) ? 0 : scaled);
}

// The emission map's scale for the front probe type: volts for types 0 and
// 1, a signed value for type 2; other types keep the scale.
void ApplyEmissionMapScale(TZorMatrix* map, int probeType)
{
    if (!map || probeType < 0 || probeType > 2)
        return;
    const TProbeScale& s = probeType == 2 ? SignedScale : VoltScale;
    map->CoeffA = s.A;
    map->CoeffB = s.B;
    map->CoeffD = s.D;
    // Widen first so that the new pair is accepted in either order.
    map->SetValueMax(std::max(s.Max, map->ValueMax()));
    // From volts to signed, the maximum is already 127 when the minimum drops to -128. From signed
    // to volts, it stays 127 while the minimum rises to 0 and only then falls to 5.
    map->SetValueMin(s.Min);
    map->SetValueMax(s.Max);
}

} // namespace

// ---- Helpers of the handlers

bool TSerialDataModule::HoldsEcuValue(const TZorSerialData* variable)
{
    // Both tests are needed, because a variable the unit lacks still reads as valid. Null gives
    // false, so callers can pass the result of a lookup directly.
    return variable && variable->Valid() && variable->DataAvailable();
}

// Wraps a handler so that writtenVariable names the variable being written while it runs.
// CommitIfRequested relies on this; a handler that does not exist gives an empty event.
std::function<void(TZorSerialData*)> TSerialDataModule::SetDataEvent(TCatalogueHandler handler)
{
    std::function<void(TZorSerialData*)> event = HandlerEvent(handler);
    if (!event)
        return {};
    return [this, event](TZorSerialData* sender) {
        // The former value is put back afterwards because a handler may write other variables,
        // whose own wrapped events would otherwise leave the wrong one recorded.
        TZorSerialData* const was = writtenVariable;
        writtenVariable = sender;
        event(sender);
        writtenVariable = was;
    };
}

void TSerialDataModule::CommitIfRequested(TZorSerialData* sender)
{
    // Commits only from within the write event of this very variable. A handler called directly,
    // or with another sender, finds no match and leaves the request pending.
    if (!CommitRequested || !sender || sender != writtenVariable)
        return;
    CommitAndResync();
    // The request is used up even when CommitAndResync returned at once for lack of a link or
    // during a bulk transfer.
    CommitRequested = false;
}

// ---- Services

bool TSerialDataModule::SetConfigurationName(const QString& text)
{
    TZorMatrix* table = Matrix(u"NomeConfigurazione");
    if (!table)
        return false;
    const std::vector<double> codes
        = TextToCodes(text, ConfigurationNameOffset, ConfigurationNameChars, ConfigurationNameValues);
    // Text and status message follow only a successful write, so a refused name leaves the old one
    // on show.
    if (!table->SetUserRow(codes, 0))
        return false;
    ConfigurationName = text;
    SendStatus(dsConfigurationName, 0);
    return true;
}

// Keeps the whole row beside the text, because the two leading values of the row do not appear in
// the text and could not be rebuilt from it.
TSerialDataModule::TConfigurationNameState TSerialDataModule::KeepConfigurationName()
{
    TZorMatrix* table = Matrix(u"NomeConfigurazione");
    return {table ? TextRow(table) : std::vector<double>(), ConfigurationName};
}

void TSerialDataModule::RestoreConfigurationName(const TConfigurationNameState& state)
{
    TZorMatrix* table = Matrix(u"NomeConfigurazione");
    // An empty row means there was no table when the state was kept. An unchanged row is not
    // written again, which spares a needless transfer.
    if (table && !state.Row.empty() && TextRow(table) != state.Row)
        table->SetUserRow(state.Row, 0);
    ConfigurationName = state.Name;
    SendStatus(dsConfigurationName, 0);
}

bool TSerialDataModule::SetSerialNumber(const QString& text)
{
    TZorMatrix* table = Matrix(u"NumeroSeriale");
    if (!table)
        return false;
    // Goes through WriteTextRow, which lifts a read-only setting for the write; the configuration
    // name is written without that. All 20 values are text here, with no offset.
    if (!WriteTextRow(table, TextToCodes(text, 0, SerialNumberValues, SerialNumberValues)))
        return false;
    SerialNumberText = text;
    SendStatus(dsSerialNumber, 0);
    return true;
}

// With refresh false the tags are judged on what the variables already hold, without a new read.
void TSerialDataModule::UpdateOptionalVariableTags(bool refresh)
{
    if (refresh) {
        for (const char16_t* name : OptionalVariableNames)
            if (TZorSerialData* v = FindVariable(name))
                v->Refresh();
    }
    if (TZorNumber* temperature = Number(u"TMotorePerCambio")) {
        const int t = temperature->GetIntValue();
        // Only temperatures above 0 are remembered, so the -40 that Disconnect puts in for a
        // missing value does not replace the saved one.
        if (t > 0)
            SavedChangeoverEngineTemp = t;
    }
    for (const char16_t* name : OptionalVariableNames)
        if (TZorSerialData* v = FindVariable(name))
            v->Tag = HoldsEcuValue(v) ? 1 : 0;
}

// Stores the largest and smallest user value of a map in its CoeffA and CoeffC. A map with a
// transformation is left alone, so that its coefficients are not overwritten.
void TSerialDataModule::UpdateMapValueRange(TZorMatrix* table)
{
    if (!table || table->Transformation() != ttNone)
        return;
    std::vector<double> values(table->RawTable().size(), 0.0);
    table->GetUserValues(values);
    // The start values lie at the opposite ends, so the first cell replaces both: cells 90, 120
    // and 105 give 120 and 90. An empty table would leave the start values in the coefficients.
    double largest = -2147483647;
    double smallest = 2147483647;
    for (double v : values) {
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
    }
    table->CoeffA = largest;
    table->CoeffC = smallest;
}

bool TSerialDataModule::ExportVehicleSettings(const QString&)
{
    return false;
}

double TSerialDataModule::GetConsumptionPercent(double offset)
{
    TZorVector* consumi = Vector(u"VectorConsumi");
    TZorVector* data = Vector(u"VectorDataConsumi");
    // Both vectors are read afresh, as the percentage combines them. A missing vector, no link or
    // a failed read gives 0, the same as a true 0 percent.
    if (!consumi || !data || !IsConnected() || !consumi->Refresh() || !data->Refresh())
        return 0;
    return ConsumptionPercent(consumi->RawValues(), data->RawValues(), offset);
}

double TSerialDataModule::GetInjectionTimeSum()
{
    TZorVector* data = Vector(u"VectorDataConsumi");
    if (!data || !IsConnected() || !data->Refresh())
        return 0;
    return InjectionTimeSeconds(data->RawValues());
}

bool TSerialDataModule::ResetConsumption()
{
    TZorVector* consumi = Vector(u"VectorConsumi");
    if (!consumi || !IsConnected())
        return false;
    // The counters restart from 65535 in each word, not from 0.
    const std::vector<double> words(size_t(consumi->ArrayDimension()), double(ConsumptionWordsReset));
    return consumi->SetUserValues(words);
}

// ---- Texts of the unit

void TSerialDataModule::NumeroSerialeGetData(TZorSerialData*)
{
    if (TZorMatrix* table = Matrix(u"NumeroSeriale"))
        SerialNumberText = CodesToText(TextRow(table));
}

void TSerialDataModule::ConfigurazioneGetData(TZorSerialData*)
{
    // Decoding skips the same two leading values that SetConfigurationName leaves free.
    if (TZorMatrix* table = Matrix(u"NomeConfigurazione"))
        ConfigurationName = CodesToText(TextRow(table), ConfigurationNameOffset);
}

void TSerialDataModule::FirmwareGetData(TZorSerialData*)
{
    TZorVector* firmware = Vector(u"Firmware");
    // The text needs two numbers; with a shorter vector the previous FirmwareText stays.
    if (!firmware || firmware->ArrayDimension() < 2)
        return;
    double version[2] = {};
    firmware->GetUserValueAt(&version[0], 0);
    firmware->GetUserValueAt(&version[1], 1);
    FirmwareText = FirmwareVersionText(Conversion::RoundHalfAway(version[0]), Conversion::RoundHalfAway(version[1]));
}

// ---- Key set-up variables: commit

void TSerialDataModule::TipoCarburanteSetData(TZorSerialData* sender)
{
    // The commit comes first, including its pause, so the status bar changes only after it has
    // been tried.
    CommitIfRequested(sender);
    // The status bar names the fuel just chosen.
    SendStatus(dsFuelType, 0);
}

void TSerialDataModule::TipoSegnaleGiriSetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
}

void TSerialDataModule::TipoIniettoreSoftwareSetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
}

void TSerialDataModule::TipoAccensioneSetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
}

void TSerialDataModule::CompensazioniTipo1SetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
}

void TSerialDataModule::NumeroCilindriSetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
    // Sent whether or not a commit was requested, since another cylinder count changes what the
    // real-time view has to show.
    SendAction(daRebuildRealTime);
}

void TSerialDataModule::SondaLambdaDataChange(TZorSerialData* sender)
{
    CommitIfRequested(sender);
    // Sends the variable's tag, not its value; a missing sender counts as 0.
    SendStatus(dsLambdaProbe, sender ? sender->Tag : 0);
}

void TSerialDataModule::TipoSondaLambdaAnterioreSetData(TZorSerialData* sender)
{
    // A bulk transfer skips the reset, which would otherwise overwrite the cells of the emission
    // map while stored parameters are being carried over.
    if (!BulkTransfer) {
        const int type = IntOf(sender);
        // The scale has to be in place before the cells are filled, because the user values
        // written below are converted and limited by it.
        ApplyEmissionMapScale(Matrix(u"MappaEmissioni"), type);
        if (TZorMatrix* map = Matrix(u"MappaEmissioni")) {
            // Type 0 fills the map with 0.5 and type 1 with 2.5; the others get 0, even those for
            // which the scale stays as it was.
            const double cell = type == 0 ? 0.5 : type == 1 ? 2.5 : 0;
            for (int row = 0; row < map->RowCount(); ++row)
                for (int col = 0; col < map->ColCount(); ++col)
                    map->SetUserValueAt(cell, row, col);
        }
    }
    // Comes after the map is filled, so that one commit stores the probe type and the new cells
    // together.
    CommitIfRequested(sender);
}

void TSerialDataModule::TipoSondaLambdaAnterioreGetData(TZorSerialData* sender)
{
    // A read only fits the scale and leaves the cells alone. DownloadFirmware calls this directly
    // once the parameters are back.
    ApplyEmissionMapScale(Matrix(u"MappaEmissioni"), IntOf(sender));
}

// ---- Status reports

void TSerialDataModule::RitardoAttivazioneEmulazioneChange(TZorSerialData* sender)
{
    SendStatus(dsEmulationDelay, sender ? sender->Tag : 0);
}

void TSerialDataModule::UtilizzaSensoreTempMotoreSetData(TZorSerialData* sender)
{
    SendStatus(dsEngineTempSensor, sender ? sender->Tag : 0);
}

void TSerialDataModule::UtilizzaSensoreTempMotoreGetData(TZorSerialData* sender)
{
    SendStatus(dsEngineTempSensor, sender ? sender->Tag : 0);
}

void TSerialDataModule::NumeroBancateDataChange(TZorSerialData* sender)
{
    SendStatus(dsBanks, IntOf(sender));
}

void TSerialDataModule::AdattativitaSetData(TZorSerialData* sender)
{
    // Compares the whole value, so 64 alone counts as on; 65 would be reported as off.
    const bool on = IntOf(sender) == AdaptivityOn;
    if (on) {
        // The unit's adaptive corrector starts again from 0; it is read-only for the pages.
        if (TZorNumber* corrector = Number(u"CorrettoreAdattativo")) {
            // The lock is lifted only around this one write and then restored to whatever it was.
            const bool readOnly = corrector->ReadOnly;
            corrector->ReadOnly = false;
            corrector->SetIntValue(0);
            corrector->ReadOnly = readOnly;
        }
    }
    SendStatus(dsAdaptivity, on ? 1 : 0);
}

void TSerialDataModule::AdattativitaGetData(TZorSerialData* sender)
{
    // Reading the setting only reports it; the corrector is reset only when the setting is
    // written.
    SendStatus(dsAdaptivity, IntOf(sender) == AdaptivityOn ? 1 : 0);
}

void TSerialDataModule::CutoffGetData(TZorSerialData* sender)
{
    const int value = IntOf(sender);
    // The cache compares the raw value while the message carries 0 or 1, so a change from 0 to 1
    // is sent although both count as off.
    ReportChange(*this, LastReportedValues.Cutoff, value, dsCutoff, value == CutoffOn ? 1 : 0);
}

void TSerialDataModule::BenzinaGetData(TZorSerialData*)
{
    if (!ReadyToReport(*this))
        return;
    const int petrol = IntOf(Packet(u"Benzina"));
    const int partial = IntOf(Packet(u"Parziale"));
    // Two packets share one message, so the pair is compared together and a change in either sends
    // it. The sender is not used; both are looked up again.
    if (petrol == LastReportedValues.Benzina && partial == LastReportedValues.Parziale)
        return;
    LastReportedValues.Benzina = petrol;
    LastReportedValues.Parziale = partial;
    // The two values are joined bit by bit, so the result is 0 only when both are 0.
    SendStatus(dsFuel, petrol | partial);
}

void TSerialDataModule::LivelloGetData(TZorSerialData* sender)
{
    const int value = IntOf(sender);
    ReportChange(*this, LastReportedValues.Livello, value, dsLevel, value);
}

void TSerialDataModule::DiagnosiIniettoriGasGetData(TZorSerialData* sender)
{
    const int value = IntOf(sender);
    ReportChange(*this, LastReportedValues.DiagnosiIniettoriGas, value, dsGasInjectorDiagnosis, value);
}

void TSerialDataModule::DiagnosiIniettoriBenzinaGetData(TZorSerialData* sender)
{
    const int value = IntOf(sender);
    ReportChange(*this, LastReportedValues.DiagnosiIniettoriBenzina, value, dsPetrolInjectorDiagnosis, value);
}

void TSerialDataModule::SensorePressioneBenzinaChange(TZorSerialData*)
{
    SendStatus(dsPetrolPressureSensor, 0);
}

void TSerialDataModule::RiferimentiPressioneDiffChange(TZorSerialData*)
{
    SendStatus(dsDiffPressureReferences, 0);
}

void TSerialDataModule::RiferimentiPressioneAssChange(TZorSerialData*)
{
    SendStatus(dsAbsPressureReferences, 0);
}

void TSerialDataModule::OBDAlgorithmTypeSetData(TZorSerialData*)
{
    SendStatus(dsLinkState, 0);
}

void TSerialDataModule::SliderEmulazioneGetData(TZorSerialData*)
{
    SendStatus(dsEmulationSlider, 0);
}

void TSerialDataModule::SliderEmulazioneSetData(TZorSerialData* sender)
{
    SendStatus(dsEmulationSlider, 0);
    // A written slider asks for a new current sample as well, while a slider merely read from the
    // unit only reports itself.
    NAcquisizioniSetData(sender);
}

void TSerialDataModule::NAcquisizioniSetData(TZorSerialData*)
{
    // The unit takes a new petrol-injector current sample with the new emulation
    // settings: asked for when the installer changes one, not when a load, a
    // write-all or a read-all carries them.
    if (IsConnected() && !BulkTransfer)
        SetInjectorCurrentAcquisition(2);
}

// ---- Maps

void TSerialDataModule::MappaGasGetData(TZorSerialData*)
{
    // The range is worked out again after reads and writes alike, as either may change the largest
    // or smallest cell.
    UpdateMapValueRange(Matrix(u"MappaGas"));
}

void TSerialDataModule::MappaGasSetData(TZorSerialData*)
{
    UpdateMapValueRange(Matrix(u"MappaGas"));
}

void TSerialDataModule::MappaDoppieIniettateGetData(TZorSerialData*)
{
    UpdateMapValueRange(Matrix(u"MappaDoppieIniettate"));
}

void TSerialDataModule::MappaDoppieIniettateSetData(TZorSerialData*)
{
    UpdateMapValueRange(Matrix(u"MappaDoppieIniettate"));
}

void TSerialDataModule::RiferimentiGiriMappaBeforeSetData(TZorSerialData*, double&, double, int, int, bool&) {}
void TSerialDataModule::RiferimentiTempiMappaBeforeSetData(TZorSerialData*, double&, double, int, int, bool&) {}

// ---- Extra injections

void TSerialDataModule::TempoExtraInjBenzGetData(TZorSerialData* sender)
{
    // Extra injections arrive either as times or as quantities; this handler and
    // QuantitaExtraInjBenzGetData test the same flag in opposite ways, so only one of them
    // reports.
    if (ExtraInjectionAsQuantity || !SupportsExtraInjections || !sender)
        return;
    if (SupportsPerCylinderPacket) {
        // Only the per-cylinder values (Tag = cylinder number) of cylinders the unit has.
        TZorNumber* cylinders = Number(u"NumeroCilindri");
        // RawValue is the cylinder count as the unit stores it, whereas the user value is a
        // position in the list. With 4 cylinders, tags 1 to 4 pass, and tags 0 and 5 are ignored.
        if (sender->Tag == 0 || !cylinders || sender->Tag > cylinders->RawValue())
            return;
        ReportExtraInjection(*this, ValueOf(sender));
    } else {
        // Without per-cylinder packets the sender does not matter: the single common packet is
        // read instead.
        ReportExtraInjection(*this, ValueOf(Packet(u"TempoExtraInjBenz")));
    }
}

void TSerialDataModule::QuantitaExtraInjBenzGetData(TZorSerialData*)
{
    if (!ExtraInjectionAsQuantity || !SupportsExtraInjections)
        return;
    // TinjBenz is the packet to which ApplyEcuCapabilities attaches this handler when the unit
    // sends quantities per cylinder; units without that packet report one common quantity.
    ReportExtraInjection(*this, ValueOf(Packet(SupportsPerCylinderPacket ? u"TinjBenz" : u"QuantitaExtraInjBenz")));
}
