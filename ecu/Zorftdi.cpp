#include "ecu/Zorftdi.h"

#include <cstring>

namespace TZorFtdi {

namespace {

bool IsClosed(ZorDeviceHandle device)
{
    return device == 0 || device == ZorInvalidHandle;
}

// One read call; the number of bytes it delivered (0 when the call failed).
uint32_t ReadSome(TZorPortObject& port, uint8_t* buffer, uint32_t count)
{
    uint32_t done = 0;
    if (!port.Read || !port.Read(port.Device, buffer, count, &done, nullptr))
        return 0;
    return done;
}

}  // namespace

bool IsBlocked(const TZorPortObject& port)
{
    return IsClosed(port.Device) || (port.Status & (PortStatus::ShortTransfer | PortStatus::Halted)) != 0;
}

bool ReadWithTimeout(TZorPortObject& port, uint8_t* buffer, int count, int firstByteTimeoutMs)
{
    if (IsBlocked(port) || !buffer || count < 1)
        return false;
    ZorPortTimeouts saved{};
    const bool temporary = firstByteTimeoutMs > 0;
    if (temporary) {
        // Without the saved values they could not be put back: refuse.
        const ZorPortTimeouts wait{5, 5, uint32_t(firstByteTimeoutMs), 5, 5};
        if (!port.GetTimeouts || !port.GetTimeouts(port.Device, &saved) || !port.SetTimeouts
            || !port.SetTimeouts(port.Device, &wait)) {
            port.Status |= PortStatus::TimeoutsFailed;
            return false;
        }
    }
    std::memset(buffer, 0, size_t(count));
    const bool first = ReadSome(port, buffer, 1) >= 1;
    if (temporary)
        port.SetTimeouts(port.Device, &saved);
    // The rest only behind a first byte, so that nothing lands shifted.
    const bool rest = count == 1 || (first && ReadSome(port, buffer + 1, uint32_t(count - 1)) >= uint32_t(count - 1));
    if (first && rest)
        return true;
    port.Status |= PortStatus::ShortTransfer;
    return false;
}

bool WriteRaw(TZorPortObject& port, const uint8_t* data, int count)
{
    if (IsBlocked(port) || !data || count < 1)
        return false;
    if (port.PurgeBeforeWrite && port.PendingQuery() != 0 && port.Purge)
        port.Purge(port.Device, ZorPurgeTxRx);
    uint32_t done = 0;
    if (!port.Write || !port.Write(port.Device, data, uint32_t(count), &done, nullptr)) {
        port.Status |= PortStatus::WriteFailed;
        return false;
    }
    if (done < uint32_t(count)) {
        port.Status |= PortStatus::ShortTransfer;
        return false;
    }
    return true;
}

}  // namespace TZorFtdi
