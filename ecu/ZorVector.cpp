#include "ecu/ZorVector.h"

#include <algorithm>

#include "ecu/ProtocolCalls.h"
#include "ecu/VariableCatalogue.h"

namespace {
// Names the element being converted for the length of a conversion.
class TConvertingIndex {
public:
    TConvertingIndex(int& slot, int index)
        : slot(slot)
    {
        slot = index;
    }
    ~TConvertingIndex() { slot = -1; }
    TConvertingIndex(const TConvertingIndex&) = delete;
    TConvertingIndex& operator=(const TConvertingIndex&) = delete;

private:
    int& slot;
};
}

TZorVector::TZorVector(TZorConnection* connection)
    : TZorSerialData(skVector, connection)
{
}

TZorVector::TZorVector(const TCatalogueVector& row, TZorConnection* connection)
    : TZorSerialData(skVector, connection)
{
    ApplyRow(row.Base, connection);
    SetArrayDimension(row.ArrayDimension);
    SingleElementAccess = row.SingleElementAccess;
    for (size_t i = 0; i < defaultValues.size(); ++i)
        defaultValues[i] = row.DefaultValues.empty() ? row.DefaultAll
            : i < row.DefaultValues.size()           ? row.DefaultValues[i]
                                                     : 0.0;
    Loaded();
}

void TZorVector::AllocateValues()
{
    const size_t n = std::max<size_t>(rawValues.size(), 1);
    rawValues.assign(n, 0);
    defaultValues.assign(n, 0.0);
}

void TZorVector::FreeValues()
{
    backup.reset();
}

void TZorVector::SetArrayDimension(int n)
{
    if (n <= 0 || n > MaxDimension || n == ArrayDimension())
        return;
    FreeValues();
    rawValues.assign(size_t(n), 0);
    defaultValues.assign(size_t(n), 0.0);
}

TVectorType TZorVector::Type() const
{
    if (colIndex >= 0)
        return vtMatrixCol;
    return rowIndex >= 0 ? vtMatrixRow : vtSingle;
}

void TZorVector::SetType(TVectorType type)
{
    switch (type) {
    case vtSingle:
        rowIndex = colIndex = -1;
        break;
    case vtMatrixRow:
        colIndex = -1;
        rowIndex = std::max(rowIndex, 0);
        break;
    case vtMatrixCol:
        rowIndex = -1;
        colIndex = std::max(colIndex, 0);
        break;
    }
}

void TZorVector::SetRowIndex(int index)
{
    if (index >= 0 && Type() == vtMatrixRow)
        rowIndex = index;
}

void TZorVector::SetColIndex(int index)
{
    if (index >= 0 && Type() == vtMatrixCol)
        colIndex = index;
}

void TZorVector::SetDefaultValueAt(int index, double value)
{
    if (index >= 0 && index < ArrayDimension())
        defaultValues[size_t(index)] = value;
}

void TZorVector::RestoreBackup()
{
    if (backup && backup->size() == rawValues.size())
        rawValues = *backup;
    backup.reset();
}

double TZorVector::ConvertElementToUser(int index)
{
    TConvertingIndex converting(convertIndex, index);
    return ConvertToUserAt(rawValues[size_t(index)], index);
}

// ---- Reads

bool TZorVector::ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out)
{
    const int n = ArrayDimension();
    if (ByAddress)
        return calls.ReadEach(n, [&](int i) { return calls.ReadAtAddress(d, Address + i * DataLength(), &out[i]); });
    switch (Type()) {
    case vtSingle:
        return calls.ReadValue(d, out);
    case vtMatrixRow:
        return calls.ReadAtIndex(d & ~Descriptor::Array, out, rowIndex);
    case vtMatrixCol:
        return calls.ReadEach(n, [&](int i) { return calls.ReadAtRowCol(d, &out[i], i, colIndex); });
    }
    return false;
}

bool TZorVector::ReadFromEcu()
{
    // Room for a whole count field, whatever the library writes.
    std::vector<int> scratch(size_t(std::max(ArrayDimension(), MaxDimension + 1)), 0);
    return TransferRead([&](TProtocolCalls& calls, VariableDescriptor d) { return ReadAll(calls, d, scratch.data()); },
                        [&] { std::copy_n(scratch.begin(), rawValues.size(), rawValues.begin()); });
}

bool TZorVector::GetUserValues(std::span<double> out)
{
    if (out.size() < rawValues.size())
        return false;
    SaveBackup();
    const bool ok = ReadFromEcu();
    if (ok)
        FreeBackup();
    else
        RestoreBackup();
    for (int i = 0; i < ArrayDimension(); ++i)
        out[size_t(i)] = ConvertElementToUser(i);
    return ok;
}

bool TZorVector::GetUserValueAt(double* out, int index)
{
    if (index < 0 || index >= ArrayDimension()) {
        if (out)
            *out = 0;
        return false;
    }
    const int kept = rawValues[size_t(index)];
    const bool ok = ReadFromEcu();
    if (!ok)
        rawValues[size_t(index)] = kept;
    if (out)
        *out = ConvertElementToUser(index);
    return ok;
}

// ---- Writes

