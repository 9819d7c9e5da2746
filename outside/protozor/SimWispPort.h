#pragma once
// The simulated wireless adapter: a port of class "TZorWisp" whose radio link
// is up while the protocol object lives. It answers the signal-strength
// request (command 0x10) with a level that wanders a little around -60.
#include "quillon/ZorPort.h"

#include <deque>

class TSimWispPort final : public TZorPortObject {
public:
    TSimWispPort();
    ~TSimWispPort() = default;
    TSimWispPort(const TSimWispPort&) = delete;
    TSimWispPort& operator=(const TSimWispPort&) = delete;

    const char* ClassName() const override;
    int PendingQuery() override;
    bool IsConnected() override;

private:
    static TSimWispPort* Of(ZorDeviceHandle device);
    // A whole request frame from the program; queues the answer.
    void Receive(const uint8_t* frame, uint32_t length);

    ZorLinkState linkState{1};
    ZorPortTimeouts timeouts{0, 0, 1000, 0, 1000};
    std::deque<uint8_t> answer;
    unsigned queries = 0;
};
