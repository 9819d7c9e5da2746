#include "platform/Numbers.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

// ---- separators ----------------------------------------------------------

struct TSeparators {
    std::atomic<char16_t> Decimal;
    std::atomic<char16_t> Thousand;

    TSeparators()
    {
        const QLocale locale = QLocale::system();
        const QString point = locale.decimalPoint();
        const QString group = locale.groupSeparator();
        Decimal = point.isEmpty() ? u'.' : point.at(0).unicode();
        Thousand = group.isEmpty() ? u',' : group.at(0).unicode();
    }
};

TSeparators& Separators()
{
    static TSeparators separators;
    return separators;
}

// ---- decimal digits of a double ---------------------------------------------

// value = 0.Digits x 10^Exponent; Digits has no leading or trailing zeros and
// is empty for zero.
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
    bool Negative = false;

    bool IsZero() const { return Digits.empty(); }
};

// The shortest decimal text that reads back as the same double.
TDecimal ToDecimal(double value)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    if (value == 0)
        return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    // d[.ddd]e[+-]xx
    const char* e = std::find(buffer, result.ptr, 'e');
    for (const char* c = buffer; c < e; ++c) {
        if (*c != '.')
            d.Digits += *c;
    }
    const char* exponent = e + 1 < result.ptr && e[1] == '+' ? e + 2 : e + 1;
    int power = 0;
    std::from_chars(exponent, result.ptr, power);
    d.Exponent = power + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Keeps `count` significant digits, rounding half away from zero.
void RoundSignificant(TDecimal& d, int count)
{
    if (count >= int(d.Digits.size()))
        return;
    if (count < 0) {
        d.Digits.clear();
    } else {
        const bool up = d.Digits[count] >= '5';
        d.Digits.resize(count);
        if (up) {
            while (!d.Digits.empty() && d.Digits.back() == '9')
                d.Digits.pop_back();
            if (d.Digits.empty()) {
                d.Digits.push_back('1');
                ++d.Exponent;
            } else {
                ++d.Digits.back();
            }
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty())
        d.Exponent = 0;
}

void RoundDecimals(TDecimal& d, int decimals)
{
    if (!d.IsZero())
        RoundSignificant(d, d.Exponent + decimals);
}

// Digit at position i of the digit string, zero beyond it.
char DigitAt(const TDecimal& d, int i)
{
    return i >= 0 && i < int(d.Digits.size()) ? d.Digits[i] : '0';
}

// Integer digits ("" below 1) and fraction digits (no trailing zeros).
std::string IntegerDigits(const TDecimal& d)
{
    std::string digits;
    for (int i = 0; i < d.Exponent; ++i)
        digits += DigitAt(d, i);
    return digits;
}

std::string FractionDigits(const TDecimal& d)
{
    std::string digits;
    for (int i = std::min(d.Exponent, 0); i < 0; ++i)
        digits += '0';
    for (int i = std::max(d.Exponent, 0); i < int(d.Digits.size()); ++i)
        digits += d.Digits[i];
    return digits;
}

QString Latin(const std::string& s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString GroupThousands(const std::string& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += QLatin1Char(digits[i]);
        const int place = n - i;
        if (place > 1 && (place - 1) % 3 == 0)
            out += ThousandSeparator();
    }
    return out;
}

QString ExponentText(int exponent, int minDigits, bool plusSign)
{
    QString text = exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
    return text + QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), u'0');
}

std::optional<QString> NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

// ---- general, exponent and fixed forms -------------------------------------

