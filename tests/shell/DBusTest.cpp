// The taskbar progress and the power events over a private bus that the
// test starts (dbus-daemon --session), as a dock and logind/UPower would
// see and send them.
#include "ecu/EventLog.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/PowerManagement.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>
#include "support/WaitFor.h"
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Gives each test its own message bus: SetUp starts a daemon and reads its address, Connection
// opens named clients on that address, and TearDown closes them and ends the daemon. Tests thus
// never touch the desktop's real session or system bus.
class PrivateBus : public testing::Test {
protected:
    void SetUp() override
    {
        // --nofork keeps the daemon as the very process QProcess holds, so terminate() reaches it;
        // --print-address=1 writes the bus address to standard output, where SetUp reads it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        // Started doesn't mean listening yet: the address line is what tells that clients can
        // connect.
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        // Qt keeps named connections in a process-wide table, and connectToBus with a known name
        // returns the old connection, so each name is dropped before its daemon ends.
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    QDBusConnection Connection(const QString& name)
    {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

// Collects the launcher-entry updates on the bus.
class TDock : public QObject {
    Q_OBJECT
public slots:
    // The parameter types must fit both the SLOT text and the signal's arguments. Both lists grow
    // together, so one index reads the same update in each.
    void Update(const QString& uri, const QVariantMap& properties)
    {
        Uris << uri;
        Updates << properties;
    }

public:
    QStringList Uris;
    QList<QVariantMap> Updates;
};
}

TEST_F(PrivateBus, TaskbarProgressReachesTheDock)
{
    QDBusConnection dockBus = Connection(QStringLiteral("dock"));
    TDock dock;
    // The empty service name accepts the signal from any sender. The subscription has to precede
    // the bar, because a bus doesn't keep signals for late listeners.
    ASSERT_TRUE(dockBus.connect(QString(), TW6TaskBar::ObjectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &dock, SLOT(Update(QString, QVariantMap))));
    QWidget window;
    // A second connection makes the program a separate client, so its updates travel through the
    // daemon to the dock.
    TW6TaskBar bar(&window, Connection(QStringLiteral("program")));
    ASSERT_TRUE(bar.Available());
    EXPECT_TRUE(Becomes([&] { return dock.Updates.size(); }, qsizetype(1)));  // no progress at first
    EXPECT_FALSE(dock.Updates[0].value(QStringLiteral("progress-visible")).toBool());
    EXPECT_EQ(dock.Uris[0], TW6TaskBar::ApplicationUri());

    bar.SetState(tbNormal);
    bar.SetState(tbNormal);  // the same state: nothing
    bar.SetProgress(40);
    bar.SetProgress(101);    // ignored
    bar.SetProgress(-1);     // 65535: ignored
    bar.SetState(tbError);
    // Four updates: the initial one, tbNormal, 40 and tbError. Had the repeated tbNormal been sent
    // too, Updates[2] would hold 1.0 instead of 40 / 100 = 0.4.
    EXPECT_TRUE(Becomes([&] { return dock.Updates.size(); }, qsizetype(4)));
    EXPECT_TRUE(dock.Updates[1].value(QStringLiteral("progress-visible")).toBool());
    EXPECT_DOUBLE_EQ(dock.Updates[1].value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(dock.Updates[2].value(QStringLiteral("progress")).toDouble(), 0.4);
    // A new state fills the bar first.
    EXPECT_DOUBLE_EQ(dock.Updates[3].value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_TRUE(dock.Updates[3].value(QStringLiteral("urgent")).toBool());
}

TEST(TaskbarWithoutBus, DoesNothing)
{
    QWidget window;
    TW6TaskBar bar(&window, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    EXPECT_FALSE(bar.Available());
    bar.SetState(tbNormal);
    // Without a bus the requested state isn't even remembered.
    EXPECT_EQ(bar.State(), 0u);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST_F(PrivateBus, SleepAndLowBatteryReachTheWindow)
{
    // The services as logind and UPower offer them.
    QDBusConnection system = Connection(QStringLiteral("system-services"));
    // One connection owns both names, so its signals also match a subscription made by service
    // name.
    ASSERT_TRUE(system.interface()->registerService(QStringLiteral("org.freedesktop.login1")).isValid());
    ASSERT_TRUE(system.interface()->registerService(QStringLiteral("org.freedesktop.UPower")).isValid());

    TRecordingControl window;
    TPowerMonitor monitor(&window, Connection(QStringLiteral("program-system")));
    ASSERT_TRUE(monitor.Connected());

    // ASSERT_TRUE leaves only the lambda: a failed send is reported, but the test goes on.
    const auto send = [&](const QString& path, const QString& iface, const QString& name, const QVariantList& args) {
        QDBusMessage signal = QDBusMessage::createSignal(path, iface, name);
        signal.setArguments(args);
        ASSERT_TRUE(system.send(signal));
    };
    // PropertiesChanged carries the interface, the changed values and the invalidated names, here
    // an empty list. The level stays unsigned so that it travels as a D-Bus uint32.
    const auto level = [&](unsigned warning) {
        send(QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"), QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("PropertiesChanged"),
             {QStringLiteral("org.freedesktop.UPower.Device"), QVariantMap{{QStringLiteral("WarningLevel"), warning}},
              QStringList()});
    };
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
         QStringLiteral("PrepareForSleep"), {true});
    level(3);
    level(4);  // still low: once only
    send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
         QStringLiteral("PrepareForSleep"), {false});
    // Four signals give three messages. The resume signal goes last, so finding it at index 2
    // shows that level 4 added no second battery message.
    EXPECT_TRUE(Becomes([&] { return window.Messages.size(); }, size_t(3)));
    EXPECT_EQ(window.Messages[0].Message, WM_POWERBROADCAST);
    EXPECT_EQ(window.Messages[0].W, WPARAM(PBT_APMSUSPEND));
    EXPECT_EQ(window.Messages[1].W, WPARAM(PBT_APMBATTERYLOW));
    EXPECT_EQ(window.Messages[2].W, WPARAM(PBT_APMRESUMEAUTOMATIC));
}

TEST(PowerWithoutBus, NothingArrives)
{
    TRecordingControl window;
    TPowerMonitor monitor(&window, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                 QStringLiteral("none-system")));
    EXPECT_FALSE(monitor.Connected());
    QDBusConnection::disconnectFromBus(QStringLiteral("none-system"));
}

#include "DBusTest.moc"
