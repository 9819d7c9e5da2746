// The INI form of the variables: one key per element, the user value in the
// general number form or the ECU integer.
#include <QString>

#include "ecu/ZorArrayData.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "storage/CustomIniFile.h"

namespace {
// Whole numbers are written in decimal, which ParseValue reads back unchanged.
QString ValueText(bool user, double userValue, int raw)
{
    return user ? FloatToStr(userValue) : QString::number(raw);
}

// A user value with '.' or ',' as the decimal separator, or an integer.
bool ParseValue(const QString& text, bool user, double& userValue, int& raw)
{
    bool ok = false;
    if (user) {
        QString t = text.trimmed();
        // "1,5" becomes 1.5. A text with both separators, such as "1,234.5", ends up with two
        // points and is refused.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        userValue = t.toDouble(&ok);
        return ok && std::isfinite(userValue);
    }
    // Base 0 lets the prefix decide: "0x1F" is 31, and a leading zero means octal, so "010" is 8.
    raw = text.trimmed().toInt(&ok, 0);
    return ok;
}

// A missing key and an unreadable text give the same false, so callers treat both as no value.
bool ReadIniElement(TCustomIniFile& ini, const QString& section, const QString& key, bool user, double& userValue,
                 int& raw)
{
    if (!ini.ValueExists(section, key))
        return false;
    return ParseValue(ini.ReadString(section, key, QString()), user, userValue, raw);
}

// The underscore keeps elements apart: row 1, column 12 gives "1_12" and row 11, column 2 gives
// "11_2", where plain digits would both read "112".
QString TableKey(const QString& name, int row, int col)
{
    return name + QString::number(row) + QLatin1Char('_') + QString::number(col);
}
}

// ---- Number

namespace {
// A vector element uses the key that TZorVector gives the same index, so a number bound to one
// element and the whole vector can share a file.
QString NumberKey(const QString& name, TNumberType type, int row, int col)
{
    if (type == ntSingle)
        return name;
    return type == ntVectorElement ? name + QString::number(row) : TableKey(name, row, col);
}
}

bool TZorNumber::SaveToIni(TCustomIniFile& ini)
{
    // A variable without section and key name has nothing to store and counts as a success; with
    // only one of the two names the call fails.
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    const QString key = NumberKey(FileKeyName, Type(), rowIndex, colIndex);
    ini.WriteString(FileSection, key, ValueText(StoreUserValue, ConvertToUser(rawValue), rawValue));
    return true;
}

bool TZorNumber::LoadFromIni(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    const QString key = NumberKey(FileKeyName, Type(), rowIndex, colIndex);
    double user = 0;
    int raw = 0;
    // A raw value beyond the cell would reach the unit cut down.
    if (!ReadIniElement(ini, FileSection, key, StoreUserValue, user, raw) || (!StoreUserValue && !CellFits(raw)))
        return false;
    // In this mode the file value only replaces the held one and the subscribers are told; nothing
    // is sent to the ECU. ConvertToEcu gets no held value here, so no mask merge takes place.
    if (OldReadFileMode) {
        if (StoreUserValue)
            raw = ConvertToEcu(user);
        if (IsConversionError(raw))
            return false;
        rawValue = raw;
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
        return true;
    }
    const bool ok = StoreUserValue ? SetUserValue(user) : WriteMasked(raw);
    // After a failed write the controls are told to show the held value again.
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Vectors and tables: one key per element

namespace {
QString MatrixKey(const QString& name, int cols, int rows, int row, int col)
{
    // A table with one column or one row is numbered like a vector: element 2 of a single row
    // named K is "K2", while row 1, column 2 of a larger table is "K1_2". Changing this would
    // orphan the keys in existing files.
    if (cols == 1)
        return name + QString::number(row);
    if (rows == 1)
        return name + QString::number(col);
    return TableKey(name, row, col);
}
}

bool TZorArrayData::SaveElementsToIni(TCustomIniFile& ini, const std::function<QString(int)>& key)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    for (int i = 0; i < int(rawValues.size()); ++i)
        ini.WriteString(FileSection, key(i), ValueText(StoreUserValue, ElementToUser(i), rawValues[size_t(i)]));
    return true;
}

// Works on a copy, so the held values stay as they are until TakeFileValues gets the complete set.
// One bad element does not stop the others.
bool TZorArrayData::LoadElementsFromIni(TCustomIniFile& ini, const std::function<QString(int)>& key)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    // Elements whose key is missing or unreadable, or whose value is beyond
    // the cell, keep their held value.
    std::vector<int> raw = rawValues;
    for (int i = 0; i < int(raw.size()); ++i) {
        double user = 0;
        int value = 0;
        if (!ReadIniElement(ini, FileSection, key(i), StoreUserValue, user, value))
            continue;
        if (StoreUserValue)
            value = ElementToEcu(user, i, nullptr);
        // The error test is separate from the cell test because a value converted from user form
        // may have failed or may exceed the cell.
        if (!IsConversionError(value) && CellFits(value))
            raw[size_t(i)] = value;
    }
    // Called even when no key was found; the set then equals the held values.
    return TakeFileValues(std::move(raw));
}

bool TZorVector::SaveToIni(TCustomIniFile& ini)
{
    return SaveElementsToIni(ini, [this](int i) { return FileKeyName + QString::number(i); });
}

bool TZorVector::LoadFromIni(TCustomIniFile& ini)
{
    return LoadElementsFromIni(ini, [this](int i) { return FileKeyName + QString::number(i); });
}

bool TZorMatrix::SaveToIni(TCustomIniFile& ini)
{
    // Elements are stored row by row: with 4 columns, index 6 is row 1, column 2. Saving and
    // loading must split the index in the same way.
    return SaveElementsToIni(
        ini, [this](int i) { return MatrixKey(FileKeyName, colCount, rowCount, i / colCount, i % colCount); });
}

bool TZorMatrix::LoadFromIni(TCustomIniFile& ini)
{
    return LoadElementsFromIni(
        ini, [this](int i) { return MatrixKey(FileKeyName, colCount, rowCount, i / colCount, i % colCount); });
}
