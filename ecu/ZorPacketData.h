#pragma once
// TZorPacketData: a read-only live value decoded from a live data packet.
// The data module reads each packet into a buffer on its live poll and hands
// the buffer to every value of that packet.
#include "ecu/SerialData.h"

class TDataRefresher;
struct TCataloguePacketValue;

class TZorPacketData final : public TZorSerialData {
public:
    explicit TZorPacketData(TZorConnection* connection = nullptr);
    TZorPacketData(const TCataloguePacketValue& row, TZorConnection* connection);
    ~TZorPacketData() override;

    // Byte of the value in the packet's data (after the buffer's length word).
    int Offset = 0;
    // Milliseconds between reads of the idle refresher; below 20 ignored.
    int TimeInterval() const { return timeInterval; }
    void SetTimeInterval(int ms);
    // Registers with the refresher once, then (de)activates the registration.
    bool Active() const { return active; }
    void SetActive(bool on);
    TDataRefresher* DataRefresher() const { return refresher; }
    void SetDataRefresher(TDataRefresher* dataRefresher);

    int RawValue() const { return rawValue; }
    // The converted value of the last decode, without any transfer.
    double GetValue() { return ConvertToUser(rawValue); }
    // The value plus 0.5, truncated toward zero.
    int GetIntValue();
    // Takes a value locally (nothing is written) and tells the subscribers.
    void SetUserValueLocal(double value);

    // buffer: a 32-bit length, then the packet's data bytes. Decodes
    // DataLength bytes at Offset (low byte first); BeforeGetData, OnGetData
    // and WM_SERIALDATA_CHANGED around it; Valid afterwards. A value beyond
    // the bytes that arrived (the length word) or beyond the buffer is not
    // decoded: it keeps its value unannounced and is not Valid.
    void SetFromBuffer(std::span<const uint8_t> buffer) override;
    // Reads the packet through the refresher's connection; false without one.
    bool ReadFromEcu() override;

    // Packet values are never written nor kept in files.
    void SaveBackup() override {}
    void FreeBackup() override {}
    void RestoreBackup() override {}
    bool WriteCurrentToEcu() override { return false; }
    bool ApplyDefaultValue(bool) override { return false; }
    bool SaveRecord(TCustomIniFile&) override { return false; }
    bool LoadRecord(TCustomIniFile&) override { return false; }
    bool ReadRecordField(TCustomIniFile&, int, int*) override { return false; }
    bool SaveToIni(TCustomIniFile&) override { return false; }
    bool LoadFromIni(TCustomIniFile&) override { return false; }

protected:
    bool WriteRecordValues(std::span<const int>) override { return false; }
    void AllocateValues() override { rawValue = 0; }
    void FreeValues() override {}

private:
    friend class TDataRefresher;
    void ForgetRefresher();
    void Register();

    int rawValue = 0;
    int timeInterval = 1000;
    bool active = false;
    bool registered = false;
    TDataRefresher* refresher = nullptr;
};
