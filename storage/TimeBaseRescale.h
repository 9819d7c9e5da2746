#pragma once
// Time values in configuration records. Files hold times in the standard
// bases (A 2.56, B 20); an ECU may count in other bases. Records are
// converted when saved (ECU -> standard) and when loaded (standard -> ECU),
// both rounded to the nearest count, so that a saved value loads back to
// the count it came from whenever the ECU's base is not finer than the
// standard one.
#include <QString>

#include <optional>

enum class TRescaleMode { Saving, Loading };
enum class TTimeBase { A, B };

constexpr double StandardTimeBaseA = 2.56;
constexpr double StandardTimeBaseB = 20;

struct TTimeBases {
    double A = StandardTimeBaseA;
    double B = StandardTimeBaseB;
};

// One count converted; empty when the base is not a positive finite number
// or the result leaves the 32-bit range.
std::optional<int> RescaleTimeCount(int value, TTimeBase base, TRescaleMode mode, const TTimeBases& bases);
// Every value of a record converted, its type, descriptor, mask and shape
// fields kept as they are; empty when the record is not well formed or a
// value does not convert.
std::optional<QString> RescaleTimeRecord(const QString& record, TTimeBase base, TRescaleMode mode,
                                         const TTimeBases& bases);
