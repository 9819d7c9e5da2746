/*
 * Simulates a control unit behind the protocol interface, holding 16-bit cells per code, a
 * separate byte address space and an engine model in each object. Transfers, commands,
 * identification and downloads go through Run, which applies latency, link drops and injected
 * faults, calls the operation's body under the lock and then logs the outcome. Opening the link
 * only sets linkOpen; Identify or a successful download must follow before connected becomes true
 * and variables can be read. Settings, fault rules and the log are shared by the objects through
 * State() and guarded by sim::Mutex(). That mutex is not recursive, so the internal helpers expect
 * it to be held, and window messages go out after its release.
 */
#include "SimProtocol.h"
#include "SimObd.h"

#include "quillon/FirmwareHeader.h"
#include "quillon/SRecord.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

#include <unistd.h>

using sim::State;

namespace {
using Guard = std::lock_guard<std::mutex>;

constexpr int CommandCommit = 18;
constexpr int CommandOutputs = 35;
constexpr int OutputActiveInjectors = 128;
constexpr int OutputCurrentAcquisition = 129;
constexpr int OutputInjectorOrder = 133;
// Equals the row width of the firing order table, so a copy of this many bytes stays inside a row.
constexpr int MaxOutputAnswer = 8;
constexpr int AddressSpaceBytes = 65536;
constexpr int ModelCode = 59;  // the unit reports its family here
constexpr int FirmwareCode = 60;  // firmware version: major, minor
// Fuel switch from the PC: bit 0 requests the switch, bit 1 set chooses petrol.
constexpr int FuelSwitchCode = 70;
constexpr int FuelSwitchRequest = 0x01;
constexpr int FuelSwitchPetrol = 0x02;
// Lies outside 0..255, so a bad high code such as -1 still counts as an extended call and Begin
// refuses it.
constexpr int PlainForm = INT_MIN;  // codeHigh of the plain (generation 1) forms
constexpr unsigned StatusMessage = 0x8190;  // WM_DATAMODULE_STATUS
constexpr LPARAM StatusLinkClosed = 0;
constexpr LPARAM StatusLinkOpen = 1;

// Sends the link state once the call's work is done and the lock released.
struct TLinkNotice {
    TSimProtocol* Object;
    ~TLinkNotice() { Object->NotifyLinkChange(); }
};
  // codeHigh of the plain (generation 1) forms

bool Faultable(SimOp op)
{
    // Relies on the order of the SimOp enumerators: moving one across these bounds changes whether
    // fault rules count and hit it.
    return op >= SimOpReadValue && op <= SimOpDownloadFirmware;
}

// Firing orders by cylinder count.
const uint8_t* FiringOrder(int cylinders)
{
    // Short rows are padded with zeros to eight entries, so four cylinders give 1 3 4 2 0 0 0 0.
    static const uint8_t orders[9][8] = {
        {}, {1}, {1, 2}, {1, 2, 3}, {1, 3, 4, 2}, {1, 2, 4, 5, 3}, {1, 5, 3, 6, 2, 4}, {1, 3, 5, 7, 2, 4, 6},
        {1, 5, 4, 8, 6, 3, 7, 2},
    };
    // The clamp keeps the row index valid: a count above 8 gets the eight-cylinder row, and 0 or
    // less gets a row of zeros.
    return orders[std::clamp(cylinders, 0, 8)];
}
}

// Fills in position and value only; Run copies these three into a full record with the call's
// common data.
void TSimProtocol::Call::Element(int row, int col, int value)
{
    SimCallRecord r{};
    r.Row = row;
    r.Col = col;
    r.Value = value;
    Elements.push_back(r);
}

TSimProtocol::TSimProtocol()
{
    // Held throughout, because the registration and the id counter are shared with other objects
    // and InitMemory needs the lock.
    Guard guard(sim::Mutex());
    sim::Settings& s = State();
    id = ++s.ObjectsCreated;
    s.Objects.push_back(this);
    InitMemory(s);
    engine.Configure(s.Engine);
}

// Saves the memory, then leaves the shared list under the same lock, so that a link drop started
// by another object cannot reach a destroyed one.
TSimProtocol::~TSimProtocol()
{
    Guard guard(sim::Mutex());
    SaveMemory();
    auto& objects = State().Objects;
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
}

// Builds the memory in layers where the later one wins: family code, preset values, then the
// memory file. The address space is emptied as well. The caller holds the mutex.
void TSimProtocol::InitMemory(const sim::Settings& s)
{
    memory.clear();
    addressSpace.clear();
    Poke(ModelCode, 0, s.Profile.Family);
    for (const auto& [key, value] : s.InitialValues)
        Poke(key.first, key.second, value);
    if (s.MemoryFile.empty())
        return;
    const auto stored = sim::ReadMemoryFile(s.MemoryFile);
    for (const auto& [key, value] : stored)
        Poke(key.first, key.second, value);
    // A file that seeds the cylinder count: the association of that count
    // wherever neither the file nor a preset gives the cell.
    const auto count = stored.find({sim::CylindersCode, 0});
    if (count != stored.end())
        SeedAssociation(count->second, [&](int code, int index) {
            return stored.count({code, index}) == 0 && s.PresetCells.count({code, index}) == 0;
        });
}

