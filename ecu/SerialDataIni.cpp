// The INI form of the variables: one key per element, the user value in the
// general number form or the ECU integer.
#include <QString>

#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "storage/CustomIniFile.h"

namespace {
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
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        userValue = t.toDouble(&ok);
        return ok && std::isfinite(userValue);
    }
    raw = text.trimmed().toInt(&ok, 0);
    return ok;
}

bool ReadIniElement(TCustomIniFile& ini, const QString& section, const QString& key, bool user, double& userValue,
                 int& raw)
{
    if (!ini.ValueExists(section, key))
        return false;
    return ParseValue(ini.ReadString(section, key, QString()), user, userValue, raw);
}

QString TableKey(const QString& name, int row, int col)
{
    return name + QString::number(row) + QLatin1Char('_') + QString::number(col);
}
}

// ---- Number

namespace {
QString NumberKey(const QString& name, TNumberType type, int row, int col)
{
    if (type == ntSingle)
        return name;
    return type == ntVectorElement ? name + QString::number(row) : TableKey(name, row, col);
}
}

bool TZorNumber::SaveToIni(TCustomIniFile& ini)
{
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
    if (!ReadIniElement(ini, FileSection, key, StoreUserValue, user, raw))
        return false;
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
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Vector

bool TZorVector::SaveToIni(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    for (int i = 0; i < ArrayDimension(); ++i)
        ini.WriteString(FileSection, FileKeyName + QString::number(i),
                        ValueText(StoreUserValue, ConvertElementToUser(i), rawValues[size_t(i)]));
    return true;
}

bool TZorVector::LoadFromIni(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    // Elements whose key is missing or unreadable keep their held value.
    std::vector<int> raw = rawValues;
    for (int i = 0; i < ArrayDimension(); ++i) {
        double user = 0;
        int value = 0;
        if (!ReadIniElement(ini, FileSection, FileKeyName + QString::number(i), StoreUserValue, user, value))
            continue;
        if (StoreUserValue)
            value = ConvertToEcuAt(user, i, nullptr);
        if (!IsConversionError(value))
            raw[size_t(i)] = value;
    }
    if (OldReadFileMode) {
        rawValues = raw;
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
        return true;
    }
    const bool ok = WriteMasked(raw);
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Matrix: one row or column keyed by the index, a table by row and column

namespace {
QString MatrixKey(const QString& name, int cols, int rows, int row, int col)
{
    if (cols == 1)
        return name + QString::number(row);
    if (rows == 1)
        return name + QString::number(col);
    return TableKey(name, row, col);
}
}

bool TZorMatrix::SaveToIni(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c)
            ini.WriteString(FileSection, MatrixKey(FileKeyName, colCount, rowCount, r, c),
                            ValueText(StoreUserValue, ConvertElementToUser(r, c), rawTable[Cell(r, c)]));
    return true;
}

bool TZorMatrix::LoadFromIni(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    std::vector<int> raw = rawTable;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c) {
            double user = 0;
            int value = 0;
            if (!ReadIniElement(ini, FileSection, MatrixKey(FileKeyName, colCount, rowCount, r, c), StoreUserValue,
                             user, value))
                continue;
            if (StoreUserValue)
                value = ConvertToEcu(user);
            if (!IsConversionError(value))
                raw[Cell(r, c)] = value;
        }
    if (OldReadFileMode) {
        rawTable = raw;
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
        return true;
    }
    const bool ok = WriteMasked(raw);
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}
