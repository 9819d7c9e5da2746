#include "ecu/Conversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Conversion {

namespace {
// Doubles strictly inside these bounds truncate to an int.
constexpr double IntLow = double(INT_MIN) - 1.0;
constexpr double IntHigh = double(INT_MAX) + 1.0;
}

int Truncate(double v)
{
    if (!(v > IntLow && v < IntHigh))  // also NaN
        return ConversionErrorFormula;
    return int(v);
}

int RoundHalfAway(double v)
{
    if (!std::isfinite(v))
        return ConversionErrorFormula;
    return Truncate(v >= 0 ? v + 0.5 : v - 0.5);
}

double FormulaToUser(const TCoefficients& k, double raw)
{
    const double d = k.C * raw + k.D;
    if (d == 0)
        return ConversionErrorFormula;
    const double v = (k.A * raw + k.B) / d;
    return std::isfinite(v) ? v : ConversionErrorFormula;
}

int FormulaToEcu(const TCoefficients& k, double x)
{
    const double d = k.C * x - k.A;
    if (d == 0)
        return ConversionErrorFormula;
    return RoundHalfAway((k.B - k.D * x) / d);
}

double TableToUser(const TConversionTable& table, int raw)
{
    for (int i = table.Count() - 1; i >= 0; --i)
        if (table.Ecu[i] == raw)
            return table.User[i];
    return ConversionErrorTable;
}

int TableToEcu(const TConversionTable& table, double x)
{
    for (int i = 0; i < table.Count(); ++i)
        if (table.User[i] == x)
            return RoundHalfAway(table.Ecu[i]);
    return ConversionErrorTable;
}

double Interpolate(const std::vector<double>& from, const std::vector<double>& to, double y)
{
    const int n = int(std::min(from.size(), to.size()));
    if (n < 2)
        return ConversionErrorTable;
    const bool ascending = from[n - 1] > from[0];
    int i = 1;
    while (i < n - 1 && !(ascending ? from[i] >= y : from[i] <= y))
        ++i;
    const double span = from[i] - from[i - 1];
    if (span == 0)
        return ConversionErrorFormula;
    const double v = to[i] - (to[i] - to[i - 1]) * (from[i] - y) / span;
    return std::isfinite(v) ? v : ConversionErrorFormula;
}

double RoundToPrecision(double v, double step)
{
    if (step == 0 || !std::isfinite(v))
        return v;
    const double lo = std::floor(v / step) * step;
    const double hi = std::ceil(v / step) * step;
    return v - lo < hi - v ? lo : hi;
}

double ApplyLimits(double x, double min, double max)
{
    if (min == 0 && max == 0)
        return x;
    if (x > max)
        return max;
    if (x < min)
        return min;
    return x;
}

int SignExtend(int raw, int dataLength)
{
    return dataLength == 2 ? int(int16_t(uint16_t(raw))) : int(int8_t(uint8_t(raw)));
}

int FullMask(int dataLength)
{
    return dataLength == 2 ? 0xFFFF : 0xFF;
}

bool IsContiguousMask(int mask)
{
    if (mask == 0)
        return true;
    const unsigned m = unsigned(mask);
    const unsigned low = m & (~m + 1);  // lowest set bit
    const unsigned run = m + low;       // carries through a single run
    return (run & m) == 0;
}

}  // namespace Conversion
