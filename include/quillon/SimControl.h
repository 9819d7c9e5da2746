#pragma once
// Control interface of the simulated ECU library ("ProtoZor.dll"): tests and
// tools choose the unit's profile, add latency, inject faults, preset memory
// and read back the calls the program made. The program never calls it.
//
//   extern "C" int _SimControl(int command, intptr_t a, intptr_t b, void* data);
//
// Results: 0 or a count (as each command says), SimErrUnknownCommand or
// SimErrBadArgument (nothing changed). Settings, faults, the call log and the
// firmware record belong to the library; memory, link and engine state belong
// to each protocol object. Commands that touch memory act on every live
// object. Nothing here persists once the library is unloaded.
#include <cstdint>

#define SIM_CONTROL_SYMBOL "_SimControl"
extern "C" {
using SimControlFn = int (*)(int command, intptr_t a, intptr_t b, void* data);
}

enum : int {
    SimErrUnknownCommand = -1,
    SimErrBadArgument = -2,
};

enum SimCommand : int {
    SimReset = 0,            // all back to the start: the profile of ProtoZor.ini beside the
                             // library (else the built-in initialised family 0x40 unit), no
                             // faults, latency, missing codes or pending drop, built-in shapes,
                             // initial values and packet layouts, an empty log, no firmware
                             // record; the memory of every live object re-initialised
    SimLoadProfileFile = 1,  // data: const char* path of a key=value file (see below), applied
                             // over the current profile; SimErrBadArgument when unreadable or
                             // invalid
    SimSetProfile = 2,       // data: const SimProfile*
    SimGetProfile = 3,       // data: SimProfile* (out)
    SimSetMissing = 4,       // a: code 0..65535; b: 1 the unit lacks it (status 0x4), 0 has it
    SimSetLatency = 5,       // a: SimOp (SimOpAll: every kind); b: ms 0..10000, slept in each call
                             // while the link is open (the connect itself and calls while
                             // connected); a call with the link closed costs none
    SimInjectFault = 6,      // data: const SimFault*; at most 32 at once
    SimClearFaults = 7,
    SimDropLink = 8,         // a: further calls of the faultable kinds answered before the
                             // link drops (0: now); every live object then loses its link
                             // (reads fail with SimStatusNoLink) until a mode selection and
                             // Identify connect it again
    SimResetMemory = 9,      // memory of every live object back to the initial values
    SimPresetValue = 10,     // data: const SimValue*; sets the initial value and the element in
                             // every live object; a cylinder count (code 4) brings the injector
                             // association of that count (see below) with it, and everything that
                             // sets the association (a unit chosen, a memory file) leaves the cells
                             // preset this way as they are (until SimReset)
    SimPeekValue = 11,       // data: SimValue* (Code, Index in; Value out, raw as stored) from
                             // the newest live object; SimErrBadArgument when there is none
    SimSetShape = 12,        // a: code; b: columns per row 1..255 (0: the descriptor rule)
    SimLogCount = 13,        // returns the number of records held (at most 100000)
    SimLogRead = 14,         // a: first record; b: capacity; data: SimCallRecord* (out);
                             // returns the number copied
    SimLogClear = 15,
    SimSetPacketLayout = 16, // data: const SimPacketLayout*; replaces that packet's layout
    SimSetEngine = 17,       // data: const SimEngine*; applies to every live object
    SimFirmwareInfo = 18,    // returns the text length of the last image downloaded (0: none);
                             // data (may be null): up to b bytes of that text are copied there
    SimObjectCount = 19,     // returns the number of live protocol objects
    SimSelectUnit = 20,      // a: family 0..255; b: sub-family 0..255. The profile takes both (boot
                             // mode and generation stay) and the initial memory takes that unit's
                             // cylinders, their injector association and description rows (code
                             // 161); every live object's memory is re-initialised. The ProtoZor.ini
                             // keys family and subfamily do the same.
    SimSetSignal = 21,       // a: the wireless adapter's signal level -120..-1 dBm, 0: a level
                             // that wanders around -60 (the default); ProtoZor.ini key signal
    SimSetWireless = 22,     // a: 1 the port is the wireless adapter "TZorWisp" with its set-up
                             // dialog (the default), 0 a cable (no port object, no set-up);
                             // ProtoZor.ini key wireless
    SimWirelessSetups = 23,  // returns how often the program opened the adapter's set-up
    SimSetInjectorOrder = 24,  // a: answer length 0..8, or -1 for the firing order of the unit's
                               // cylinder count (the start); data: const uint8_t* with a bytes
                               // (may be null when a is 0 or -1). Command 35 with the byte 133
                               // then answers these bytes.
    SimSetCurrentAcquisition = 30,  // the petrol-injector current acquisition (command 35 with the
                               // bytes 129, 1 starts it, as does any other value but 0, which
                               // stops it): a: how long it samples
                               // once nothing holds it, in simulated ms 0..10000 (400 at the
                               // start); b: status bits 0x4000, 0x2000, 0x1000, 0x0800, 0x0400
                               // always reported besides the ones the engine gives (the four
                               // warnings hold the acquisition, 0x0400 a diagnosis present).
                               // The status word (code 202 element 15) reads 0x8000 while it
                               // runs, with 0x4000 while the engine turns below 300 rpm and
                               // 0x1000 for the first 100 ms of sampling (on petrol and on gas
                               // alike: 0x0800 only when forced through b);
                               // the results then fill code 201 (rows from code 161 row 18, 17
                               // when 0 or above 64, x 31 samples, raw / 10 A, one sample per
                               // code 161 row 16 ns, 4800 when 0), code 202 elements 0..14 and
                               // the stored values of code 206. The simulated time runs as the
                               // engine model's (each status read moves it on like a packet read).
};

