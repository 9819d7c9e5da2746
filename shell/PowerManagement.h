#pragma once
// The system's power events as the main window takes them: logind's
// PrepareForSleep (with a delay inhibitor, so that the link is closed before
// the system sleeps) and UPower's battery state, over the system bus. Each
// event reaches the window as WM_POWERBROADCAST with the event's code.
// Without a system bus nothing arrives.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QVariantMap>

#include "quillon/MessageTarget.h"

constexpr unsigned WM_POWERBROADCAST = 0x0218;
enum : int {
    PBT_APMQUERYSUSPEND = 0,
    PBT_APMQUERYSTANDBY = 1,
    PBT_APMSUSPEND = 4,
    PBT_APMSTANDBY = 5,
    PBT_APMRESUMESUSPEND = 7,
    PBT_APMBATTERYLOW = 9,
    PBT_APMPOWERSTATUSCHANGE = 10,
    PBT_APMRESUMEAUTOMATIC = 18,
};
constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

class TPowerMonitor : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPowerMonitor)

public:
    // UPower's warning level from which the battery counts as low.
    static constexpr unsigned LowBatteryLevel = 3;

    TPowerMonitor(HWND window, QDBusConnection bus, QObject* parent = nullptr);
    ~TPowerMonitor() override;

    bool Connected() const { return connected; }
    // True while the delay inhibitor is held.
    bool HoldsInhibitor() const { return inhibitor.isValid(); }

private slots:
    void PrepareForSleep(bool start);
    void ManagerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void DevicePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void TakeInhibitor();
    void Broadcast(int code);

    HWND window;
    QDBusConnection bus;
    QDBusUnixFileDescriptor inhibitor;
    bool connected = false;
    bool batteryLow = false;
};
