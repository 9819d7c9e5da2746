#pragma once
// Frames of the wireless adapter: the program's own request on the port, the
// query of the radio signal strength.
//
// Request: F0, length L (itself plus each logical byte after it), command,
// mode byte (only when a reply is expected), data bytes with EF sent as EF 00
// and F0 as EF 01 (the EF not counted); at most ZorFrameSize bytes in all.
// Reply: 64, length L (2..110, counting the start byte and itself), L - 2
// payload bytes, taken as they come.
#include <cstdint>

#include "quillon/ZorPort.h"

namespace TZorWisp {

constexpr uint8_t FrameStart = 0xF0;
constexpr uint8_t FrameEscape = 0xEF;
constexpr uint8_t ReplyStart = 0x64;
constexpr uint8_t SignalStrengthCommand = 0x10;

// The port is the wireless adapter's (class "TZorWisp").
bool IsWisp(const TZorPortObject& port);
// The adapter is open: its device handle is open, the library marked it
// connected and its own connected test agrees.
bool IsOpen(TZorPortObject& port);

// Sends one request and, unless noReply, reads its reply into the port's reply
// payload. Mode 1 needs the link up unless forced, and counts the request and
// any failed reply. The bytes sent, or -1.
int SendRequest(TZorPortObject& port, uint8_t command, int mode, bool force, bool noReply, int dataLength,
                const uint8_t* data);

// Builds the request frame in the port; false when it would not fit.
bool BuildRequestFrame(TZorPortObject& port, uint8_t command, int mode, bool noReply, int dataLength,
                       const uint8_t* data);
// Appends one data byte, escaped when it is EF or F0.
bool EscapeByte(TZorPortObject& port, uint8_t byte);
// Appends one frame byte; a counted byte adds one to the length byte. Refused
// once the frame is full.
bool AppendTxByte(TZorPortObject& port, uint8_t byte, bool counted);
// Appends one reply payload byte; refused once the payload is full.
bool AppendRxByte(TZorPortObject& port, uint8_t byte);

// The signal level (reply word - 65535, a negative number). On failure, a
// reply shorter than one word included, value stays as it was.
bool ReadSignalStrength(TZorPortObject& port, int* value, int mode);

}  // namespace TZorWisp