// Link state sent to the notify window (SetNotifyWindow) as WM_DATAMODULE_STATUS
// (0x8190) with LParam 1 when Identify connects the unit and 0 when a connected
// unit's link closes (Disconnect, Close, a dropped link); sent after the call's
// work, outside the library's lock.
//
// The unit's memory persists in a file when ProtoZor.ini names one (key memory,
// a path, relative paths from the library's folder): read over the initial
// values whenever memory is initialised, written (atomically) after a commit
// (command 18), on Disconnect and Close, and when the protocol object is freed.
// A commit whose memory cannot be written (disk full) fails with
// SimStatusFault and leaves the file as it was.
// Lines "code index value", decimal; lines that do not parse are skipped. A
// file that holds the cylinder count (code 4) gives the unit the injector
// association of that count in every cell of it the file does not hold (nor
// SimPresetValue set).
//
// Injector association of a unit with n cylinders (1..8; beyond them 8): cylinder
// k on cut-off wire pair k - 1 and gas injector k - 1 (code 169 element k - 1 =
// 0x11 x (k - 1), all eight elements); from six cylinders on the engine has two
// banks (code 11 bit 0 set) and cylinders (n + 1) / 2 + 1 .. n are on the second
// (code 174: bit k - 1 set from there to bit 7), otherwise one bank (bit 0
// clear) with every cylinder on the first (code 174 bits n .. 7 set, at least
// bits 4 .. 7, as the default configuration has them).
//
// OBD trouble codes: the unit stores the car's codes in codes 148 (standard),
// 149 (permanent) and 146 (VAG mode), ten words each. A write that clears a
// stored code erases it as the unit does: the code enters the erased-codes
// statistics (code 159, ten words; code 162 its erase count, one more each
// time; code 160 bit n set when the code of place n was not a permanent one)
// and the erased count (code 158) becomes the number of codes there. The
// unit starts with two erased codes, counted.

// Kinds of protocol calls, for latency, faults and the log. Ext forms count as
// their plain form (the log tells them apart by CodeHigh).
enum SimOp : int {
    SimOpAll = 0,
    SimOpReadValue = 1,
    SimOpReadAtIndex = 2,
    SimOpReadAtRowCol = 3,
    SimOpReadPacket = 4,
    SimOpReadAtAddress = 5,
    SimOpWriteArray = 6,
    SimOpWriteValue = 7,
    SimOpWriteAtIndex = 8,
    SimOpWriteAtRowCol = 9,
    SimOpWriteRow = 10,
    SimOpWriteAtAddress = 11,
    SimOpSendCommand = 12,
    SimOpIdentify = 13,
    SimOpWaitReady = 14,
    SimOpDownloadFirmware = 15,
    SimOpDisconnect = 16,    // not faultable
    SimOpClose = 17,         // not faultable
    SimOpSelectMode = 18,    // Value: 0 mode A, 1 mode B; not faultable
    SimOpSetComPort = 19,    // Value: the port; not faultable
    SimOpSetLinkMode = 20,   // Value: the mode; not faultable
    SimOpSetLinkOption = 21, // Value: the option; not faultable
    SimOpSetTimeout = 22,    // Value: ms; not faultable
    SimOpCount = 23,
};