// The bank count comes from this object's memory, so the memory must be filled first; a bank cell
// that was not set counts as 0. The wanted callback lets the caller protect cells that already
// have a value.
void TSimProtocol::SeedAssociation(int cylinders, const std::function<bool(int code, int index)>& wanted)
{
    int banks = 0;
    for (const SimValue& cell : sim::Association(cylinders, Peek(sim::BanksCode, 0, banks) ? banks : 0))
        if (wanted(cell.Code, cell.Index))
            Poke(cell.Code, cell.Index, cell.Value);
}

// Having no memory file counts as success, so a commit works without one. The address space is not
// part of what is saved.
bool TSimProtocol::SaveMemory() const
{
    const std::string& file = State().MemoryFile;
    return file.empty() || sim::WriteMemoryFile(file, memory);
}

void TSimProtocol::NotifyLinkChange()
{
    MessageTarget* window = nullptr;
    bool now = false;
    {
        // The lock covers only the comparison and the update. The window is called after its
        // release, so a handler may call back into this object without deadlock.
        Guard guard(sim::Mutex());
        now = connected;
        if (now == notifiedConnected)
            return;
        // Recorded even when no window is set, so a window registered later hears of the next
        // change and not of this one.
        notifiedConnected = now;
        window = notifyWindow;
    }
    if (window)
        window->HandleMessage(StatusMessage, 0, now ? StatusLinkOpen : StatusLinkClosed);
}

// Changes the flags without sending anything; the caller holds the mutex, and a message follows
// from a later NotifyLinkChange.
void TSimProtocol::DropLink()
{
    linkOpen = false;
    connected = false;
}

// Fails only for an index outside the cell range. An unknown code, or a cell beyond those stored,
// succeeds with the value 0.
bool TSimProtocol::Peek(int code, int index, int& value) const
{
    const auto it = memory.find(code);
    if (index < 0 || index >= sim::MaxCells)
        return false;
    value = (it != memory.end() && size_t(index) < it->second.size()) ? it->second[size_t(index)] : 0;
    return true;
}

// Ignores a code or index out of range. The cell list grows with zeros up to the index, and the
// value keeps its low 16 bits, so -1 is stored as 65535; Load restores the sign.
void TSimProtocol::Poke(int code, int index, int value)
{
    if (code < 0 || code > sim::MaxCode || index < 0 || index >= sim::MaxCells)
        return;
    std::vector<uint16_t>& cells = memory[code];
    if (cells.size() <= size_t(index))
        cells.resize(size_t(index) + 1, 0);
    cells[size_t(index)] = uint16_t(value);
}

// Hands Peek and Poke over as callbacks, so that the shared routine works on this object's memory.
void TSimProtocol::RecordErasedCode(int code, int dtc)
{
    const auto peek = [this](int c, int index) {
        int value = 0;
        Peek(c, index, value);
        return value;
    };
    const auto poke = [this](int c, int index, int value) { Poke(c, index, value); };
    sim::RecordErasedCode(peek, poke, code, dtc);
}

// Two causes: a failed download sets BootLoader, and a profile may start in boot mode until the
// first successful download. Success clears the flag and raises the counter, which ends both.
bool TSimProtocol::BootMode() const
{
    const sim::Settings& s = State();
    return s.BootLoader || (s.Profile.BootMode && s.FirmwareDownloads == 0);
}

bool TSimProtocol::Answering(Call& c) const
{
    // Tested first, so a missing link is reported as such even when the unit is also in its boot
    // loader. An open link is not enough here; Identify must have succeeded, or a download.
    if (!connected)
        c.Status = SimStatusNoLink;
    else if (BootMode())
        c.Status = SimStatusBootMode;
    else
        return true;
    return false;
}

