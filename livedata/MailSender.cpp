/*
 * Hands a file to an external mail command, one request at a time. Send checks its input, starts
 * the command and returns at once with a result; the exit code follows through OnFinished when the
 * command ends. The ended process object stays in m_process until the next Send replaces it.
 */
#include "livedata/MailSender.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "program/Translator.h"

TMailSender::TMailSender(QObject* parent)
    : QObject(parent)
    , Program(QStandardPaths::findExecutable(QStringLiteral("xdg-email")))
{
}

TMailSender::~TMailSender()
{
    // The mail program keeps running on its own.
    if (m_process) {
        // Disconnected before the wait, so that a command ending now does not call OnFinished
        // during destruction. The wait gives it up to two seconds, because QProcess kills a
        // command still running when it is destroyed.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning)
            m_process->waitForFinished(2000);
    }
}

bool TMailSender::Running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool TMailSender::WaitForFinished(int ms)
{
    return !Running() || m_process->waitForFinished(ms);
}

TMailSender::TResult TMailSender::Send(const QString& subject, const QString& path)
{
    if (Running())
        return mrBusy;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Counted in bytes, not characters: in UTF-8 an accented letter takes two. 255 bytes pass, 256
    // do not.
    if (absolute.toLocal8Bit().size() > MaxTextBytes || subject.toLocal8Bit().size() > MaxTextBytes)
        return mrTooLong;
    if (!QFileInfo(absolute).isFile())
        return mrNotFound;
    if (Program.isEmpty() || !QFileInfo(Program).isExecutable())
        return mrNoMailProgram;
    // Only an ended process is deleted here, as a running one has returned mrBusy above.
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(Program);
    // An absolute path never reads as an option.
    m_process->setArguments({QStringLiteral("--subject"), subject, QStringLiteral("--attach"), absolute});
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // Connected before start() so that a quick exit is not missed.
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (OnFinished)
            OnFinished(status == QProcess::NormalExit ? exitCode : -1);
    });
    m_process->start();
    // A command that fails to start emits no finished signal, so this result is what reports it.
    if (!m_process->waitForStarted(5000))
        return mrNoMailProgram;
    return mrStarted;
}

QString TMailSender::ResultText(TResult result, const TTranslator* translator)
{
    // Without a translator the translated notes come out empty; the fixed English ones do not need
    // it.
    auto t = [translator](int n) { return translator ? translator->GetString(n) : QString(); };
    switch (result) {
    case mrStarted:
        return QString();
    case mrTooLong:
        return t(TooLongText);
    case mrNotFound:
        return QStringLiteral("The specified attachment was not found. No message was sent.");
    case mrNoMailProgram:
        return t(NoMailProgramText);
    case mrBusy:
        return t(BusyText);
    }
    return QString();
}

QString TMailSender::ExitCodeText(int exitCode, const TTranslator* translator)
{
    switch (exitCode) {
    case 0:
        return QString();
    case 2:
        return QStringLiteral("The specified attachment could not be opened. No message was sent.");
    case 3:
        return ResultText(mrNoMailProgram, translator);
    // Takes in the -1 of a crash as well as the other exit codes.
    default:
        return QStringLiteral("One or more unspecified errors occurred. No message was sent.");
    }
}
