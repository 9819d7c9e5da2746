#pragma once
// The value text of one variable in a configuration file: fields of 32-bit
// values in upper-case hexadecimal without prefix or leading zeros,
// separated by single blanks (type, descriptor, mask, two shape fields, then
// the raw values).
#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

// Record type byte: 0xF0 + 3 * kind + the kind's type ordinal.
constexpr int RecordTypeBase = 0xF0;

QString FormatHexRecord(std::span<const int> fields);

// One hexadecimal field of 1 to 8 significant digits, as a 32-bit two's
// complement value.
bool ParseHexField(QStringView field, int& out);

// Every field of a whole record, strictly: single blanks between fields (the
// ends may carry blanks) and nothing but hexadecimal digits in each. Empty
// result when any field is malformed.
std::optional<std::vector<int>> ParseHexRecord(const QString& text);

// Field n (from 0) of a record, tolerating runs of blanks; a field that is
// not hexadecimal reads as 0. False for an empty text or too few fields.
bool HexRecordField(int n, const QString& text, int* out);
