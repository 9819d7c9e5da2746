#pragma once
// Numbers shown and typed, with the rules of the Delphi run-time library. The
// decimal and thousands separators are program-wide values taken from the
// system locale on first use; tests and the spreadsheet export set them.
#include <QChar>
#include <QString>

// General form: up to 15 significant digits, no trailing zeros, the program's
// decimal separator; exponent form ("1E20", "1.5E-5") when the value needs more
// than 15 integer digits or is below 0.0001. NaN and infinities give "NAN",
// "INF" and "-INF"; the sign of zero is dropped.
QString FloatToStr(double value);

// Pattern formatting: '0' and '#' digit placeholders, the first '.' places the
// decimal separator, any ',' groups the integer digits by thousands, "E+"/"E-"
// (or "e+"/"e-") followed by up to four '0's give the exponent form, text in
// "..." or '...' and every other character are copied. Up to three sections
// separated by ';': positive (and default); negative (written without a sign
// of its own); zero. A value that rounds to zero takes the zero section when
// there is one and never shows a minus sign. Rounding is half away from zero on
// the value's shortest decimal text. An empty pattern, an empty first section
// or more than 18 integer digits without an exponent give FloatToStr.
QString FormatFloat(const QString& pattern, double value);

// The decimals that show every multiple of step apart (up to 6); 0 for a step
// that is no positive number.
int StepDecimals(double step);
// The pattern with at least `decimals` decimal places in each section: zeros
// added after its last decimal placeholder, or a point and zeros after its
// last digit placeholder. A section in exponent form, or one without digit
// placeholders, stays as it is.
QString PatternWithDecimals(const QString& pattern, int decimals);

// The run-time library's FloatToStrF forms that the program uses.
enum class TFloatFormat {
    ffGeneral,   // as FloatToStr with `precision` digits; `digits` = least exponent digits
    ffExponent,  // "d.ddddE+dd": `precision` digits in all, at least `digits` (0..4) in the exponent
    ffFixed,     // "ddd.dd": `digits` decimals, rounded to at most `precision` significant digits
    ffNumber,    // as ffFixed with thousands separators
};
// Fixed and number forms fall back to the general form when the value has more
// integer digits than `precision`.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Text to number: blanks around it, an optional sign, digits with at most one
// program decimal separator (at least one digit in all), an optional exponent
// "E"/"e" with optional sign and digits. Anything else, NaN or infinity text and
// magnitudes beyond the double range fail; values too small to hold become 0.
bool TryStrToFloat(const QString& text, double& value);
double StrToFloat(const QString& text, double fallback);

// Upper-case hexadecimal, at least `digits` digits with leading zeros. A
// negative int gives its 32-bit pattern ("FFFFFFFF"), a negative qint64 its
// 64-bit pattern.
QString IntToHex(int value, int digits);
QString IntToHex(qint64 value, int digits);
// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(QChar c);

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
QChar ThousandSeparator();
void SetThousandSeparator(QChar separator);
