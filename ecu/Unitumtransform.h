#pragma once
// Converts a user value between measure units and rounds it to a precision.

// Ordinals are stored and compared as ints; keep the order.
enum TEnumMeasureUnit : int {
    muNone,
    muCelsius,
    muFahrenheit,
    muKelvin,
    muPsi,
    muBar,
    muMilliBar,
    muMilliPsi,
    muSecond,
    muMillisecond,
    muMicrosecond,
    muMinutes,
    muHours,
    muDays,
    muVolt,
    muMillivolt,
    muAmpere,
    muMilliAmpere,
    muPercentage,
    muHertz,
    muRpm,
    muRpSecond,
    muKmS,
    muMphH,
    muMS,
    muMgStr,
    muKgH,
    muNewtonMeter,
    muMilliPsiOnV,
    muMilliBarOnV,
    muCount,
};

// Equal units or muNone on either side: the value unchanged and unrounded.
// Otherwise the converted value (pairs without a conversion keep the value)
// rounded half-to-even to 10^d, d = log10(precision) truncated toward zero.
// Precision 0, negative or not finite, or d outside -20..20: no rounding.
double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value, double precision);

