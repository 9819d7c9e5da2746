#include "ecu/ZorMatrix.h"

#include <algorithm>

#include "ecu/ProtocolCalls.h"
#include "ecu/VariableCatalogue.h"

TZorMatrix::TZorMatrix(TZorConnection* connection)
    : TZorSerialData(skMatrix, connection)
{
}

TZorMatrix::TZorMatrix(const TCatalogueMatrix& row, TZorConnection* connection)
    : TZorSerialData(skMatrix, connection)
{
    ApplyRow(row.Base, connection);
    Reshape(std::clamp(row.ColCount, 1, MaxDimension), std::clamp(row.RowCount, 1, MaxDimension));
    SingleElementAccess = row.SingleElementAccess;
    for (size_t i = 0; i < defaultTable.size(); ++i)
        defaultTable[i] = row.DefaultValues.empty() ? row.DefaultAll
            : i < row.DefaultValues.size()          ? row.DefaultValues[i]
                                                    : 0.0;
    Loaded();
}

void TZorMatrix::AllocateValues()
{
    rawTable.assign(size_t(rowCount) * size_t(colCount), 0);
    defaultTable.assign(rawTable.size(), 0.0);
}

void TZorMatrix::FreeValues()
{
    backup.reset();
}

void TZorMatrix::Reshape(int cols, int rows)
{
    FreeValues();
    colCount = cols;
    rowCount = rows;
    AllocateValues();
}

void TZorMatrix::SetColCount(int n)
{
    if (n <= 0 || n > MaxDimension || n == colCount)
        return;
    Reshape(n, rowCount);
    NotifySubscribers(WM_SERIALDATA_DIMENSION, WPARAM(colCount), LPARAM(rowCount));
}

void TZorMatrix::SetRowCount(int n)
{
    if (n <= 0 || n > MaxDimension || n == rowCount)
        return;
    Reshape(colCount, n);
    NotifySubscribers(WM_SERIALDATA_DIMENSION, WPARAM(colCount), LPARAM(rowCount));
}

TMatrixType TZorMatrix::Type() const
{
    if (colCount > 1 && rowCount > 1)
        return mtMatrix;
    return colCount == 1 && rowCount == 1 ? mtSingle : mtVector;
}

void TZorMatrix::SetType(TMatrixType type)
{
    int cols = colCount;
    int rows = rowCount;
    switch (type) {
    case mtVector:
        if ((cols == 1) == (rows == 1)) {
            cols = 5;
            rows = 1;
        }
        break;
    case mtMatrix:
        cols = cols <= 1 ? 5 : cols;
        rows = rows <= 1 ? 4 : rows;
        break;
    case mtSingle:
        cols = rows = 1;
        break;
    }
    Reshape(cols, rows);
    NotifySubscribers(WM_SERIALDATA_DIMENSION, WPARAM(colCount), LPARAM(rowCount));
}

int TZorMatrix::DescriptorCount() const
{
    return OneColumn() ? rowCount : colCount;
}

void TZorMatrix::SetDefaultValueAt(int row, int col, double value)
{
    if (Inside(row, col))
        defaultTable[Cell(row, col)] = value;
}

void TZorMatrix::RestoreBackup()
{
    if (backup && backup->size() == rawTable.size())
        rawTable = *backup;
    backup.reset();
}

double TZorMatrix::ConvertElementToUser(int row, int col)
{
    convertRow = row;
    convertCol = col;
    const double v = ConvertToUser(rawTable[Cell(row, col)]);
    convertRow = convertCol = -1;
    return v;
}

bool TZorMatrix::ConvertElementForWrite(double x, int row, int col, int& out)
{
    convertRow = row;
    convertCol = col;
    const bool ok = ConvertForWrite(x, -1, &rawTable[Cell(row, col)], out);
    convertRow = convertCol = -1;
    return ok;
}

// ---- Reads

bool TZorMatrix::ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out)
{
    const int cols = colCount;
    if (ByAddress)
        return calls.ReadEach(rowCount * cols, [&](int i) {
            return calls.ReadAtAddress(d, Address + i * DataLength(), &out[i]);
        });
    if (Type() == mtMatrix)
        return calls.ReadEach(rowCount, [&](int r) { return calls.ReadAtIndex(d, &out[r * cols], r); });
    if (Type() == mtSingle)
        return calls.ReadValue(d & ~Descriptor::Array, out);
    if (OneRow() || LoadVerticalVectorWithSingleCommand)
        return calls.ReadValue(d, out);
    return calls.ReadEach(rowCount, [&](int r) { return calls.ReadAtIndex(d & ~Descriptor::Array, &out[r], r); });
}

