#include "storage/TimeBaseRescale.h"

#include "ecu/HexValueRecord.h"

#include <cmath>
#include <limits>

std::optional<int> RescaleTimeCount(int value, TTimeBase base, TRescaleMode mode, const TTimeBases& bases)
{
    const long double ecu = base == TTimeBase::A ? bases.A : bases.B;
    const long double standard = base == TTimeBase::A ? StandardTimeBaseA : StandardTimeBaseB;
    if (!std::isfinite(ecu) || ecu <= 0)
        return std::nullopt;
    const long double factor = mode == TRescaleMode::Saving ? ecu / standard : standard / ecu;
    const long double scaled = std::round(static_cast<long double>(value) * factor);
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int>::min() || scaled > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(scaled);
}

std::optional<QString> RescaleTimeRecord(const QString& record, TTimeBase base, TRescaleMode mode,
                                         const TTimeBases& bases)
{
    auto fields = ParseHexRecord(record);
    if (!fields || fields->size() < 6)
        return std::nullopt;
    for (size_t i = 5; i < fields->size(); ++i) {
        const auto converted = RescaleTimeCount((*fields)[i], base, mode, bases);
        if (!converted)
            return std::nullopt;
        (*fields)[i] = *converted;
    }
    return FormatHexRecord(*fields);
}
