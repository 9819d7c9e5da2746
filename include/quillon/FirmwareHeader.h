#pragma once
// The header of a firmware file, shared by the program, the firmware packer
// and the simulated ECU. A firmware file is S-record text whose first three
// S0 records carry the header: the second record's first ten bytes b0..b9
// (its count, address and seven data bytes), scrambled with six masks, tell
// the firmware version, the target family and sub-family and the oldest
// program version that may load it.
#include "quillon/SRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace FirmwareHeaderMask {
constexpr uint8_t Major = 0x81;
constexpr uint8_t Minor = 0xA6;
constexpr uint8_t Family = 0x65;
constexpr uint8_t SubFamily = 0x7B;
constexpr uint8_t ProgramHigh = 0x62;
constexpr uint8_t ProgramLow = 0x3A;
}

constexpr int FirmwareHeaderRecords = 3;       // S0 records a firmware file starts with
constexpr int FirmwareHeaderRecordChars = 20;  // characters kept of each
constexpr int FirmwareHeaderBytes = 10;        // b0..b9 of the second record

using TFirmwareHeaderBytes = std::array<uint8_t, FirmwareHeaderBytes>;

struct TFirmwareHeader {
    int Major = 0;
    int Minor = 0;
    int Family = 0;
    int SubFamily = 0;
    int MinProgramVersion = 0;  // major x 256 + minor
};

inline TFirmwareHeader DecodeFirmwareHeader(const TFirmwareHeaderBytes& b)
{
    namespace M = FirmwareHeaderMask;
    TFirmwareHeader h;
    h.Major = b[1] ^ b[0] ^ M::Major;
    h.Minor = b[2] ^ b[1] ^ M::Minor;
    h.Family = b[4] ^ b[3] ^ M::Family;
    h.SubFamily = b[4] ^ b[5] ^ M::SubFamily;
    h.MinProgramVersion = (b[5] ^ b[6] ^ M::ProgramHigh) * 256 + (b[7] ^ b[6] ^ M::ProgramLow);
    return h;
}

// The header bytes of a second record whose count byte is count; b3, b8 and
// b9 carry no field and take filler values. Fields are cut to 8 bits (the
// minimum program version to 16).
inline TFirmwareHeaderBytes EncodeFirmwareHeader(const TFirmwareHeader& h, uint8_t count,
                                                 const std::array<uint8_t, 3>& filler)
{
    namespace M = FirmwareHeaderMask;
    TFirmwareHeaderBytes b{};
    b[0] = count;
    b[1] = uint8_t(h.Major ^ b[0] ^ M::Major);
    b[2] = uint8_t(h.Minor ^ b[1] ^ M::Minor);
    b[3] = filler[0];
    b[4] = uint8_t(h.Family ^ b[3] ^ M::Family);
    b[5] = uint8_t(h.SubFamily ^ b[4] ^ M::SubFamily);
    b[6] = uint8_t((h.MinProgramVersion >> 8) ^ b[5] ^ M::ProgramHigh);
    b[7] = uint8_t(h.MinProgramVersion ^ b[6] ^ M::ProgramLow);
    b[8] = filler[1];
    b[9] = filler[2];
    return b;
}

// Reads the header from the S-record text. The text is scanned from its
// start: "S0" starts the next record, "S" with anything else (or nothing)
// ends the scan, any other character joins the current record while it
// holds fewer than 20; text before the first S0 record is no record. False
// unless there are exactly three records and the second begins with ten
// hexadecimal bytes.
inline bool ReadFirmwareHeader(const char* text, size_t size, TFirmwareHeader& out)
{
    int records = 0;
    int kept = 0;  // characters kept of the current record
    char second[FirmwareHeaderRecordChars];
    int secondLength = 0;
    for (size_t i = 0; text && i < size; ++i) {
        if (text[i] == 'S') {
            if (i + 1 == size || text[i + 1] != '0' || ++records > FirmwareHeaderRecords)
                break;
            kept = 0;
            ++i;
            continue;
        }
        if (records == 0 || kept >= FirmwareHeaderRecordChars)
            continue;
        if (records == 2)
            second[secondLength++] = text[i];
        ++kept;
    }
    if (records != FirmwareHeaderRecords || secondLength < 2 * FirmwareHeaderBytes)
        return false;
    TFirmwareHeaderBytes b{};
    for (int i = 0; i < FirmwareHeaderBytes; ++i) {
        const int high = SRecordHexDigit(second[2 * i]);
        const int low = SRecordHexDigit(second[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        b[size_t(i)] = uint8_t(high << 4 | low);
    }
    out = DecodeFirmwareHeader(b);
    return true;
}
