/*
 * Turns progress states and percentages into launcher-entry signals on the session bus. SetState
 * and SetProgress filter their input, then both go through Update, which builds and sends the
 * message; the stored state decides how a later percentage is shown.
 */
#include "shell/ApplicationTaskbar.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
}

QString TW6TaskBar::ApplicationUri()
{
    return QStringLiteral("application://QuillonDesk.desktop");
}

QString TW6TaskBar::ObjectPath()
{
    return QStringLiteral("/com/canonical/unity/launcherentry/QuillonDesk");
}

TW6TaskBar::TW6TaskBar(QWidget* window, QDBusConnection connection)
    : bus(std::move(connection))
    , window(window)
    , available(bus.isConnected())
{
    // No overlay and no progress to begin with.
    Update(100, tbNoProgress);
}

TW6TaskBar::~TW6TaskBar() = default;

void TW6TaskBar::SetState(uint32_t newState)
{
    if (!available || newState == state)
        return;
    state = newState;
    Update(100, state);
}

void TW6TaskBar::SetProgress(int16_t progress)
{
    // Read as unsigned, a negative value such as -1 becomes 65535 and is dropped by the same upper
    // limit.
    const auto v = uint16_t(progress);
    if (!available || v > 100)
        return;
    Update(v, state);
}

void TW6TaskBar::Update(int newValue, uint32_t shownState)
{
    value = newValue;
    if (!available)
        return;
    const bool shown = shownState >= tbIndeterminate && shownState <= tbError;
    QVariantMap properties;
    // An indeterminate state sends 0.0 whatever the value is; in the other states 45 goes out as
    // 0.45.
    properties.insert(QStringLiteral("progress"), shownState == tbIndeterminate ? 0.0 : value / 100.0);
    properties.insert(QStringLiteral("progress-visible"), shown);
    properties.insert(QStringLiteral("urgent"), shownState == tbError);
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath(), LauncherEntryInterface, QStringLiteral("Update"));
    signal << ApplicationUri() << properties;
    bus.send(signal);
}
