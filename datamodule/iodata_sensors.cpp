// Conversions that follow the fitted sensors (gas level, reducer and gas
// temperature) and the copy of a chosen injector's parameters into the unit.
#include "datamodule/iodata.h"

#include <vector>

#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "datamodule/ConfigurationOperation.h"
#include "datamodule/InjectorParameters.h"
#include "datamodule/SensorCharacteristics.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/UserPrompt.h"

namespace {

// The order matters: TipoSensoreLivelloGasSetData pairs these names by index with a record's
// Reserve, Quarter, Half and ThreeQuarters values. Changing one order without the other puts
// values into the wrong threshold.
constexpr const char16_t* LevelThresholds[] = {u"Riserva", u"Livello14", u"Livello24", u"Livello34"};

// Level-sensor positions above this show the second kind of gauge.
constexpr int LastSmallLevelSensor = 2;
constexpr int InjectorWithoutPeakCurrentText = 736;
constexpr int InjectorOutsideRangeText = 946;

// The two fixed sensors after the brand's own in the pages' level-sensor list.
constexpr int FixedSensorCode1 = 4;
constexpr int FixedSensorCode2 = 131;

// The running brand's level sensors and their count (at most the list's).
struct TBrandLevelSensors {
    // Null when the brand library has no such entry point or returns no list. Count must then be
    // 0, because ApplyLevelSensorTable indexes the list up to Count without testing it.
    const TGasLevelSensorList* List = nullptr;
    int Count = 0;
};
TBrandLevelSensors BrandLevelSensors(int brandIndex)
{
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    TBrandLevelSensors sensors;
    sensors.List = brand._GetPersGasLevelSensor ? brand._GetPersGasLevelSensor(brandIndex) : nullptr;
    const int reported = brand._GetPersGasLevelSensorCount ? brand._GetPersGasLevelSensorCount(brandIndex) : 0;
    sensors.Count = LevelSensorCount(sensors.List, reported);
    return sensors;
}

} // namespace

// ---- Gas level

void TSerialDataModule::ApplyLevelSensorTable()
{
    TZorNumber* sensorType = Number(u"TipoSensoreLivelloGas");
    if (!sensorType)
        return;
    const TBrandLevelSensors sensors = BrandLevelSensors(BrandIndex);
    std::vector<double> ecu;
    std::vector<double> user;
    // A missing record still gets a pair, with code 0, so that the later sensors keep their
    // positions: with entry 2 empty, the next sensor is still position 3. Families below
    // EcuFamilyAt take the record's old code.
    for (int i = 0; i < sensors.Count; ++i) {
        const TGasLevelSensorRecord* s = sensors.List->Items[i];
        ecu.push_back(s ? (FamilyCode >= EcuFamilyAt ? s->TypeCode : s->TypeCodeOld) : 0);
        user.push_back(i);
    }
    // The fixed sensors follow directly after the brand's own. With five brand sensors, code 4
    // becomes position 5 and code 131 position 6.
    ecu.push_back(FixedSensorCode1);
    user.push_back(sensors.Count);
    ecu.push_back(FixedSensorCode2);
    user.push_back(sensors.Count + 1);
    sensorType->SetConversionTable(ecu.data(), user.data(), int(ecu.size()));
}

// The pair -1 and 255 mirrors a byte value: 200 becomes 55, and 55 becomes 200 again. The pair 1
// and 0 leaves it as it is. Thresholds the unit does not have are skipped.
void TSerialDataModule::SetLevelThresholdScale(bool inverted)
{
    for (const char16_t* name : LevelThresholds) {
        if (TZorNumber* v = Number(name)) {
            v->CoeffA = inverted ? -1 : 1;
            v->CoeffB = inverted ? 255 : 0;
        }
    }
}