bool TSimProtocol::Run(SimOp op, VariableDescriptor desc, int codeHigh, const Body& body)
{
    int latency = 0;
    {
        Guard guard(sim::Mutex());
        const sim::Settings& s = State();
        // The latency is the link's: a call with the link closed goes nowhere.
        if (linkOpen)
            latency = std::min(s.LatencyMs[op] + s.LatencyMs[SimOpAll], 2 * sim::MaxLatencyMs);
    }
    // Sleeping without the lock lets other threads go on meanwhile. The link may change during the
    // sleep, so nothing but the latency is carried over from the first locked block.
    if (latency > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));

    // Must be declared before the guard: destructors run in reverse order, so the mutex is free
    // when the notice takes it again. Swapping the two lines would deadlock.
    TLinkNotice notice{this};
    Guard guard(sim::Mutex());
    sim::Settings& s = State();
    // The drop file, made from outside (a cable pulled): the call that
    // removes it finds the link gone.
    const bool dropFileFound = !s.DropFile.empty() && ::unlink(s.DropFile.c_str()) == 0;
    // DropAfter counts the calls still let through: with 2, two calls pass and the third drops the
    // link of all registered objects. Afterwards -1 switches the countdown off; the drop file also
    // cancels a pending one.
    if (s.DropAfter == 0 || dropFileFound) {
        for (TSimProtocol* o : s.Objects)
            o->DropLink();
        s.DropAfter = -1;
    } else if (s.DropAfter > 0) {
        --s.DropAfter;
    }
    const SimFault* fired = nullptr;
    if (Faultable(op)) {
        // Matching rules all count the call, even after one has fired, so their counters stay in
        // step. The first match in list order decides the outcome.
        for (sim::FaultRule& rule : s.Faults) {
            if (rule.Fault.Op != op && rule.Fault.Op != SimOpAll)
                continue;
            const int n = ++rule.Seen;
            const SimFault& f = rule.Fault;
            // With Nth 3 and Count 2 the rule fires on matching calls 3 and 4; a Count of 0 or
            // less keeps it firing from Nth onwards.
            if (!fired && n >= f.Nth && (f.Count <= 0 || n < f.Nth + f.Count))
                fired = &rule.Fault;
        }
    }

    Call call{op, desc, codeHigh, -1, -1, 0, 0, {}};
    // Taken after a possible drop but before the body, so the Identify call that makes the
    // connection is logged as not linked.
    const bool linked = connected;
    bool ok = false;
    // A failing fault skips the body, so the memory is not touched. A succeeding fault runs it and
    // replaces the status only if the body succeeded.
    if (fired && !fired->Succeed) {
        call.Status = fired->Status;
    } else {
        // An exception becomes a failed call with a fault status instead of reaching the caller.
        // The collected elements are dropped from the log, but cells already written keep their
        // new values.
        try {
            ok = body(call);
        } catch (...) {
            ok = false;
            call.Status = SimStatusFault;
            call.Elements.clear();
        }
        if (fired && ok)
            call.Status = fired->Status;
    }
    lastStatus = call.Status;

    const int loggedHigh = codeHigh == PlainForm ? -1 : codeHigh;
    const SimCallRecord base{op, desc, loggedHigh, call.Row, call.Col, call.Value,
                             ok ? 1 : 0, call.Status, linked ? 1 : 0, id, latency};
    // A call without elements, or a failed one, still gets one record, taken from its own row,
    // column and value. A successful array write of three values gives three records.
    if (call.Elements.empty() || !ok)
        call.Elements.assign(1, SimCallRecord{0, 0, 0, call.Row, call.Col, call.Value, 0, 0, 0, 0, 0});
    for (const SimCallRecord& e : call.Elements) {
        // When the log is full the new records are dropped and the old ones stay.
        if (s.Log.size() >= sim::MaxLogRecords)
            break;
        SimCallRecord r = base;
        r.Row = e.Row;
        r.Col = e.Col;
        r.Value = e.Value;
        s.Log.push_back(r);
    }
    return ok;
}

// Logs calls that do not pass through Run, so they have no latency and take no part in faults or
// the drop countdown. They leave lastStatus as it was and log that value. The caller holds the
// mutex.
void TSimProtocol::Note(SimOp op, int value)
{
    sim::Settings& s = State();
    if (s.Log.size() < sim::MaxLogRecords)
        s.Log.push_back({op, 0, -1, -1, -1, value, 1, lastStatus, connected ? 1 : 0, id, 0});
}

// Link set-up ------------------------------------------------------------

int TSimProtocol::GetComPort()
{
    Guard guard(sim::Mutex());
    return port;
}

void TSimProtocol::Setting(SimOp op, int& field, int value)
{
    Guard guard(sim::Mutex());
    field = value;
    Note(op, value);
}

void TSimProtocol::SetComPort(int value)
{
    Setting(SimOpSetComPort, port, value);
}

void TSimProtocol::SetLinkMode(int mode)
{
    Setting(SimOpSetLinkMode, linkMode, mode);
}

void TSimProtocol::SetLinkOption(int option)
{
    Setting(SimOpSetLinkOption, linkOption, option);
}

void TSimProtocol::SetTimeout(int ms)
{
    Setting(SimOpSetTimeout, timeoutMs, ms);
}

// Only stores the pointer and sends nothing. The window must outlive any notice in progress,
// because NotifyLinkChange uses its copy of the pointer after unlocking.
void TSimProtocol::SetNotifyWindow(MessageTarget* window)
{
    Guard guard(sim::Mutex());
    notifyWindow = window;
}