QString GeneralText(double value, int precision, int expDigits)
{
    if (auto text = NonFinite(value))
        return *text;
    precision = std::clamp(precision, 1, 17);
    TDecimal d = ToDecimal(value);
    RoundSignificant(d, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    QString text = d.Negative ? QStringLiteral("-") : QString();
    if (d.Exponent > precision || d.Exponent < -3) {
        text += QLatin1Char(d.Digits[0]);
        if (d.Digits.size() > 1)
            text += DecimalSeparator() + Latin(d.Digits.substr(1));
        return text + u'E' + ExponentText(d.Exponent - 1, expDigits, false);
    }
    const std::string integer = IntegerDigits(d);
    const std::string fraction = FractionDigits(d);
    text += integer.empty() ? QStringLiteral("0") : Latin(integer);
    if (!fraction.empty())
        text += DecimalSeparator() + Latin(fraction);
    return text;
}

QString ExponentForm(double value, int precision, int expDigits)
{
    if (auto text = NonFinite(value))
        return *text;
    precision = std::clamp(precision, 1, 17);
    TDecimal d = ToDecimal(value);
    RoundSignificant(d, precision);
    QString text = d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
    text += QLatin1Char(DigitAt(d, 0));
    if (precision > 1) {
        text += DecimalSeparator();
        for (int i = 1; i < precision; ++i)
            text += QLatin1Char(DigitAt(d, i));
    }
    return text + u'E' + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
}

QString FixedForm(double value, int precision, int decimals, bool thousands)
{
    if (auto text = NonFinite(value))
        return *text;
    precision = std::clamp(precision, 1, 17);
    decimals = std::clamp(decimals, 0, 18);
    TDecimal d = ToDecimal(value);
    if (d.Exponent > precision)
        return GeneralText(value, precision, decimals);
    RoundSignificant(d, std::min(precision, d.Exponent + decimals));
    QString text = d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
    std::string integer = IntegerDigits(d);
    if (integer.empty())
        integer.push_back('0');
    text += thousands ? GroupThousands(integer) : Latin(integer);
    if (decimals > 0) {
        std::string fraction = FractionDigits(d);
        fraction.resize(decimals, '0');
        text += DecimalSeparator() + Latin(fraction);
    }
    return text;
}

// ---- format patterns --------------------------------------------------------

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The first three sections of a pattern split at ';' outside quoted text
// (any further ones are never used).
struct TSections {
    std::array<QStringView, 3> Text;
    int Count = 0;
};

TSections SplitSections(QStringView pattern)
{
    TSections sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size() && sections.Count < 2; ++i) {
        if (IsQuote(pattern[i])) {
            const qsizetype close = pattern.indexOf(pattern[i], i + 1);
            i = close < 0 ? pattern.size() : close;
        } else if (pattern[i] == u';') {
            sections.Text[size_t(sections.Count++)] = pattern.mid(start, i - start);
            start = i + 1;
        }
    }
    // The last section used ends at the next ';' outside quotes.
    qsizetype end = pattern.size();
    if (sections.Count == 2) {
        for (qsizetype i = start; i < pattern.size(); ++i) {
            if (IsQuote(pattern[i])) {
                const qsizetype close = pattern.indexOf(pattern[i], i + 1);
                i = close < 0 ? pattern.size() : close;
            } else if (pattern[i] == u';') {
                end = i;
                break;
            }
        }
    }
    sections.Text[size_t(sections.Count++)] = pattern.mid(start, end - start);
    return sections;
}

// Exponent marker "E+"/"E-"/"e+"/"e-" at i.
bool IsExponentAt(QStringView s, qsizetype i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

struct TLayout {
    int IntegerPlaces = 0;    // placeholders before the decimal point
    int FractionPlaces = 0;   // placeholders after it
    int MinInteger = 0;       // integer digits always shown (from the first '0')
    int MinFraction = 0;      // fraction digits always shown (to the last '0')
    bool Thousands = false;
    bool Scientific = false;
};

TLayout ScanSection(QStringView s)
{
    TLayout layout;
    int count = 0;
    int decimalIndex = -1;
    int firstZero = -1;
    int lastZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (IsQuote(c)) {
            const qsizetype close = s.indexOf(c, i + 1);
            i = close < 0 ? s.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (firstZero < 0)
                    firstZero = count;
                lastZero = count;
            }
            ++count;
        } else if (c == u'.') {
            if (decimalIndex < 0)
                decimalIndex = count;
        } else if (c == u',') {
            layout.Thousands = true;
        } else if (IsExponentAt(s, i)) {
            layout.Scientific = true;
            i += 1;
            while (i + 1 < s.size() && s[i + 1] == u'0')
                ++i;
        }
    }
    if (decimalIndex < 0)
        decimalIndex = count;
    layout.IntegerPlaces = decimalIndex;
    layout.FractionPlaces = count - decimalIndex;
    layout.MinInteger = firstZero < 0 ? 0 : std::max(0, decimalIndex - firstZero);
    layout.MinFraction = lastZero < 0 ? 0 : std::max(0, lastZero + 1 - decimalIndex);
    return layout;
}