void TSerialDataModule::TipoSensoreLivelloGasSetData(TZorSerialData* sender)
{
    CommitIfRequested(sender);
    // The cast is made only once Kind() confirms a number. Any other sender, or none, leads to the
    // lookup by name.
    TZorNumber* sensorType = sender && sender->Kind() == skNumber ? static_cast<TZorNumber*>(sender)
                                                                   : Number(u"TipoSensoreLivelloGas");
    if (!sensorType)
        return;
    // This is a position in the pages' list, not the unit's code, and so depends on the table set
    // by ApplyLevelSensorTable. ChooseLevelSensor needs the same brand list that the table was
    // built from.
    const int position = sensorType->GetIntValue();
    const TBrandLevelSensors sensors = BrandLevelSensors(BrandIndex);
    const TLevelSensorChoice choice = ChooseLevelSensor(position, sensors.List, sensors.Count);
    // A refused choice keeps the earlier scale. Otherwise the scale changes before the thresholds
    // are set below, so that they are entered under the new sensor's direction.
    if (choice.Kind != TLevelSensorChoice::Refused)
        SetLevelThresholdScale(choice.Inverted);
    // The write-all gives the unit back the thresholds it held, not the sensor's own.
    if (choice.Kind == TLevelSensorChoice::BrandSensor && !WriteAllActive) {
        const TGasLevelSensorRecord& r = *choice.Record;
        const int thresholds[] = {r.Reserve, r.Quarter, r.Half, r.ThreeQuarters};
        for (int i = 0; i < 4; ++i)
            if (TZorNumber* v = Number(LevelThresholds[i]))
                v->SetIntValue(thresholds[i]);
    }
    // Both messages go out even for a refused choice or during a write-all. Position 2 sends 0 and
    // position 3 sends 1; the level follows so that the display can be redrawn for the new sensor.
    SendStatus(dsLevelSensorType, position > LastSmallLevelSensor ? 1 : 0);
    TZorPacketData* level = Packet(u"Livello");
    SendStatus(dsLevel, level ? level->GetIntValue() : 0);
}

void TSerialDataModule::DatoSensoreLivelloGetData(TZorSerialData*)
{
    TZorNumber* sensorType = Number(u"TipoSensoreLivelloGas");
    if (!sensorType)
        return;
    // The direction of the thresholds depends on the sensor type, so that is refreshed first. The
    // test uses the raw code, not the list position; a code equal to InvertedLevelSensorCode still
    // counts as not inverted.
    sensorType->Refresh();
    SetLevelThresholdScale(sensorType->RawValue() > InvertedLevelSensorCode);
}

void TSerialDataModule::SensoreLivelloSetData(TZorSerialData*)
{
    TZorPacketData* level = Packet(u"Livello");
    SendStatus(dsLevel, level ? level->GetIntValue() : 0);
}

// ---- Temperatures

bool TSerialDataModule::ApplyReducerTemperatureSensor(bool custom)
{
    // Stays empty until a usable curve is found. Every failure returns before the first variable
    // is touched, so the temperatures keep their earlier characteristic together and never end up
    // with a mixture.
    std::optional<TSensorCharacteristic> characteristic;
    if (!custom) {
        characteristic = StandardThermistorCharacteristic();
    } else {
        TZorMatrix* curve = Matrix(u"CarattSensTempMotore");
        TZorNumber* tmin = Number(u"Tmin");
        TZorNumber* deltaT = Number(u"DeltaT");
        if (!curve || !tmin || !deltaT)
            return false;
        // GetUserRow fills a buffer the caller has sized, one voltage for each column of the
        // curve. Only row 0 is used.
        std::vector<double> volts(size_t(curve->ColCount()), 0.0);
        curve->GetUserRow(volts, 0);
        characteristic = CustomReducerCharacteristic(volts, tmin->GetValue(), deltaT->GetValue());
    }
    if (!characteristic)
        return false;
    for (const char16_t* name : ReducerTemperatures)
        if (TZorSerialData* v = FindVariable(name))
            ApplyCharacteristic(*v, *characteristic);
    return true;
}

void TSerialDataModule::ApplyChosenReducerSensor()
{
    TZorNumber* engineSensor = Number(u"UtilizzaSensoreTempMotore");
    // Only the exact flag value selects the custom curve; a missing variable selects the standard
    // one. The result is not needed here: if the curve is refused, the old characteristic stays
    // and the two variables below are still refreshed.
    ApplyReducerTemperatureSensor(engineSensor && engineSensor->GetIntValue() == CustomReducerCurveFlag);
    for (const char16_t* name : {u"TemperaturaRiduttorePerCambio", u"RiferimentiTemperaturaRiduttore"})
        if (TZorSerialData* v = FindVariable(name))
            v->Refresh();
}

