#include "platform/Win1252.h"

#include <array>

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The UTF-16 unit of every byte, looked up without a branch per byte.
constexpr std::array<char16_t, 256> UnitOfByte = [] {
    std::array<char16_t, 256> units{};
    for (size_t b = 0; b < units.size(); ++b)
        units[b] = b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b);
    return units;
}();

// The byte of one UTF-16 unit, or -1 when the code page has none.
int ByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

}  // namespace

QString FromWin1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QChar(UnitOfByte[static_cast<unsigned char>(b)]);
    return text;
}

QByteArray ToWin1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // one code point, one '?'
        const int b = ByteOf(c);
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}
