#pragma once
// TZorMatrix: a two-dimensional ECU table (a calibration map, a row of
// characters, a list of samples). A table of one row is a horizontal
// vector, one of one column a vertical vector.
#include "ecu/ZorArrayData.h"

struct TCatalogueMatrix;

enum TMatrixType : int { mtSingle, mtVector, mtMatrix };

class TZorMatrix final : public TZorArrayData {
public:
    static constexpr int MaxDimension = 255;

    explicit TZorMatrix(TZorConnection* connection = nullptr);
    // A catalogue row's variable; its default values are taken locally.
    TZorMatrix(const TCatalogueMatrix& row, TZorConnection* connection);
    ~TZorMatrix() override = default;

    int ColCount() const { return colCount; }
    int RowCount() const { return rowCount; }
    // 1..255; values and defaults start again at 0, then WM_SERIALDATA_DIMENSION.
    void SetColCount(int n);
    void SetRowCount(int n);
    // mtMatrix when both counts exceed 1, mtSingle when both are 1, else mtVector.
    TMatrixType Type() const;
    void SetType(TMatrixType type);
    bool ByAddress = false;
    int Address = 0;
    bool SingleElementAccess = false;
    bool LoadVerticalVectorWithSingleCommand = false;

    // Raw values and defaults row by row.
    std::span<const int> RawTable() const { return rawValues; }
    int RawAt(int row, int col) const { return rawValues[Cell(row, col)]; }
    std::span<const double> DefaultTable() const { return defaultValues; }
    void SetDefaultValueAt(int row, int col, double value);
    // The element being converted (for custom conversions), else -1.
    int ConvertRow() const { return convertRow; }
    int ConvertCol() const { return convertCol; }

    // Every element row by row (out holds RowCount x ColCount values), read
    // first when not Valid; the result is the read's.
    bool GetUserValues(std::span<double> out) { return ReadUserValues(out, 0, int(rawValues.size())); }
    bool GetUserRow(std::span<double> out, int row);
    // One element: false (out untouched) outside the table.
    bool GetUserValueAt(double* out, int row, int col);
    double GetValueAt(int row, int col);  // 0 outside the table
    int GetIntValueAt(int row, int col);  // rounded half away from zero
    // Converts and writes one element or one row; refused while ReadOnly
    // or outside the table.
    bool SetUserValueAt(double x, int row, int col);
    bool SetUserRow(std::span<const double> values, int row);

    bool SaveRecord(TCustomIniFile& ini) override;
    bool SaveToIni(TCustomIniFile& ini) override;
    bool LoadFromIni(TCustomIniFile& ini) override;

protected:
    bool WriteRecordValues(std::span<const int> fields) override;
    void AllocateValues() override { Resize(rawValues.size()); }
    int DescriptorCount() const override;
    bool ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out) override;
    bool WriteAll(TProtocolCalls& calls, VariableDescriptor d, const int* values) override;
    void NameConverted(int i) override;
    int ConversionIndex(int) const override { return -1; }
    int RecordElement(int n) const override { return int(Cell(n % rowCount, n / rowCount)); }

private:
    size_t Cell(int row, int col) const { return size_t(row) * size_t(colCount) + size_t(col); }
    bool Inside(int row, int col) const { return row >= 0 && row < rowCount && col >= 0 && col < colCount; }
    bool OneRow() const { return rowCount == 1 && colCount > 1; }
    bool OneColumn() const { return colCount == 1 && rowCount > 1; }
    void Reshape(int cols, int rows);

    int colCount = 1;
    int rowCount = 1;
    int convertRow = -1;
    int convertCol = -1;
};
