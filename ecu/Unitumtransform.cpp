#include "ecu/Unitumtransform.h"

#include <cmath>

namespace {
// result = (value + before) * factor + after
struct UnitConversion {
    TEnumMeasureUnit From;
    TEnumMeasureUnit To;
    double Before;
    double Factor;
    double After;
};

constexpr double BarToPsi = 14.5037738;
constexpr double PsiToBar = 0.0689475729;

constexpr UnitConversion conversions[] = {
    {muCelsius, muFahrenheit, 0, 1.8, 32},
    {muFahrenheit, muCelsius, -32, 0.5555555555555556, 0},
    {muBar, muPsi, 0, BarToPsi, 0},
    {muPsi, muBar, 0, PsiToBar, 0},
    {muMilliBar, muMilliPsi, 0, BarToPsi, 0},
    {muMilliPsi, muMilliBar, 0, PsiToBar, 0},
    {muBar, muMilliBar, 0, 1000, 0},
    {muMilliBar, muBar, 0, 0.001, 0},
    {muMilliPsiOnV, muMilliBarOnV, 0, PsiToBar, 0},
    {muMilliBarOnV, muMilliPsiOnV, 0, BarToPsi, 0},
};

constexpr int MaxDigit = 20;

// value rounded half-to-even to a multiple of 10^digit.
double RoundToDigit(double value, int digit)
{
    // Scaled in extended precision, so that a double lying just above or
    // below a half is not taken for one.
    const long double scale = std::pow(10.0L, std::abs(digit));
    const long double v = value;
    if (digit < 0)
        return double(std::rint(v * scale) / scale);
    return double(std::rint(v / scale) * scale);
}
}

double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value, double precision)
{
    if (from == to || from == muNone || to == muNone)
        return value;
    for (const UnitConversion& c : conversions) {
        if (c.From == from && c.To == to) {
            value = (value + c.Before) * c.Factor + c.After;
            break;
        }
    }
    if (!(precision > 0) || !std::isfinite(precision))
        return value;
    const double digit = std::trunc(std::log10(precision));
    if (digit < -MaxDigit || digit > MaxDigit)
        return value;
    return RoundToDigit(value, int(digit));
}
