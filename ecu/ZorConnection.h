#pragma once
// Binds the program to the protocol library: loads it by name, creates and
// frees the one protocol object, and owns the lock that serialises transfers.
#include <QRecursiveMutex>
#include <QString>

#include "quillon/EcuProtocol.h"

struct ZorModule;

class TZorConnection {
public:
    TZorConnection();
    ~TZorConnection();  // unloads (disconnecting first) when loaded
    TZorConnection(const TZorConnection&) = delete;
    TZorConnection& operator=(const TZorConnection&) = delete;

    // File name of the protocol library ("ProtoZor.dll"); ignored while loaded.
    const QString& DllName() const { return dllName; }
    void SetDllName(const QString& name);

    // Stored with the owner's settings; nothing consults it.
    bool AutoLoadLibrary() const { return autoLoadLibrary; }
    void SetAutoLoadLibrary(bool on) { autoLoadLibrary = on; }

    // The protocol object while the library is loaded, else null.
    TEcuProtocol* Protocol() const { return protocol; }
    bool IsLoaded() const { return loaded; }

    // True when the protocol object is available afterwards. A failed attempt
    // (missing library, missing export, refused version) shows the box
    // "SER dll not found or out of date!" and leaves nothing loaded; the next
    // call tries again. Inside a TFailureBoxOnce scope only the scope's first
    // failure shows the box.
    bool EnsureProtocolLoaded();
    // The same attempt without any box (for callers that report on their own).
    bool TryLoadProtocol();
    // Failed load attempts since construction (boxed or not).
    int LoadFailures() const { return loadFailures; }

    // Disconnects (or closes) the object, destroys it and frees the library.
    void UnloadProtocol();

    // The loaded library reports a version of at least 5 for "SerZorDL.dll",
    // 1 for any other name; false when nothing is loaded or the export fails.
    bool CheckDllVersion();

    // Re-entrant for the thread that holds it. Take it around the protocol
    // calls of one transfer: QMutexLocker guard(&connection.Lock());
    QRecursiveMutex& Lock() const { return lock; }

    // While one exists, failing EnsureProtocolLoaded calls of this connection
    // show the box only once (a bulk transfer of many variables). Nestable.
    class TFailureBoxOnce {
    public:
        explicit TFailureBoxOnce(TZorConnection& connection);
        ~TFailureBoxOnce();
        TFailureBoxOnce(const TFailureBoxOnce&) = delete;
        TFailureBoxOnce& operator=(const TFailureBoxOnce&) = delete;

    private:
        TZorConnection& owner;
    };

private:
    bool Load(bool showBox);
    void FreeLibrary();

    QString dllName;
    bool autoLoadLibrary = false;
    TEcuProtocol* protocol = nullptr;
    bool loaded = false;
    ZorModule* library = nullptr;
    CreateClassInstanceFn createInstance = nullptr;
    DestroyClassInstanceFn destroyInstance = nullptr;
    GetDllVersionFn getVersion = nullptr;
    mutable QRecursiveMutex lock;
    int loadFailures = 0;
    bool failureLogged = false;  // a failed load is logged once until one succeeds
    int boxOnceScopes = 0;
    bool boxShownInScope = false;
};