void TSimProtocol::LinkChange(SimOp op, int mode, bool open)
{
    TLinkNotice notice{this};
    Guard guard(sim::Mutex());
    if (open) {
        // Leaves connected alone: a fresh link still needs Identify, while selecting a mode on a
        // connected link keeps the connection.
        linkOpen = true;
    } else {
        // Closing also writes the memory file, so changes made without a commit are kept too; a
        // failed write is not reported here.
        DropLink();
        SaveMemory();
    }
    Note(op, mode);
}

// The two modes differ here only in the number logged, 0 or 1.
void TSimProtocol::SelectModeA()
{
    LinkChange(SimOpSelectMode, 0, true);
}

void TSimProtocol::SelectModeB()
{
    LinkChange(SimOpSelectMode, 1, true);
}

// Has the same effect as Disconnect; only the logged operation tells them apart.
void TSimProtocol::Close()
{
    LinkChange(SimOpClose, 0, false);
}

void TSimProtocol::Disconnect()
{
    LinkChange(SimOpDisconnect, 0, false);
}

// The port is a member of this object, so the pointer is valid only as long as the object lives.
// Null means there is no wireless adapter.
TZorPortObject* TSimProtocol::GetPort()
{
    Guard guard(sim::Mutex());
    return State().Wireless ? &wispPort : nullptr;
}

bool TSimProtocol::HasWirelessSetup()
{
    Guard guard(sim::Mutex());
    return State().Wireless;
}

void TSimProtocol::ShowWirelessSetup()
{
    // The adapter's own settings dialog is the real library's; the simulation counts it.
    Guard guard(sim::Mutex());
    if (State().Wireless)
        ++State().WirelessSetups;
}

bool TSimProtocol::IsConnected()
{
    Guard guard(sim::Mutex());
    return connected;
}

TransferStatus TSimProtocol::GetLastStatus()
{
    Guard guard(sim::Mutex());
    return lastStatus;
}

// Any generation other than 2 counts as 1, the same rule by which Begin chooses between the plain
// and extended forms.
int TSimProtocol::GetProtocolVersion()
{
    Guard guard(sim::Mutex());
    return State().Profile.Generation == 2 ? 2 : 1;
}

bool TSimProtocol::Identify(EcuIdentity* out)
{
    return Run(SimOpIdentify, 0, -1, [&](Call& c) {
        if (!out) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        // Tests linkOpen and not Answering, because this call is what makes the connection and it
        // must also work in the boot loader.
        if (!linkOpen) {
            c.Status = SimStatusNoLink;
            return false;
        }
        const SimProfile& p = State().Profile;
        *out = EcuIdentity{};
        // In the boot loader byte 1 carries the marker and the family moves to bytes 4 and 5. The
        // call still connects, so later transfers report boot mode instead of a missing link.
        if (BootMode()) {
            out->Bytes[1] = EcuIdentityBootMode;
            out->Bytes[4] = uint8_t(p.Family);
            out->Bytes[5] = uint8_t(p.SubFamily);
        } else {
            out->Bytes[1] = uint8_t(p.Family);
            out->Bytes[2] = uint8_t(p.SubFamily);
        }
        c.Value = out->Bytes[1];
        connected = true;
        return true;
    });
}

bool TSimProtocol::WaitReady()
{
    // Does not wait for anything itself: the only delay is the latency in Run, and the present
    // state is answered at once.
    return Run(SimOpWaitReady, 0, -1, [&](Call& c) { return Answering(c); });
}

// Commands ---------------------------------------------------------------

