/*
 * Holds a table of ECU values row by row in one flat list and picks the protocol calls that suit
 * its shape. Type() derives single, vector or matrix from the two counts, and transfers branch on
 * it unless ByAddress is set, which takes precedence. Whole tables travel through ReadAll and
 * WriteAll, while a changed element or row is converted, sent by its own call and then stored.
 * Changing the shape through a setter clears values and defaults and notifies subscribers. Records
 * list the values column by column, so saving and loading them reorders the table.
 */
#include "ecu/ZorMatrix.h"

#include <algorithm>

#include "ecu/ProtocolCalls.h"
#include "ecu/VariableCatalogue.h"

TZorMatrix::TZorMatrix(TZorConnection* connection)
    : TZorArrayData(skMatrix, connection)
{
}

TZorMatrix::TZorMatrix(const TCatalogueMatrix& row, TZorConnection* connection)
    : TZorArrayData(skMatrix, connection)
{
    ApplyRow(row.Base, connection);
    // Reshape sizes the default list, so it has to run before TakeDefaults. A catalogue count of 0
    // becomes 1 and one of 300 becomes 255.
    Reshape(std::clamp(row.ColCount, 1, MaxDimension), std::clamp(row.RowCount, 1, MaxDimension));
    SingleElementAccess = row.SingleElementAccess;
    // DefaultAll fills the table only when the row lists no defaults at all; beside a partial list
    // the remaining elements get 0.
    TakeDefaults(row.DefaultValues, row.DefaultValues.empty() ? row.DefaultAll : 0.0);
    Loaded();
}

void TZorMatrix::Reshape(int cols, int rows)
{
    // Cell computes with colCount, so the counts and the length of the lists have to change
    // together.
    colCount = cols;
    rowCount = rows;
    Resize(size_t(rows) * size_t(cols));
}

void TZorMatrix::SetColCount(int n)
{
    // An unchanged count returns early because Reshape would clear the values and defaults.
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
        // True for a 1 x 1 table and for a real matrix, neither of which is a vector; both become
        // one row of five columns. An existing vector keeps its direction and length.
        if ((cols == 1) == (rows == 1)) {
            cols = 5;
            rows = 1;
        }
        break;
    case mtMatrix:
        // A count above 1 is kept: a horizontal vector of 8 columns becomes 8 columns by 4 rows.
        cols = cols <= 1 ? 5 : cols;
        rows = rows <= 1 ? 4 : rows;
        break;
    case mtSingle:
        cols = rows = 1;
        break;
    }
    // Values and defaults start again at 0 here even when the counts stay the same.
    Reshape(cols, rows);
    NotifySubscribers(WM_SERIALDATA_DIMENSION, WPARAM(colCount), LPARAM(rowCount));
}

int TZorMatrix::DescriptorCount() const
{
    // A vertical vector is counted by its rows, other shapes by their columns: 1 column by 6 rows
    // gives 6, 4 columns by 3 rows gives 4.
    return OneColumn() ? rowCount : colCount;
}

void TZorMatrix::SetDefaultValueAt(int row, int col, double value)
{
    if (Inside(row, col))
        defaultValues[Cell(row, col)] = value;
}

void TZorMatrix::NameConverted(int i)
{
    // Splits the flat index by the column count: with 5 columns, element 13 is row 2, column 3.
    convertRow = i < 0 ? -1 : i / colCount;
    convertCol = i < 0 ? -1 : i % colCount;
}

// ---- Reads

bool TZorMatrix::ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out)
{
    const int cols = colCount;
    // Elements lie one after another in row order. With 5 columns and a DataLength() of 2, row 1,
    // column 2 is element 7 and is read at Address + 14.
    if (ByAddress)
        return calls.ReadEach(rowCount * cols, [&](int i) {
            return calls.ReadAtAddress(d, Address + i * DataLength(), &out[i]);
        });
    // One call per row, each filling its own stretch of the flat list.
    if (Type() == mtMatrix)
        return calls.ReadEach(rowCount, [&](int r) { return calls.ReadAtIndex(d, &out[r * cols], r); });
    // A 1 x 1 table is read as a plain value, so the array flag has to be cleared from the
    // descriptor.
    if (Type() == mtSingle)
        return calls.ReadValue(d & ~Descriptor::Array, out);
    // A horizontal vector comes in one call, a vertical one only when the option asks for it.
    // Otherwise the vertical vector is read element by element below, with the array flag cleared.
    if (OneRow() || LoadVerticalVectorWithSingleCommand)
        return calls.ReadValue(d, out);
    return calls.ReadEach(rowCount, [&](int r) { return calls.ReadAtIndex(d & ~Descriptor::Array, &out[r], r); });
}

