/*
 * Leads from an AUTORUN.INF line to a brand row. The file's last line yields PersData through
 * PersDataOfAutorunLine, and ChooseBrandIndex unscrambles PersData and hands the bytes to the
 * caller's lookup, unless the group already fixes the row.
 */
#include "datamodule/BrandChoice.h"

#include "platform/ReadFile.h"
#include "platform/Win1252.h"
#include "storage/ZorMemIniFile.h"

#include <QFile>

#include <array>

namespace {

// Enough of the file's end to hold its last line's last 36 characters.
constexpr qint64 AutorunTailBytes = 64 * 1024;

// The scrambling mask, built when first used. Each byte turns the library's
// stored form of an identifier character into a printable one.
const std::array<uint8_t, PersDataLength>& PersDataMask()
{
    static const std::array<uint8_t, PersDataLength> mask = [] {
        std::array<uint8_t, PersDataLength> m{};
        constexpr uint8_t StoredFormKey = 0x1F;
        for (int i = 0; i < PersDataLength; ++i)
            m[size_t(i)] = uint8_t(StoredFormKey ^ (1 + (i * 7 + 3) % 12));
        return m;
    }();
    return mask;
}

} // namespace

std::optional<QString> ReadAutorunLastLine(const QString& folder, TReadResult* read)
{
    QFile file;
    const TReadResult opened = OpenRegularFile(folder + QLatin1Char('/') + AutorunFileName, file);
    if (read)
        *read = opened;
    if (opened != TReadResult::Read)
        return std::nullopt;
    const qint64 size = file.size();
    // A file of 100 KiB is read from 36 KiB on. The cut may fall inside a line, but the end of the
    // last line is still whole.
    if (size > AutorunTailBytes)
        file.seek(size - AutorunTailBytes);
    return AutorunLastLine(file.read(AutorunTailBytes));
}

QString AutorunLastLine(QByteArrayView tail)
{
    const QStringList lines = SplitTextLines(FromWin1252(tail));
    // "NULL" is shorter than PersDataLength, so PersDataOfAutorunLine turns it into an empty
    // PersData.
    if (lines.isEmpty())
        return QStringLiteral("NULL");
    return lines.last();
}

QString PersDataOfAutorunLine(const QString& line)
{
    return line.size() < PersDataLength ? QString() : line.right(PersDataLength);
}

QByteArray UnscramblePersData(const QString& persData)
{
    // The extra byte stays 0 and ends the identifier for a reader of C strings.
    QByteArray bytes(PersDataLength + 1, '\0');
    const auto& mask = PersDataMask();
    for (int i = 0; i < PersDataLength; ++i) {
        // A missing or wide character yields a byte of 0xFF, which no identifier holds.
        const char16_t c = i < persData.size() ? persData.at(i).unicode() : 0xFFFF;
        bytes[i] = c > 0xFF ? char(0xFF) : char(uint8_t(c) ^ mask[size_t(i)]);
    }
    return bytes;
}

QString ScramblePersData(QByteArrayView storedGuid)
{
    QString text;
    const auto& mask = PersDataMask();
    // XOR undoes itself, so the mask that unscrambles also scrambles. A short input gives an
    // equally short text.
    for (int i = 0; i < PersDataLength && i < storedGuid.size(); ++i)
        text.append(QChar(char16_t(uint8_t(storedGuid[i]) ^ mask[size_t(i)])));
    return text;
}

int ChooseBrandIndex(int32_t group, const QString& persData, TPersFromGuid persFromGuid)
{
    // These groups win before PersData or the lookup is considered.
    switch (group) {
    case PersGroupRow11:
        return 11;
    case PersGroupRow15:
        return 15;
    case PersGroupRow5:
        return 5;
    default:
        break;
    }
    if (persData.isEmpty() || !persFromGuid)
        return 0;
    // The bytes live only until this call returns, so the lookup must not keep the pointer.
    return persFromGuid(UnscramblePersData(persData).constData());
}
