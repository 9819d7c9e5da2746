#pragma once
// The program's user prompt: message boxes and file dialogs as windows,
// over the active window. Start-up installs one for the whole run.
#include "platform/UserPrompt.h"

class TDialogPrompt : public IUserPrompt {
public:
    TDialogPrompt();
    ~TDialogPrompt() override;
    TDialogPrompt(const TDialogPrompt&) = delete;
    TDialogPrompt& operator=(const TDialogPrompt&) = delete;

    int MessageBox(const QString& text, const QString& caption, int flags) override;
    QString OpenFileName(FileDialogRequest& request) override;
    QString SaveFileName(FileDialogRequest& request) override;
};

// "Label|*.a;*.b|Other|*.c" -> "Label (*.a *.b);;Other (*.c)".
QString QtFileFilter(const QString& windowsFilter);
