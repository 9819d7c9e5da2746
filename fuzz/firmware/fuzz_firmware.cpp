// The firmware check (header and records) on arbitrary images: as given
// (length word included) and with a length word that fits the text.
#include "datamodule/FirmwareHeader.h"

#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView raw(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray framed(4, '\0');
    qToLittleEndian<qint32>(qint32(size), framed.data());
    framed.append(raw);
    const TFirmwareUnit units[] = {{0x40, 1, 0x0302, true}, {0x5C, 2, 0x0302, true}, {0x5C, 3, 0, false}};
    for (const TFirmwareUnit& unit : units) {
        int major = 0;
        int minor = 0;
        CheckFirmwareHeader(raw, unit, major, minor);
        CheckFirmwareHeader(framed, unit, major, minor);
    }
    return 0;
}
