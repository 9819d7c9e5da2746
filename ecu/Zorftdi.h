#pragma once
// Raw reads and writes on the port object of the protocol library. Failures
// leave their reason in the port's status word.
#include <cstdint>

#include "quillon/ZorPort.h"

namespace TZorFtdi {

// True when the port cannot be used: handle closed, or a short transfer or a
// halt is pending in the status word.
bool IsBlocked(const TZorPortObject& port);

// Reads count bytes into buffer (zeroed first). With firstByteTimeoutMs > 0
// the first byte is awaited that long under temporary time-outs, which are
// restored before the rest is read. False unless every byte arrived.
bool ReadWithTimeout(TZorPortObject& port, uint8_t* buffer, int count, int firstByteTimeoutMs);

// Writes count bytes, purging both queues first when the port asks for it.
bool WriteRaw(TZorPortObject& port, const uint8_t* data, int count);

}  // namespace TZorFtdi
