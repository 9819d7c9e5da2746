#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include "controls/FocusLanding.h"
#include "controls/FocusMark.h"
#include "datamodule/iodata.h"
#include "livedata/GraficoDrt.h"
#include "livedata/Recorder.h"
#include "program/ProgramGlobals.h"
#include "program/Utilities.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/StartFiles.h"
#include "shell/Main.h"
#include "storage/DefaultLibraries.h"
#include "storage/ZorRegistryData.h"

namespace {
constexpr int ActivateTimeoutMs = 1000;
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");

// A fatal start-up error: the box, a line on the error output, and the code.
int Fail(const QString& text, const QString& caption)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        ShowMessage(text, caption, MB_OK | MB_ICONERROR);
    return 1;
}

// A file a library would read at start that is read in no part.
void TellOutOfBound(const QString& path)
{
    std::fprintf(stderr, "%s is not a regular file of at most %lld bytes: it is not read.\n",
                 QFile::encodeName(path).constData(), static_cast<long long>(MaxSettingsFileBytes));
}
}

TSingleInstance::TSingleInstance(const QString& serverName)
    : name(serverName)
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ActivateRequest) && OnActivate)
                    OnActivate();
                socket->disconnectFromServer();
            });
        }
    });
}

TSingleInstance::~TSingleInstance()
{
    server.close();
}

QString TSingleInstance::ServerName() const
{
    // Per user: in the runtime folder, which only the user may enter.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return name;
    return folder + QLatin1Char('/') + name;
}

bool TSingleInstance::HandOver()
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(ActivateTimeoutMs))
        return false;
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(ActivateTimeoutMs);
    // The first instance closes the link once it has taken the request.
    socket.waitForDisconnected(ActivateTimeoutMs);
    return true;
}

bool TSingleInstance::Listen()
{
    // Only a socket is taken over or taken away (the server puts its socket
    // in place of whatever holds the name); anything else there stays as it
    // is, and this run goes on without the server.
    const QString path = QDir::isAbsolutePath(ServerName()) ? ServerName() : QDir::tempPath() + u'/' + ServerName();
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISSOCK(info.st_mode))
        return false;
    if (server.listen(ServerName()))
        return true;
    // Nobody answered HandOver: the server of a run that crashed.
    QLocalServer::removeServer(ServerName());
    return server.listen(ServerName());
}

QString LoadProgramLibraries()
{
    if (!LoadBrandLibrary())
        return StartupFilesMissingText;
    bool vehsetMissing = false;
    if (!LoadDefaultLibraries(&vehsetMissing)) {
        FreeBrandLibrary();
        return vehsetMissing ? VehicleDatabaseMissingText : StartupFilesMissingText;
    }
    if (!QFile::exists(BinFolder + QStringLiteral("/Injectors.fdn"))) {
        FreeProgramLibraries();
        return StartupFilesMissingText;
    }
    return QString();
}

void FreeProgramLibraries()
{
    // Baseset, the brand library, Vehset.
    const HMODULE vehset = std::exchange(VehsetLibraryHandle, nullptr);
    FreeDefaultLibraries();
    FreeBrandLibrary();
    FreeModule(vehset);
}

int RunProgram(int argc, char** argv)
{
    // Before anything logs: Qt reads its logging rules at the first use.
    if (const QString refused = KeepLoggingRulesInBound(); !refused.isEmpty())
        TellOutOfBound(refused);
    // The display is joined and the first font looked up as the application is made.
    if (const QString refused = KeepFontsToTheSystem(); !refused.isEmpty())
        std::fprintf(stderr, "%s is out of bound: the user's font settings are not used.\n",
                     QFile::encodeName(refused).constData());
    if (const QString refused = KeepXAuthorityRegular(); !refused.isEmpty())
        std::fprintf(stderr, "%s is a device, a pipe or a socket: it is not read.\n",
                     QFile::encodeName(refused).constData());
    for (const QString& refused : {KeepXEnvironmentInBound(), KeepComposeInBound()})
        if (!refused.isEmpty())
            TellOutOfBound(refused);
    if (const QString refused = KeepCursorsToTheSystem(); !refused.isEmpty())
        std::fprintf(stderr, "%s is out of bound: the user's cursor themes are not used.\n",
                     QFile::encodeName(refused).constData());
    if (const QString refused = KeepShaderCacheRegular(); !refused.isEmpty())
        std::fprintf(stderr, "%s is a device, a pipe or a socket: the shader cache is not used.\n",
                     QFile::encodeName(refused).constData());
    // 1. Only the platforms the program is built for.
    if (!IsSupportedPlatform()) {
        QApplication app(argc, argv);
        TDialogPrompt prompt;
        return Fail(OperatingSystemErrorText, QStringLiteral("Operating system error"));
    }
    // 2. Every focused button, list and tab row of every window shows the
    // focus mark.
    QApplication app(argc, argv);
    // Before the first cursor, whose library asks the display for defaults.
    if (const QString refused = KeepXDefaultsUnread(); !refused.isEmpty())
        TellOutOfBound(refused);
    if (const QString refused = KeepIconThemesToTheSystem(); !refused.isEmpty())
        std::fprintf(stderr, "%s is out of bound: the user's icon themes are not used.\n",
                     QFile::encodeName(refused).constData());
    InstallFocusMarkStyle();
    TDialogPrompt prompt;

    // Every focused control shows in its page; Tab into a radio group lands
    // on its checked item.
    InstallFocusLanding();

    // 3. One instance per user: a later start brings the first one forward.
    TSingleInstance instance;
    if (instance.HandOver())
        return 0;
    instance.Listen();

    // 4. to 8.
    FixDataFolders();
    const QString missing = LoadProgramLibraries();
    if (!missing.isEmpty())
        return Fail(missing, ApplicationTitle());

    // 9.
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));

    // 10. to 12.
    int result = 0;
    try {
        TSerialDataModule dataModule;
        TAcquisitionRecorder recorder(dataModule);
        TFormMain mainForm(dataModule);
        recorder.OnShowTextRecording = [&mainForm, &dataModule](const QString& path) {
            ShowTextRecording(&mainForm, dataModule, path, ShowNotice);
        };
        instance.OnActivate = [&mainForm] { mainForm.BringToFront(); };
        mainForm.show();
        result = app.exec();
        instance.OnActivate = nullptr;
    } catch (const EStartupFailure& failure) {
        result = Fail(failure.Text, ApplicationTitle());
    } catch (const std::exception& failure) {
        result = Fail(QString::fromLocal8Bit(failure.what()), ApplicationTitle());
    } catch (...) {
        result = Fail(QString(), ApplicationTitle());
    }
    FreeProgramLibraries();
    return result;
}
