#include "SimWispPort.h"
#include "SimState.h"

#include <mutex>

namespace {
constexpr uint8_t FrameStart = 0xF0;
constexpr uint8_t ReplyStart = 0x64;
constexpr uint8_t SignalStrength = 0x10;
// Levels the adapter reports in turn (a good link at a few metres).
constexpr int Levels[] = {-58, -61, -57, -63, -60, -59};
}

TSimWispPort::TSimWispPort()
{
    Device = reinterpret_cast<ZorDeviceHandle>(this);
    Connected = true;
    PurgeBeforeWrite = true;
    Link = &linkState;
    GetTimeouts = [](ZorDeviceHandle d, ZorPortTimeouts* t) {
        *t = Of(d)->timeouts;
        return 1;
    };
    SetTimeouts = [](ZorDeviceHandle d, const ZorPortTimeouts* t) {
        Of(d)->timeouts = *t;
        return 1;
    };
    Purge = [](ZorDeviceHandle d, uint32_t) {
        Of(d)->answer.clear();
        return 1;
    };
    Read = [](ZorDeviceHandle d, void* buffer, uint32_t count, uint32_t* done, void*) {
        TSimWispPort* port = Of(d);
        auto* out = static_cast<uint8_t*>(buffer);
        uint32_t n = 0;
        for (; n < count && !port->answer.empty(); ++n) {
            out[n] = port->answer.front();
            port->answer.pop_front();
        }
        *done = n;
        return 1;
    };
    Write = [](ZorDeviceHandle d, const void* buffer, uint32_t count, uint32_t* done, void*) {
        Of(d)->Receive(static_cast<const uint8_t*>(buffer), count);
        *done = count;
        return 1;
    };
}

const char* TSimWispPort::ClassName() const
{
    return ZorWispClassName;
}

int TSimWispPort::PendingQuery()
{
    return int(answer.size());
}

bool TSimWispPort::IsConnected()
{
    return true;
}

TSimWispPort* TSimWispPort::Of(ZorDeviceHandle device)
{
    return reinterpret_cast<TSimWispPort*>(device);
}

void TSimWispPort::Receive(const uint8_t* frame, uint32_t length)
{
    // F0 L 10 mode: the only request the adapter answers itself.
    if (length < 4 || frame[0] != FrameStart || frame[2] != SignalStrength)
        return;
    int level = Levels[queries++ % (sizeof Levels / sizeof Levels[0])];
    {
        std::lock_guard<std::mutex> guard(sim::Mutex());
        if (sim::State().Signal != 0)
            level = sim::State().Signal;
    }
    const unsigned word = unsigned(level + 65535);
    answer.insert(answer.end(), {ReplyStart, 0x04, uint8_t(word & 0xFF), uint8_t(word >> 8)});
}
