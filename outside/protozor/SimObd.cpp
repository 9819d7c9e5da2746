/*
 * Works out which OBD connection a set-up leads to, and keeps statistics of erased trouble codes.
 * The first is a pure calculation; the second reaches the unit's memory only through the caller's
 * peek and poke, and needs peek to see what poke has just written.
 */
#include "SimObd.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int ObdOn = 0x80;
constexpr int ProtocolBits = 0x3F;
constexpr int ConnectWithoutRpm = 0x08;  // second set-up byte
constexpr int Off = -1;
constexpr int Looking = 0;
// Protocol numbers of the set-up bits 0 .. 5.
constexpr int ProtocolNumbers[6] = {3, 5, 8, 6, 9, 7};
constexpr int CarProtocolBit = 0x08;  // the simulated car talks CAN 11 bit, 500 Kbps
constexpr int MaxItemCount = 255;
}

int ObdProtocolFound(int descriptor, int descriptor2, bool engineRunning)
{
    if (!(descriptor & ObdOn))
        return Off;
    if (!engineRunning && !(descriptor2 & ConnectWithoutRpm))
        return Looking;
    const int allowed = descriptor & ProtocolBits;
    if (allowed == 0)
        return Looking;
    const bool single = (allowed & (allowed - 1)) == 0;
    // With several protocols allowed, the car's own wins if it is among them, else the lowest bit:
    // 0x09 picks 0x08 and gives 6, while 0x05 picks 0x01 and gives 3.
    const int bit = !single && (allowed & CarProtocolBit) ? CarProtocolBit : (allowed & -allowed);
    for (int i = 0; i < 6; ++i)
        if (bit == 1 << i)
            return ProtocolNumbers[i];
    return Looking;
}

void RecordErasedCode(const MemoryRead& peek, const MemoryWrite& poke, int code, int dtc)
{
    if (dtc == 0)
        return;
    int place = -1;
    // The whole list is searched for the code before an empty place is taken, so a repeat is not
    // entered twice. If the list is full, a new code is dropped.
    for (int i = 0; i < ObdListLength && place < 0; ++i)
        if (peek(ObdErrorsStatCode, i) == dtc)
            place = i;
    const bool known = place >= 0;
    for (int i = 0; i < ObdListLength && place < 0; ++i)
        if (peek(ObdErrorsStatCode, i) == 0)
            place = i;
    if (place >= 0) {
        poke(ObdErrorsStatCode, place, dtc);
        const int times = known ? peek(ObdErrorsItemCountCode, place) + 1 : 1;
        poke(ObdErrorsItemCountCode, place, std::min(times, MaxItemCount));
        // One bit per place: clear for a permanent code, set otherwise. The latest erasure
        // decides.
        int mask = peek(ObdErrorsMaskCode, 0);
        if (code == ObdPermanentErrorsCode)
            mask &= ~(1 << place);
        else
            mask |= 1 << place;
        poke(ObdErrorsMaskCode, 0, mask & 0xFFFF);
    }
    // Recounted from the list, so erasing a known code again leaves the total unchanged.
    int erased = 0;
    for (int i = 0; i < ObdListLength; ++i)
        erased += peek(ObdErrorsStatCode, i) != 0 ? 1 : 0;
    poke(ObdErrorsDeletedCountCode, 0, erased);
}

}
