/*
 * Joins 16-bit words held in ints into wide counters and derives a percentage and a time from
 * them. Each public function tests the span sizes before calling Counter, which indexes without a
 * check of its own.
 */
#include "datamodule/ConsumptionCounters.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double OffsetStep = 0.390625;

// words[first..first+count-1], 16 bits each, most significant first.
uint64_t Counter(std::span<const int> words, size_t first, size_t count)
{
    uint64_t value = 0;
    for (size_t i = first; i < first + count; ++i)
        value = (value << 16) | uint64_t(uint16_t(words[i]));
    // The cast to uint16_t drops the sign extension of a negative int, so -1 adds 65535 and leaves
    // the higher words alone. Words 1 and 2 give 65538.
    return value;
}

} // namespace

double ConsumptionPercent(std::span<const int> consumi, std::span<const int> dataConsumi, double offset)
{
    if (consumi.size() < 8 || dataConsumi.size() < 4)
        return 0;
    const double k = offset * OffsetStep;
    const double c1 = double(Counter(consumi, 0, 4));
    const double c2 = double(Counter(consumi, 4, 4));
    const double d1 = double(Counter(dataConsumi, 0, 2));
    const double d2 = double(Counter(dataConsumi, 2, 2));
    const double divisor = c2 - k * d2;
    if (divisor == 0)
        return 0;
    const double percent = (c1 - k * d1) / divisor * 100;
    // A NaN offset passes the zero test above and is caught here.
    return std::isfinite(percent) ? percent : 0;
}

double InjectionTimeSeconds(std::span<const int> dataConsumi)
{
    if (dataConsumi.size() < 6)
        return 0;
    return double(Counter(dataConsumi, 4, 2)) * 0.000001;
}