bool TSimProtocol::SendCommand(int command, uint8_t* buffer, int length, int* answerLength)
{
    return Run(SimOpSendCommand, VariableDescriptor(command), -1, [&](Call& c) {
        // answerLength works both ways: on entry the number of bytes sent, on success the number
        // answered. The length parameter is the buffer's capacity and must cover the bytes sent.
        const int sent = answerLength ? *answerLength : -1;
        c.Value = sent;
        if (!answerLength || sent < 0 || length < 0 || sent > length || (length > 0 && !buffer)) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        // The first two bytes sent are noted for the log now, since the answer may overwrite them
        // in the same buffer.
        c.Row = sent >= 1 ? buffer[0] : -1;
        c.Col = sent >= 2 ? buffer[1] : -1;
        if (!Answering(c))
            return false;
        // Handed to the caller only at the end, so a failed command leaves the caller's count
        // unchanged.
        int answer = 0;
        if (command == CommandCommit) {
            ++commits;
            // Parameters that could not be stored are not committed.
            if (!SaveMemory()) {
                c.Status = SimStatusFault;
                return false;
            }
            if (length >= 1) {
                buffer[0] = 0;  // done
                answer = 1;
            }
        } else if (command == CommandOutputs && sent >= 1) {
            const int function = buffer[0];
            if (function == OutputInjectorOrder) {
                const sim::Settings& s = State();
                // A configured order is sent as it stands; otherwise the cylinder count picks the
                // row. Six cylinders and room for 8 bytes give 1 5 3 6 2 4 0 0, and room for 4
                // gives 1 5 3 6.
                if (s.FixedInjectorOrder) {
                    answer = std::min(length, int(s.InjectorOrder.size()));
                    std::copy_n(s.InjectorOrder.begin(), answer, buffer);
                } else {
                    int cylinders = 4;
                    Peek(4, 0, cylinders);
                    const uint8_t* order = FiringOrder(cylinders);
                    answer = std::min(length, MaxOutputAnswer);
                    std::copy(order, order + answer, buffer);
                }
            } else if (function == OutputActiveInjectors && sent >= 2) {
                activeInjectors = buffer[1];
            } else if (function == OutputCurrentAcquisition && sent >= 2) {
                currentAcquisition = buffer[1];
                StartCurrentAcquisition(buffer[1]);
            } else if (function == 0 || function == 1 || function == 3 || function == 5 || function == 9) {
                connectionCheck = function;
            } else {
                c.Status = SimStatusBadRequest;
                return false;
            }
        } else {
            c.Status = SimStatusBadRequest;
            return false;
        }
        *answerLength = answer;
        return true;
    });
}

int TSimProtocol::DownloadFirmware(const void* image, int a, int b, int c)
{
    bool refused = false;  // no image: the unit is not touched
    const bool ok = Run(SimOpDownloadFirmware, 0, -1, [&](Call& call) {
        call.Row = a;
        call.Col = b;
        // The image starts with a 32-bit length in the host's byte order, followed by the text.
        // Copying it avoids any demand on the image's alignment.
        int32_t textLength = 0;
        if (image)
            std::memcpy(&textLength, image, sizeof textLength);
        call.Value = textLength;
        if (!image || textLength <= 0 || textLength > sim::MaxFirmwareBytes) {
            call.Status = SimStatusBadRequest;
            refused = true;
            return false;
        }
        sim::Settings& s = State();
        const char* text = static_cast<const char*>(image) + sizeof textLength;
        // The boot loader has erased the program when it finds a record it
        // cannot take, or no end record.
        if (!ScanSRecords(text, size_t(textLength)).Loadable()) {
            call.Status = SimStatusBadRequest;
            return false;
        }
        // Neither an open link nor a running program was required up to here; success itself opens
        // the link and connects.
        s.Firmware.assign(text, size_t(textLength));
        ++s.FirmwareDownloads;
        // The new firmware starts from its initial memory, reports the version
        // its header gives and knows no serial number.
        s.BootLoader = false;
        // Must come before the version and serial cells are written, because it clears the memory
        // and puts preset and file values back.
        InitMemory(s);
        TFirmwareHeader header;
        if (ReadFirmwareHeader(text, size_t(textLength), header)) {
            Poke(FirmwareCode, 0, header.Major);
            Poke(FirmwareCode, 1, header.Minor);
        }
        for (int i = 0; i < sim::SerialLength; ++i)
            Poke(sim::SerialCode, i, uint8_t(sim::SerialPlaceholder[i]));
        linkOpen = true;
        connected = true;
        return true;
    });
    if (ok)
        return 0;
    // An attempt that failed on the way leaves the unit in its boot loader
    // until a download succeeds.
    if (!refused) {
        // Run has released the mutex by now, so it is taken again. An injected failure lands here
        // too: the body never ran, refused stayed false, and the unit ends up in its boot loader.
        Guard guard(sim::Mutex());
        State().BootLoader = true;
    }
    // Takes the mutex itself, so the guard above has to be gone. As 0 means success to the caller,
    // a failure with status 0 is returned as 1.
    const TransferStatus status = GetLastStatus();
    return status != 0 ? status : 1;
}

// Live packets -----------------------------------------------------------

bool TSimProtocol::ReadPacket(VariableDescriptor packet, uint8_t* data, int* length)
{
    return Run(SimOpReadPacket, packet, -1, [&](Call& c) {
        const auto& packets = State().Packets;
        const auto it = packets.find(int(packet & Descriptor::CodeMask));
        if (!(packet & Descriptor::Packet) || !data || !length || it == packets.end()) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        if (!Answering(c))
            return false;
        const sim::PacketLayout& layout = it->second;
        // On entry length is the room in the buffer, on success the packet's size; a short buffer
        // is refused and not partly filled.
        if (*length < layout.Length) {  // no room for the whole packet
            c.Status = SimStatusBadRequest;
            return false;
        }
        // Reached only after the checks, so a refused request does not advance the engine model.
        engine.Advance();
        // The layout's length must not exceed this buffer, since that many bytes are copied out of
        // it.
        uint8_t bytes[SimMaxPacketBytes];
        const auto memory = [this](int code, int index) {
            int value = 0;
            Peek(code, index, value);
            return value;
        };
        engine.Encode(layout.Fields.data(), int(layout.Fields.size()), State().Profile.Family, memory, bytes,
                      layout.Length);
        std::copy(bytes, bytes + layout.Length, data);
        *length = layout.Length;
        c.Value = layout.Length;
        return true;
    });
}

