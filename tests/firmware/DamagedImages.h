#pragma once
// Damaged copies of a good firmware image (its length word, then the
// S-record text), in the shapes a broken copy or transfer gives; each keeps
// the good image's header.
#include <QByteArray>
#include <QtEndian>

#include <vector>

struct TDamagedImage {
    const char* Name;
    QByteArray Image;
};

// The text with its length word in front.
inline QByteArray FramedImage(const QByteArray& text)
{
    QByteArray image(4, '\0');
    qToLittleEndian<qint32>(qint32(text.size()), image.data());
    return image + text;
}

inline std::vector<TDamagedImage> DamagedImages(const QByteArray& good)
{
    const QByteArray text = good.mid(4);
    const qsizetype first = text.indexOf("\nS1") + 1;  // the first data record
    const QByteArray record = text.mid(first, text.indexOf('\r', first) - first);
    const auto replaced = [&](const QByteArray& by) {
        return FramedImage(text.left(first) + by + text.mid(first + record.size()));
    };
    QByteArray badChecksum = record;
    badChecksum.back() = badChecksum.back() == 'F' ? 'E' : 'F';
    QByteArray notHexadecimal = record;
    notHexadecimal.replace(12, 2, "ZZ");
    return {
        {"cut inside the first data record", FramedImage(text.left(first + record.size() / 2))},
        {"a data record's checksum", replaced(badChecksum)},
        {"ZZ in a data record", replaced(notHexadecimal)},
        {"a data record cut to 20 characters", replaced(record.left(20))},
    };
}
