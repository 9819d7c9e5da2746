#pragma once
// Settings of the simulated ECU shared by all its protocol objects: profile,
// faults, latency, call log, memory shapes, initial values, packet layouts.
// Everything is guarded by one mutex; each protocol call holds it while it runs.
#include "quillon/SimControl.h"

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TSimProtocol;

namespace sim {

constexpr int MaxCode = 0xFFFF;
constexpr int MaxCells = 65536;     // elements per serial code
constexpr int MaxLatencyMs = 10000;
constexpr int MaxFaults = 32;
constexpr size_t MaxLogRecords = 100000;
constexpr int MaxFirmwareBytes = 8 * 1024 * 1024;
constexpr int SerialCode = 0;       // the unit's serial number: 20 bytes
constexpr int SerialLength = 20;
constexpr const char* SerialPlaceholder = "SerialNumberNotInEcu";

struct FaultRule {
    SimFault Fault;
    int Seen = 0;  // calls of its kind since it was injected
};

struct PacketLayout {
    int Length = 0;
    std::vector<SimPacketField> Fields;
};

struct Settings {
    SimProfile Profile{};
    std::set<int> Missing;
    std::array<int, SimOpCount> LatencyMs{};
    std::vector<FaultRule> Faults;
    int DropAfter = -1;  // calls still answered before the link drops; -1 none pending
    std::vector<SimCallRecord> Log;
    std::map<int, int> Shapes;                         // code -> columns per row
    std::map<std::pair<int, int>, int> InitialValues;  // (code, index) -> raw value
    std::set<std::pair<int, int>> PresetCells;         // (code, index) set by SimPresetValue
    std::map<int, PacketLayout> Packets;
    SimEngine Engine{SimEngineAuto, 0};
    std::string Firmware;
    int FirmwareDownloads = 0;
    bool BootLoader = false;  // a download attempt failed: boot mode until one succeeds
    int Signal = 0;        // fixed adapter level in dBm, 0 the wandering one
    bool Wireless = true;  // the port is the wireless adapter
    int WirelessSetups = 0;
    std::string MemoryFile;  // the unit's memory persists here when not empty
    std::string DropFile;    // a file of this name, once it exists, drops the link (see Run)
    bool FixedInjectorOrder = false;  // answer InjectorOrder instead of the firing order
    std::vector<uint8_t> InjectorOrder;
    int AcquisitionMs = 400;     // sampling time of a current acquisition (simulated ms)
    int AcquisitionStatus = 0;   // status bits always reported
    std::vector<TSimProtocol*> Objects;
    int ObjectsCreated = 0;
};

std::mutex& Mutex();
// The settings; the caller holds Mutex(). Initialised on first use.
Settings& State();

// Built-in start: the initialised family 0x40 unit, then ProtoZor.ini beside
// the library when it exists and is valid.
void ResetSettings(Settings& s);
// Applies a key=value profile file; false (nothing changed) when unreadable or invalid.
bool LoadProfileFile(Settings& s, const std::string& path);
// Sets the serial number text (up to 20 bytes, the rest 0) in the initial values.
void SetInitialSerial(Settings& s, const std::string& text);

// Built-in tables (SimDefaults.cpp).
void ApplyBuiltInDefaults(Settings& s);
// The cylinders and description rows of the profile's family and sub-family
// in the initial values.
void ApplyUnitMemory(Settings& s);
// An initialised unit (EcuInit 0, with its calibration) or a fresh one that
// asks to be initialised (EcuInit 1, no calibration), in the initial values.
void ApplyFreshUnit(Settings& s, bool fresh);

constexpr int CylindersCode = 4;
constexpr int BanksCode = 11;  // bit 0: the engine has a second bank
// The injector association of an engine with that many cylinders, as the
// cells to set: each cylinder its own cut-off wire pair and gas injector
// (code 169), and from six cylinders on a second bank (BanksCode bit 0; its
// other bits come from banks, that cell's value) holding the second half of
// them (code 174).
std::vector<SimValue> Association(int cylinders, int banks);
// The association of the initial cylinder count, in the initial values
// (cells preset one by one keep their values).
void ApplyAssociation(Settings& s);

// The memory file's values over the initial memory: (code, index) -> raw value.
// Nothing when the file is missing; at most 1,000,000 lines; bad lines skipped.
std::map<std::pair<int, int>, int> ReadMemoryFile(const std::string& path);
// Writes code -> cells atomically (a temporary file renamed over the old one).
bool WriteMemoryFile(const std::string& path, const std::map<int, std::vector<uint16_t>>& memory);

// Folder of this library, with a trailing '/', empty when unknown.
std::string LibraryFolder();

}
