#include "platform/UserPrompt.h"

namespace {
class TSilentPrompt : public IUserPrompt {
public:
    int MessageBox(const QString&, const QString&, int flags) override { return DefaultAnswer(flags); }
    QString OpenFileName(FileDialogRequest&) override { return QString(); }
    QString SaveFileName(FileDialogRequest&) override { return QString(); }
};

TSilentPrompt silentPrompt;
IUserPrompt* currentPrompt = nullptr;
}

int DefaultAnswer(int flags)
{
    if (flags & MB_DEFBUTTON2) {
        switch (flags & MB_BUTTONMASK) {
        case MB_OKCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDRETRY;
        case MB_YESNOCANCEL:
        case MB_YESNO: return IDNO;
        default: break;
        }
    }
    switch (flags & MB_BUTTONMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

IUserPrompt& UserPrompt()
{
    return currentPrompt ? *currentPrompt : silentPrompt;
}

void SetUserPrompt(IUserPrompt* prompt)
{
    currentPrompt = prompt;
}

int ShowMessage(const QString& text, const QString& caption, int flags)
{
    return UserPrompt().MessageBox(text, caption, flags);
}

TRecordingPrompt::TRecordingPrompt()
{
    SetUserPrompt(this);
}

TRecordingPrompt::~TRecordingPrompt()
{
    if (currentPrompt == this)
        SetUserPrompt(nullptr);
}

int TRecordingPrompt::MessageBox(const QString& text, const QString& caption, int flags)
{
    const size_t index = Boxes.size();
    Boxes.push_back({text, caption, flags});
    return index < Answers.size() ? Answers[index] : DefaultAnswer(flags);
}

QString TRecordingPrompt::OpenFileName(FileDialogRequest& request)
{
    const qsizetype index = qsizetype(Dialogs.size());
    Dialogs.push_back(request);
    return index < FileAnswers.size() ? FileAnswers[index] : QString();
}

QString TRecordingPrompt::SaveFileName(FileDialogRequest& request)
{
    return OpenFileName(request);
}
