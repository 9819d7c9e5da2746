#pragma once
// The reprogram command below the main window: the firmware file chosen
// through the user-prompt interface, the unit connected and checked, the
// file checked, the download handed to the data module. The main window
// owns one, sets its hooks and calls Execute from its three reprogram
// controls; every message goes through the user-prompt interface.
#include <QString>

#include <functional>

#include "quillon/MessageTarget.h"

class TSerialDataModule;

// The largest firmware file read: S-record text of several times the flash
// any unit holds (the simulated unit takes images up to 8 MiB).
constexpr qint64 MaxFirmwareFileBytes = 16LL * 1024 * 1024;

enum class TReprogramResult {
    Ignored,          // already running
    Cancelled,        // no file chosen
    WrongExtension,   // text 336
    NotConnected,     // texts 330, 331, 313, or the protocol library's own box
    EngineRunning,    // texts 615, 643
    FileUnreadable,   // text 334; texts 937, 938 before the link is touched
    HeaderRejected,   // text 335, the code and ")"
    DownloadFailed,   // text 336
    Programmed,       // text 602
};

class TReprogramCommand {
public:
    explicit TReprogramCommand(TSerialDataModule& dataModule);
    TReprogramCommand(const TReprogramCommand&) = delete;
    TReprogramCommand& operator=(const TReprogramCommand&) = delete;

    // ---- Set by the main window
    QString Caption;       // the main window's caption, of every message
    QString FilterLabel;   // the main window's text 328
    HWND MainForm = nullptr;
    // Stops the configuration pages' current-acquisition timer when they exist.
    std::function<void()> StopAcquisitionTimer;
    // Passes the data module's family to the page sets; after every download.
    std::function<void()> ApplyEcuFamilyToFrames;

    // Set while Execute runs; a second start meanwhile is ignored.
    bool ProgrammingActive() const { return programmingActive; }
    TReprogramResult Execute();

private:
    TReprogramResult Run();
    int Box(int text, int flags) const;
    bool EngineStopped();

    TSerialDataModule& dm;
    bool programmingActive = false;
};
