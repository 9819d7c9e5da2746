#pragma once
// TZorNumber: one ECU value, or one element of an ECU vector or table.
#include "ecu/SerialData.h"

struct TCatalogueNumber;

enum TNumberType : int { ntSingle, ntVectorElement, ntMatrixElement };

class TZorNumber final : public TZorSerialData {
public:
    explicit TZorNumber(TZorConnection* connection = nullptr);
    // A catalogue row's variable; its default value is taken locally.
    TZorNumber(const TCatalogueNumber& row, TZorConnection* connection);
    ~TZorNumber() override = default;

    // ntSingle while RowIndex < 0, ntVectorElement while ColIndex < 0, else ntMatrixElement.
    TNumberType Type() const;
    void SetType(TNumberType type);
    int RowIndex() const { return rowIndex; }
    void SetRowIndex(int index);  // negative: both indexes -1
    int ColIndex() const { return colIndex; }
    void SetColIndex(int index);  // taken when negative (-1) or while RowIndex >= 0
    bool ByAddress = false;
    int Address = 0;
    double DefaultValue = 0;

    // The ECU integer last read, written or taken, before conversion.
    int RawValue() const { return rawValue; }

    // The user value, read from the ECU first when not Valid; a failed read
    // keeps the previous raw value.
    double GetValue();
    int GetIntValue();  // rounded half away from zero
    bool ReadUserValue(double& out);

    // User writes: refused while ReadOnly (the subscribers are told again);
    // BeforeSetData may cancel or change the value; the converted value is
    // merged under the mask and written.
    bool SetUserValue(double x);
    bool SetValue(double x) { return SetUserValue(x); }
    bool SetIntValue(int x) { return SetUserValue(x); }

    // Writes a raw value as it is.
    bool WriteToEcu(int raw);
    // Writes a raw value from a file: refused while ReadOnly, asks
    // BeforeSetData, merges under the mask with a fresh read.
    bool WriteMasked(int raw);
    // Takes a raw value from a refresh buffer: Valid, no message.
    void SetEcuValueLocal(const int* raw);

    bool ReadFromEcu() override;
    void SaveBackup() override { backup = rawValue; }
    void FreeBackup() override {}
    void RestoreBackup() override { rawValue = backup; }
    bool WriteCurrentToEcu() override;
    void SetFromBuffer(std::span<const uint8_t> buffer) override;
    bool ApplyDefaultValue(bool write) override;
    bool SaveRecord(TCustomIniFile& ini) override;
    bool SaveToIni(TCustomIniFile& ini) override;
    bool LoadFromIni(TCustomIniFile& ini) override;

protected:
    bool WriteRecordValues(std::span<const int> fields) override;
    void AllocateValues() override;
    void FreeValues() override {}

private:
    bool ReadElement(TProtocolCalls& calls, VariableDescriptor d, int* out);
    bool WriteElement(TProtocolCalls& calls, VariableDescriptor d, int raw);
    // Asks BeforeSetData, merges under the mask with a fresh read and writes.
    bool WriteMerged(int raw);

    int rowIndex = -1;
    int colIndex = -1;
    int rawValue = 0;
    int backup = 0;
};