// Status bits the simulated unit reports through GetLastStatus.
enum : int {
    SimStatusNoLink = 0x01,      // link closed or dropped
    SimStatusFault = 0x02,       // the default status of an injected fault
    SimStatusAbsent = 0x04,      // the unit lacks the variable (StatusVariableAbsent)
    SimStatusBadRequest = 0x08,  // bad argument: null buffer, index or address out of range,
                                 // unknown packet, Ext form under generation 1 or plain form
                                 // under generation 2, a firmware image the boot loader
                                 // cannot take
    SimStatusBootMode = 0x10,    // the unit runs its boot loader
};

struct SimProfile {
    int32_t Family;      // byte 1 of the identity (0x40 default)
    int32_t SubFamily;   // byte 2 (1 default)
    int32_t Generation;  // GetProtocolVersion: 1 or 2 (1 default)
    int32_t BootMode;    // 1: Identify answers in boot mode until a firmware download
};
// Firmware download: an image whose length word is not 1..8 MiB is refused
// and touches nothing. Any other failed attempt (an injected fault, or an
// S-record text with a record that is not well formed or without one end
// record as its last: status SimStatusBadRequest) leaves the unit in boot
// mode until a download succeeds. A successful one restarts the
// unit from its initial memory (so the emulation tables and every parameter
// written since are reset), out of boot mode, with "SerialNumberNotInEcu" as
// its serial number (code 0) and the version of the image's header, when it
// has one (quillon/FirmwareHeader.h), as its firmware version (code 60).

// The Nth call (1 = the next) of a kind and the Count - 1 after it fail with
// Status (Count 0: every call from the Nth on). With Succeed the calls work
// but report Status. A failed DownloadFirmware returns Status, or 1 when 0.
struct SimFault {
    int32_t Op;  // SimOp; SimOpAll matches every faultable kind
    int32_t Nth;
    int32_t Count;
    int32_t Status;
    int32_t Succeed;
};

// Memory element: Code is the full serial code (generation 1: low byte + 255
// when bit 28 is set; generation 2: low byte + codeHigh x 256); Index is the
// flat element index, row x columns + column for tables.
struct SimValue {
    int32_t Code;
    int32_t Index;
    int32_t Value;
};

// One record per call; a multi-element write adds one record per element
// (Row and Col give its position: WriteArray element i: Row i, Col -1).
// Reads record the first value read. Fields that do not apply are -1.
struct SimCallRecord {
    int32_t Op;          // SimOp
    uint32_t Descriptor; // descriptor, packet descriptor or command number
    int32_t CodeHigh;    // Ext forms: codeHigh; plain forms -1
    int32_t Row;         // index, row, address or first command byte
    int32_t Col;         // column or second command byte
    int32_t Value;
    int32_t Ok;          // the call's result (1 success)
    int32_t Status;      // GetLastStatus after the call
    int32_t Linked;      // 1 when the unit was connected (a write with 0 touched nothing)
    int32_t Object;      // 1 for the first protocol object created, 2 for the next, ...
    int32_t LatencyMs;   // the latency the call slept (every record of the call repeats it)
};