bool TZorMatrix::ReadFromEcu()
{
    // Room for a whole count field after the last row, whatever the library writes.
    std::vector<int> scratch(rawTable.size() + MaxDimension + 1, 0);
    return TransferRead([&](TProtocolCalls& calls, VariableDescriptor d) { return ReadAll(calls, d, scratch.data()); },
                        [&] { std::copy_n(scratch.begin(), rawTable.size(), rawTable.begin()); });
}

bool TZorMatrix::GetUserValues(std::span<double> out)
{
    if (out.size() < rawTable.size())
        return false;
    SaveBackup();
    const bool ok = ReadFromEcu();
    if (ok)
        FreeBackup();
    else
        RestoreBackup();
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c)
            out[Cell(r, c)] = ConvertElementToUser(r, c);
    return ok;
}

bool TZorMatrix::GetUserRow(std::span<double> out, int row)
{
    if (row < 0 || row >= rowCount || out.size() < size_t(colCount))
        return false;
    SaveBackup();
    const bool ok = ReadFromEcu();
    if (ok)
        FreeBackup();
    else
        RestoreBackup();
    for (int c = 0; c < colCount; ++c)
        out[size_t(c)] = ConvertElementToUser(row, c);
    return ok;
}

bool TZorMatrix::GetUserValueAt(double* out, int row, int col)
{
    if (!Inside(row, col))
        return false;
    const int kept = rawTable[Cell(row, col)];
    const bool ok = ReadFromEcu();
    if (!ok)
        rawTable[Cell(row, col)] = kept;
    if (out)
        *out = ConvertElementToUser(row, col);
    return ok;
}

double TZorMatrix::GetValueAt(int row, int col)
{
    double v = 0;
    if (Inside(row, col))
        GetUserValueAt(&v, row, col);
    return v;
}

int TZorMatrix::GetIntValueAt(int row, int col)
{
    return Conversion::RoundHalfAway(GetValueAt(row, col));
}

// ---- Writes

bool TZorMatrix::WriteAll(TProtocolCalls& calls, VariableDescriptor d, const int* v)
{
    const int cols = colCount;
    const int cells = rowCount * cols;
    if (ByAddress)
        return TProtocolCalls::WriteEach(cells, [&](int i) { return calls.WriteAtAddress(d, Address + i * DataLength(), v[i]); });
    if (Type() == mtSingle)
        return calls.WriteValue(d, v[0]);
    if (OneColumn() || OneRow()) {
        if (SingleElementAccess)
            return TProtocolCalls::WriteEach(cells, [&](int i) { return calls.WriteAtIndex(d, i, v[i]); });
        return calls.WriteArray(d, v);
    }
    if (SingleElementAccess)
        return TProtocolCalls::WriteEach(cells, [&](int i) { return calls.WriteAtRowCol(d, i / cols, i % cols, v[i]); });
    return TProtocolCalls::WriteEach(rowCount, [&](int r) { return calls.WriteRow(d, &v[r * cols], r); });
}

bool TZorMatrix::WriteToEcu(std::span<const int> table)
{
    if (table.size() < rawTable.size())
        return false;
    const std::vector<int> values(table.begin(), table.begin() + ptrdiff_t(rawTable.size()));
    return TransferWrite(values, true, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteAll(calls, d, values.data()); },
                         [&] { rawTable = values; });
}

