// Variables without a connection, or whose protocol library cannot be loaded.
#include "ecu/ZorConnection.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/UserPrompt.h"
#include "EventLog.h"

#include <gtest/gtest.h>

namespace {
struct TOffline {
    TRecordingPrompt prompt;
    TZorConnection missing;
    TEventLog log;

    TOffline() { missing.SetDllName(QStringLiteral("NoSuchProtocol.dll")); }

    template <class T>
    std::unique_ptr<T> Make(bool withLibrary)
    {
        auto v = std::make_unique<T>(withLibrary ? &missing : nullptr);
        v->SetSerialCode(9);
        log.Watch(*v);
        return v;
    }
};
}

TEST(Offline, ReadsKeepTheHeldValues)
{
    for (bool withLibrary : {false, true}) {
        SCOPED_TRACE(withLibrary ? "library missing" : "no connection");
        TOffline o;
        auto number = o.Make<TZorNumber>(withLibrary);
        const int raw = 5;
        number->SetEcuValueLocal(&raw);
        EXPECT_TRUE(number->Refresh());
        EXPECT_FALSE(number->Valid());
        EXPECT_EQ(number->GetValue(), 5);
        EXPECT_TRUE(o.log.Lines.isEmpty());

        auto vector = o.Make<TZorVector>(withLibrary);
        EXPECT_FALSE(vector->Refresh());
        auto matrix = o.Make<TZorMatrix>(withLibrary);
        EXPECT_FALSE(matrix->Refresh());
        EXPECT_EQ(o.log.Lines,
                  withLibrary ? QStringList({"OnError -1 read", "OnError -1 read"}) : QStringList());
    }
}

TEST(Offline, WritesStoreLocallyAndReportMinusOne)
{
    for (bool withLibrary : {false, true}) {
        SCOPED_TRACE(withLibrary ? "library missing" : "no connection");
        TOffline o;
        auto number = o.Make<TZorNumber>(withLibrary);
        EXPECT_TRUE(number->SetUserValue(7));
        EXPECT_EQ(number->RawValue(), 7);
        auto vector = o.Make<TZorVector>(withLibrary);
        vector->SetArrayDimension(3);
        EXPECT_TRUE(vector->SetUserValueAt(1, 4));
        EXPECT_EQ(vector->RawValues()[1], 4);
        // The element writes read the previous value first.
        EXPECT_EQ(o.log.Lines, withLibrary ? QStringList({"BeforeSetData 7 -1 -1", "OnError -1 write", "OnError -1 read",
                                                          "BeforeSetData 4 1 -1", "OnError -1 write"})
                                           : QStringList({"BeforeSetData 7 -1 -1", "OnError -1 write",
                                                          "BeforeSetData 4 1 -1", "OnError -1 write"}));

        // A table element: kept without a connection, refused without the library.
        o.log.Clear();
        auto matrix = o.Make<TZorMatrix>(withLibrary);
        matrix->SetColCount(3);
        EXPECT_EQ(matrix->SetUserValueAt(6, 0, 2), !withLibrary);
        EXPECT_EQ(matrix->RawAt(0, 2), withLibrary ? 0 : 6);
        EXPECT_EQ(o.log.Lines, withLibrary
                      ? QStringList({"OnError -1 read", "BeforeSetData 6 0 2", "OnError -1 write"})
                      : QStringList({"BeforeSetData 6 0 2"}));
    }
}

TEST(Offline, ConversionErrorIsNotKeptLocallyEither)
{
    TOffline o;
    auto number = o.Make<TZorNumber>(false);
    number->SetTransformation(ttTabled);
    EXPECT_FALSE(number->SetUserValue(1));
    EXPECT_EQ(number->RawValue(), 0);
    EXPECT_EQ(o.log.Lines.last(), QStringLiteral("OnError -10000001 write"));
}

TEST(Offline, LibraryFailureBoxShownOnce)
{
    TOffline o;
    auto number = o.Make<TZorNumber>(true);
    auto vector = o.Make<TZorVector>(true);
    auto matrix = o.Make<TZorMatrix>(true);
    number->SetUserValue(1);
    number->Refresh();
    vector->Refresh();
    double out = 0;
    vector->GetUserValueAt(&out, 0);
    matrix->SetUserValueAt(1, 0, 0);
    ASSERT_EQ(o.prompt.Boxes.size(), 1u);
    EXPECT_EQ(o.prompt.Boxes[0].Text, QStringLiteral("SER dll not found or out of date!"));
    // The binding's own callers (start-up, connecting) still report every attempt.
    EXPECT_FALSE(o.missing.EnsureProtocolLoaded());
    EXPECT_EQ(o.prompt.Boxes.size(), 2u);
    number->Refresh();
    EXPECT_EQ(o.prompt.Boxes.size(), 2u);
}
