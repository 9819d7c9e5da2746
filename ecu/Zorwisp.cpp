#include "ecu/Zorwisp.h"

#include <cstring>

#include "ecu/Zorftdi.h"

namespace TZorWisp {

namespace {

constexpr int LengthIndex = 1;
constexpr int MinReplyLength = 2;

}  // namespace

bool IsWisp(const TZorPortObject& port)
{
    const char* name = port.ClassName();
    return name && std::strcmp(name, ZorWispClassName) == 0;
}

bool IsOpen(TZorPortObject& port)
{
    return port.Device != 0 && port.Device != ZorInvalidHandle && port.Connected && port.IsConnected();
}

bool AppendTxByte(TZorPortObject& port, uint8_t byte, bool counted)
{
    if (port.RequestLength < 0 || port.RequestLength >= ZorFrameSize)
        return false;
    port.Request[port.RequestLength++] = byte;
    if (counted)
        ++port.Request[LengthIndex];
    return true;
}

bool EscapeByte(TZorPortObject& port, uint8_t byte)
{
    if (byte == FrameEscape || byte == FrameStart)
        return AppendTxByte(port, FrameEscape, false) && AppendTxByte(port, byte == FrameStart ? 0x01 : 0x00, true);
    return AppendTxByte(port, byte, true);
}

bool AppendRxByte(TZorPortObject& port, uint8_t byte)
{
    if (port.ReplyLength < 0 || port.ReplyLength >= ZorFrameSize)
        return false;
    port.Reply[port.ReplyLength++] = byte;
    return true;
}

bool BuildRequestFrame(TZorPortObject& port, uint8_t command, int mode, bool noReply, int dataLength,
                       const uint8_t* data)
{
    if (dataLength < 0 || (dataLength > 0 && !data))
        return false;
    std::memset(port.Request, 0, sizeof port.Request);
    port.RequestLength = 0;
    AppendTxByte(port, FrameStart, false);
    AppendTxByte(port, 1, false);  // the length byte counts itself
    AppendTxByte(port, command, true);
    if (!noReply)
        AppendTxByte(port, mode != 0 ? 1 : 0, true);
    for (int i = 0; i < dataLength; ++i) {
        if (!EscapeByte(port, data[i]))
            return false;
    }
    return true;
}

int SendRequest(TZorPortObject& port, uint8_t command, int mode, bool force, bool noReply, int dataLength,
                const uint8_t* data)
{
    if (mode == 1 && !force && (!port.Link || port.Link->LinkUp == 0))
        return -1;
    if (dataLength < 0 || dataLength > ZorFrameSize)
        return -1;
    std::memset(port.Request, 0, sizeof port.Request);
    std::memset(port.Reply, 0, sizeof port.Reply);
    port.RequestLength = 0;
    port.ReplyLength = 0;
    port.Status = 0;
    if (!BuildRequestFrame(port, command, mode, noReply, dataLength, data))
        return -1;
    if (mode == 1)
        ++port.RequestsSent;
    if (!TZorFtdi::WriteRaw(port, port.Request, port.RequestLength))
        return -1;
    if (noReply)
        return port.RequestLength;

    auto failed = [&] {
        if (mode == 1)
            ++port.RepliesFailed;
        return -1;
    };
    uint8_t byte = 0;
    if (!TZorFtdi::ReadWithTimeout(port, &byte, 1, 0) || byte != ReplyStart)
        return failed();
    if (!TZorFtdi::ReadWithTimeout(port, &byte, 1, 0) || byte < MinReplyLength || byte > ZorFrameSize)
        return failed();
    const int payload = byte - MinReplyLength;
    for (int i = 0; i < payload; ++i) {
        if (!TZorFtdi::ReadWithTimeout(port, &byte, 1, 0) || !AppendRxByte(port, byte))
            return failed();
    }
    return port.RequestLength;
}

bool ReadSignalStrength(TZorPortObject& port, int* value, int mode)
{
    if (!value || SendRequest(port, SignalStrengthCommand, mode, false, false, 0, nullptr) < 0)
        return false;
    if (port.ReplyLength < 2)
        return false;  // no word to read
    *value = (port.Reply[0] + 256 * port.Reply[1]) - 65535;
    return true;
}

}  // namespace TZorWisp
