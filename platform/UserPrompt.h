#pragma once
// Message boxes and file dialogs through one replaceable interface, so that
// core code can ask the user and tests can answer.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Flags and answers keep the Windows numbers.
enum : int {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,  // the second button is the default one
    MB_BUTTONMASK = 0x0F,
    MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct FileDialogRequest {
    QString Caption;
    QString Folder;       // initial folder
    QString FileName;     // initial file name
    QString Filter;       // Windows form: "Label|*.ext|Label2|*.e2"
    QString DefaultExt;   // without the point
    int FilterIndex = 1;  // 1-based, as Windows
    // Save dialogs: the dialog asks before an existing file is chosen; false
    // when the caller asks its own question.
    bool ConfirmOverwrite = true;
    // While the dialog is open: the path of the file the user selects, and
    // the dialog's closing. Optional.
    std::function<void(const QString& path)> OnSelectionChange;
    std::function<void()> OnClose;
};

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // Returns one of the ID answers.
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
    // Empty when cancelled; request.FilterIndex is updated to the chosen filter.
    virtual QString OpenFileName(FileDialogRequest& request) = 0;
    virtual QString SaveFileName(FileDialogRequest& request) = 0;
};

// The prompt in force. Without one installed, a silent prompt answers the
// default button (OK, Yes or Retry) and cancels file dialogs.
IUserPrompt& UserPrompt();
void SetUserPrompt(IUserPrompt* prompt);  // null restores the silent prompt

// Shorthand for UserPrompt().MessageBox.
int ShowMessage(const QString& text, const QString& caption, int flags);

// Records every request and answers from queues; for tests.
class TRecordingPrompt : public IUserPrompt {
public:
    struct Box {
        QString Text;
        QString Caption;
        int Flags = 0;
    };
    std::vector<Box> Boxes;
    std::vector<FileDialogRequest> Dialogs;
    std::vector<int> Answers;         // answers to boxes, in order; then the default button
    QStringList FileAnswers;          // answers to file dialogs, in order; then cancel

    int MessageBox(const QString& text, const QString& caption, int flags) override;
    QString OpenFileName(FileDialogRequest& request) override;
    QString SaveFileName(FileDialogRequest& request) override;

    // Installs itself for its lifetime.
    TRecordingPrompt();
    ~TRecordingPrompt() override;
    TRecordingPrompt(const TRecordingPrompt&) = delete;
    TRecordingPrompt& operator=(const TRecordingPrompt&) = delete;
};

// The answer of a box's default button (what Enter would choose): the first,
// or the second with MB_DEFBUTTON2.
int DefaultAnswer(int flags);