bool TZorMatrix::SetUserValueAt(double x, int row, int col)
{
    if (ReadOnly || !Inside(row, col))
        return false;
    double previous = 0;
    GetUserValueAt(&previous, row, col);
    if (!DoBeforeSetData(x, previous, row, col))
        return false;
    int raw = 0;
    if (!ConvertElementForWrite(x, row, col, raw))
        return false;
    // The descriptor is composed afresh (TransferWrite).
    return TransferWrite(
        {&raw, 1}, false, TOfflineWrite::StoreOrFail,
        [&](TProtocolCalls& calls, VariableDescriptor d) {
            if (ByAddress)
                return calls.WriteAtAddress(d, Address + int(Cell(row, col)) * DataLength(), raw);
            if (Type() == mtMatrix)
                return calls.WriteAtRowCol(d, row, col, raw);
            if (Type() == mtSingle)
                return calls.WriteValue(d, raw);
            return calls.WriteAtIndex(d, OneColumn() ? row : col, raw);
        },
        [&] { rawTable[Cell(row, col)] = raw; });
}

bool TZorMatrix::SetUserRow(std::span<const double> values, int row)
{
    if (ReadOnly || row < 0 || row >= rowCount || values.size() < size_t(colCount))
        return false;
    std::vector<int> raw(static_cast<size_t>(colCount));
    for (int c = 0; c < colCount; ++c)
        if (!ConvertElementForWrite(values[size_t(c)], row, c, raw[size_t(c)]))
            return false;
    // The descriptor is composed afresh (TransferWrite).
    return TransferWrite(
        raw, true, TOfflineWrite::StoreOrFail,
        [&](TProtocolCalls& calls, VariableDescriptor d) {
            if (ByAddress)
                return TProtocolCalls::WriteEach(colCount, [&](int c) {
                    return calls.WriteAtAddress(d, Address + int(Cell(row, c)) * DataLength(), raw[size_t(c)]);
                });
            if (Type() == mtMatrix)
                return calls.WriteRow(d, raw.data(), row);
            if (Type() == mtSingle)
                return calls.WriteValue(d, raw[0]);
            if (OneColumn())
                return calls.WriteAtIndex(d, row, raw[0]);
            return calls.WriteArray(d, raw.data());
        },
        [&] { std::copy(raw.begin(), raw.end(), rawTable.begin() + ptrdiff_t(Cell(row, 0))); });
}

bool TZorMatrix::WriteMasked(std::span<const int> table)
{
    if (ReadOnly || table.size() < rawTable.size())
        return false;
    if (!NarrowMask())
        return WriteToEcu(table);
    std::vector<int> values(table.begin(), table.begin() + ptrdiff_t(rawTable.size()));
    if (!ReReadQuietly())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = MergeMasked(rawTable[i], values[i]);
    return WriteToEcu(values);
}

bool TZorMatrix::WriteCurrentToEcu()
{
    const std::vector<int> values = rawTable;
    return WriteToEcu(values);
}

bool TZorMatrix::ApplyDefaultValue(bool write)
{
    std::vector<int> raw(rawTable.size());
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c) {
            const size_t i = Cell(r, c);
            if (write) {
                if (!ConvertElementForWrite(defaultTable[i], r, c, raw[i]))
                    return false;
            } else {
                convertRow = r;
                convertCol = c;
                raw[i] = ConvertToEcu(defaultTable[i], &rawTable[i]);
                convertRow = convertCol = -1;
                if (IsConversionError(raw[i]))
                    raw[i] = rawTable[i];  // an error value never becomes a held value
            }
        }
    rawTable = raw;
    const bool ok = write ? WriteToEcu(raw) : true;
    if (ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Records: values column by column

bool TZorMatrix::SaveRecord(TCustomIniFile& ini)
{
    std::vector<int> values;
    values.reserve(rawTable.size());
    for (int c = 0; c < colCount; ++c)
        for (int r = 0; r < rowCount; ++r)
            values.push_back(rawTable[Cell(r, c)]);
    return PutRecord(ini, Type(), colCount, rowCount, values);
}

bool TZorMatrix::LoadRecord(TCustomIniFile& ini)
{
    std::vector<int> fields;
    bool noKey = false;
    if (!TakeRecord(ini, fields, noKey))
        return false;
    if (noKey)
        return true;
    // Only a record of this very shape is taken (the configuration loader
    // converts other layouts first).
    if (fields[3] != colCount || fields[4] != rowCount || fields.size() != 5 + rawTable.size())
        return false;
    std::vector<int> table(rawTable.size());
    size_t next = 5;
    for (int c = 0; c < colCount; ++c)
        for (int r = 0; r < rowCount; ++r)
            table[Cell(r, c)] = fields[next++];
    const bool ok = WriteMasked(table);
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}
