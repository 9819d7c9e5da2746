#pragma once
// The protocol object of the simulated ECU: memory per serial code, the link
// state and an engine model per object.
#include "SimEngineModel.h"
#include "SimState.h"
#include "SimWispPort.h"

#include "quillon/EcuProtocol.h"

#include <functional>
#include <map>
#include <vector>

class TSimProtocol final : public TEcuProtocol {
public:
    TSimProtocol();
    ~TSimProtocol();
    TSimProtocol(const TSimProtocol&) = delete;
    TSimProtocol& operator=(const TSimProtocol&) = delete;

    int GetComPort() override;
    void SetComPort(int port) override;
    void SetLinkMode(int mode) override;
    void Close() override;
    TZorPortObject* GetPort() override;
    void SetNotifyWindow(MessageTarget* window) override;
    void SelectModeA() override;
    void SelectModeB() override;
    void SetTimeout(int ms) override;
    void Disconnect() override;
    bool SendCommand(int command, uint8_t* buffer, int length, int* answerLength) override;
    bool ReadValue(VariableDescriptor desc, int* values) override;
    bool ReadAtIndex(VariableDescriptor desc, int* values, int index) override;
    bool ReadAtRowCol(VariableDescriptor desc, int* value, int row, int col) override;
    bool ReadPacket(VariableDescriptor packet, uint8_t* data, int* length) override;
    bool ReadAtAddress(VariableDescriptor desc, int address, int* value) override;
    bool WriteArray(VariableDescriptor desc, const int* values) override;
    bool WriteValue(VariableDescriptor desc, int value) override;
    bool WriteAtIndex(VariableDescriptor desc, int index, int value) override;
    bool WriteAtRowCol(VariableDescriptor desc, int row, int col, int value) override;
    bool WriteRow(VariableDescriptor desc, const int* values, int row) override;
    bool WriteAtAddress(VariableDescriptor desc, int address, int value) override;
    bool Identify(EcuIdentity* out) override;
    bool WaitReady() override;
    bool IsConnected() override;
    TransferStatus GetLastStatus() override;
    bool HasWirelessSetup() override;
    void ShowWirelessSetup() override;
    void SetLinkOption(int option) override;
    int DownloadFirmware(const void* image, int a, int b, int c) override;
    int GetProtocolVersion() override;
    bool ReadValueExt(VariableDescriptor desc, int codeHigh, int* values) override;
    bool ReadAtIndexExt(VariableDescriptor desc, int codeHigh, int* values, int index) override;
    bool ReadAtRowColExt(VariableDescriptor desc, int codeHigh, int* value, int row, int col) override;
    bool WriteValueExt(VariableDescriptor desc, int codeHigh, int value) override;
    bool WriteArrayExt(VariableDescriptor desc, int codeHigh, const int* values) override;
    bool WriteAtIndexExt(VariableDescriptor desc, int codeHigh, int index, int value) override;
    bool WriteAtRowColExt(VariableDescriptor desc, int codeHigh, int row, int col, int value) override;
    bool WriteRowExt(VariableDescriptor desc, int codeHigh, const int* values, int row) override;

    // For _SimControl; the caller holds sim::Mutex().
    void InitMemory(const sim::Settings& s);
    void DropLink();
    void ConfigureEngine(const SimEngine& settings) { engine.Configure(settings); }
    bool Peek(int code, int index, int& value) const;
    void Poke(int code, int index, int value);
    // The injector association of that cylinder count, in the cells wanted.
    void SeedAssociation(int cylinders, const std::function<bool(int code, int index)>& wanted);
    int Id() const { return id; }
    // Sends the link state to the notify window when it changed since it was
    // last sent. The caller must not hold sim::Mutex().
    void NotifyLinkChange();
    // Writes the memory to the memory file, when there is one; false when
    // it could not be written (the old file is kept).
    bool SaveMemory() const;

private:
    // What a descriptor names: the full code and the element format.
    struct Target {
        int Code = 0;
        int Width = 1;
        bool Signed = false;
        bool Array = false;
        int Count = 0;
    };
    // One call in progress: its log records and its outcome.
    struct Call {
        SimOp Op;
        VariableDescriptor Desc;
        int CodeHigh;
        int Row = -1;
        int Col = -1;
        int Value = 0;
        TransferStatus Status = 0;
        std::vector<SimCallRecord> Elements;
        void Element(int row, int col, int value);
    };
    using Body = std::function<bool(Call&)>;

    // Latency, the link drop, faults, the body and the log around one call.
    bool Run(SimOp op, VariableDescriptor desc, int codeHigh, const Body& body);
    void Note(SimOp op, int value);
    void Setting(SimOp op, int& field, int value);
    void LinkChange(SimOp op, int mode, bool open);

    // Checks common to variable transfers: the descriptor decodes, the
    // buffer exists, the link is up (a write without it succeeds and touches
    // nothing: applied false), the unit has the code.
    bool Begin(Call& call, Target& t, bool write, const void* buffer, bool& applied);
    int Columns(const Target& t) const;
    bool BootMode() const;
    // The unit answers: link up and not in its boot loader; else the status says why.
    bool Answering(Call& c) const;
    int Load(const Target& t, int index) const;
    // A stored OBD trouble code of list code was cleared: the unit erased it.
    void RecordErasedCode(int code, int dtc);

    // Elements first .. first + count - 1 of the code.
    bool DoRead(Call& c, const Target& t, int* out, long long first, long long count);
    // Logged at (row + i x rowStep, col + i x colStep).
    bool DoWrite(Call& c, const Target& t, bool applied, const int* values, long long first, long long count,
                 int row, int col, int rowStep, int colStep);

    bool ReadWhole(VariableDescriptor desc, int codeHigh, int* values);
    bool ReadItem(VariableDescriptor desc, int codeHigh, int* values, int index);
    bool ReadCell(VariableDescriptor desc, int codeHigh, int* value, int row, int col);
    bool WriteWhole(SimOp op, VariableDescriptor desc, int codeHigh, const int* values);
    bool WriteItem(VariableDescriptor desc, int codeHigh, int index, int value);
    bool WriteCell(VariableDescriptor desc, int codeHigh, int row, int col, int value);
    bool WriteRowOf(VariableDescriptor desc, int codeHigh, const int* values, int row);

    int id = 0;
    int port = 1;
    int linkMode = 0;
    int linkOption = 0;
    int timeoutMs = 0;
    MessageTarget* notifyWindow = nullptr;
    bool notifiedConnected = false;  // the link state last sent to it
    bool linkOpen = false;
    bool connected = false;
    TransferStatus lastStatus = 0;
    std::map<int, std::vector<uint16_t>> memory;
    std::vector<uint8_t> addressSpace;
    TSimEngineModel engine;
    int activeInjectors = 0xFF;
    int currentAcquisition = 0;
    // The petrol-injector current acquisition (SimCurrent.cpp).
    void StartCurrentAcquisition(int value);
    void UpdateCurrentAcquisition();
    void WriteCurrentResults();
    bool acquiring = false;
    double samplingSince = -1;  // engine clock when nothing held it any more; -1 held
    int connectionCheck = 0;
    int commits = 0;
    TSimWispPort wispPort;
};
