// A protocol library that does nothing but report its version and count how
// the binding treats its object. Built several times with different versions
// and exports.
#include "quillon/EcuProtocol.h"
#include "quillon/ResourceTable.h"

namespace {
struct StubCounters {
    int Created;
    int Destroyed;
    int Disconnects;
    int Closes;
};
StubCounters* counters = nullptr;
bool connected = false;

void Count(int StubCounters::*field)
{
    if (counters)
        ++(counters->*field);
}

class TStubProtocol final : public TEcuProtocol {
public:
    int GetComPort() override { return 0; }
    void SetComPort(int) override {}
    void SetLinkMode(int) override {}
    void Close() override { Count(&StubCounters::Closes); }
    TZorPortObject* GetPort() override { return nullptr; }
    void SetNotifyWindow(MessageTarget*) override {}
    void SelectModeA() override {}
    void SelectModeB() override {}
    void SetTimeout(int) override {}
    void Disconnect() override
    {
        connected = false;
        Count(&StubCounters::Disconnects);
    }
    bool SendCommand(int, uint8_t*, int, int*) override { return false; }
    bool ReadValue(VariableDescriptor, int*) override { return false; }
    bool ReadAtIndex(VariableDescriptor, int*, int) override { return false; }
    bool ReadAtRowCol(VariableDescriptor, int*, int, int) override { return false; }
    bool ReadPacket(VariableDescriptor, uint8_t*, int*) override { return false; }
    bool ReadAtAddress(VariableDescriptor, int, int*) override { return false; }
    bool WriteArray(VariableDescriptor, const int*) override { return false; }
    bool WriteValue(VariableDescriptor, int) override { return false; }
    bool WriteAtIndex(VariableDescriptor, int, int) override { return false; }
    bool WriteAtRowCol(VariableDescriptor, int, int, int) override { return false; }
    bool WriteRow(VariableDescriptor, const int*, int) override { return false; }
    bool WriteAtAddress(VariableDescriptor, int, int) override { return false; }
    bool Identify(EcuIdentity*) override { return false; }
    bool WaitReady() override { return false; }
    bool IsConnected() override { return connected; }
    TransferStatus GetLastStatus() override { return 0; }
    bool HasWirelessSetup() override { return false; }
    void ShowWirelessSetup() override {}
    void SetLinkOption(int) override {}
    int DownloadFirmware(const void*, int, int, int) override { return -1; }
    int GetProtocolVersion() override { return 1; }
    bool ReadValueExt(VariableDescriptor, int, int*) override { return false; }
    bool ReadAtIndexExt(VariableDescriptor, int, int*, int) override { return false; }
    bool ReadAtRowColExt(VariableDescriptor, int, int*, int, int) override { return false; }
    bool WriteValueExt(VariableDescriptor, int, int) override { return false; }
    bool WriteArrayExt(VariableDescriptor, int, const int*) override { return false; }
    bool WriteAtIndexExt(VariableDescriptor, int, int, int) override { return false; }
    bool WriteAtRowColExt(VariableDescriptor, int, int, int, int) override { return false; }
    bool WriteRowExt(VariableDescriptor, int, const int*, int) override { return false; }
};
}

extern "C" {
// The test's counters (Created, Destroyed, Disconnects, Closes) and link state.
QUILLON_EXPORT void StubAttach(StubCounters* target, bool isConnected)
{
    counters = target;
    connected = isConnected;
}

QUILLON_EXPORT TEcuProtocol* _CreateClassInstance()
{
    Count(&StubCounters::Created);
    return new TStubProtocol;
}

#ifndef STUB_WITHOUT_DESTROY
QUILLON_EXPORT void _DestroyClassInstance(TEcuProtocol* object)
{
    Count(&StubCounters::Destroyed);
    delete static_cast<TStubProtocol*>(object);
}
#endif

QUILLON_EXPORT bool _GetDLLVersion(ZorDllVersion* version)
{
    if (!version)
        return false;
    *version = {STUB_MAJOR, 9, 9};
    return STUB_VERSION_OK;
}
}
