/*
 * Checks a firmware image in stages and returns the code of the first stage that refuses it. The
 * length word is proved against the bytes present before the header and record readers are given
 * that length, and the unit's family is judged last.
 */
#include "datamodule/FirmwareHeader.h"

#include "quillon/SRecord.h"

#include <QtEndian>

namespace {
int CheckFamily(const TFirmwareHeader& h, const TFirmwareUnit& unit)
{
    // Families 31, 3B and 3F are refused whatever the header says, each with its own code.
    switch (unit.FamilyCode) {
    case 0x31:
        return fcUnitFamily31;
    case 0x3B:
        return fcUnitFamily3B;
    case 0x3F:
        return fcUnitFamily3F;
    case 0x40:
        return h.Family == 0x40 ? fcAccepted : fcNotForFamily40;
    case 0x5C:
        if (h.Family != 0x5C)
            return fcNotForThisUnit5C;
        // Subfamily 2 takes images for 1 or 2, while 3 and 4 need their exact match.
        if (unit.SubFamily == 2)
            return h.SubFamily == 1 || h.SubFamily == 2 ? fcAccepted : fcNotForThisUnit5C;
        if (unit.SubFamily == 3 || unit.SubFamily == 4)
            return h.SubFamily == unit.SubFamily ? fcAccepted : fcNotForThisUnit5C;
        return fcOtherFamily;
    default:
        return fcOtherFamily;
    }
}
}  // namespace

int CheckFirmwareHeader(QByteArrayView image, const TFirmwareUnit& unit, int& major, int& minor)
{
    if (image.size() < 4)
        return fcMalformedHeader;
    const qint32 length = qFromLittleEndian<qint32>(image.data());
    // Subtracting from the size, already known to be at least 4, avoids the overflow that length +
    // 4 could cause.
    if (length < 0 || length > image.size() - 4)
        return fcMalformedHeader;
    TFirmwareHeader h;
    if (!ReadFirmwareHeader(image.data() + 4, size_t(length), h))
        return fcMalformedHeader;
    major = h.Major;
    minor = h.Minor;
    const TSRecordScan records = ScanSRecords(image.data() + 4, size_t(length));
    if (!records.Loadable() || records.DataRecords == 0)
        return fcDamagedImage;
    if (unit.ProgramVersionNumber < h.MinProgramVersion)
        return fcProgramTooOld;
    if (!unit.PetrolPressureAvailable)
        return fcHardwareNotSuitable;
    return CheckFamily(h, unit);
}
