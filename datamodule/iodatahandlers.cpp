// The variables' event handlers: the catalogue names a handler for an event
// of a variable, and the data module wires it at construction.
#include "datamodule/iodata.h"

#include "program/ProgramGlobals.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

using H = TCatalogueHandler;

namespace {

using TNotifyHandler = void (TSerialDataModule::*)(TZorSerialData*);
using TBeforeSetHandler = void (TSerialDataModule::*)(TZorSerialData*, double&, double, int, int, bool&);

// Get, set and change handlers share one signature, so a single table serves both OnGetData and
// OnSetData; the catalogue row decides which event a handler answers. A new handler needs a case
// here, because the default branch hides a forgotten one from the compiler's switch check and its
// event would simply do nothing.
TNotifyHandler NotifyHandlerOf(TCatalogueHandler handler)
{
    switch (handler) {
    case H::AdattativitaGetData:
        return &TSerialDataModule::AdattativitaGetData;
    case H::AdattativitaSetData:
        return &TSerialDataModule::AdattativitaSetData;
    case H::BenzinaGetData:
        return &TSerialDataModule::BenzinaGetData;
    case H::CompensazioniTipo1SetData:
        return &TSerialDataModule::CompensazioniTipo1SetData;
    case H::ConfigurazioneGetData:
        return &TSerialDataModule::ConfigurazioneGetData;
    case H::CutoffGetData:
        return &TSerialDataModule::CutoffGetData;
    case H::DatoSensoreLivelloGetData:
        return &TSerialDataModule::DatoSensoreLivelloGetData;
    case H::DiagnosiIniettoriBenzinaGetData:
        return &TSerialDataModule::DiagnosiIniettoriBenzinaGetData;
    case H::DiagnosiIniettoriGasGetData:
        return &TSerialDataModule::DiagnosiIniettoriGasGetData;
    case H::DummyPressGetData:
        return &TSerialDataModule::DummyPressGetData;
    case H::FirmwareGetData:
        return &TSerialDataModule::FirmwareGetData;
    case H::LivelloGetData:
        return &TSerialDataModule::LivelloGetData;
    case H::MappaDoppieIniettateGetData:
        return &TSerialDataModule::MappaDoppieIniettateGetData;
    case H::MappaDoppieIniettateSetData:
        return &TSerialDataModule::MappaDoppieIniettateSetData;
    case H::MappaGasGetData:
        return &TSerialDataModule::MappaGasGetData;
    case H::MappaGasSetData:
        return &TSerialDataModule::MappaGasSetData;
    case H::NAcquisizioniSetData:
        return &TSerialDataModule::NAcquisizioniSetData;
    case H::NumeroBancateDataChange:
        return &TSerialDataModule::NumeroBancateDataChange;
    case H::NumeroCilindriSetData:
        return &TSerialDataModule::NumeroCilindriSetData;
    case H::NumeroSerialeGetData:
        return &TSerialDataModule::NumeroSerialeGetData;
    case H::OBDAlgorithmTypeSetData:
        return &TSerialDataModule::OBDAlgorithmTypeSetData;
    case H::Packet8_OBDPermanentErrorNumGetData:
        return &TSerialDataModule::Packet8_OBDPermanentErrorNumGetData;
    case H::Packet9_OBDErrorNumGetData:
        return &TSerialDataModule::Packet9_OBDErrorNumGetData;
    case H::QuantitaExtraInjBenzGetData:
        return &TSerialDataModule::QuantitaExtraInjBenzGetData;
    case H::RiferimentiPressioneAssChange:
        return &TSerialDataModule::RiferimentiPressioneAssChange;
    case H::RiferimentiPressioneDiffChange:
        return &TSerialDataModule::RiferimentiPressioneDiffChange;
    case H::RitardoAttivazioneEmulazioneChange:
        return &TSerialDataModule::RitardoAttivazioneEmulazioneChange;
    case H::SensoreLivelloSetData:
        return &TSerialDataModule::SensoreLivelloSetData;
    case H::SensorePressioneBenzinaChange:
        return &TSerialDataModule::SensorePressioneBenzinaChange;
    case H::SliderEmulazioneGetData:
        return &TSerialDataModule::SliderEmulazioneGetData;
    case H::SliderEmulazioneSetData:
        return &TSerialDataModule::SliderEmulazioneSetData;
    case H::SondaLambdaDataChange:
        return &TSerialDataModule::SondaLambdaDataChange;
    case H::TempoExtraInjBenzGetData:
        return &TSerialDataModule::TempoExtraInjBenzGetData;
    case H::TipoAccensioneSetData:
        return &TSerialDataModule::TipoAccensioneSetData;
    case H::TipoCarburanteSetData:
        return &TSerialDataModule::TipoCarburanteSetData;
    case H::TipoIniettoreSoftwareSetData:
        return &TSerialDataModule::TipoIniettoreSoftwareSetData;
    case H::TipoSegnaleGiriSetData:
        return &TSerialDataModule::TipoSegnaleGiriSetData;
    case H::TipoSensoreLivelloGasSetData:
        return &TSerialDataModule::TipoSensoreLivelloGasSetData;
    case H::TipoSensoreTemperaturaGasSetData:
        return &TSerialDataModule::TipoSensoreTemperaturaGasSetData;
    case H::TipoSondaLambdaAnterioreGetData:
        return &TSerialDataModule::TipoSondaLambdaAnterioreGetData;
    case H::TipoSondaLambdaAnterioreSetData:
        return &TSerialDataModule::TipoSondaLambdaAnterioreSetData;
    case H::UtilizzaSensoreTempMotoreGetData:
        return &TSerialDataModule::UtilizzaSensoreTempMotoreGetData;
    case H::UtilizzaSensoreTempMotoreSetData:
        return &TSerialDataModule::UtilizzaSensoreTempMotoreSetData;
    // Reached by a row that names no handler, and also by the two before-set handlers, whose
    // signature does not fit this table.
    default:
        return nullptr;
    }
}

// Kept apart from NotifyHandlerOf because these handlers run before a value is stored: they
// receive the new value and the abort flag by reference, along with the previous value and the
// cell's row and column.
TBeforeSetHandler BeforeSetHandlerOf(TCatalogueHandler handler)
{
    switch (handler) {
    case H::RiferimentiGiriMappaBeforeSetData:
        return &TSerialDataModule::RiferimentiGiriMappaBeforeSetData;
    case H::RiferimentiTempiMappaBeforeSetData:
        return &TSerialDataModule::RiferimentiTempiMappaBeforeSetData;
    // A notify handler named in the BeforeSetData column also ends here, and WireVariableEvents
    // then wires nothing for it.
    default:
        return nullptr;
    }
}

} // namespace

