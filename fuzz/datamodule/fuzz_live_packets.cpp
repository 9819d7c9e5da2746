// Live packets with any bytes and any reported length, decoded by the data
// module with its handlers: a value is taken from the bytes that arrived or
// not at all, never from beyond them.
#include "FuzzDataModule.h"

#include "ecu/ZorPacketData.h"

#include <algorithm>
#include <cstring>

namespace {
TFuzzDataModule* fuzz = nullptr;
constexpr int Packets[] = {1, 3, 8, 9, 11, 12};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz = new TFuzzDataModule(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    // Byte 0: the packet; bytes 1 to 4: the length the protocol library
    // reported; the rest: what lies in the buffer.
    TSerialDataModule& dm = *fuzz->module;
    const int packet = Packets[data[0] % std::size(Packets)];
    const auto index = size_t(PacketBufferIndex(packet));
    PacketBuffer& buffer = dm.PacketBuffers[index];
    std::memcpy(&buffer.Length, data + 1, sizeof buffer.Length);
    const size_t bytes = std::min(size - 5, sizeof buffer.Data);
    std::memset(buffer.Data, 0, sizeof buffer.Data);
    std::memcpy(buffer.Data, data + 5, bytes);
    const int reported = buffer.Length;

    dm.DecodePacket(packet);
    const int arrived = std::clamp(reported, 0, PacketBufferCapacity);
    for (TZorPacketData* v : dm.PacketLists[index]) {
        const bool inside = v->Offset >= 0 && v->Offset + v->DataLength() <= arrived;
        if (v->Valid() != inside)
            std::abort();
    }
    return 0;
}