// Variables --------------------------------------------------------------

bool TSimProtocol::Begin(Call& call, Target& t, bool write, const void* buffer, bool& applied)
{
    applied = false;
    const int generation = State().Profile.Generation == 2 ? 2 : 1;
    const VariableDescriptor desc = call.Desc;
    const bool ext = call.CodeHigh != PlainForm;
    // The form must match the unit: plain calls for generation 1, extended calls with a high code
    // of 0..255 for generation 2.
    if (ext != (generation == 2) || (ext && (call.CodeHigh < 0 || call.CodeHigh > 255)) ||
        (desc & Descriptor::Packet) || !buffer) {
        call.Status = SimStatusBadRequest;
        return false;
    }
    const int low = int(desc & Descriptor::CodeMask);
    // The plain flag adds 255, not 256. Code 300 is thus 45 with the flag in the plain form, but
    // 44 with high code 1 in the extended form.
    t.Code = ext ? low | (call.CodeHigh << 8) : low + ((desc & Descriptor::HighCode) ? 255 : 0);
    t.Width = (desc & Descriptor::TwoBytes) ? 2 : 1;
    t.Signed = desc & Descriptor::Signed;
    t.Array = desc & Descriptor::Array;
    t.Count = int((desc & Descriptor::CountMask) >> Descriptor::CountShift);
    // Skips the boot loader and missing-code checks as well, so such a write succeeds for any
    // code; DoWrite then logs it without storing.
    if (!connected && write)
        return true;  // nothing reaches the unit
    if (!Answering(call))
        return false;
    if (State().Missing.count(t.Code)) {
        call.Status = SimStatusAbsent;
        return false;
    }
    // Runs before the cells are loaded, so that results it stores are seen by this same read.
    if (!write)
        UpdateCurrentAcquisition();
    applied = true;
    return true;
}

// A configured shape takes precedence over the descriptor. Without one, an array has as many
// columns as its count and anything else has one.
int TSimProtocol::Columns(const Target& t) const
{
    const auto& shapes = State().Shapes;
    const auto it = shapes.find(t.Code);
    if (it != shapes.end())
        return it->second;
    return t.Array && t.Count > 0 ? t.Count : 1;
}

int TSimProtocol::Load(const Target& t, int index) const
{
    int raw = 0;
    Peek(t.Code, index, raw);
    // Cuts to the element width before the sign is applied: a cell of 0x01FF read as one signed
    // byte becomes 0xFF and then -1.
    raw &= t.Width == 2 ? 0xFFFF : 0xFF;
    if (t.Signed)
        raw = t.Width == 2 ? int(int16_t(raw)) : int(int8_t(raw));
    return raw;
}

bool TSimProtocol::DoRead(Call& c, const Target& t, int* out, long long first, long long count)
{
    // The sums are 64-bit, so a large row times the column count cannot wrap into range. A range
    // that does not fit is refused whole, and out must hold count values.
    if (first < 0 || count < 1 || first + count > sim::MaxCells) {
        c.Status = SimStatusBadRequest;
        return false;
    }
    for (long long i = 0; i < count; ++i)
        out[i] = Load(t, int(first + i));
    c.Value = out[0];
    return true;
}

bool TSimProtocol::DoWrite(Call& c, const Target& t, bool applied, const int* values, long long first,
                           long long count, int row, int col, int rowStep, int colStep)
{
    // Checked only when the write reaches the unit; without a link even a bad index succeeds and
    // is logged.
    if (applied && (first < 0 || count < 1 || first + count > sim::MaxCells)) {
        c.Status = SimStatusBadRequest;
        return false;
    }
    const int widthMask = t.Width == 2 ? 0xFFFF : 0xFF;
    const bool troubleCodes =
        t.Code == sim::ObdErrorsCode || t.Code == sim::ObdPermanentErrorsCode || t.Code == sim::ObdVagErrorsCode;
    for (long long i = 0; i < count; ++i) {
        if (applied) {
            int stored = 0;
            Peek(t.Code, int(first + i), stored);
            // The cell gets the masked value while the log keeps the caller's: 300 written as one
            // byte stores 44 and logs 300.
            Poke(t.Code, int(first + i), values[i] & widthMask);
            // Only a change from nonzero to zero counts as erasing, judged after masking. That is
            // why the old value is read before the cell is overwritten.
            if (troubleCodes && stored != 0 && (values[i] & widthMask) == 0)
                RecordErasedCode(t.Code, stored);
        }
        c.Element(row + int(i) * rowStep, col + int(i) * colStep, values[i]);
    }
    // Without the request bit nothing happens. A value of 1 passes true to ChooseFuel, and 3
    // passes false.
    if (applied && t.Code == FuelSwitchCode && first == 0 && (values[0] & FuelSwitchRequest))
        engine.ChooseFuel(!(values[0] & FuelSwitchPetrol));
    return true;
}

