/*
 * Builds the request bytes of diagnostic-output commands, turns a protocol descriptor into a list
 * position and reports which error slots changed. The command builders touch no device: they
 * return a filled TOutputCommand for the caller to send.
 */
#include "datamodule/DiagnosticCommands.h"

#include <algorithm>

namespace {

TOutputCommand Command(std::initializer_list<uint8_t> bytes, int length)
{
    TOutputCommand c;
    // The copy is unchecked, so bytes may hold at most InjectorOrderBytes entries; the rest of
    // Buffer stays zero.
    std::copy(bytes.begin(), bytes.end(), c.Buffer.begin());
    c.Length = length;
    c.CountIn = int(bytes.size());
    return c;
}

} // namespace

std::optional<TOutputCommand> ConnectionCheckCommand(bool on, int kind)
{
    if (kind != 0 && kind != 2 && kind != 4 && kind != 8)
        return std::nullopt;
    // Kind 4 gives 5 when on; off gives 0 for every accepted kind.
    return Command({on ? uint8_t(kind | 1) : uint8_t(0)}, 1);
}

TOutputCommand InjectorCurrentAcquisitionCommand(uint8_t value)
{
    return Command({OutputInjectorCurrentAcquisition, value}, 2);
}

TOutputCommand ActiveInjectorsCommand(uint8_t mask)
{
    return Command({OutputActiveInjectors, mask}, 2);
}

TOutputCommand InjectorOrderCommand()
{
    // One byte goes out, but the length covers all eight so that the answer fits.
    return Command({OutputInjectorOrder}, InjectorOrderBytes);
}

int ObdProtocolIndex(int descriptor)
{
    // Higher bits are ignored: 0x48 becomes 8 and gives 4. A mixture such as 3 gives 0.
    switch (descriptor & 0x3F) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    case 16:
        return 5;
    case 32:
        return 6;
    case 63:
        return 7;
    default:
        return 0;
    }
}

int CompareObdErrorSlots(TObdErrorSlots& stored, std::span<const double> fresh, int count, int bitOffset)
{
    // Done before the comparison, so a forgotten slot counts as changed unless its fresh value is
    // -1 too.
    for (int i = std::clamp(count, 0, ObdErrorSlots); i < ObdErrorSlots; ++i)
        stored[size_t(i)] = -1;
    int mask = 0;
    const int n = std::min(int(fresh.size()), ObdErrorSlots);
    for (int i = 0; i < n; ++i) {
        if (fresh[size_t(i)] != stored[size_t(i)])
            mask |= 1 << (i + bitOffset);
        stored[size_t(i)] = fresh[size_t(i)];
    }
    return mask;
}
