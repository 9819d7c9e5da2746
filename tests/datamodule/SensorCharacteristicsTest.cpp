// Sensor characteristics and the level-sensor choice.
#include "datamodule/SensorCharacteristics.h"
#include "ecu/ZorNumber.h"
#include "quillon/BrandLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Readings must fall strictly from row to row, since two equal ones would leave no span to
// interpolate over, and temperatures must rise by 5. From -40 to 130 that gives 170 / 5 + 1 = 35
// rows; type 0 has 48 and its end points are not checked here.
TEST(SensorCharacteristics, GasTablesRunFromMinus40To130AndFall)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        const auto c = GasTemperatureCharacteristic(type, 0);
        ASSERT_TRUE(c);
        const TConversionTable& t = c->Table;
        ASSERT_EQ(t.Count(), type == 0 ? 48 : 35);
        for (int i = 1; i < t.Count(); ++i) {
            EXPECT_LT(t.Ecu[size_t(i)], t.Ecu[size_t(i - 1)]) << "row " << i;
            EXPECT_EQ(t.User[size_t(i)] - t.User[size_t(i - 1)], 5) << "row " << i;
        }
        if (type != 0) {
            EXPECT_EQ(t.User.front(), -40);
            EXPECT_EQ(t.User.back(), 130);
        }
    }
    // Types outside 0 to 2 yield no characteristic, so callers must test the result before using
    // it.
    EXPECT_FALSE(GasTemperatureCharacteristic(3, 0));
    EXPECT_FALSE(GasTemperatureCharacteristic(-1, 0));
}

// The brand row matters only for type 0. Its table runs from -20 to 120, 140 / 5 + 1 = 29 rows,
// while type 1 for the same brand keeps the common 35.
TEST(SensorCharacteristics, TheBrandWithItsOwnGasSensorKeepsItForType0)
{
    const auto own = GasTemperatureCharacteristic(0, OwnGasSensorBrandRow);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Table.Count(), 29);
    EXPECT_EQ(own->Table.User.front(), -20);
    EXPECT_EQ(own->Table.User.back(), 120);
    EXPECT_EQ(own->Coefficients.C, -1);
    EXPECT_EQ(GasTemperatureCharacteristic(1, OwnGasSensorBrandRow)->Table.Count(), 35);
}

TEST(SensorCharacteristics, GasType1ConvertsAReadingThroughItsPullUp)
{
    // 2200 x / (255 - x): a reading of 122 is 2018 ohms, between 25 and 30 degrees.
    TZorNumber v;
    v.SetTransformation(ttNonLinearTabled);
    ApplyCharacteristic(v, *GasTemperatureCharacteristic(1, 0));
    // The coefficients form (A x + B) / (C x + D), here 2200 x / (-x + 255), which turns the
    // reading into ohms before the table is searched.
    EXPECT_EQ(v.CoeffA, 2200);
    EXPECT_EQ(v.CoeffC, -1);
    EXPECT_EQ(v.CoeffD, 255);
    const double ohms = 2200.0 * 122 / (255 - 122);
    // Resistance falls as temperature rises, so the distance is taken from the 25 degree row
    // downwards: (2062.9 - 2018.05) / 347.5 is about 0.129 of a 5 degree step, giving roughly
    // 25.65.
    EXPECT_NEAR(v.ConvertToUser(122), 25 + 5 * (2062.9 - ohms) / (2062.9 - 1715.4), 1e-9);
}

namespace {
// A valid curve from 0.1 V to 4.45 V with no equal neighbours; the refusal cases each spoil a copy
// of it.
std::vector<double> RisingVolts()
{
    std::vector<double> volts;
    for (int i = 0; i < ReducerCurvePoints; ++i)
        volts.push_back(0.1 + i * 0.15);
    return volts;
}
}

// Volts become counts at 51 per volt, so 0.1 V is 5.1 and 4.45 V is 226.95. Temperatures start at
// the given minimum and step evenly, ending at -20 + 145 = 125. Coefficients 1, 0, 0, 1 leave a
// reading unchanged, so it goes straight into the table.
TEST(SensorCharacteristics, CustomReducerCurveScalesVoltsAndSteps)
{
    const auto c = CustomReducerCharacteristic(RisingVolts(), -20, 5);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Table.Count(), 30);
    EXPECT_DOUBLE_EQ(c->Table.Ecu[0], 0.1 * 51);
    EXPECT_DOUBLE_EQ(c->Table.Ecu[29], (0.1 + 29 * 0.15) * 51);
    EXPECT_EQ(c->Table.User[0], -20);
    EXPECT_EQ(c->Table.User[29], -20 + 29 * 5);
    EXPECT_EQ(c->Coefficients.A, 1);
    EXPECT_EQ(c->Coefficients.B, 0);
    EXPECT_EQ(c->Coefficients.C, 0);
    EXPECT_EQ(c->Coefficients.D, 1);
}