// Writes the digits into the placeholders of one section.
QString ApplySection(QStringView s, const TLayout& layout, const TDecimal& d, bool minus)
{
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (layout.Scientific) {
        if (!d.IsZero()) {
            for (int i = 0; i < layout.IntegerPlaces; ++i)
                integer += DigitAt(d, i);
            for (int i = layout.IntegerPlaces; i < int(d.Digits.size()); ++i)
                fraction += d.Digits[i];
            exponent = d.Exponent - layout.IntegerPlaces;
        }
    } else {
        integer = IntegerDigits(d);
        fraction = FractionDigits(d);
    }
    if (int(integer.size()) < layout.MinInteger)
        integer.insert(0, layout.MinInteger - integer.size(), '0');
    if (int(fraction.size()) < layout.MinFraction)
        fraction.resize(layout.MinFraction, '0');
    const bool thousands = layout.Thousands && !layout.Scientific;
    const int length = int(integer.size());

    QString out;
    out.reserve(s.size() + length + qsizetype(fraction.size()) + length / 3 + 8);
    if (minus)
        out += u'-';
    auto putInteger = [&](int place) {  // place counts from the decimal point, 1 first
        out += QLatin1Char(integer[length - place]);
        if (thousands && place > 1 && (place - 1) % 3 == 0)
            out += ThousandSeparator();
    };
    bool firstPlaceholder = true;
    bool pointSeen = false;
    int integerIndex = 0;   // integer placeholders passed
    int fractionIndex = 0;  // fraction placeholders passed
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (IsQuote(c)) {
            const qsizetype close = s.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? s.size() : close;
            out += s.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (firstPlaceholder) {
                for (int place = length; place > layout.IntegerPlaces; --place)
                    putInteger(place);  // digits beyond the placeholders
                firstPlaceholder = false;
            }
            if (!pointSeen) {
                const int place = layout.IntegerPlaces - integerIndex++;
                if (place <= length)
                    putInteger(place);
            } else {
                if (fractionIndex < int(fraction.size())) {
                    if (fractionIndex == 0)
                        out += DecimalSeparator();
                    out += QLatin1Char(fraction[fractionIndex]);
                }
                ++fractionIndex;
            }
        } else if (c == u'.') {
            pointSeen = true;
        } else if (c == u',') {
            // grouping is decided for the whole section
        } else if (IsExponentAt(s, i)) {
            const bool plus = s[i + 1] == u'+';
            out += c;
            i += 1;
            int zeros = 0;
            while (i + 1 < s.size() && s[i + 1] == u'0') {
                ++zeros;
                ++i;
            }
            out += ExponentText(exponent, zeros, plus);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString FloatToStr(double value)
{
    return GeneralText(value, 15, 0);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(value, precision, digits);
    case TFloatFormat::ffExponent:
        return ExponentForm(value, precision, digits);
    case TFloatFormat::ffFixed:
        return FixedForm(value, precision, digits, false);
    case TFloatFormat::ffNumber:
        return FixedForm(value, precision, digits, true);
    }
    return FloatToStr(value);
}

QString FormatFloat(const QString& pattern, double value)
{
    if (!std::isfinite(value))
        return FloatToStr(value);
    const TSections sections = SplitSections(pattern);
    auto section = [&](int index) -> QStringView {
        return index < sections.Count && !sections.Text[size_t(index)].isEmpty() ? sections.Text[size_t(index)]
                                                                                  : QStringView();
    };
    if (section(0).isEmpty())
        return FloatToStr(value);

    int index = value > 0 ? 0 : value < 0 ? 1 : 2;
    if (section(index).isEmpty())
        index = 0;
    TLayout layout = ScanSection(section(index));
    TDecimal d = ToDecimal(value);
    if (!layout.Scientific && d.Exponent > 18)
        return FloatToStr(value);
    if (layout.Scientific)
        RoundSignificant(d, std::max(1, layout.IntegerPlaces + layout.FractionPlaces));
    else
        RoundDecimals(d, layout.FractionPlaces);
    if (d.IsZero() && index != 2 && !section(2).isEmpty()) {
        index = 2;
        layout = ScanSection(section(2));
    }
    const bool minus = index == 0 && d.Negative && !d.IsZero();
    return ApplySection(section(index), layout, d, minus);
}

int StepDecimals(double step)
{
    step = std::fabs(step);
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    constexpr int Most = 6;
    double scaled = step;
    for (int decimals = 0; decimals < Most; ++decimals, scaled *= 10)
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled))
            return decimals;
    return Most;
}

