#pragma once
// The check of a firmware file's header against the unit and the program
// (the header itself: quillon/FirmwareHeader.h).
#include "quillon/FirmwareHeader.h"

#include <QByteArrayView>

// Results of CheckFirmwareHeader.
enum TFirmwareCheck : int {
    fcAccepted = 0,
    fcMalformedHeader = 4,
    fcProgramTooOld = 5,
    fcUnitFamily31 = 6,
    fcUnitFamily3F = 7,
    fcNotForFamily40 = 8,
    fcNotForThisUnit5C = 9,
    fcUnitFamily3B = 10,
    fcOtherFamily = 11,
    fcDamagedImage = 12,
    fcHardwareNotSuitable = 22,
};

// What the check needs to know of the unit and the program.
struct TFirmwareUnit {
    int FamilyCode = 0;  // the connected unit's, or the family reported in boot mode
    int SubFamily = 0;
    int ProgramVersionNumber = 0;
    bool PetrolPressureAvailable = true;
};

// image: a firmware image as the container reader delivers it, a 32-bit
// little-endian text length followed by the S-record text. A length word
// that does not fit the bytes given, a header of other than three S0 records
// or a second record without ten hexadecimal bytes is malformed. A text
// with a record that is not well formed, without data records or without
// one end record as its last is damaged (checked before the unit is). major
// and minor are set whenever the header could be read.
int CheckFirmwareHeader(QByteArrayView image, const TFirmwareUnit& unit, int& major, int& minor);
