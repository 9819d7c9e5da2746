#include "ecu/Conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Conversion;

TEST(Conversion, FormulaBothWays)
{
    struct Case {
        TCoefficients k;
        int raw;
        double user;
    };
    // (A*raw + B) / (C*raw + D) and back.
    const Case cases[] = {
        {{5, 0, 0, 255}, 51, 1.0},
        {{1, -100, 0, 1}, 150, 50.0},
        {{2.56, 0, 0, 1000}, 1000, 2.56},
        {{4700, 0, -4700, 1198500}, 128, 128.0 / 127.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FormulaToUser(c.k, c.raw), c.user) << c.raw;
        EXPECT_EQ(FormulaToEcu(c.k, c.user), c.raw) << c.user;
    }
}

TEST(Conversion, FormulaRoundsHalfAwayFromZero)
{
    const TCoefficients k{1, 0, 0, 4};
    EXPECT_EQ(FormulaToEcu(k, 0.625), 3);
    EXPECT_EQ(FormulaToEcu(k, -0.625), -3);
    EXPECT_EQ(FormulaToEcu(k, 0.6), 2);
}

TEST(Conversion, FormulaZeroDenominatorIsAnError)
{
    const TCoefficients k{4700, 0, -4700, 1198500};
    EXPECT_EQ(FormulaToUser(k, 255), ConversionErrorFormula);
    EXPECT_EQ(FormulaToEcu({0, 0, 0, 1}, 5), ConversionErrorFormula);  // C*x - A = 0
}

TEST(Conversion, FormulaWithoutAnIntResultIsAnError)
{
    // Results that are NaN, infinite or beyond the int range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FormulaToEcu({1, 0, 0, 1}, nan), ConversionErrorFormula);
    EXPECT_EQ(FormulaToEcu({1e-300, 0, 0, 1e300}, 1), ConversionErrorFormula);
    EXPECT_EQ(FormulaToEcu({1, 0, 0, 1}, 3e9), ConversionErrorFormula);
    EXPECT_EQ(FormulaToUser({1e308, 0, 0, 1e-308}, 100), ConversionErrorFormula);
    EXPECT_EQ(FormulaToUser({nan, 0, 0, 1}, 1), ConversionErrorFormula);
    EXPECT_EQ(Truncate(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(Truncate(2147483648.0), ConversionErrorFormula);
    EXPECT_EQ(RoundHalfAway(std::numeric_limits<double>::infinity()), ConversionErrorFormula);
}

TEST(Conversion, ExactTable)
{
    TConversionTable t{{49, 0, 49}, {1, 0, 7}};
    EXPECT_EQ(TableToUser(t, 49), 7);  // the last matching row
    EXPECT_EQ(TableToUser(t, 0), 0);
    EXPECT_EQ(TableToUser(t, 7), ConversionErrorTable);
    EXPECT_EQ(TableToEcu(t, 1), 49);  // the first matching row
    EXPECT_EQ(TableToEcu(t, 0.5), ConversionErrorTable);
    EXPECT_EQ(TableToUser(TConversionTable{}, 0), ConversionErrorTable);
}

TEST(Conversion, InterpolationBothDirectionsAndExtrapolation)
{
    const std::vector<double> up{0, 10, 20};
    const std::vector<double> down{100, 50, 0};
    EXPECT_DOUBLE_EQ(Interpolate(up, down, 5), 75);
    EXPECT_DOUBLE_EQ(Interpolate(up, down, 20), 0);
    EXPECT_DOUBLE_EQ(Interpolate(up, down, -10), 150);  // along the first segment
    EXPECT_DOUBLE_EQ(Interpolate(up, down, 30), -50);   // along the last
    EXPECT_DOUBLE_EQ(Interpolate(down, up, 75), 5);     // a descending column
    EXPECT_DOUBLE_EQ(Interpolate(down, up, 200), -20);
}

TEST(Conversion, InterpolationOverADegenerateTableIsAnError)
{
    EXPECT_EQ(Interpolate({7}, {1}, 7), ConversionErrorTable);
    EXPECT_EQ(Interpolate({}, {}, 0), ConversionErrorTable);
    EXPECT_EQ(Interpolate({5, 5, 10}, {0, 1, 2}, 3), ConversionErrorFormula);
    EXPECT_EQ(Interpolate({5, 5}, {0, 1}, 5), ConversionErrorFormula);
}

TEST(Conversion, PrecisionRoundsToTheNearestStepTieUp)
{
    struct Case {
        double v, step, expected;
    };
    const Case cases[] = {
        {1.234, 0.01, 1.23}, {1.25, 0.5, 1.5}, {1.2, 0.5, 1.0}, {-1.25, 0.5, -1.0},
        {7.0, 0, 7.0},       {2.5, 1, 3},      {-2.5, 1, -2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToPrecision(c.v, c.step), c.expected, 1e-12) << c.v << " step " << c.step;
}

TEST(Conversion, LimitsAndMasks)
{
    EXPECT_EQ(ApplyLimits(7, 0, 5), 5);
    EXPECT_EQ(ApplyLimits(-7, -2, 5), -2);
    EXPECT_EQ(ApplyLimits(700, 0, 0), 700);  // both 0: no limits
    EXPECT_EQ(Truncate(2.7), 2);
    EXPECT_EQ(Truncate(-2.7), -2);
    EXPECT_EQ(SignExtend(0xFE, 1), -2);
    EXPECT_EQ(SignExtend(0xFF34, 2), -204);
    EXPECT_EQ(SignExtend(0x7F, 1), 127);
    EXPECT_TRUE(IsContiguousMask(0));
    EXPECT_TRUE(IsContiguousMask(0xF0));
    EXPECT_TRUE(IsContiguousMask(0x0FF0));
    EXPECT_TRUE(IsContiguousMask(0xFFFF));
    EXPECT_FALSE(IsContiguousMask(0x0F0F));
    EXPECT_FALSE(IsContiguousMask(0x5));
}