TEST(SensorCharacteristics, CustomReducerCurveThatCannotConvertIsRefused)
{
    std::vector<double> flat = RisingVolts();
    // Equal neighbours leave a span of zero, which interpolation would have to divide by.
    flat[12] = flat[11];
    std::vector<double> notANumber = RisingVolts();
    // NaN compares unequal to everything, itself included, so a check for equal neighbours alone
    // would let it through.
    notANumber[3] = std::nan("");
    std::vector<double> errorValue = RisingVolts();
    errorValue[0] = ConversionErrorFormula;
    const std::vector<double> shortCurve(29, 1.0);
    struct Case {
        const char* name;
        std::vector<double> volts;
        double deltaT;
    } cases[] = {
        {"equal neighbours", flat, 5},
        {"zero step", RisingVolts(), 0},
        {"not a number", notANumber, 5},
        {"conversion error", errorValue, 5},
        {"too few points", shortCurve, 5},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(CustomReducerCharacteristic(c.volts, -40, c.deltaT)) << c.name;
}

namespace {
// A brand with five level sensors; the third inverts its scale.
struct TBrandSensors {
    // The second field is the sensor type; of 1, 2, 129, 3 and 5 only 129 inverts.
    TGasLevelSensorRecord Records[5] = {
        {0, 1, 11, "A", 10, 20, 30, 40},   {1, 2, 12, "B", 11, 21, 31, 41}, {2, 129, 13, "C", 12, 22, 32, 42},
        {3, 3, 14, "D", 13, 23, 33, 43},   {4, 5, 15, "E", 14, 24, 34, 44},
    };
    // Items points into Records and List into Items, so a copy of this struct would still refer to
    // the original's arrays. Use it in place.
    const TGasLevelSensorRecord* Items[5] = {&Records[0], &Records[1], &Records[2], &Records[3], &Records[4]};
    TGasLevelSensorList List{5, Items};
};
}

TEST(SensorCharacteristics, LevelSensorChoiceByListPosition)
{
    TBrandSensors brand;
    struct Case {
        int position;
        TLevelSensorChoice::TKind kind;
        int record;  // -1: none
        bool inverted;
    } cases[] = {
        {0, TLevelSensorChoice::BrandSensor, 0, false},
        {2, TLevelSensorChoice::BrandSensor, 2, true},
        {4, TLevelSensorChoice::BrandSensor, 4, false},
        {5, TLevelSensorChoice::FixedSensor, -1, false},  // ECU value 4
        {6, TLevelSensorChoice::FixedSensor, -1, true},   // ECU value 131
        {-1, TLevelSensorChoice::Refused, -1, false},
        {ConversionErrorTable, TLevelSensorChoice::Refused, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // With five brand sensors, positions 0 to 4 pick a record and the next two the fixed
        // sensors; negative positions and error values are refused.
        const TLevelSensorChoice choice = ChooseLevelSensor(c.position, &brand.List, 5);
        EXPECT_EQ(choice.Kind, c.kind);
        // Compares addresses: the choice points into the brand's own records, which must outlive
        // it.
        EXPECT_EQ(choice.Record, c.record < 0 ? nullptr : &brand.Records[c.record]);
        EXPECT_EQ(choice.Inverted, c.inverted);
    }
}

TEST(SensorCharacteristics, LevelSensorCountNeverExceedsTheList)
{
    TBrandSensors brand;
    // The smaller of the stated count and the list's length wins, and a null list counts as empty.
    EXPECT_EQ(LevelSensorCount(&brand.List, 9), 5);
    EXPECT_EQ(LevelSensorCount(&brand.List, 3), 3);
    EXPECT_EQ(LevelSensorCount(nullptr, 3), 0);
    // A count beyond the list makes position 5 the first fixed sensor, not a record past the end.
    EXPECT_EQ(ChooseLevelSensor(5, &brand.List, 9).Kind, TLevelSensorChoice::FixedSensor);
    // A gap inside the list is refused; the choice does not move on to a neighbouring record.
    brand.Items[1] = nullptr;
    EXPECT_EQ(ChooseLevelSensor(1, &brand.List, 5).Kind, TLevelSensorChoice::Refused);
}
