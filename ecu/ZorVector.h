#pragma once
// TZorVector: a one-dimensional ECU array, or one row or column of an ECU table.
#include "ecu/ZorArrayData.h"

struct TCatalogueVector;

enum TVectorType : int { vtSingle, vtMatrixRow, vtMatrixCol };

class TZorVector final : public TZorArrayData {
public:
    static constexpr int MaxDimension = 255;

    explicit TZorVector(TZorConnection* connection = nullptr);
    // A catalogue row's variable; its default values are taken locally.
    TZorVector(const TCatalogueVector& row, TZorConnection* connection);
    ~TZorVector() override = default;

    int ArrayDimension() const { return int(rawValues.size()); }
    // 1..255; values and defaults start again at 0. No message.
    void SetArrayDimension(int n);
    // vtMatrixCol while ColIndex >= 0, vtMatrixRow while RowIndex >= 0, else vtSingle.
    TVectorType Type() const;
    void SetType(TVectorType type);
    int RowIndex() const { return rowIndex; }
    void SetRowIndex(int index);  // taken when >= 0 and the vector is a row
    int ColIndex() const { return colIndex; }
    void SetColIndex(int index);  // taken when >= 0 and the vector is a column
    bool ByAddress = false;
    int Address = 0;
    bool SingleElementAccess = false;

    std::span<const int> RawValues() const { return rawValues; }
    std::span<const double> DefaultValues() const { return defaultValues; }
    void SetDefaultValueAt(int index, double value);
    // The element being converted (for custom conversions), else -1.
    int ConvertIndex() const { return convertIndex; }

    // Every element (out holds ArrayDimension values), read first when not
    // Valid; the result is the read's.
    bool GetUserValues(std::span<double> out) { return ReadUserValues(out, 0, ArrayDimension()); }
    // One element: 0 and false outside the array.
    bool GetUserValueAt(double* out, int index);
    // Converts and writes every element; refused while ReadOnly.
    bool SetUserValues(std::span<const double> values);
    // Converts and writes one element; refused while ReadOnly or outside the array.
    bool SetUserValueAt(int index, double x);

    bool SaveRecord(TCustomIniFile& ini) override;
    bool SaveToIni(TCustomIniFile& ini) override;
    bool LoadFromIni(TCustomIniFile& ini) override;

protected:
    bool WriteRecordValues(std::span<const int> fields) override;
    void AllocateValues() override { Resize(rawValues.size()); }
    int DescriptorCount() const override { return ArrayDimension(); }
    bool ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out) override;
    bool WriteAll(TProtocolCalls& calls, VariableDescriptor d, const int* values) override;
    void NameConverted(int i) override { convertIndex = i; }
    int ConversionIndex(int i) const override { return i; }

private:
    bool WriteOne(TProtocolCalls& calls, VariableDescriptor d, int index, int value);

    int rowIndex = -1;
    int colIndex = -1;
    int convertIndex = -1;
};
