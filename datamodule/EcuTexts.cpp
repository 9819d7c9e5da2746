/*
 * Converts text to and from rows of doubles that hold one Windows-1252 code each, and formats a
 * version number. CodesToText stops at the first zero, so a row written with leading zeros must be
 * read back with from set past them.
 */
#include "datamodule/EcuTexts.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

#include "platform/Win1252.h"

namespace {

// A value as a character code; -1 for none (not a number or beyond a byte).
int CodeOf(double value)
{
    // Tested before rounding, because llround has no defined result for NaN or infinity.
    if (!std::isfinite(value))
        return -1;
    const long long code = std::llround(value);
    return code >= 0 && code <= 255 ? int(code) : -1;
}

} // namespace

std::vector<double> TextToCodes(QStringView text, int leadingZeros, int maxChars, int total)
{
    std::vector<double> codes(size_t(std::max(total, 0)), 0.0);
    const QByteArray bytes = ToWin1252(text).left(std::max(maxChars, 0));
    // Text beyond total is cut: 2 leading zeros and a total of 5 leave room for 3 characters.
    for (int i = 0; i < bytes.size() && leadingZeros + i < total; ++i)
        codes[size_t(leadingZeros + i)] = double(uint8_t(bytes[i]));
    return codes;
}

QString CodesToText(std::span<const double> codes, int from)
{
    QByteArray bytes;
    for (size_t i = size_t(std::max(from, 0)); i < codes.size(); ++i) {
        const int code = CodeOf(codes[i]);
        if (code <= 0)
            break;
        bytes.append(char(code));
    }
    return FromWin1252(bytes);
}

QString FirmwareVersionText(int major, int minor)
{
    return QStringLiteral("%1.%2").arg(major).arg(minor < 10 ? QStringLiteral("0%1").arg(minor) : QString::number(minor));
}
