#pragma once
// Motorola S-record text as a firmware image carries it, shared by the
// program's check of a firmware file, the firmware packer and the simulated
// ECU's boot loader. A record is "S", its type digit, then hexadecimal byte
// pairs: the count (the bytes after it), the address (2, 3 or 4 bytes as the
// type wants), the data and a checksum (the ones' complement of the low byte
// of the sum of count, address and data).
#include <cstddef>

enum class TSRecordFault : int {
    None = 0,
    NotARecord,      // no "S" and a record type (0 to 9 but 4)
    OddDigits,       // the digits do not make whole bytes
    NotHexadecimal,  // a character that is no hexadecimal digit
    CountMismatch,   // the count does not give the record's length, or leaves no room for its address
    BadChecksum,
};

// The address bytes of a record type, -1 for a type that is none.
constexpr int SRecordAddressBytes(int type)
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

// The value of a hexadecimal digit (either case), -1 for another character.
constexpr int SRecordHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace srecord_detail {
constexpr bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace srecord_detail

// One record, without its line end.
inline TSRecordFault CheckSRecord(const char* line, size_t size)
{
    if (!line || size < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || SRecordAddressBytes(line[1] - '0') < 0)
        return TSRecordFault::NotARecord;
    const size_t digits = size - 2;
    if (digits % 2 != 0)
        return TSRecordFault::OddDigits;
    unsigned sum = 0;
    for (size_t i = 2; i < size; i += 2) {
        const int high = SRecordHexDigit(line[i]);
        const int low = SRecordHexDigit(line[i + 1]);
        if (high < 0 || low < 0)
            return TSRecordFault::NotHexadecimal;
        sum += unsigned(high << 4 | low);
    }
    const size_t bytes = digits / 2;  // the count byte and those it counts
    if (bytes < 2)
        return TSRecordFault::CountMismatch;
    const size_t count = size_t(SRecordHexDigit(line[2]) << 4 | SRecordHexDigit(line[3]));
    if (count != bytes - 1 || count < size_t(SRecordAddressBytes(line[1] - '0')) + 1)
        return TSRecordFault::CountMismatch;
    if ((sum & 0xFF) != 0xFF)
        return TSRecordFault::BadChecksum;
    return TSRecordFault::None;
}

// A whole S-record text: one record a line (lines end in LF; blanks and CR
// around a record and empty lines are allowed).
struct TSRecordScan {
    TSRecordFault Fault = TSRecordFault::None;  // of the first bad record
    size_t FaultLine = 0;                        // its line, counted from 1; 0 when none
    int DataRecords = 0;                         // types 1, 2 and 3
    int EndRecords = 0;                          // types 7, 8 and 9
    bool EndIsLast = false;                      // the last record is an end record

    // What a boot loader takes: every record good, one end record, last.
    bool Loadable() const { return Fault == TSRecordFault::None && EndRecords == 1 && EndIsLast; }
};

inline TSRecordScan ScanSRecords(const char* text, size_t size)
{
    using srecord_detail::Blank;
    TSRecordScan scan;
    size_t line = 0;
    for (size_t start = 0; text && start < size;) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        const size_t next = end + 1;
        ++line;
        while (start < end && Blank(text[start]))
            ++start;
        while (end > start && Blank(text[end - 1]))
            --end;
        if (end > start) {
            const TSRecordFault fault = CheckSRecord(text + start, end - start);
            if (fault != TSRecordFault::None) {
                scan.Fault = fault;
                scan.FaultLine = line;
                return scan;
            }
            const char type = text[start + 1];
            scan.DataRecords += type >= '1' && type <= '3';
            scan.EndIsLast = type >= '7' && type <= '9';
            scan.EndRecords += scan.EndIsLast;
        }
        start = next;
    }
    return scan;
}