bool TZorVector::WriteAll(TProtocolCalls& calls, VariableDescriptor d, const int* values)
{
    const int n = ArrayDimension();
    if (ByAddress)
        return TProtocolCalls::WriteEach(
            n, [&](int i) { return calls.WriteAtAddress(d, Address + i * DataLength(), values[i]); });
    switch (Type()) {
    case vtSingle:
        if (SingleElementAccess)
            return TProtocolCalls::WriteEach(n, [&](int i) { return calls.WriteAtIndex(d, i, values[i]); });
        return calls.WriteArray(d, values);
    case vtMatrixRow:
        if (SingleElementAccess)
            return TProtocolCalls::WriteEach(n,
                                             [&](int i) { return calls.WriteAtRowCol(d, rowIndex, i, values[i]); });
        return calls.WriteRow(d, values, rowIndex);
    case vtMatrixCol:
        return TProtocolCalls::WriteEach(n, [&](int i) { return calls.WriteAtRowCol(d, i, colIndex, values[i]); });
    }
    return false;
}

bool TZorVector::WriteOne(TProtocolCalls& calls, VariableDescriptor d, int index, int value)
{
    if (ByAddress)
        return calls.WriteAtAddress(d, Address + index * DataLength(), value);
    switch (Type()) {
    case vtSingle:
        return calls.WriteAtIndex(d, index, value);
    case vtMatrixRow:
        return calls.WriteAtRowCol(d, rowIndex, index, value);
    case vtMatrixCol:
        return calls.WriteAtRowCol(d, index, colIndex, value);
    }
    return false;
}

bool TZorVector::WriteToEcu(std::span<const int> raw)
{
    if (raw.size() < rawValues.size())
        return false;
    const std::vector<int> values(raw.begin(), raw.begin() + ptrdiff_t(rawValues.size()));
    return TransferWrite(values, true, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteAll(calls, d, values.data()); },
                         [&] { rawValues = values; });
}

bool TZorVector::SetUserValues(std::span<const double> values)
{
    if (ReadOnly || values.size() < rawValues.size())
        return false;
    std::vector<int> raw(rawValues.size());
    for (int i = 0; i < ArrayDimension(); ++i) {
        TConvertingIndex converting(convertIndex, i);
        if (!ConvertForWrite(values[size_t(i)], i, &rawValues[size_t(i)], raw[size_t(i)]))
            return false;
    }
    return WriteToEcu(raw);
}

bool TZorVector::SetUserValueAt(int index, double x)
{
    if (ReadOnly || index < 0 || index >= ArrayDimension())
        return false;
    double previous = 0;
    GetUserValueAt(&previous, index);
    if (!DoBeforeSetData(x, previous, index, -1))
        return false;
    int raw = 0;
    {
        TConvertingIndex converting(convertIndex, index);
        if (!ConvertForWrite(x, index, &rawValues[size_t(index)], raw))
            return false;
    }
    SetValid(false);
    // The descriptor is composed afresh (TransferWrite), also when the
    // vector was never read or written before.
    return TransferWrite({&raw, 1}, false, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteOne(calls, d, index, raw); },
                         [&] { rawValues[size_t(index)] = raw; });
}

bool TZorVector::WriteMasked(std::span<const int> raw)
{
    if (ReadOnly || raw.size() < rawValues.size())
        return false;
    if (!NarrowMask())
        return WriteToEcu(raw);
    std::vector<int> values(raw.begin(), raw.begin() + ptrdiff_t(rawValues.size()));
    if (!ReReadQuietly())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = MergeMasked(rawValues[i], values[i]);
    return WriteToEcu(values);
}

bool TZorVector::WriteCurrentToEcu()
{
    const std::vector<int> values = rawValues;
    return WriteToEcu(values);
}

bool TZorVector::ApplyDefaultValue(bool write)
{
    std::vector<int> raw(rawValues.size());
    for (int i = 0; i < ArrayDimension(); ++i) {
        TConvertingIndex converting(convertIndex, i);
        int& r = raw[size_t(i)];
        if (write) {
            if (!ConvertForWrite(defaultValues[size_t(i)], i, &rawValues[size_t(i)], r))
                return false;
        } else {
            r = ConvertToEcuAt(defaultValues[size_t(i)], i, &rawValues[size_t(i)]);
            if (IsConversionError(r))
                r = rawValues[size_t(i)];  // an error value never becomes a held value
        }
    }
    rawValues = raw;
    const bool ok = write ? WriteToEcu(raw) : true;
    if (ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Records

bool TZorVector::SaveRecord(TCustomIniFile& ini)
{
    return PutRecord(ini, Type(), ArrayDimension(), 1, rawValues);
}

bool TZorVector::LoadRecord(TCustomIniFile& ini)
{
    std::vector<int> fields;
    bool noKey = false;
    if (!TakeRecord(ini, fields, noKey))
        return false;
    if (noKey)
        return true;
    // The values must fill the vector exactly; the count field is not
    // consulted (converted layouts keep their old count there).
    if (fields.size() != size_t(5 + ArrayDimension()))
        return false;
    const bool ok = WriteMasked(std::span<const int>(fields).subspan(5));
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}
