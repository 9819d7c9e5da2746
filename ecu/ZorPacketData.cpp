#include "ecu/ZorPacketData.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

#include "ecu/DataRefresher.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorConnection.h"

namespace {
constexpr int LengthWord = 4;
constexpr int PacketRoom = 256;  // more than the 251 bytes a read may deliver
}

TZorPacketData::TZorPacketData(TZorConnection* connection)
    : TZorSerialData(skPacket, connection)
{
    ReadOnly = true;
}

TZorPacketData::TZorPacketData(const TCataloguePacketValue& row, TZorConnection* connection)
    : TZorSerialData(skPacket, connection)
{
    ApplyRow(row.Base, connection);
    ReadOnly = true;
    Offset = row.Offset;
    SetTimeInterval(row.TimeInterval);
}

TZorPacketData::~TZorPacketData()
{
    if (refresher && registered)
        refresher->UnregisterData({nullptr, this}, Descriptor(), -1);
}

void TZorPacketData::SetTimeInterval(int ms)
{
    if (ms < 20)
        return;
    timeInterval = ms;
    if (registered)
        refresher->RegisterData({nullptr, this}, timeInterval, Descriptor(), -1);
}

void TZorPacketData::Register()
{
    if (registered || !refresher)
        return;
    // The refresher reads the packet by its packet descriptor.
    BuildDescriptor();
    registered = refresher->RegisterData({nullptr, this}, timeInterval, Descriptor(), -1);
}

void TZorPacketData::SetActive(bool on)
{
    active = on;
    if (!refresher)
        return;
    Register();
    if (!registered)
        return;
    if (on)
        refresher->ActivateData({nullptr, this}, Descriptor(), -1);
    else
        refresher->DeactivateData({nullptr, this}, Descriptor(), -1);
}

void TZorPacketData::SetDataRefresher(TDataRefresher* dataRefresher)
{
    if (refresher && registered)
        refresher->UnregisterData({nullptr, this}, Descriptor(), -1);
    refresher = dataRefresher;
    registered = false;
    SetActive(active);
}

void TZorPacketData::ForgetRefresher()
{
    refresher = nullptr;
    active = false;
    registered = false;
}

int TZorPacketData::GetIntValue()
{
    return Conversion::Truncate(GetValue() + 0.5);
}

void TZorPacketData::SetUserValueLocal(double value)
{
    const int raw = ConvertToEcu(value, &rawValue);
    if (IsConversionError(raw))
        return;
    rawValue = raw;
    NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
}

void TZorPacketData::SetFromBuffer(std::span<const uint8_t> buffer)
{
    // Only the bytes that arrived are this tick's; the rest of the buffer
    // still holds an earlier packet.
    int32_t arrived = 0;
    if (buffer.size() >= size_t(LengthWord))
        std::memcpy(&arrived, buffer.data(), LengthWord);
    const size_t received = std::min(buffer.size(), size_t(LengthWord) + size_t(std::max(arrived, 0)));
    const size_t dataBytes = received > size_t(LengthWord) ? received - size_t(LengthWord) : 0;
    const bool inside = Offset >= 0 && size_t(Offset) + size_t(DataLength()) <= dataBytes;
    SetValid(inside);
    if (inside)
        DecodeFromBuffer(buffer.first(received), size_t(LengthWord) + size_t(Offset), rawValue);
}

bool TZorPacketData::ReadFromEcu()
{
    SetValid(false);
    TZorConnection* link = refresher ? refresher->Connection() : nullptr;
    if (!link || !link->IsLoaded() || !link->Protocol()->IsConnected())
        return false;
    BuildDescriptor();
    uint8_t buffer[LengthWord + PacketRoom] = {};
    int length = 251;
    bool ok;
    TransferStatus status;
    {
        QMutexLocker guard(&link->Lock());
        ok = link->Protocol()->ReadPacket(Descriptor(), buffer + LengthWord, &length);
        status = link->Protocol()->GetLastStatus();
    }
    if (ok) {
        const int32_t word = length;
        std::memcpy(buffer, &word, LengthWord);
        SetFromBuffer(buffer);
    } else {
        DoError(false);
    }
    if (status != 0)
        NotifyError(status);
    return ok;
}
