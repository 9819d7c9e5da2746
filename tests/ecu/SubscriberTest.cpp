// Subscribers of a variable: order, removal and destruction during a notification.
#include "ecu/ZorNumber.h"
#include "EventLog.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Subscribers, NotifiedInOrderOnceEach)
{
    TEventLog log;
    TZorNumber v;
    TRecordingControl a(&log, "a"), b(&log, "b");
    v.AddSubscriber(&a);
    v.AddSubscriber(&b);
    v.AddSubscriber(&a);  // listed already
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);
    EXPECT_EQ(log.Lines, QStringList({"a CHANGED", "b CHANGED"}));
    v.NotifyEnabled = false;
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);
    EXPECT_EQ(log.Lines.size(), 2);
}

TEST(Subscribers, RemovalDuringTheWalkSkipsTheRemoved)
{
    TZorNumber v;
    TRecordingControl a, b, c;
    v.AddSubscriber(&a);
    v.AddSubscriber(&b);
    v.AddSubscriber(&c);
    a.OnMessage = [&] {
        v.RemoveSubscriber(&a);  // itself
        v.RemoveSubscriber(&b);  // one still to come
    };
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);
    EXPECT_EQ(a.Messages.size(), 1u);
    EXPECT_TRUE(b.Messages.empty());
    EXPECT_EQ(c.Messages.size(), 1u);
    EXPECT_FALSE(v.IsSubscribed(&a));
    EXPECT_TRUE(v.IsSubscribed(&c));
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);
    EXPECT_EQ(c.Messages.size(), 2u);
}

TEST(Subscribers, SubscriberDestroyedDuringNotificationIsNotCalled)
{
    // A bound control: its link subscribes it and unsubscribes it when it goes.
    struct TBoundControl : TRecordingControl {
        TSerialDataLink Link{this};
    };
    TZorNumber v;
    auto first = std::make_unique<TBoundControl>();
    auto second = std::make_unique<TBoundControl>();
    first->Link.SetData(&v);
    second->Link.SetData(&v);
    first->OnMessage = [&] { second.reset(); };
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);  // ASan would see a call on freed memory
    EXPECT_EQ(first->Messages.size(), 1u);
    EXPECT_FALSE(v.IsSubscribed(nullptr));
    first.reset();
    v.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&v), 0);
}

TEST(Subscribers, LinkRebindsAndForgetsADestroyedVariable)
{
    TRecordingControl control;
    TSerialDataLink link(&control);
    TZorNumber kept;
    {
        TZorNumber gone;
        link.SetData(&gone);
        EXPECT_TRUE(gone.IsSubscribed(&control));
        link.SetData(&kept);
        EXPECT_FALSE(gone.IsSubscribed(&control));
        link.SetData(&gone);
    }
    EXPECT_EQ(link.Data(), nullptr);
    link.SetData(&kept);
    kept.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&kept), 0);
    EXPECT_EQ(control.Messages.size(), 1u);
}

TEST(Subscribers, ReadOnlyWriteOnlyRepaints)
{
    TZorNumber v;
    v.ReadOnly = true;
    TRecordingControl control;
    v.AddSubscriber(&control);
    EXPECT_FALSE(v.SetUserValue(3));
    ASSERT_EQ(control.Messages.size(), 1u);
    EXPECT_EQ(control.Messages[0].Message, WM_SERIALDATA_CHANGED);
}
