#pragma once
// A test fixture with the simulated ECU loaded through the real loader and
// bound to a connection, its control export, its call log and its memory.
#include "ecu/ZorConnection.h"
#include "platform/UserPrompt.h"

#include "SimAccess.h"

class SimEcuFixture : public testing::Test, public TSimAccess {
protected:
    void SetUp() override
    {
        Load();
        connection.SetDllName(QStringLiteral("ProtoZor.dll"));
        ASSERT_TRUE(connection.EnsureProtocolLoaded());
        ecu = connection.Protocol();
    }

    void TearDown() override
    {
        connection.UnloadProtocol();
        Free();
    }

public:
    using TSimAccess::Connect;

protected:
    bool Connect()
    {
        EcuIdentity id;
        return Connect(ecu, id);
    }

    TRecordingPrompt prompt;
    TZorConnection connection;
    TEcuProtocol* ecu = nullptr;
};
