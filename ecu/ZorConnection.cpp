/*
 * Loads the protocol library at run time, looks up its three exports and creates the protocol
 * object that transfers use. Both public load calls run Load, which returns at once when loaded
 * and otherwise goes through module, exports, version and object, undoing its work when a step
 * fails. Unloading destroys the object before it frees the library. State kept between attempts
 * limits how often repeated failures are logged or shown in a box.
 */
#include "ecu/ZorConnection.h"

#include "platform/ModuleLoader.h"
#include "platform/UserPrompt.h"

#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcConnection, "quillon.ecu.connection")

TZorConnection::TZorConnection() = default;

TZorConnection::~TZorConnection()
{
    UnloadProtocol();
}

void TZorConnection::SetDllName(const QString& name)
{
    if (!loaded)
        dllName = name;
}

bool TZorConnection::EnsureProtocolLoaded()
{
    return Load(true);
}

bool TZorConnection::TryLoadProtocol()
{
    return Load(false);
}

bool TZorConnection::Load(bool showBox)
{
    if (loaded)
        return true;
    // An unset name does not count as an attempt: no log line, no box, and loadFailures stays as
    // it is.
    if (dllName.isEmpty())
        return false;

    // Every transfer tries again while the library is missing; the log
    // tells it once.
    const bool log = !failureLogged;
    // Set before the attempt and cleared on success, so a failure after a later successful load is
    // logged again.
    failureLogged = true;
    library = LoadModule(dllName);
    if (library) {
        createInstance = reinterpret_cast<CreateClassInstanceFn>(ModuleSymbol(library, "_CreateClassInstance"));
        destroyInstance = reinterpret_cast<DestroyClassInstanceFn>(ModuleSymbol(library, "_DestroyClassInstance"));
        getVersion = reinterpret_cast<GetDllVersionFn>(ModuleSymbol(library, "_GetDLLVersion"));
        // The order matters: CheckDllVersion calls through getVersion, and no object is created
        // from a library whose version is refused.
        if (createInstance && destroyInstance && getVersion && CheckDllVersion()) {
            protocol = createInstance();
            if (protocol) {
                loaded = true;
                failureLogged = false;
                return true;
            }
            if (log)
                qCWarning(lcConnection) << dllName << "created no protocol object";
        } else if (log) {
            qCWarning(lcConnection) << dllName << "lacks an export or is out of date";
        }
    } else if (log) {
        qCWarning(lcConnection) << "cannot load" << dllName << LastModuleError();
    }

    FreeLibrary();
    protocol = nullptr;
    ++loadFailures;
    if (showBox && !(boxOnceScopes > 0 && boxShownInScope)) {
        if (boxOnceScopes > 0)
            boxShownInScope = true;
        ShowMessage(QStringLiteral("SER dll not found or out of date!"), QStringLiteral("Connection"),
                    MB_OK | MB_ICONSTOP);
    }
    return false;
}

bool TZorConnection::CheckDllVersion()
{
    if (!library || !getVersion)
        return false;
    ZorDllVersion version{0, 0, 0};
    if (!getVersion(&version))
        return false;
    // Only Major counts: for "SerZorDL.dll" version 4.9 is refused and 5.0 accepted, while under
    // another name 1.0 is enough.
    const uint32_t required = dllName == QLatin1String("SerZorDL.dll") ? 5 : 1;
    return version.Major >= required;
}

void TZorConnection::UnloadProtocol()
{
    if (!loaded)
        return;
    // Waits until a transfer in another thread has released the lock, so the object is not
    // destroyed in the middle of it.
    QMutexLocker guard(&lock);
    if (protocol->IsConnected())
        protocol->Disconnect();
    else
        protocol->Close();
    // This export lives in the library, so the call has to come before FreeLibrary unloads it and
    // clears the pointer.
    destroyInstance(protocol);
    protocol = nullptr;
    FreeLibrary();
    loaded = false;
}

void TZorConnection::FreeLibrary()
{
    FreeModule(library);
    library = nullptr;
    createInstance = nullptr;
    destroyInstance = nullptr;
    getVersion = nullptr;
}

TZorConnection::TFailureBoxOnce::TFailureBoxOnce(TZorConnection& connection)
    : owner(connection)
{
    // Only the outermost scope resets the flag, so nested scopes share a single box.
    if (owner.boxOnceScopes++ == 0)
        owner.boxShownInScope = false;
}

TZorConnection::TFailureBoxOnce::~TFailureBoxOnce()
{
    if (--owner.boxOnceScopes == 0)
        owner.boxShownInScope = false;
}
