#pragma once
// A deciphered payload in memory as the container readers hand it out: a
// 32-bit little-endian signed length, then the payload bytes, no terminator.
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

class TMemoryBlock {
public:
    TMemoryBlock() = default;  // no block
    explicit TMemoryBlock(QByteArrayView payload)
        : TMemoryBlock(qint32(payload.size()))
    {
        if (!payload.isEmpty())
            memcpy(Data(), payload.data(), size_t(payload.size()));
    }
    // A block of that payload length, zero-filled, for a reader to fill.
    explicit TMemoryBlock(qint32 length)
        : Image(qsizetype(length < 0 ? 0 : length) + 4, '\0')
    {
        qToLittleEndian<qint32>(length < 0 ? 0 : length, Image.data());
    }

    bool IsNull() const { return Image.isEmpty(); }
    qint32 Length() const { return IsNull() ? 0 : qFromLittleEndian<qint32>(Image.constData()); }
    QByteArrayView Payload() const { return IsNull() ? QByteArrayView() : QByteArrayView(Image).sliced(4); }
    char* Data() { return Image.data() + 4; }
    // The whole block, length word included.
    QByteArrayView Bytes() const { return Image; }

private:
    QByteArray Image;
};
