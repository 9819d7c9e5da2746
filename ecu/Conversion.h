#pragma once
// The arithmetic between an ECU integer and a user value, shared by every
// kind of variable: formula, exact and interpolated tables, limits,
// precision, masks and sign. No state; the variables feed their own
// coefficients and tables in.
#include <vector>

// Results that stand for a failed conversion. They are never written to the ECU.
constexpr int ConversionErrorTable = -10000001;    // no table, or no row matches
constexpr int ConversionErrorFormula = -10000002;  // zero denominator or no finite int result

inline bool IsConversionError(int ecu)
{
    return ecu == ConversionErrorTable || ecu == ConversionErrorFormula;
}

enum TransformationType : int { ttNone, ttFormula, ttTabled, ttNonLinearTabled, ttCustom };

struct TCoefficients {
    double A = 1;
    double B = 0;
    double C = 0;
    double D = 1;
};

// Rows of ECU value and user value. No rows: no table.
struct TConversionTable {
    std::vector<double> Ecu;
    std::vector<double> User;

    bool Present() const { return !Ecu.empty(); }
    int Count() const { return int(Ecu.size()); }
};

namespace Conversion {

// (A*raw + B) / (C*raw + D); ConversionErrorFormula for a zero denominator
// or a result that is not finite.
double FormulaToUser(const TCoefficients& k, double raw);
// The inverse, (B - D*x) / (C*x - A), rounded half away from zero;
// ConversionErrorFormula when it has no int result.
int FormulaToEcu(const TCoefficients& k, double x);

// The user value of the last row whose ECU value equals raw.
double TableToUser(const TConversionTable& table, int raw);
// The ECU value of the first row whose user value equals x, rounded.
int TableToEcu(const TConversionTable& table, double x);

// Linear interpolation of y from column 'from' to column 'to', extrapolated
// along the end segments. A table of fewer than two rows gives
// ConversionErrorTable; a segment between equal neighbours, or a result
// that is not finite, gives ConversionErrorFormula.
double Interpolate(const std::vector<double>& from, const std::vector<double>& to, double y);

// Rounds to the nearest multiple of step (a tie goes up); step 0 leaves v.
double RoundToPrecision(double v, double step);

// Half away from zero; ConversionErrorFormula outside the int range or for
// NaN and infinities.
int RoundHalfAway(double v);
// Toward zero, with the same guard.
int Truncate(double v);

// Clamps x to [min, max] unless both are 0.
double ApplyLimits(double x, double min, double max);

// Sign-extends the low 8 (dataLength 1) or 16 bits.
int SignExtend(int raw, int dataLength);

// All ones of a value of dataLength bytes.
int FullMask(int dataLength);
// True for 0 or one contiguous run of 1-bits.
bool IsContiguousMask(int mask);

}  // namespace Conversion
