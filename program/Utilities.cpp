/*
 * Independent helpers for bits, hexadecimal text, platform checks and the Documents path.
 */
#include "program/Utilities.h"

#include <QSysInfo>

#include "program/ProgramGlobals.h"

void SetBit(int32_t& word, uint8_t n, bool on)
{
    // An unsigned mask lets bit 31 be set without signed overflow; n = 33 means bit 1.
    const uint32_t mask = 1u << (n & 31);
    word = on ? int32_t(uint32_t(word) | mask) : int32_t(uint32_t(word) & ~mask);
}

int32_t HexTextToInt(const QString& text)
{
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    uint32_t result = 0;
    for (const QChar c : text.toUpper()) {
        const qsizetype digit = digits.indexOf(c);
        if (digit < 0)
            return -1;
        // "1F" gives 1, then 1 * 16 + 15 = 31. "FFFFFFFF" also returns -1, like a bad digit.
        result = result * 16 + uint32_t(digit);
    }
    return int32_t(result);
}

bool IsWindows7OrLater()
{
    return IsSupportedPlatform();
}

bool IsWindowsVista()
{
    return false;
}

bool IsSupportedPlatform()
{
    return QSysInfo::kernelType() == QLatin1String("linux");
}

QString GetSpecialFolderPath(int csidl)
{
    if (csidl != CSIDL_PERSONAL)
        return QString();
    // Adding "/" to an empty path would name the root folder.
    const QString folder = DocumentsFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}
