#pragma once
// The protocol object that the protocol library creates. The program and the
// library share this header; the virtual table order is part of the contract.
#include <cstdint>

#include "quillon/MessageTarget.h"

// Bits of the 32-bit word that names a variable to the protocol object.
using VariableDescriptor = uint32_t;
namespace Descriptor {
constexpr uint32_t CodeMask = 0x000000FF;
constexpr uint32_t Array = 0x00000100;
constexpr uint32_t TwoBytes = 0x00000200;
constexpr uint32_t Signed = 0x00000400;
constexpr uint32_t Packet = 0x00000800;
constexpr int CountShift = 12;
constexpr uint32_t CountMask = 0x000FF000;
constexpr uint32_t HighCode = 0x10000000;  // code >= 255 (generation 1)
}

// Status word of the last transfer: 0 ok, 0x4 variable absent, other bits errors.
using TransferStatus = int;
constexpr TransferStatus StatusVariableAbsent = 0x4;

// Filled by Identify: byte 1 family (3 in boot mode), byte 2 sub-family; in
// boot mode bytes 4 and 5 hold family and sub-family.
struct EcuIdentity {
    uint8_t Bytes[16] = {};
};
constexpr uint8_t EcuIdentityBootMode = 3;

// The port object a protocol object hands out (wireless adapter and cable).
class TZorPortObject;

class TEcuProtocol {
public:
    virtual int GetComPort() = 0;
    virtual void SetComPort(int port) = 0;
    virtual void SetLinkMode(int mode) = 0;
    virtual void Close() = 0;
    virtual TZorPortObject* GetPort() = 0;
    virtual void SetNotifyWindow(MessageTarget* window) = 0;
    virtual void SelectModeA() = 0;
    virtual void SelectModeB() = 0;
    virtual void SetTimeout(int ms) = 0;
    virtual void Disconnect() = 0;
    virtual bool SendCommand(int command, uint8_t* buffer, int length, int* answerLength) = 0;
    virtual bool ReadValue(VariableDescriptor desc, int* values) = 0;
    virtual bool ReadAtIndex(VariableDescriptor desc, int* values, int index) = 0;
    virtual bool ReadAtRowCol(VariableDescriptor desc, int* value, int row, int col) = 0;
    virtual bool ReadPacket(VariableDescriptor packet, uint8_t* data, int* length) = 0;
    virtual bool ReadAtAddress(VariableDescriptor desc, int address, int* value) = 0;
    virtual bool WriteArray(VariableDescriptor desc, const int* values) = 0;
    virtual bool WriteValue(VariableDescriptor desc, int value) = 0;
    virtual bool WriteAtIndex(VariableDescriptor desc, int index, int value) = 0;
    virtual bool WriteAtRowCol(VariableDescriptor desc, int row, int col, int value) = 0;
    virtual bool WriteRow(VariableDescriptor desc, const int* values, int row) = 0;
    virtual bool WriteAtAddress(VariableDescriptor desc, int address, int value) = 0;
    virtual bool Identify(EcuIdentity* out) = 0;
    virtual bool WaitReady() = 0;
    virtual bool IsConnected() = 0;
    virtual TransferStatus GetLastStatus() = 0;
    virtual bool HasWirelessSetup() = 0;
    virtual void ShowWirelessSetup() = 0;
    virtual void SetLinkOption(int option) = 0;
    // image: an int32 text length followed by the S-record text.
    virtual int DownloadFirmware(const void* image, int a, int b, int c) = 0;
    virtual int GetProtocolVersion() = 0;
    virtual bool ReadValueExt(VariableDescriptor desc, int codeHigh, int* values) = 0;
    virtual bool ReadAtIndexExt(VariableDescriptor desc, int codeHigh, int* values, int index) = 0;
    virtual bool ReadAtRowColExt(VariableDescriptor desc, int codeHigh, int* value, int row, int col) = 0;
    virtual bool WriteValueExt(VariableDescriptor desc, int codeHigh, int value) = 0;
    virtual bool WriteArrayExt(VariableDescriptor desc, int codeHigh, const int* values) = 0;
    virtual bool WriteAtIndexExt(VariableDescriptor desc, int codeHigh, int index, int value) = 0;
    virtual bool WriteAtRowColExt(VariableDescriptor desc, int codeHigh, int row, int col, int value) = 0;
    virtual bool WriteRowExt(VariableDescriptor desc, int codeHigh, const int* values, int row) = 0;

protected:
    ~TEcuProtocol() = default;  // destroyed only through _DestroyClassInstance
};

// Version record filled by _GetDLLVersion.
struct ZorDllVersion {
    uint32_t Major;
    uint32_t Minor;
    uint32_t Build;
};

// Exports of a protocol library.
extern "C" {
using CreateClassInstanceFn = TEcuProtocol* (*)();
using DestroyClassInstanceFn = void (*)(TEcuProtocol*);
using GetDllVersionFn = bool (*)(ZorDllVersion*);
}
