#include "ecu/ZorConnection.h"
#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"
#include "support/TestEnvironment.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
struct StubCounters {
    int Created = 0;
    int Destroyed = 0;
    int Disconnects = 0;
    int Closes = 0;
};

QString StubFolder(const char* folder)
{
    return BuildBinFolder() + QStringLiteral("/zorstub/") + QLatin1String(folder);
}

class ZorConnectionTest : public testing::Test {
protected:
    void TearDown() override { SetProgramFolder(QString()); }

    // Bare names load from the stub's folder, as from the program's own.
    static void UseStub(const char* folder) { SetProgramFolder(StubFolder(folder)); }

    // Holds a second reference to the loaded library so that its counters
    // can be attached and outlive the connection's unload.
    HMODULE Observe(const TZorConnection& c, StubCounters& counters, bool connected)
    {
        HMODULE m = LoadModule(c.DllName());
        auto attach = reinterpret_cast<void (*)(StubCounters*, bool)>(ModuleSymbol(m, "StubAttach"));
        EXPECT_NE(attach, nullptr);
        if (attach)
            attach(&counters, connected);
        return m;
    }

    TRecordingPrompt prompt;
};
}

TEST_F(ZorConnectionTest, EmptyNameFailsWithoutBox)
{
    TZorConnection c;
    EXPECT_FALSE(c.EnsureProtocolLoaded());
    EXPECT_EQ(c.Protocol(), nullptr);
    EXPECT_TRUE(prompt.Boxes.empty());
}

TEST_F(ZorConnectionTest, VersionRuleDependsOnTheExactName)
{
    struct Case {
        const char* folder;
        QString name;
        bool accepted;
    };
    const Case cases[] = {
        {"proto0", QStringLiteral("ProtoZor.dll"), false},
        {"proto1", QStringLiteral("ProtoZor.dll"), true},
        {"ser4", QStringLiteral("SerZorDL.dll"), false},
        {"ser5", QStringLiteral("SerZorDL.dll"), true},
        // Only the bare name "SerZorDL.dll" asks for version 5.
        {"proto1", StubFolder("ser4") + QStringLiteral("/SerZorDL.dll"), true},
        {"nodestroy", QStringLiteral("ProtoZor.dll"), false},      // an export missing
        {"versionfails", QStringLiteral("ProtoZor.dll"), false},   // the version export says false
        {"nosuchfolder", QStringLiteral("ProtoZor.dll"), false},   // no library at all
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.folder) + " " + k.name.toStdString());
        UseStub(k.folder);
        prompt.Boxes.clear();
        TZorConnection c;
        c.SetDllName(k.name);
        EXPECT_EQ(c.EnsureProtocolLoaded(), k.accepted);
        EXPECT_EQ(c.IsLoaded(), k.accepted);
        EXPECT_EQ(c.Protocol() != nullptr, k.accepted);
        EXPECT_EQ(c.CheckDllVersion(), k.accepted);
        if (k.accepted) {
            EXPECT_TRUE(prompt.Boxes.empty());
        } else {
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(prompt.Boxes[0].Text, QStringLiteral("SER dll not found or out of date!"));
            EXPECT_EQ(prompt.Boxes[0].Caption, QStringLiteral("Connection"));
            EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONSTOP);
            EXPECT_EQ(c.LoadFailures(), 1);
        }
    }
}

TEST_F(ZorConnectionTest, EveryFailedAttemptShowsTheBoxUnlessOnceIsAsked)
{
    UseStub("proto0");
    TZorConnection c;
    c.SetDllName(QStringLiteral("ProtoZor.dll"));
    EXPECT_FALSE(c.EnsureProtocolLoaded());
    EXPECT_FALSE(c.EnsureProtocolLoaded());
    EXPECT_EQ(prompt.Boxes.size(), 2u);

    EXPECT_FALSE(c.TryLoadProtocol());
    EXPECT_EQ(prompt.Boxes.size(), 2u);

    {
        TZorConnection::TFailureBoxOnce bulk(c);
        for (int i = 0; i < 5; ++i) {
            TZorConnection::TFailureBoxOnce nested(c);
            EXPECT_FALSE(c.EnsureProtocolLoaded());
        }
    }
    EXPECT_EQ(prompt.Boxes.size(), 3u);
    EXPECT_EQ(c.LoadFailures(), 8);

    // A new scope shows the box again for its first failure.
    TZorConnection::TFailureBoxOnce next(c);
    EXPECT_FALSE(c.EnsureProtocolLoaded());
    EXPECT_EQ(prompt.Boxes.size(), 4u);
}

TEST_F(ZorConnectionTest, NameIsKeptWhileLoaded)
{
    UseStub("proto1");
    TZorConnection c;
    c.SetDllName(QStringLiteral("ProtoZor.dll"));
    ASSERT_TRUE(c.EnsureProtocolLoaded());
    TEcuProtocol* first = c.Protocol();
    c.SetDllName(QStringLiteral("Other.dll"));
    EXPECT_EQ(c.DllName(), QStringLiteral("ProtoZor.dll"));
    EXPECT_TRUE(c.EnsureProtocolLoaded());
    EXPECT_EQ(c.Protocol(), first);

    c.UnloadProtocol();
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_EQ(c.Protocol(), nullptr);
    c.UnloadProtocol();  // nothing loaded: nothing happens
    c.SetDllName(QStringLiteral("Other.dll"));
    EXPECT_EQ(c.DllName(), QStringLiteral("Other.dll"));
}

TEST_F(ZorConnectionTest, UnloadClosesOrDisconnectsAndDestroysTheObject)
{
    UseStub("proto1");
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        StubCounters counters;
        HMODULE observer = nullptr;
        {
            TZorConnection c;
            c.SetDllName(QStringLiteral("ProtoZor.dll"));
            ASSERT_TRUE(c.EnsureProtocolLoaded());
            observer = Observe(c, counters, connected);
            if (!connected)
                c.UnloadProtocol();
            // else the destructor unloads
        }
        EXPECT_EQ(counters.Destroyed, 1);
        EXPECT_EQ(counters.Disconnects, connected ? 1 : 0);
        EXPECT_EQ(counters.Closes, connected ? 0 : 1);
        FreeModule(observer);
    }
}

TEST_F(ZorConnectionTest, LockIsReentrantAndExcludesOtherThreads)
{
    TZorConnection c;
    QMutexLocker outer(&c.Lock());
    QMutexLocker inner(&c.Lock());
    std::atomic<bool> taken{true};
    std::thread other([&] {
        taken = c.Lock().tryLock();
        if (taken)
            c.Lock().unlock();
    });
    other.join();
    EXPECT_FALSE(taken);
}
