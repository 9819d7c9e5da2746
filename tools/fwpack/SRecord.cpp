#include "SRecord.h"

#include <cctype>

namespace {
int AddressBytes(int type)
{
    switch (type) {
    case 0: case 1: case 5: case 9:
        return 2;
    case 2: case 6: case 8:
        return 3;
    case 3: case 7:
        return 4;
    default:
        return -1;
    }
}
}  // namespace

QByteArray SRecordLine(int type, QByteArrayView address, QByteArrayView data)
{
    QByteArray bytes;
    bytes.append(char(address.size() + data.size() + 1));
    bytes.append(address.data(), address.size());
    bytes.append(data.data(), data.size());
    unsigned sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    bytes.append(char(~sum & 0xFF));
    return "S" + QByteArray::number(type) + bytes.toHex().toUpper();
}

QString CheckSRecordLine(QByteArrayView line)
{
    if (line.size() < 4 || line[0] != 'S' || line[1] < '1' || line[1] > '9' || line[1] == '4')
        return QStringLiteral("not a data, count or start record");
    const QByteArray hex = line.sliced(2).toByteArray();
    if (hex.size() % 2 != 0)
        return QStringLiteral("odd number of digits");
    for (char c : hex)
        if (!std::isxdigit(uint8_t(c)))
            return QStringLiteral("not hexadecimal");
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (uint8_t(bytes[0]) != bytes.size() - 1 || bytes.size() - 2 < AddressBytes(line[1] - '0'))
        return QStringLiteral("count does not match");
    unsigned sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    if ((sum & 0xFF) != 0xFF)
        return QStringLiteral("bad checksum");
    return {};
}
