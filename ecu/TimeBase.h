#pragma once
// The ECU's two time bases. Configuration files keep times in the standard
// bases (A 2.56, B 20); an ECU that reports other bases gets its raw values
// converted when a record is saved or loaded, and the first conversion
// coefficient of every time-valued variable follows the connected ECU's bases.
#include <QStringView>
#include <span>

class TCustomIniFile;
class TZorSerialData;

constexpr double StandardTimeBaseA = 2.56;
constexpr double StandardTimeBaseB = 20;

// Members of the two lists, by component name (false for a null component).
bool IsTimeBaseAName(QStringView name);
bool IsTimeBaseBName(QStringView name);
bool IsTimeBaseAVariable(const TZorSerialData* component);
bool IsTimeBaseBVariable(const TZorSerialData* component);

struct TTimeBases {
    bool Default = true;  // the standard bases: nothing is rescaled
    double A = StandardTimeBaseA;
    double B = StandardTimeBaseB;
};

// From elements 11 (base A x 1000) and 12 (base B) of the description table.
// A zero element is not standard yet converts with the standard number.
TTimeBases TimeBasesFromDescription(int e11, int e12);

// CoeffA := A for the base-A variables and := B for the base-B ones.
void ApplyTimeBaseCoefficients(std::span<TZorSerialData* const> variables, double a, double b);

enum class TRescaleMode { Saving, Loading };

// One raw count: saving to the nearest standard count, loading to the
// nearest count of the ECU. The result is cut to the int range (0 for a
// non-finite result or a base of 0).
int RescaleRaw(int raw, bool baseB, TRescaleMode mode, double a, double b);

// Rewrites the component's record in the INI with every raw value converted
// (tables always in base A) and its other fields kept. Single values,
// vectors and tables only; a key the INI lacks and a record that does not
// read are left alone. False when nothing was rewritten.
bool RescaleTimeRecord(TZorSerialData* component, TCustomIniFile& ini, TRescaleMode mode, double a, double b);
