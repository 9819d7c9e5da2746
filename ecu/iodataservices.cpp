// Services of the data module that its construction uses, and the timer and
// recorder entry points. Empty bodies belong to the live poll, the OBD watch,
// the recorder and the configuration loader.
#include "ecu/iodata.h"

#include "app/ProgramGlobals.h"
#include "ecu/SensorCharacteristics.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"

#include <vector>

namespace {
// The two fixed sensors after the brand's own in the pages' level-sensor list.
constexpr int FixedSensorCode1 = 4;
constexpr int FixedSensorCode2 = 131;

constexpr double GasSequenceDefaults[] = {0, 17, 34, 51, 68, 85, 102, 119};
constexpr int ShortGasSequence = 4;
}

void TSerialDataModule::ApplyLevelSensorTable()
{
    TZorNumber* sensorType = Number(u"TipoSensoreLivelloGas");
    if (!sensorType)
        return;
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    const TGasLevelSensorList* sensors = brand._GetPersGasLevelSensor ? brand._GetPersGasLevelSensor(BrandIndex) : nullptr;
    const int n = LevelSensorCount(
        sensors, brand._GetPersGasLevelSensorCount ? brand._GetPersGasLevelSensorCount(BrandIndex) : 0);
    std::vector<double> ecu;
    std::vector<double> user;
    for (int i = 0; i < n; ++i) {
        const TGasLevelSensorRecord* s = sensors->Items[i];
        ecu.push_back(s ? (FamilyCode >= EcuFamilyAt ? s->TypeCode : s->TypeCodeOld) : 0);
        user.push_back(i);
    }
    ecu.push_back(FixedSensorCode1);
    user.push_back(n);
    ecu.push_back(FixedSensorCode2);
    user.push_back(n + 1);
    sensorType->SetConversionTable(ecu.data(), user.data(), int(ecu.size()));
}

void TSerialDataModule::SetGasSequenceLength(bool write, int n)
{
    TZorVector* sequence = Vector(u"SequenzaGas");
    if (!sequence)
        return;
    sequence->SetArrayDimension(n);
    const int defaults = n > ShortGasSequence ? int(std::size(GasSequenceDefaults)) : ShortGasSequence;
    for (int i = 0; i < defaults && i < sequence->ArrayDimension(); ++i)
        sequence->SetDefaultValueAt(i, GasSequenceDefaults[i]);
    sequence->ApplyDefaultValue(write);
}

int TSerialDataModule::GetInjectorTypeCode(int index) const
{
    if (index < 0 || size_t(index) >= InjectorList.size())
        return -1;
    return InjectorList[size_t(index)]->CodiceIniettore;
}

void TSerialDataModule::RecordTimerTimer() {}
