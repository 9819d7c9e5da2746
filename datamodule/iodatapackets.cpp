// The data module's live packets: six receive buffers, the variables of each
// packet in form order, reading and decoding.
#include "datamodule/iodata.h"

#include <QMutexLocker>

#include "ecu/ZorPacketData.h"

// The view starts at the length word, so the first byte of Data is at offset 4; the assertion
// keeps padding from shifting that. It refers to the buffer itself and is valid only as long as
// the buffer.
std::span<const uint8_t> TSerialDataModule::PacketBytes(const PacketBuffer& buffer)
{
    static_assert(offsetof(PacketBuffer, Data) == sizeof(int32_t));
    return {reinterpret_cast<const uint8_t*>(&buffer), sizeof(PacketBuffer)};
}

void TSerialDataModule::SetUpPacketBuffers()
{
    for (PacketBuffer& buffer : PacketBuffers)
        buffer = PacketBuffer{};
    for (auto& list : PacketLists)
        list.clear();
    for (TZorSerialData* v : variables) {
        if (v->Kind() != skPacket)
            continue;
        // A variable whose packet has no buffer joins no list, so DecodePacket never updates it.
        // The lists hold plain pointers and must be rebuilt when the variables change.
        const int index = PacketBufferIndex(PacketOfVariableName(v->Name.toStdString()));
        if (index >= 0)
            PacketLists[size_t(index)].push_back(static_cast<TZorPacketData*>(v));
    }
}

// Decodes only after a good read; on failure the variables keep their last values.
bool TSerialDataModule::ReadPacket(int packet)
{
    const int index = PacketBufferIndex(packet);
    if (index < 0 || !ReadPacketInto(packet, PacketBuffers[size_t(index)]))
        return false;
    DecodePacket(packet);
    return true;
}

bool TSerialDataModule::ReadPacketInto(int packet, PacketBuffer& buffer)
{
    const int index = PacketBufferIndex(packet);
    if (index < 0 || !ZorConnection.IsLoaded())
        return false;
    // Taken before the length is reset, so that no other holder of the lock can read into the
    // buffer in between.
    QMutexLocker guard(&ZorConnection.Lock());
    // The length word comes back as the length received; the next read
    // offers the whole buffer again.
    buffer.ResetLength();
    return ZorConnection.Protocol()->ReadPacket(PacketLayouts()[size_t(index)].Descriptor, buffer.Data, &buffer.Length);
}

void TSerialDataModule::DecodePacket(int packet)
{
    const int index = PacketBufferIndex(packet);
    if (index < 0)
        return;
    const std::span<const uint8_t> bytes = PacketBytes(PacketBuffers[size_t(index)]);
    for (TZorPacketData* v : PacketLists[size_t(index)])
        v->SetFromBuffer(bytes);
}

void TSerialDataModule::ClearPacketValue(TZorPacketData& p)
{
    // Raw 0 whatever the scaling: no conversion, no limits.
    const TransformationType transformation = p.Transformation();
    const bool disableLimits = p.DisableLimits;
    p.SetTransformation(ttNone);
    p.DisableLimits = true;
    p.SetUserValueLocal(0);
    // Both settings go back, or the next decoded value would appear unscaled and unlimited.
    p.SetTransformation(transformation);
    p.DisableLimits = disableLimits;
}

// Clears the variables, not the receive buffers: calling DecodePacket without a new read would
// bring the old values back.
void TSerialDataModule::ClearPacketValues()
{
    for (TZorSerialData* v : variables)
        if (v->Kind() == skPacket)
            ClearPacketValue(*static_cast<TZorPacketData*>(v));
}

void TSerialDataModule::ActivateAllPackets()
{
    for (TZorSerialData* v : variables) {
        if (v->Kind() == skPacket)
            static_cast<TZorPacketData*>(v)->SetActive(true);
    }
}
