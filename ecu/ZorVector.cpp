#include "ecu/ZorVector.h"

#include <algorithm>

#include "ecu/ProtocolCalls.h"
#include "ecu/VariableCatalogue.h"

TZorVector::TZorVector(TZorConnection* connection)
    : TZorArrayData(skVector, connection)
{
}

TZorVector::TZorVector(const TCatalogueVector& row, TZorConnection* connection)
    : TZorArrayData(skVector, connection)
{
    ApplyRow(row.Base, connection);
    SetArrayDimension(row.ArrayDimension);
    SingleElementAccess = row.SingleElementAccess;
    TakeDefaults(row.DefaultValues, row.DefaultValues.empty() ? row.DefaultAll : 0.0);
    Loaded();
}

void TZorVector::SetArrayDimension(int n)
{
    if (n <= 0 || n > MaxDimension || n == ArrayDimension())
        return;
    Resize(size_t(n));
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

// ---- Transfers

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

// ---- User values

bool TZorVector::GetUserValueAt(double* out, int index)
{
    if (index < 0 || index >= ArrayDimension()) {
        if (out)
            *out = 0;
        return false;
    }
    return ReadUserValueAt(index, out);
}

bool TZorVector::SetUserValues(std::span<const double> values)
{
    if (ReadOnly || values.size() < rawValues.size())
        return false;
    std::vector<int> raw(rawValues.size());
    for (int i = 0; i < ArrayDimension(); ++i)
        if (!ElementForWrite(values[size_t(i)], i, raw[size_t(i)]))
            return false;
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
    if (!ElementForWrite(x, index, raw))
        return false;
    SetValid(false);
    // The descriptor is composed afresh (TransferWrite), also after the
    // code changed since the last transfer.
    return TransferWrite({&raw, 1}, false, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteOne(calls, d, index, raw); },
                         [&] { rawValues[size_t(index)] = raw; });
}

// ---- Records

bool TZorVector::SaveRecord(TCustomIniFile& ini)
{
    return PutRecord(ini, Type(), ArrayDimension(), 1, rawValues);
}

bool TZorVector::WriteRecordValues(std::span<const int> fields)
{
    // The values must fill the vector exactly; the count field is not
    // consulted (converted layouts keep their old count there).
    if (fields.size() != size_t(5 + ArrayDimension()) || !CellsFit(fields.subspan(5)))
        return false;
    return AnnounceIfFailed(WriteMasked(fields.subspan(5)));
}
