/*
 * Builds the characteristics that turn a raw sensor reading into a temperature, and resolves a
 * level-sensor choice. A characteristic pairs four formula coefficients with a table: the formula
 * maps the raw reading to a resistance, ratio or count, and the table maps that result to degrees.
 * FromPairs builds the fixed ones and CustomReducerCharacteristic builds one from measured
 * voltages. ApplyCharacteristic then hands both halves to a variable. The level-sensor functions
 * are independent of this and only classify a list position.
 */
#include "datamodule/SensorCharacteristics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ecu/SerialData.h"
#include "quillon/BrandLibrary.h"

// Keyed by ohms, so it belongs with the coefficients 2200/0/-1/255: a raw 128 gives 2200 x 128 /
// 127 = 2217 ohms, between the rows for 20 and 25 degrees.
const TConversionPair GasSensorType1Table[35] = {
    {48153, -40}, {35763, -35}, {26855, -30}, {20376, -25}, {15614, -20}, {12078, -15}, {9426, -10},
    {7419, -5},   {5886.7, 0},  {4706.9, 5},  {3791.1, 10}, {3074.9, 15}, {2510.6, 20}, {2062.9, 25},
    {1715.4, 30}, {1431.8, 35}, {1199.6, 40}, {1008.6, 45}, {851.1, 50},  {720.65, 55}, {612.27, 60},
    {521.91, 65}, {446.33, 70}, {382.89, 75}, {329.48, 80}, {284.06, 85}, {246.15, 90}, {213.68, 95},
    {186, 100},   {162.35, 105}, {142.08, 110}, {124.66, 115}, {109.65, 120}, {96.68, 125}, {85.45, 130},
};

// Keyed by a ratio that is 1 at 25 degrees. The coefficients 2200/0/-10000/2550000 give ohms /
// 10000: a raw 128 gives 0.2217, between the rows for 60 and 65 degrees.
const TConversionPair GasSensorType2Table[35] = {
    {31.618, -40}, {23.006, -35}, {16.9149, -30}, {12.5546, -25}, {9.4143, -20}, {7.1172, -15},
    {5.4308, -10}, {4.1504, -5},  {3.2013, 0},    {2.501, 5},     {1.969, 10},   {1.5618, 15},
    {1.2473, 20},  {1, 25},       {0.808, 30},    {0.6569, 35},   {0.5372, 40},  {0.4423, 45},
    {0.3661, 50},  {0.3039, 55},  {0.2536, 60},   {0.2128, 65},   {0.1794, 70},  {0.1518, 75},
    {0.129, 80},   {0.11, 85},    {0.0942, 90},   {0.0809, 95},   {0.0697, 100}, {0.0604, 105},
    {0.0525, 110}, {0.0457, 115}, {0.04, 120},    {0.035, 125},   {0.0308, 130},
};

namespace {

constexpr TConversionPair OwnBrandGasSensorTable[] = {
    {60880, -20}, {47560, -15}, {37450, -10}, {29710, -5}, {23730, 0},  {19090, 5},  {15450, 10}, {12580, 15},
    {10310, 20},  {8495, 25},   {7037, 30},   {5860, 35},  {4905, 40},  {4125, 45},  {3485, 50},  {2957, 55},
    {2521, 60},   {2157, 65},   {1853, 70},   {1598, 75},  {1384, 80},  {1202, 85},  {1048, 90},  {916.4, 95},
    {804.1, 100}, {707.7, 105}, {624.7, 110}, {553.1, 115}, {491.1, 120},
};

// The 8-bit reading of a voltage: 255 x 0.2.
constexpr double CountsPerVolt = 51;

// Splits the pairs into two parallel columns; entry i of one belongs to entry i of the other, so
// both must grow together.
TSensorCharacteristic FromPairs(std::span<const TConversionPair> pairs, TCoefficients k)
{
    TSensorCharacteristic c;
    c.Coefficients = k;
    for (const TConversionPair& p : pairs) {
        c.Table.Ecu.push_back(p.Ecu);
        c.Table.User.push_back(p.User);
    }
    return c;
}

// The two conversion error codes are compared by value, because a failed conversion hands them on
// as ordinary doubles.
bool Usable(double v)
{
    return std::isfinite(v) && v != ConversionErrorTable && v != ConversionErrorFormula;
}

} // namespace