bool TSimProtocol::ReadWhole(VariableDescriptor desc, int codeHigh, int* values)
{
    return Run(SimOpReadValue, desc, codeHigh, [&](Call& c) {
        Target t;
        bool applied = false;
        if (!Begin(c, t, false, values, applied))
            return false;
        // The caller's buffer must hold the descriptor's count for an array; a count of 0 is read
        // as one element.
        return DoRead(c, t, values, 0, t.Array ? std::max(1, t.Count) : 1);
    });
}

bool TSimProtocol::ReadItem(VariableDescriptor desc, int codeHigh, int* values, int index)
{
    return Run(SimOpReadAtIndex, desc, codeHigh, [&](Call& c) {
        c.Row = index;
        Target t;
        bool applied = false;
        if (!Begin(c, t, false, values, applied))
            return false;
        if (t.Count == 0)  // one element of a vector
            return DoRead(c, t, values, index, 1);
        // A row of a table (one element for a vector of one column).
        const int cols = Columns(t);
        // With 4 columns and a count of 4, index 2 reads elements 8 to 11. The smaller of the two
        // limits the values put into the buffer, and the cast keeps the product from overflowing.
        return DoRead(c, t, values, (long long)index * cols, std::min(cols, t.Count));
    });
}

bool TSimProtocol::ReadCell(VariableDescriptor desc, int codeHigh, int* value, int row, int col)
{
    return Run(SimOpReadAtRowCol, desc, codeHigh, [&](Call& c) {
        c.Row = row;
        c.Col = col;
        Target t;
        bool applied = false;
        if (!Begin(c, t, false, value, applied))
            return false;
        const int cols = Columns(t);
        // A column past the end would land in the next row. Rows have no limit of their own here;
        // DoRead bounds the resulting element.
        if (row < 0 || col < 0 || col >= cols) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        return DoRead(c, t, value, (long long)row * cols + col, 1);
    });
}

bool TSimProtocol::WriteWhole(SimOp op, VariableDescriptor desc, int codeHigh, const int* values)
{
    return Run(op, desc, codeHigh, [&](Call& c) {
        Target t;
        bool applied = false;
        if (!Begin(c, t, true, values, applied))
            return false;
        // Stores a single value even when the descriptor says array, and logs it without a
        // position. The array form below logs rows 0, 1, 2 and so on.
        if (op == SimOpWriteValue)
            return DoWrite(c, t, applied, values, 0, 1, -1, -1, 0, 0);
        return DoWrite(c, t, applied, values, 0, t.Array ? std::max(1, t.Count) : 1, 0, -1, 1, 0);
    });
}

bool TSimProtocol::WriteItem(VariableDescriptor desc, int codeHigh, int index, int value)
{
    return Run(SimOpWriteAtIndex, desc, codeHigh, [&](Call& c) {
        Target t;
        bool applied = false;
        if (!Begin(c, t, true, &value, applied))
            return false;
        // The index always names one element here, whatever the count; ReadItem instead takes it
        // as a row when the count is not 0.
        return DoWrite(c, t, applied, &value, index, 1, index, -1, 0, 0);
    });
}

bool TSimProtocol::WriteCell(VariableDescriptor desc, int codeHigh, int row, int col, int value)
{
    return Run(SimOpWriteAtRowCol, desc, codeHigh, [&](Call& c) {
        Target t;
        bool applied = false;
        if (!Begin(c, t, true, &value, applied))
            return false;
        const int cols = Columns(t);
        // Skipped when nothing reaches the unit, so that a write without a link still succeeds.
        if (applied && (row < 0 || col < 0 || col >= cols)) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        return DoWrite(c, t, applied, &value, (long long)row * cols + col, 1, row, col, 0, 0);
    });
}

bool TSimProtocol::WriteRowOf(VariableDescriptor desc, int codeHigh, const int* values, int row)
{
    return Run(SimOpWriteRow, desc, codeHigh, [&](Call& c) {
        Target t;
        bool applied = false;
        if (!Begin(c, t, true, values, applied))
            return false;
        // Applies without a link too, since a count of 0 gives no row length to log or store.
        if (t.Count == 0 || row < 0) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        const int cols = Columns(t);
        return DoWrite(c, t, applied, values, (long long)row * cols, std::min(cols, t.Count), row, 0, 0, 1);
    });
}

