#pragma once
// The unit's OBD side: the connection its set-up finds and the statistics
// of the trouble codes it erased.
#include <functional>

namespace sim {

constexpr int ObdDescriptorCode = 122;
constexpr int ObdErrorsDeletedCountCode = 158;
constexpr int ObdErrorsStatCode = 159;
constexpr int ObdErrorsMaskCode = 160;
constexpr int ObdErrorsItemCountCode = 162;
constexpr int ObdVagErrorsCode = 146;
constexpr int ObdErrorsCode = 148;
constexpr int ObdPermanentErrorsCode = 149;
constexpr int ObdListLength = 10;

// The connection status the OBD packets report for the set-up (see
// SimQObdProtocol): -1 off, 0 looking, else the protocol number.
int ObdProtocolFound(int descriptor, int descriptor2, bool engineRunning);

using MemoryRead = std::function<int(int code, int index)>;
using MemoryWrite = std::function<void(int code, int index, int value)>;

// The stored trouble code dtc of list code was erased: it enters the
// erased-codes statistics and the erased count follows them.
void RecordErasedCode(const MemoryRead& peek, const MemoryWrite& poke, int code, int dtc);

}
