#pragma once
// The port object that a protocol object hands out through GetPort: the
// library's link to the adapter (cable or wireless radio). The program frames
// one request of its own on the wireless adapter (its signal strength) through
// the members below. The library owns the object and keeps it valid while the
// protocol object lives; member layout and virtual table order are part of the
// contract, as for TEcuProtocol.
#include <cstdint>

// Time-outs of the device in milliseconds.
struct ZorPortTimeouts {
    uint32_t ReadInterval;
    uint32_t ReadTotalMultiplier;
    uint32_t ReadTotalConstant;
    uint32_t WriteTotalMultiplier;
    uint32_t WriteTotalConstant;
};

// Device handle; 0 and -1 mean the port is closed.
using ZorDeviceHandle = intptr_t;
constexpr ZorDeviceHandle ZorInvalidHandle = -1;

// Device functions of the library; each answers nonzero on success.
extern "C" {
using ZorGetTimeoutsFn = int (*)(ZorDeviceHandle device, ZorPortTimeouts* timeouts);
using ZorSetTimeoutsFn = int (*)(ZorDeviceHandle device, const ZorPortTimeouts* timeouts);
using ZorPurgeFn = int (*)(ZorDeviceHandle device, uint32_t flags);
using ZorReadFn = int (*)(ZorDeviceHandle device, void* buffer, uint32_t count, uint32_t* done, void* reserved);
using ZorWriteFn = int (*)(ZorDeviceHandle device, const void* buffer, uint32_t count, uint32_t* done,
                           void* reserved);
}

// Bits of the port's status word.
namespace PortStatus {
constexpr uint32_t ShortTransfer = 0x01;   // a read or write moved fewer bytes than asked
constexpr uint32_t Halted = 0x20;          // set by the library: no transfer until cleared
constexpr uint32_t WriteFailed = 0x80;     // the write call itself failed
constexpr uint32_t TimeoutsFailed = 0x400; // the time-outs could not be read or set
}

// Purge flags: clear the transmit and the receive queue.
constexpr uint32_t ZorPurgeTxRx = 0x0C;

// Link state of the wireless adapter.
struct ZorLinkState {
    uint8_t LinkUp;  // nonzero: the radio link to the ECU side is up
};

// Size of the request frame and of the reply payload buffers.
constexpr int ZorFrameSize = 110;

// Class name of the wireless adapter's port.
constexpr const char* ZorWispClassName = "TZorWisp";

class TZorPortObject {
public:
    // Class of the port: ZorWispClassName for the wireless adapter.
    virtual const char* ClassName() const = 0;
    // Nonzero when received bytes are waiting (purged before a write when
    // PurgeBeforeWrite is set).
    virtual int PendingQuery() = 0;
    // The device's own test that its link is still there.
    virtual bool IsConnected() = 0;

    uint32_t Status = 0;                     // PortStatus bits
    ZorDeviceHandle Device = 0;              // 0 or -1: closed
    bool Connected = false;                  // marked connected by the library
    bool PurgeBeforeWrite = false;
    ZorGetTimeoutsFn GetTimeouts = nullptr;
    ZorSetTimeoutsFn SetTimeouts = nullptr;
    ZorPurgeFn Purge = nullptr;
    ZorReadFn Read = nullptr;
    ZorWriteFn Write = nullptr;

    uint8_t Request[ZorFrameSize] = {};      // request frame as sent
    int RequestLength = 0;
    uint8_t Reply[ZorFrameSize] = {};        // payload of the last reply
    int ReplyLength = 0;
    int RequestsSent = 0;                    // counted for link mode 1 only
    int RepliesFailed = 0;                   // counted for link mode 1 only
    ZorLinkState* Link = nullptr;            // null: no link state

protected:
    ~TZorPortObject() = default;  // owned and destroyed by the library
};