QString PatternWithDecimals(const QString& pattern, int decimals)
{
    if (decimals <= 0)
        return pattern;
    QString out;
    // Each section: the point and the placeholders after it, and where more go.
    qsizetype start = 0;
    while (start <= pattern.size()) {
        qsizetype end = start;
        qsizetype point = -1;
        qsizetype last = -1;
        int have = 0;
        bool scientific = false;
        for (; end < pattern.size() && pattern[end] != u';'; ++end) {
            const QChar c = pattern[end];
            if (IsQuote(c)) {
                const qsizetype close = pattern.indexOf(c, end + 1);
                end = close < 0 ? pattern.size() - 1 : close;
            } else if (IsExponentAt(pattern, end)) {
                scientific = true;
            } else if (c == u'.' && point < 0 && !scientific) {
                point = end;
                last = std::max(last, end);
            } else if ((c == u'0' || c == u'#') && !scientific) {
                last = end;
                if (point >= 0)
                    ++have;
            }
        }
        QString section = pattern.mid(start, end - start);
        if (!scientific && last >= 0 && have < decimals)
            section.insert(last - start + 1,
                           (point < 0 ? QStringLiteral(".") : QString()) + QString(decimals - have, u'0'));
        out += section;
        if (end < pattern.size())
            out += u';';
        start = end + 1;
    }
    return out;
}

bool TryStrToFloat(const QString& text, double& value)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;

    std::string number;  // the text in the C form for the conversion
    qsizetype i = begin;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    auto isDigit = [&](qsizetype at) { return at < end && text[at] >= u'0' && text[at] <= u'9'; };
    int digits = 0;
    int magnitude = 0;  // decimal position of the first significant digit
    bool significant = false;
    for (; isDigit(i); ++i, ++digits) {
        number += char(text[i].unicode());
        significant = significant || text[i] != u'0';
        if (significant)
            ++magnitude;
    }
    if (i < end && text[i] == DecimalSeparator()) {
        number += '.';
        for (++i; isDigit(i); ++i, ++digits) {
            number += char(text[i].unicode());
            if (!significant && text[i] == u'0')
                --magnitude;
            significant = significant || text[i] != u'0';
        }
    }
    if (digits == 0)
        return false;
    if (i < end && (text[i] == u'E' || text[i] == u'e')) {
        number += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            number += char(text[i++].unicode());
        if (!isDigit(i))
            return false;
        std::string exponent;
        for (; isDigit(i); ++i)
            exponent += char(text[i].unicode());
        number += exponent;
        const bool negativeExponent = number[number.size() - exponent.size() - 1] == '-';
        // Only the sign of the magnitude matters below; keep it from overflowing.
        const long e = exponent.size() > 6 ? 1000000 : std::stol(exponent);
        magnitude += negativeExponent ? -e : e;
    }
    if (i != end)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ptr != number.data() + number.size())
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return false;  // beyond the double range
        parsed = number[0] == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text, double fallback)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

QString IntToHex(int value, int digits)
{
    return QString::number(quint32(value), 16).toUpper().rightJustified(digits, u'0');
}

QString IntToHex(qint64 value, int digits)
{
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, u'0');
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QChar DecimalSeparator()
{
    return QChar(Separators().Decimal.load());
}

void SetDecimalSeparator(QChar separator)
{
    Separators().Decimal = separator.unicode();
}

QChar ThousandSeparator()
{
    return QChar(Separators().Thousand.load());
}

void SetThousandSeparator(QChar separator)
{
    Separators().Thousand = separator.unicode();
}
