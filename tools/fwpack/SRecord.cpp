#include "SRecord.h"

#include "quillon/SRecord.h"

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
    // The header records are the packer's own.
    if (line.size() >= 2 && line[0] == 'S' && line[1] == '0')
        return QStringLiteral("not a data, count or start record");
    switch (CheckSRecord(line.data(), size_t(line.size()))) {
    case TSRecordFault::None:
        return {};
    case TSRecordFault::NotARecord:
        return QStringLiteral("not a data, count or start record");
    case TSRecordFault::OddDigits:
        return QStringLiteral("odd number of digits");
    case TSRecordFault::NotHexadecimal:
        return QStringLiteral("not hexadecimal");
    case TSRecordFault::CountMismatch:
        return QStringLiteral("count does not match");
    case TSRecordFault::BadChecksum:
        return QStringLiteral("bad checksum");
    }
    return {};
}
