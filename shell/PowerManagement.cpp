/*
 * Turns D-Bus signals from logind and UPower into WM_POWERBROADCAST messages for one window. The
 * constructor subscribes to the signals and asks logind for a delay inhibitor. Before sleep the
 * window is told first and the inhibitor is dropped afterwards; on resume the window is told and a
 * new inhibitor is requested, which makes the monitor ready for the next sleep.
 */
#include "shell/PowerManagement.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/Messages.h"

namespace {
const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString UPowerService = QStringLiteral("org.freedesktop.UPower");
const QString UPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString UPowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString DeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString PropertiesChanged = QStringLiteral("PropertiesChanged");
}

TPowerMonitor::TPowerMonitor(HWND window, QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , window(window)
    , bus(std::move(connection))
{
    if (!bus.isConnected())
        return;
    // Only the logind subscription decides what Connected reports; the results of the two UPower
    // subscriptions are not kept.
    connected = bus.connect(Login1Service, Login1Path, Login1Manager, QStringLiteral("PrepareForSleep"), this,
                            SLOT(PrepareForSleep(bool)));
    bus.connect(UPowerService, UPowerPath, PropertiesInterface, PropertiesChanged, this,
                SLOT(ManagerPropertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(UPowerService, DisplayDevicePath, PropertiesInterface, PropertiesChanged, this,
                SLOT(DevicePropertiesChanged(QString, QVariantMap, QStringList)));
    TakeInhibitor();
}

TPowerMonitor::~TPowerMonitor() = default;

void TPowerMonitor::TakeInhibitor()
{
    // A valid descriptor means the lock is still held, so a second one is not requested.
    if (!bus.isConnected() || inhibitor.isValid())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Quillon")
         << QStringLiteral("Closing the link to the ECU before the system sleeps") << QStringLiteral("delay");
    // The call is asynchronous, so the window is not held up waiting for logind. The monitor owns
    // the watcher, and the reply is not handled once the monitor is gone. After an error reply no
    // lock is held, and the next request comes with the next resume.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isValid())
            inhibitor = reply.value();
        w->deleteLater();
    });
}

void TPowerMonitor::PrepareForSleep(bool start)
{
    if (!start) {
        Broadcast(PBT_APMRESUMEAUTOMATIC);
        TakeInhibitor();
        return;
    }
    // The message must go out before the descriptor is released: closing it gives up the lock and
    // lets logind go on.
    Broadcast(PBT_APMSUSPEND);
    // The link is closed: the system may sleep now.
    inhibitor = QDBusUnixFileDescriptor();
}

void TPowerMonitor::ManagerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface == UPowerInterface && changed.contains(QStringLiteral("OnBattery")))
        Broadcast(PBT_APMPOWERSTATUSCHANGE);
}

void TPowerMonitor::DevicePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // The map holds only the properties that changed. Without this test a missing level would read
    // as 0 and wrongly clear the low state.
    if (interface != DeviceInterface || !changed.contains(QStringLiteral("WarningLevel")))
        return;
    // For the levels 1, 3, 4, 1, 3 the message goes out at both 3s: 4 is still low, and the 1
    // between them clears the state.
    const bool low = changed.value(QStringLiteral("WarningLevel")).toUInt() >= LowBatteryLevel;
    // Once as the battery becomes low, not at every later change.
    if (low && !batteryLow)
        Broadcast(PBT_APMBATTERYLOW);
    batteryLow = low;
}

void TPowerMonitor::Broadcast(int code)
{
    SendMessage(window, WM_POWERBROADCAST, WPARAM(code), 0);
}