// Turns a catalogue entry into a callable bound to this module. The result is empty when there is
// no handler, so whoever raises the event must test it first: calling an empty std::function
// throws. The module is captured by pointer and must outlive every use of the event.
std::function<void(TZorSerialData*)> TSerialDataModule::HandlerEvent(TCatalogueHandler handler)
{
    const TNotifyHandler member = NotifyHandlerOf(handler);
    // Without this test the lambda would count as a set event, and calling it would go through a
    // null member pointer.
    if (!member)
        return {};
    return [this, member](TZorSerialData* sender) { (this->*member)(sender); };
}

// The three events are not treated alike. OnGetData and OnSetData are assigned every time, so
// wiring a variable again replaces them, possibly with an empty function. BeforeSetData is
// assigned only when the row names a handler, so an earlier one would stay.
void TSerialDataModule::WireVariableEvents(TZorSerialData* variable, const TCatalogueVariable& row)
{
    if (const TBeforeSetHandler member = BeforeSetHandlerOf(row.BeforeSetData)) {
        // newValue and abort have to remain references here. Taken by value, a handler's corrected
        // value or its refusal would be lost in the lambda.
        variable->BeforeSetData = [this, member](TZorSerialData* sender, double& newValue, double prevValue,
                                                 int rowIndex, int colIndex, bool& abort) {
            (this->*member)(sender, newValue, prevValue, rowIndex, colIndex, abort);
        };
    }
    variable->OnGetData = HandlerEvent(row.OnGetData);
    // Set events go through SetDataEvent instead of straight through HandlerEvent, so a change to
    // HandlerEvent alone need not cover them.
    variable->OnSetData = SetDataEvent(row.OnSetData);
}

// ---- Handlers (the others are in iodata_handlers.cpp, iodata_diagnostics.cpp
// and iodata_sensors.cpp)

void TSerialDataModule::DummyPressGetData(TZorSerialData* sender)
{
    // The pressure sum; PressDiff and PressColl are decoded before it.
    TZorPacketData* diff = Packet(u"PressDiff");
    TZorPacketData* manifold = Packet(u"PressColl");
    // If either input is missing, the sum keeps its previous value. The kind test also guards the
    // cast below.
    if (!diff || !manifold || !sender || sender->Kind() != skPacket)
        return;
    // Adds converted values, not raw ones, so both inputs must be in the same unit: 1.20 and 0.45
    // give 1.65. Within a packet, DecodePacket follows the order of the variables list; placed
    // ahead of its inputs, this variable would add the values of the previous read.
    static_cast<TZorPacketData*>(sender)->SetUserValueLocal(diff->GetValue() + manifold->GetValue());
}

// Both leave the reference argument untouched, so the caller goes on with the value it passed in.
void TSerialDataModule::ZorRegistryDataMissingIntegerValue(TZorRegistryData*, const QString&, int&) {}
void TSerialDataModule::ZorRegistryDataMissingStringValue(TZorRegistryData*, const QString&, QString&) {}
