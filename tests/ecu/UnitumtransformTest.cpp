#include "ecu/Transformations.h"
#include "ecu/Unitumtransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ConvertMeasureUnit, ConvertsAndRounds)
{
    struct Case {
        TEnumMeasureUnit from, to;
        double value, precision, expected;
    };
    const Case cases[] = {
        {muCelsius, muFahrenheit, 100, 0.1, 212},
        {muFahrenheit, muCelsius, 212, 0.1, 100},
        {muFahrenheit, muCelsius, 100, 0.01, 37.78},
        {muBar, muPsi, 1, 0.01, 14.5},
        {muPsi, muBar, 14.5037738, 0.001, 1},
        {muMilliBar, muMilliPsi, 1000, 1, 14504},
        {muMilliPsi, muMilliBar, 1000, 1, 69},
        {muBar, muMilliBar, 1.2345, 1, 1234},        // 1234.5: half to even
        {muMilliBar, muBar, 1500, 0.1, 1.5},
        {muMilliPsiOnV, muMilliBarOnV, 100, 0.01, 6.89},
        {muMilliBarOnV, muMilliPsiOnV, 100, 0.01, 1450.38},
        // A precision that is no power of ten: d truncated toward zero.
        {muKelvin, muCelsius, 2.5, 0.5, 2},          // d = 0, half to even
        {muKelvin, muCelsius, 3.5, 0.5, 4},
        {muKelvin, muCelsius, 1.26, 0.05, 1.3},      // d = -1
        {muKelvin, muCelsius, 0.25, 0.1, 0.2},       // exact half at one decimal
        {muKelvin, muCelsius, 0.35, 0.1, 0.3},       // the double 0.35 lies just below the half
        {muKelvin, muCelsius, 1234, 50, 1230},       // d = 1
        {muKelvin, muCelsius, 1250, 100, 1200},
        {muVolt, muMillivolt, 12.345, 0.01, 12.35},  // no conversion, still rounded
        {muSecond, muMillisecond, -2.5, 1, -2},
        // Equal units or muNone: unchanged and unrounded.
        {muBar, muBar, 1.23456, 0.01, 1.23456},
        {muNone, muFahrenheit, 1.23456, 0.01, 1.23456},
        {muCelsius, muNone, 1.23456, 0.01, 1.23456},
        // No rounding: precision 0, negative, not finite, or d beyond -20..20.
        {muCelsius, muFahrenheit, 1.23456, 0, 34.222208},
        {muKelvin, muCelsius, 1.23456, -0.1, 1.23456},
        {muKelvin, muCelsius, 1.23456, std::numeric_limits<double>::quiet_NaN(), 1.23456},
        {muKelvin, muCelsius, 1.23456, std::numeric_limits<double>::infinity(), 1.23456},
        {muKelvin, muCelsius, 1.23456, 1e-22, 1.23456},
        {muKelvin, muCelsius, 1.23456e30, 1e21, 1.23456e30},
        {muKelvin, muCelsius, 1.5e20, 1e20, 2e20},   // d = 20 still rounds
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << "->" << k.to << " " << k.value << " / " << k.precision);
        EXPECT_DOUBLE_EQ(ConvertMeasureUnit(k.from, k.to, k.value, k.precision), k.expected);
    }
}

TEST(ConvertMeasureUnit, NonFiniteValuesPassThrough)
{
    EXPECT_TRUE(std::isnan(ConvertMeasureUnit(muBar, muPsi, std::nan(""), 0.01)));
    EXPECT_EQ(ConvertMeasureUnit(muBar, muPsi, HUGE_VAL, 0.01), HUGE_VAL);
}

TEST(BaseTransformation, SubclassTransformsAndStartsEnabled)
{
    struct Doubler : TBaseTransformation {
        int Transform(double value, double& output) override
        {
            output = value * 2;
            return 0;
        }
    } doubler;
    double out = 0;
    EXPECT_TRUE(doubler.Enabled);
    EXPECT_EQ(doubler.Transform(2.5, out), 0);
    EXPECT_EQ(out, 5);
}
