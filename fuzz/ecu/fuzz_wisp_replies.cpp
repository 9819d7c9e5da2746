// The wireless adapter's answers as they come off its port: any bytes, cut
// into reads of any size, some reads failing. The signal-strength request and
// a request with data must end and keep the request and reply inside their
// frames.
#include "ecu/Zorftdi.h"
#include "ecu/Zorwisp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A port whose device answers from the fuzzer's bytes. The device handle is
// the object itself.
class TFuzzPort final : public TZorPortObject {
public:
    const uint8_t* Incoming = nullptr;
    size_t Left = 0;
    uint8_t Shape = 0;  // bit 0: reads fail; bit 1: reads stop one byte short; bit 2: time-outs fail
    ZorLinkState LinkState{1};

    TFuzzPort(uint8_t shape, const uint8_t* answer, size_t length)
        : Incoming(answer)
        , Left(length)
        , Shape(shape)
    {
        Device = reinterpret_cast<ZorDeviceHandle>(this);
        Connected = true;
        Link = &LinkState;
        GetTimeouts = [](ZorDeviceHandle d, ZorPortTimeouts* t) {
            *t = ZorPortTimeouts{1, 1, 1, 1, 1};
            return Of(d)->Shape & 4 ? 0 : 1;
        };
        SetTimeouts = [](ZorDeviceHandle d, const ZorPortTimeouts*) { return Of(d)->Shape & 4 ? 0 : 1; };
        Purge = [](ZorDeviceHandle, uint32_t) { return 1; };
        Read = [](ZorDeviceHandle d, void* buffer, uint32_t count, uint32_t* done, void*) {
            TFuzzPort* p = Of(d);
            if (p->Shape & 1 && p->Left % 7 == 3)
                return 0;
            uint32_t n = uint32_t(std::min<size_t>(count, p->Left));
            if (p->Shape & 2 && n > 0 && n == count && p->Left % 5 == 1)
                --n;
            std::copy_n(p->Incoming, n, static_cast<uint8_t*>(buffer));
            p->Incoming += n;
            p->Left -= n;
            *done = n;
            return 1;
        };
        Write = [](ZorDeviceHandle, const void*, uint32_t count, uint32_t* done, void*) {
            *done = count;
            return 1;
        };
    }
    const char* ClassName() const override { return ZorWispClassName; }
    int PendingQuery() override { return int(Left); }
    bool IsConnected() override { return true; }

private:
    static TFuzzPort* Of(ZorDeviceHandle d) { return reinterpret_cast<TFuzzPort*>(d); }
};

void CheckFrames(const TZorPortObject& port)
{
    if (port.RequestLength < 0 || port.RequestLength > ZorFrameSize || port.ReplyLength < 0
        || port.ReplyLength > ZorFrameSize)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // Byte 0: the port's behaviour and the mode; byte 1: the request's data
    // length; then that request data (as far as there is input); the rest is
    // what the adapter answers.
    const uint8_t shape = data[0];
    const int mode = shape >> 7;
    const size_t requestLength = std::min<size_t>(data[1], size - 2);
    const uint8_t* request = data + 2;
    const uint8_t* answer = request + requestLength;
    const size_t answerLength = size - 2 - requestLength;

    TFuzzPort port(shape, answer, answerLength);
    int value = 12345;
    if (TZorWisp::ReadSignalStrength(port, &value, mode) && (value > 0 || value < -65535))
        std::abort();
    CheckFrames(port);

    TFuzzPort again(shape, answer, answerLength);
    const int sent = TZorWisp::SendRequest(again, 0x20, mode, true, false, int(requestLength), request);
    if (sent > ZorFrameSize)
        std::abort();
    CheckFrames(again);

    // A raw read of the answer, the first byte awaited under its own time-outs.
    TFuzzPort raw(shape, answer, answerLength);
    uint8_t buffer[ZorFrameSize];
    (void)TZorFtdi::ReadWithTimeout(raw, buffer, 1 + data[1] % ZorFrameSize, 50);
    return 0;
}