// With keepValues the temperatures stay and the raw values behind them follow the new sensor: a
// reference of 40 degrees is set back as 40 on the new curve. Without it the raw values stay and
// the temperatures shown change.
void TSerialDataModule::ApplyGasTemperatureSensor(bool keepValues)
{
    TZorVector* references = Vector(u"RiferimentiTemperaturaGas");
    TZorNumber* changeover = Number(u"TemperaturaGasPerCambio");
    TZorNumber* sensorType = Number(u"TipoSensoreTemperaturaGas");
    if (!references || !changeover || !sensorType)
        return;
    // The user values must be taken before the characteristic changes. Read afterwards, they would
    // already be the old raw values seen through the new curve.
    std::vector<double> keptReferences(size_t(references->ArrayDimension()), 0.0);
    double keptChangeover = 0;
    if (keepValues) {
        references->GetUserValues(keptReferences);
        keptChangeover = changeover->GetValue();
    }
    sensorType->Refresh();
    // A sensor type without a characteristic for this brand leaves the conversions as they are.
    if (const auto characteristic = GasTemperatureCharacteristic(sensorType->GetIntValue(), BrandIndex)) {
        for (const char16_t* name : GasTemperatures)
            if (TZorSerialData* v = FindVariable(name))
                ApplyCharacteristic(*v, *characteristic);
    }
    if (keepValues) {
        references->SetUserValues(keptReferences);
        changeover->SetUserValue(keptChangeover);
    }
}

void TSerialDataModule::TipoSensoreTemperaturaGasSetData(TZorSerialData* sender)
{
    // The write-all gives the unit back the temperatures held, in the scale
    // they are held in; the unit's own are not read back then.
    if (!WriteAllActive) {
        // These are refreshed while the old characteristic still applies, because
        // ApplyGasTemperatureSensor(true) then takes them as the temperatures to keep.
        for (const char16_t* name : {u"RiferimentiTemperaturaGas", u"TemperaturaGasPerCambio"})
            if (TZorSerialData* v = FindVariable(name))
                v->Refresh();
        ApplyGasTemperatureSensor(true);
    }
    CommitIfRequested(sender);
}

// ---- Injectors

void TSerialDataModule::ApplyRecirculationScale()
{
    ::ApplyRecirculationScale(Number(u"DurataRicircolo"), Number(u"DemagMode"));
}

// Works in two stages, electrical values first and opening values last, with the peak current
// check between them. True means that both stages ran.
bool TSerialDataModule::ApplyInjectorParameters(int index)
{
    if (index < 0 || size_t(index) >= InjectorList.size() || !InjectorList[size_t(index)])
        return false;
    const InjectorData& e = *InjectorList[size_t(index)];
    const TNumberByName number = [this](QStringView name) { return Number(name); };
    // An entry with a value beyond its range or cell is refused whole.
    if (const TZorNumber* misfit = InjectorParameterMisfit(e, number)) {
        ShowMessage(Translator ? Translator->GetString(InjectorOutsideRangeText, 0)
                                     .replace(QStringLiteral("%s"), UnloadedName(*this, misfit).chopped(1))
                               : QString(),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    WriteInjectorElectricalParameters(e, number);

    TZorNumber* peak = Number(u"CorrenteDiPicco");
    // Read back after the electrical values are written, so it reflects the chosen injector. The
    // flag is a member and is set even where a zero peak current does not stop the copy; without
    // the variable it becomes false.
    PeakCurrentMissing = peak && peak->GetValue() == 0;
    // A return from here comes after the electrical values were written, so false does not mean
    // that the unit's variables are unchanged. Only the opening values are left out.
    if (SupportsPetrolInjectorCurrent && PeakCurrentMissing) {
        ShowMessage(Translator ? Translator->GetString(InjectorWithoutPeakCurrentText, 0) : QString(),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    WriteInjectorOpeningParameters(e, number);
    return true;
}