bool TZorMatrix::GetUserRow(std::span<double> out, int row)
{
    if (row < 0 || row >= rowCount)
        return false;
    // Only this row is converted, but the transfer behind it covers the whole table.
    return ReadUserValues(out, int(Cell(row, 0)), colCount);
}

bool TZorMatrix::GetUserValueAt(double* out, int row, int col)
{
    if (!Inside(row, col))
        return false;
    return ReadUserValueAt(int(Cell(row, col)), out);
}

double TZorMatrix::GetValueAt(int row, int col)
{
    // Stays 0 outside the table. Inside it a failed read still yields the converted held value, so
    // the result does not reveal the failure.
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
        // SingleElementAccess trades the one array call for a call per element; for a matrix,
        // further down, it replaces the calls per row in the same way.
        if (SingleElementAccess)
            return TProtocolCalls::WriteEach(cells, [&](int i) { return calls.WriteAtIndex(d, i, v[i]); });
        return calls.WriteArray(d, v);
    }
    // i / cols and i % cols turn the flat index back into row and column.
    if (SingleElementAccess)
        return TProtocolCalls::WriteEach(cells, [&](int i) { return calls.WriteAtRowCol(d, i / cols, i % cols, v[i]); });
    return TProtocolCalls::WriteEach(rowCount, [&](int r) { return calls.WriteRow(d, &v[r * cols], r); });
}

bool TZorMatrix::SetUserValueAt(double x, int row, int col)
{
    if (ReadOnly || !Inside(row, col))
        return false;
    // DoBeforeSetData gets the previous value and can refuse the change. A failed read does not
    // stop the write; the held value then serves as the previous one.
    double previous = 0;
    GetUserValueAt(&previous, row, col);
    if (!DoBeforeSetData(x, previous, row, col))
        return false;
    int raw = 0;
    if (!ElementForWrite(x, int(Cell(row, col)), raw))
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
            // A vector takes a single index: the row in a vertical one, the column in a horizontal
            // one.
            return calls.WriteAtIndex(d, OneColumn() ? row : col, raw);
        },
        [&] { rawValues[Cell(row, col)] = raw; });
}

bool TZorMatrix::SetUserRow(std::span<const double> values, int row)
{
    if (ReadOnly || row < 0 || row >= rowCount || values.size() < size_t(colCount))
        return false;
    // The whole row is converted before anything is sent, so one value that fails leaves the ECU
    // and the held table untouched.
    std::vector<int> raw(static_cast<size_t>(colCount));
    for (int c = 0; c < colCount; ++c)
        if (!ElementForWrite(values[size_t(c)], int(Cell(row, c)), raw[size_t(c)]))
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
            // A row of a vertical vector is one element, so raw holds one value and row is its
            // index.
            if (OneColumn())
                return calls.WriteAtIndex(d, row, raw[0]);
            // What remains is a horizontal vector, whose only row is the whole array.
            return calls.WriteArray(d, raw.data());
        },
        [&] { std::copy(raw.begin(), raw.end(), rawValues.begin() + ptrdiff_t(Cell(row, 0))); });
}

// ---- Records: values column by column

bool TZorMatrix::SaveRecord(TCustomIniFile& ini)
{
    std::vector<int> values;
    values.reserve(rawValues.size());
    // Two rows of three columns held as 1 2 3 4 5 6 are recorded as 1 4 2 5 3 6.
    for (int c = 0; c < colCount; ++c)
        for (int r = 0; r < rowCount; ++r)
            values.push_back(rawValues[Cell(r, c)]);
    return PutRecord(ini, Type(), colCount, rowCount, values);
}

bool TZorMatrix::WriteRecordValues(std::span<const int> fields)
{
    // Only a record of this very shape is taken (the configuration loader
    // converts other layouts first).
    if (fields[3] != colCount || fields[4] != rowCount || fields.size() != 5 + rawValues.size()
        || !CellsFit(fields.subspan(5)))
        return false;
    std::vector<int> table(rawValues.size());
    // Puts the recorded columns back into row order, starting after the five head fields: with two
    // rows and three columns, fields[6] is row 1, column 0 and lands in element 3.
    size_t next = 5;
    for (int c = 0; c < colCount; ++c)
        for (int r = 0; r < rowCount; ++r)
            table[Cell(r, c)] = fields[next++];
    return AnnounceIfFailed(WriteMasked(table));
}
