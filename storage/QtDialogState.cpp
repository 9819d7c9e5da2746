#include "storage/QtDialogState.h"

#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// Qt's dialogs make their settings in the native format of the user's
// scope, which also reads the system's scope: both are pointed at an empty
// folder of the guard's own while it holds, and back at their folders after.
// The program's own settings are read at start and written at the close,
// never while a dialog is open.
TQtDialogStateGuard::TQtDialogStateGuard()
{
    Check();
}

TQtDialogStateGuard::~TQtDialogStateGuard()
{
    if (redirected)
        Restore();
}

void TQtDialogStateGuard::Check()
{
    refusal = CheckSettingsFiles(QStringLiteral("QtProject"), QString());
    const bool refuse = refusal.Reason != TReadResult::Read;
    if (refuse == redirected)
        return;
    if (!refuse) {
        Restore();
        return;
    }
    if (!elsewhere)
        elsewhere = std::make_unique<QTemporaryDir>();
    // Under a device nothing can be made or read, should no folder be had.
    const QString folder = elsewhere->isValid() ? elsewhere->path() : QStringLiteral("/dev/null");
    userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    // The system's files are left to Qt unless one of them is refused.
    systemToo = !refusal.File.startsWith(userFolder + u'/');
    if (systemToo)
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder);
    redirected = true;
}

void TQtDialogStateGuard::Restore()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userFolder);
    if (systemToo)
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QLibraryInfo::path(QLibraryInfo::SettingsPath));
    redirected = false;
    systemToo = false;
}
