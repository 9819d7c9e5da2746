#pragma once
// The data module built, bound to the simulated ECU through the real loader,
// with an active main window that records the data module's messages and a
// fake clock for every pause.
#include "ConnectFixture.h"

#include <utility>
#include <vector>

class HandlerFixture : public ConnectFixture {
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        if (HasFatalFailure())
            return;
        Build();
        ASSERT_TRUE(dm().ZorConnection.IsLoaded());
    }

    TSerialDataModule& dm() { return *module; }

    // Opens the link of the data module's protocol object and forgets the
    // calls and messages so far.
    void ConnectUnit()
    {
        EcuIdentity id;
        ASSERT_TRUE(Connect(dm().ZorConnection.Protocol(), id));
        ASSERT_TRUE(dm().IsConnected());
        ClearLog();
        form.Messages.clear();
    }

    // (code, value) of the status messages the main window received.
    std::vector<std::pair<int, int>> Reports() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : form.Of(WM_DATAMODULE_STATUS))
            out.emplace_back(int(m.L), int(intptr_t(m.W)));
        return out;
    }
    std::vector<std::pair<int, int>> ReportsOf(int code) const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& s : Reports())
            if (s.first == code)
                out.push_back(s);
        return out;
    }

    // The values written to a code, in order (one per element written).
    std::vector<int> Writes(int code)
    {
        std::vector<int> out;
        for (const SimCallRecord& r : Log())
            if (r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress && int(r.Descriptor & 0xFF) == code)
                out.push_back(r.Value);
        return out;
    }
    // Calls of command 35 (diagnostic outputs) and of command 18 (commit).
    std::vector<SimCallRecord> OutputCommands() { return Log(SimOpSendCommand, 35); }
    int Commits() { return int(Log(SimOpSendCommand, 18).size()); }

    // Puts bytes into a packet's buffer and decodes it, as a live-poll read does.
    void DecodePacket(int packet, std::initializer_list<std::pair<int, uint8_t>> bytes)
    {
        PacketBuffer& buffer = dm().PacketBuffers[size_t(PacketBufferIndex(packet))];
        buffer.Length = PacketBufferCapacity;
        for (const auto& [offset, value] : bytes)
            buffer.Data[offset] = value;
        dm().DecodePacket(packet);
    }
};
