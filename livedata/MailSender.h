#pragma once
// Sends a file by e-mail through the desktop's mail program (xdg-email): the
// mail program opens its compose window with the file attached and the user
// chooses the recipients. The file path and the subject go to the command as
// arguments of their own, never through a shell.
#include <QObject>
#include <QString>

#include <functional>

class QProcess;
class TTranslator;

class TMailSender : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMailSender)

public:
    // Longest path and subject handed on, in bytes of their 8-bit form.
    static constexpr int MaxTextBytes = 255;

    enum TResult {
        mrStarted,          // the mail program is asked; the outcome comes later
        mrTooLong,          // the path or the subject does not fit
        mrNotFound,         // the file does not exist
        mrNoMailProgram,    // no mail command, or it could not be started
        mrBusy,             // a request is still running
    };

    explicit TMailSender(QObject* parent = nullptr);
    ~TMailSender() override;

    // The command; by default xdg-email found on the search path.
    QString Program;

    // Asks the mail program to compose a message with the file attached.
    TResult Send(const QString& subject, const QString& path);
    bool Running() const;
    // Waits for a running request (at most ms); true when it has ended.
    bool WaitForFinished(int ms);

    // The outcome of a started request: 0 when the compose window opened,
    // else the command's exit code (2 file not found, 3 no mail program, 4
    // the action failed), -1 when the command crashed.
    std::function<void(int exitCode)> OnFinished;

    // The text the user is shown for a result or exit code, in the
    // translator's language where it is the program's own; empty for success.
    static QString ResultText(TResult result, const TTranslator* translator);
    static QString ExitCodeText(int exitCode, const TTranslator* translator);
    // Text numbers of the program's own notes.
    static constexpr int NoMailProgramText = 958;
    static constexpr int TooLongText = 959;
    static constexpr int BusyText = 960;

private:
    QProcess* m_process = nullptr;
};
