#pragma once
// What vectors and tables share: their raw values and defaults held flat
// (tables row by row), the backup copy, whole reads and writes, masked
// writes from files and default values.
#include <algorithm>
#include <optional>
#include <vector>

#include "ecu/SerialData.h"

class TZorArrayData : public TZorSerialData {
public:
    // Writes raw values as they are (all of them, tables row by row).
    bool WriteToEcu(std::span<const int> raw);
    // Raw values from a file: refused while ReadOnly, merged under the mask
    // with a fresh read.
    bool WriteMasked(std::span<const int> raw);

    bool ReadFromEcu() override;
    void SaveBackup() override { backup = rawValues; }
    void FreeBackup() override { backup.reset(); }
    void RestoreBackup() override;
    bool WriteCurrentToEcu() override;
    void SetFromBuffer(std::span<const uint8_t>) override {}
    bool ApplyDefaultValue(bool write) override;
    bool RecordValuesFit(std::span<const int> fields) override;

protected:
    TZorArrayData(TSerialDataKind kind, TZorConnection* connection);

    void FreeValues() override { backup.reset(); }
    // New zeroed values and defaults for n elements.
    void Resize(size_t n);
    // Defaults of a catalogue row: the listed ones, every other element the fill value.
    void TakeDefaults(std::span<const double> listed, double fill);

    // The kind's protocol calls for all elements.
    virtual bool ReadAll(TProtocolCalls& calls, VariableDescriptor d, int* out) = 0;
    virtual bool WriteAll(TProtocolCalls& calls, VariableDescriptor d, const int* values) = 0;
    // Names element i while it is converted (i < 0: none), and the index
    // the conversion passes (vectors convert with the element index, tables
    // with the plain forms).
    virtual void NameConverted(int i) = 0;
    virtual int ConversionIndex(int i) const = 0;
    // Whether every raw value fits the cell (a value beyond it would reach
    // the unit cut down).
    bool CellsFit(std::span<const int> raw) const
    {
        return std::all_of(raw.begin(), raw.end(), [this](int value) { return CellFits(value); });
    }
    // The element that value n of a record fills (tables: column by column).
    virtual int RecordElement(int n) const { return n; }

    double ElementToUser(int i);
    // User -> ECU of element i, merged with the held element; ECU writers refuse what fails.
    bool ElementForWrite(double x, int i, int& out);
    int ElementToEcu(double x, int i, int* held);
    // Reads (restoring the held values when that fails) and converts the
    // elements [first, first + count) into out.
    bool ReadUserValues(std::span<double> out, int first, int count);
    // Reads (a failed read leaves the held values alone) and converts element i into out.
    bool ReadUserValueAt(int i, double* out);
    // Values from a file: kept and announced (OldReadFileMode) or written;
    // a failed write announces the held values again.
    bool TakeFileValues(std::vector<int> raw);
    // The INI form, one key per element.
    bool SaveElementsToIni(TCustomIniFile& ini, const std::function<QString(int)>& key);
    bool LoadElementsFromIni(TCustomIniFile& ini, const std::function<QString(int)>& key);

    std::vector<int> rawValues = std::vector<int>(1, 0);
    std::vector<double> defaultValues = std::vector<double>(1, 0.0);

private:
    std::optional<std::vector<int>> backup;
};
