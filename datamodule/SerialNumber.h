#pragma once
// ECU serial numbers made by the program.
#include <QString>

constexpr int SerialNumberLength = 20;
// The text a unit reports before it has been given a serial number.
inline constexpr char SerialNumberPlaceholder[] = "SerialNumberNotInEcu";

// The 64 characters of generated serial numbers, in the program's own order.
inline constexpr char SerialNumberAlphabet[] = "JqzdnkMrAQVoysE38uGKOB4IHv5UmRF02NZxgD-eSjclh1piPLTtfYCb_wa6X9W7";

// A 20-character serial number: the first kept characters of base (0..20),
// then characters of the alphabet chosen by random bytes from the system's
// cryptographic generator (a time-seeded pseudo-random generator when that
// fails). A base shorter than kept gives what it has.
QString GenerateSerialNumber(const QString& base, int kept);
