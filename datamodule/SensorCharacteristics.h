#pragma once
// Sensor characteristics of the temperature variables: the standard
// thermistor, the two gas-temperature sensor types and the installer's own
// reducer curve, each a table for the non-linear tabled conversion with the
// coefficients of its formula; and the choice of a gas-level sensor.
#include <optional>
#include <span>

#include "ecu/Conversion.h"
#include "ecu/VariableCatalogue.h"

class TZorSerialData;
struct TGasLevelSensorList;
struct TGasLevelSensorRecord;

// A table (formula result > user value) with the formula (A x raw + B) / (C x raw + D).
struct TSensorCharacteristic {
    TConversionTable Table;
    TCoefficients Coefficients;
};

// Resistance in ohms and resistance ratio of the gas sensor types 1 and 2 at
// -40 to 130 degrees Celsius in steps of 5.
extern const TConversionPair GasSensorType1Table[35];
extern const TConversionPair GasSensorType2Table[35];

TSensorCharacteristic StandardThermistorCharacteristic();
// The gas temperature sensor of the brand of this row: ohms (4700 x / (255 - x)
// of the 8-bit reading x) at -20 to 120 degrees Celsius in steps of 5.
constexpr int OwnGasSensorBrandRow = 11;
TSensorCharacteristic OwnBrandGasSensorCharacteristic();
// Types 0 (the standard thermistor, or the brand's own sensor where it has
// one), 1 and 2; none for any other type.
std::optional<TSensorCharacteristic> GasTemperatureCharacteristic(int sensorType, int brandIndex);

// Points of the installer's reducer curve (the row of CarattSensTempMotore).
constexpr int ReducerCurvePoints = 30;
// The reducer curve: ECU values volts x 51 (the 8-bit reading of 0..5 V), user
// values tmin + i x deltaT, coefficients 1/0/0/1. None when the curve cannot
// convert both ways: fewer than 30 points, a point that is not a number,
// two equal neighbouring voltages, or a zero deltaT.
std::optional<TSensorCharacteristic> CustomReducerCharacteristic(std::span<const double> volts, double tmin,
                                                                  double deltaT);

// The variables whose conversion follows the reducer's and the gas's temperature sensor.
inline constexpr const char16_t* ReducerTemperatures[]
    = {u"TempRid", u"TemperaturaRiduttorePerCambio", u"RiferimentiTemperaturaRiduttore"};
inline constexpr const char16_t* GasTemperatures[]
    = {u"RiferimentiTemperaturaGas", u"TemperaturaGasPerCambio", u"TempGas"};

// Gives the variable the table and the four coefficients (its transformation stays).
void ApplyCharacteristic(TZorSerialData& variable, const TSensorCharacteristic& characteristic);

// The level-sensor list position chosen on the pages (the user value of
// TipoSensoreLivelloGas) against the brand's count of sensors.
struct TLevelSensorChoice {
    enum TKind {
        Refused,      // no position: a conversion error or a sensor record missing
        BrandSensor,  // Record's thresholds are written
        FixedSensor,  // one of the two fixed sensors after the brand's; nothing written
    };
    TKind Kind = Refused;
    const TGasLevelSensorRecord* Record = nullptr;
    bool Inverted = false;  // user = 255 - raw on the four thresholds
};
// The brand's sensor count, as the library reports it but at most the list's length.
int LevelSensorCount(const TGasLevelSensorList* list, int reportedCount);
TLevelSensorChoice ChooseLevelSensor(int position, const TGasLevelSensorList* list, int count);
// Sensor type codes above this invert the threshold scale.
constexpr int InvertedLevelSensorCode = 128;