// Engine quantities a packet field can carry (user units).
enum SimQuantity : int {
    SimQConstant = 0,        // 0 (the field holds Bias)
    SimQRpm = 1,
    SimQPetrolTimeMs = 2,    // per cylinder when Arg is 1..8
    SimQGasTimeMs = 3,       // per cylinder when Arg is 1..8
    SimQOnPetrol = 4,        // 1 running on petrol
    SimQRunning = 5,         // 1 engine turning
    SimQManifoldBar = 6,     // absolute
    SimQGasPressureBar = 7,  // reducer over manifold
    SimQReducerTempC = 8,
    SimQGasTempC = 9,
    SimQCoolantTempC = 10,
    SimQBatteryV = 11,
    SimQLambdaV = 12,        // Arg 2: the second probe
    SimQFuelTrimPct = 13,
    SimQPetrolPressureBar = 14,  // the rail of a direct-injection engine: 40 .. 150, rising with
                                 // manifold pressure and rpm; 0 with the engine stopped
    SimQGasLevel = 15,       // 0..4
    SimQObdErrorCount = 16,  // nonzero words among the first ten of the memory code Arg (the OBD
                             // error lists: 148 standard, 149 permanent, 146 VAG mode)
    SimQObdProtocol = 17,    // the OBD connection the unit reports, from its OBD set-up in memory
                             // code Arg (OBDDescriptor, 122) and Arg + 1 (OBDDescriptor2): -1 off
                             // (bit 7 clear); 0 still looking (no protocol bit, or the engine
                             // stopped without bit 3 of the second code); else the protocol as
                             // scanners number it: 3 ISO 9141-2 (bit 0), 5 Keyword 2000 (bit 1),
                             // 8 CAN 11 bit 250 Kbps (bit 2), 6 CAN 11 bit 500 Kbps (bit 3),
                             // 9 CAN 29 bit 250 Kbps (bit 4), 7 CAN 29 bit 500 Kbps (bit 5). One
                             // bit is a manual choice; several (automatic) find the car's own CAN
                             // 11 bit 500 Kbps when it is among them, else the lowest one.
    SimQPetrolExtraTimeMs = 18,  // petrol extra-injection time; per cylinder when Arg is 1..8
    SimQGasExtraTimeMs = 19,     // gas extra-injection time (on gas); per cylinder when Arg is 1..8
    SimQCount = 20,
};

enum SimEncoding : int {
    SimEncodeLinear = 0,  // raw = round(value x Scale + Bias)
    SimEncodeNtc = 1,     // value in deg C: raw = 255 r / (1 + r), r the thermistor ratio to 25 deg C
    SimEncodeBattery = 2, // value in V: raw = V x 2397 / 147, for family 0x5C V x 1683 / 133
    SimEncodeCount = 3,
};

// A field is Bytes (1 or 2, little-endian) at Offset; the raw value is clamped
// to the width (signed range when Signed). A nonzero Mask makes it a bit
// field: raw shifted to the mask's lowest bit, masked and OR-ed into the byte.
struct SimPacketField {
    int32_t Offset;
    int32_t Bytes;
    int32_t Quantity;  // SimQuantity
    int32_t Arg;
    int32_t Encoding;  // SimEncoding
    int32_t Signed;
    uint32_t Mask;
    double Scale;
    double Bias;
};

constexpr int SimMaxPacketBytes = 96;
constexpr int SimMaxPacketFields = 128;

// ReadPacket(0x800 | Packet) answers Length bytes (1..SimMaxPacketBytes; bytes
// no field covers are 0); Length 0 removes the packet (its reads then fail
// with SimStatusBadRequest). The length word the caller passes in is the room
// in its buffer: a longer packet fails with SimStatusBadRequest and writes
// nothing; on success the word holds the packet's length.
struct SimPacketLayout {
    int32_t Packet;  // 1..255
    int32_t Length;
    int32_t FieldCount;
    const SimPacketField* Fields;
};

enum SimEngineMode : int {
    SimEngineStopped = 0,
    SimEngineAuto = 1,    // starts on petrol, changes over to gas once the reducer is warm; a
                          // write to code 70 with bit 0 (switch request) chooses petrol (bit 1
                          // set) or gas instead, until the engine stops
    SimEnginePetrol = 2,
    SimEngineGas = 3,
};

struct SimEngine {
    int32_t Mode;    // SimEngineMode (SimEngineAuto default)
    int32_t StepMs;  // 0: the model follows real time; else each packet read advances it StepMs
};

// ProtoZor.ini (beside the library, or given to SimLoadProfileFile): lines
// "key=value", '#' or ';' starts a comment, at most 64 KiB and 256 characters a
// line; numbers decimal or 0x hexadecimal. Keys: family (0..255), subfamily
// (0..255), generation (1 or 2), bootmode (0 or 1), missing (codes separated
// by commas), latency (ms for every kind), engine (stopped, auto, petrol, gas),
// serial (up to 20 characters for code 0), compatibility and warning (0..0xFFFF:
// the oldest program version the unit works with and the one below which it
// warns, major x 256 + minor; codes 64 and 65), fresh (0 or 1: 1 a unit that
// asks to be initialised, EcuInit 1 and no calibration; 0, the default, an
// initialised unit with its calibration: the maker's default configuration for
// LPG as the unit's memory holds it), drop (a path, relative paths from the
// library's folder: the first call that finds a file there removes it and
// drops the link first, as SimDropLink with 0 does; a cable pulled, from
// outside the program). An unknown key or a bad value rejects the whole file.