bool TSimProtocol::ReadValue(VariableDescriptor desc, int* values)
{
    return ReadWhole(desc, PlainForm, values);
}

bool TSimProtocol::ReadAtIndex(VariableDescriptor desc, int* values, int index)
{
    return ReadItem(desc, PlainForm, values, index);
}

bool TSimProtocol::ReadAtRowCol(VariableDescriptor desc, int* value, int row, int col)
{
    return ReadCell(desc, PlainForm, value, row, col);
}

bool TSimProtocol::WriteArray(VariableDescriptor desc, const int* values)
{
    return WriteWhole(SimOpWriteArray, desc, PlainForm, values);
}

bool TSimProtocol::WriteValue(VariableDescriptor desc, int value)
{
    // The address of the parameter suffices, because Run finishes with it before returning.
    return WriteWhole(SimOpWriteValue, desc, PlainForm, &value);
}

bool TSimProtocol::WriteAtIndex(VariableDescriptor desc, int index, int value)
{
    return WriteItem(desc, PlainForm, index, value);
}

bool TSimProtocol::WriteAtRowCol(VariableDescriptor desc, int row, int col, int value)
{
    return WriteCell(desc, PlainForm, row, col, value);
}

bool TSimProtocol::WriteRow(VariableDescriptor desc, const int* values, int row)
{
    return WriteRowOf(desc, PlainForm, values, row);
}

bool TSimProtocol::ReadValueExt(VariableDescriptor desc, int codeHigh, int* values)
{
    return ReadWhole(desc, codeHigh, values);
}

bool TSimProtocol::ReadAtIndexExt(VariableDescriptor desc, int codeHigh, int* values, int index)
{
    return ReadItem(desc, codeHigh, values, index);
}

bool TSimProtocol::ReadAtRowColExt(VariableDescriptor desc, int codeHigh, int* value, int row, int col)
{
    return ReadCell(desc, codeHigh, value, row, col);
}

bool TSimProtocol::WriteValueExt(VariableDescriptor desc, int codeHigh, int value)
{
    return WriteWhole(SimOpWriteValue, desc, codeHigh, &value);
}

bool TSimProtocol::WriteArrayExt(VariableDescriptor desc, int codeHigh, const int* values)
{
    return WriteWhole(SimOpWriteArray, desc, codeHigh, values);
}

bool TSimProtocol::WriteAtIndexExt(VariableDescriptor desc, int codeHigh, int index, int value)
{
    return WriteItem(desc, codeHigh, index, value);
}

bool TSimProtocol::WriteAtRowColExt(VariableDescriptor desc, int codeHigh, int row, int col, int value)
{
    return WriteCell(desc, codeHigh, row, col, value);
}

bool TSimProtocol::WriteRowExt(VariableDescriptor desc, int codeHigh, const int* values, int row)
{
    return WriteRowOf(desc, codeHigh, values, row);
}

// By address -------------------------------------------------------------

bool TSimProtocol::ReadAtAddress(VariableDescriptor desc, int address, int* value)
{
    return Run(SimOpReadAtAddress, desc, -1, [&](Call& c) {
        c.Row = address;
        const int width = (desc & Descriptor::TwoBytes) ? 2 : 1;
        // The last byte must fit as well: a two-byte access may start at 65534 at most.
        if (!value || address < 0 || address > AddressSpaceBytes - width) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        if (!Answering(c))
            return false;
        // Low byte first: 0x34 at the address and 0x12 after it read as 0x1234. Before the first
        // write the space is empty and reads as zeros.
        int raw = 0;
        for (int i = width - 1; i >= 0; --i)
            raw = (raw << 8) | (size_t(address + i) < addressSpace.size() ? addressSpace[size_t(address + i)] : 0);
        if (desc & Descriptor::Signed)
            raw = width == 2 ? int(int16_t(raw)) : int(int8_t(raw));
        *value = raw;
        c.Value = raw;
        return true;
    });
}

bool TSimProtocol::WriteAtAddress(VariableDescriptor desc, int address, int value)
{
    return Run(SimOpWriteAtAddress, desc, -1, [&](Call& c) {
        c.Row = address;
        c.Value = value;
        const int width = (desc & Descriptor::TwoBytes) ? 2 : 1;
        if (address < 0 || address > AddressSpaceBytes - width) {
            c.Status = SimStatusBadRequest;
            return false;
        }
        // The same rule as for variables: without a link the write succeeds, is logged and changes
        // nothing.
        if (!connected)
            return true;  // nothing reaches the unit
        if (!Answering(c))
            return false;
        // Allocated on the first write that reaches the unit; InitMemory empties it again.
        if (addressSpace.empty())
            addressSpace.assign(AddressSpaceBytes, 0);
        for (int i = 0; i < width; ++i)
            addressSpace[size_t(address + i)] = uint8_t(value >> (8 * i));
        return true;
    });
}
