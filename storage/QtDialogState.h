#pragma once
// Qt's dialogs keep what they remember (the file dialog's folder, history,
// side bar and columns; the colour dialog's own colours) in the settings of
// "QtProject", which Qt reads when such a dialog opens and writes when it
// closes. While one of those files (the user's, the system's, the lock beside
// the user's) is a device, a pipe or a folder, or larger than a settings file
// may be, a guard has the dialogs open and close without them: nothing of
// those files is opened or replaced.
#include "storage/ZorRegistryData.h"

#include <QString>

#include <memory>

class QTemporaryDir;

class TQtDialogStateGuard {
public:
    // Checks the files.
    TQtDialogStateGuard();
    ~TQtDialogStateGuard();
    TQtDialogStateGuard(const TQtDialogStateGuard&) = delete;
    TQtDialogStateGuard& operator=(const TQtDialogStateGuard&) = delete;

    // Checks the files again: before a dialog that was opened under the
    // guard closes and writes them.
    void Check();
    // The file refused at the last check; Reason Read when none was.
    const TSettingsRefusal& Refusal() const { return refusal; }

private:
    void Restore();

    TSettingsRefusal refusal;
    std::unique_ptr<QTemporaryDir> elsewhere;
    QString userFolder;
    bool redirected = false;
    bool systemToo = false;
};