TSensorCharacteristic StandardThermistorCharacteristic()
{
    // The factor 4700 cancels out: the result is x / (255 - x), a plain ratio and not ohms.
    return FromPairs(StandardNtcTable, {4700, 0, -4700, 1198500});
}

TSensorCharacteristic OwnBrandGasSensorCharacteristic()
{
    return FromPairs(OwnBrandGasSensorTable, {4700, 0, -1, 255});
}

std::optional<TSensorCharacteristic> GasTemperatureCharacteristic(int sensorType, int brandIndex)
{
    switch (sensorType) {
    case 0:
        // The brand matters for type 0 only; types 1 and 2 ignore brandIndex.
        return brandIndex == OwnGasSensorBrandRow ? OwnBrandGasSensorCharacteristic()
                                                  : StandardThermistorCharacteristic();
    case 1:
        return FromPairs(GasSensorType1Table, {2200, 0, -1, 255});
    case 2:
        return FromPairs(GasSensorType2Table, {2200, 0, -10000, 2550000});
    default:
        return std::nullopt;
    }
}

std::optional<TSensorCharacteristic> CustomReducerCharacteristic(std::span<const double> volts, double tmin,
                                                                  double deltaT)
{
    // Equal neighbours in either column would divide by zero when converting.
    if (volts.size() < size_t(ReducerCurvePoints) || !Usable(tmin) || !Usable(deltaT) || deltaT == 0)
        return std::nullopt;
    TSensorCharacteristic c;
    // With these coefficients the formula returns the raw reading itself, so the table is keyed
    // directly by 8-bit counts.
    c.Coefficients = {1, 0, 0, 1};
    for (int i = 0; i < ReducerCurvePoints; ++i) {
        const double v = volts[size_t(i)];
        // One bad point rejects the whole curve; the part built so far is dropped.
        if (!Usable(v))
            return std::nullopt;
        // With tmin -20 and deltaT 5, a point 3 of 2 V becomes the pair 102 and -5.
        const double ecu = v * CountsPerVolt;
        if (i > 0 && ecu == c.Table.Ecu.back())
            return std::nullopt;
        c.Table.Ecu.push_back(ecu);
        c.Table.User.push_back(tmin + i * deltaT);
    }
    return c;
}

// Table and coefficients must change together: an ohms table behind a ratio formula would be
// searched with the wrong quantity.
void ApplyCharacteristic(TZorSerialData& variable, const TSensorCharacteristic& characteristic)
{
    const TConversionTable& t = characteristic.Table;
    variable.SetConversionTable(t.Ecu.data(), t.User.data(), t.Count());
    variable.CoeffA = characteristic.Coefficients.A;
    variable.CoeffB = characteristic.Coefficients.B;
    variable.CoeffC = characteristic.Coefficients.C;
    variable.CoeffD = characteristic.Coefficients.D;
}

int LevelSensorCount(const TGasLevelSensorList* list, int reportedCount)
{
    if (!list || !list->Items || list->Count <= 0 || reportedCount <= 0)
        return 0;
    return std::min(reportedCount, int(list->Count));
}

TLevelSensorChoice ChooseLevelSensor(int position, const TGasLevelSensorList* list, int count)
{
    TLevelSensorChoice choice;
    // Limits count to the list's length before it bounds the index into Items below.
    count = LevelSensorCount(list, count);
    // A negative position is no list entry (the conversion failed): taking
    // the first sensor would write its thresholds for another sensor.
    if (position < 0)
        return choice;
    if (position >= count) {
        choice.Kind = TLevelSensorChoice::FixedSensor;
        // With 5 brand sensors, positions 0 to 4 are list entries, 5 is the plain fixed sensor,
        // and 6 or more the inverted one.
        choice.Inverted = position > count;
        return choice;
    }
    const TGasLevelSensorRecord* record = list->Items[position];
    if (!record)
        return choice;
    choice.Kind = TLevelSensorChoice::BrandSensor;
    choice.Record = record;
    // The comparison is strict: code 128 is not inverted, 129 is.
    choice.Inverted = record->TypeCode > InvertedLevelSensorCode;
    return choice;
}
