#include "ecu/DataRefresher.h"

#include <QMutexLocker>
#include <algorithm>

#include "ecu/ZorConnection.h"
#include "ecu/ZorPacketData.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

TRefreshThread::TRefreshThread(int sleepTime)
    : SleepTime(std::max(sleepTime, 20))
{
}

TRefreshElement* TRefreshThread::Find(VariableDescriptor descriptor, int index)
{
    auto it = std::find_if(elements.begin(), elements.end(), [&](const TRefreshElement& e) {
        return e.Descriptor == descriptor && e.Index == index;
    });
    return it == elements.end() ? nullptr : &*it;
}

TRefreshSubscriber* TRefreshThread::FindRecord(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    TRefreshElement* element = Find(descriptor, index);
    if (!element)
        return nullptr;
    auto it = std::find_if(element->Subscribers.begin(), element->Subscribers.end(),
                           [&](const TRefreshSubscriber& s) { return s.Target == target; });
    return it == element->Subscribers.end() ? nullptr : &*it;
}

bool TRefreshThread::RegisterData(TRefreshTarget target, int interval, VariableDescriptor descriptor, int index)
{
    if (interval < 1)
        return false;
    if (TRefreshSubscriber* record = FindRecord(target, descriptor, index)) {
        record->LastTick = 0;
        record->Interval = interval;
        return true;
    }
    const TRefreshSubscriber record{true, 0, interval, target};
    if (TRefreshElement* element = Find(descriptor, index)) {
        element->Subscribers.push_back(record);
        return true;
    }
    const bool wide = descriptor & (Descriptor::Array | Descriptor::Packet);
    elements.push_back({descriptor, index, std::vector<int>(wide ? 64 : 1, 0), {record}});
    return true;
}

void TRefreshThread::UnregisterData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    TRefreshElement* element = Find(descriptor, index);
    if (!element)
        return;
    std::erase_if(element->Subscribers, [&](const TRefreshSubscriber& s) { return s.Target == target; });
    if (element->Subscribers.empty())
        elements.erase(elements.begin() + (element - elements.data()));
}

void TRefreshThread::ActivateData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    if (TRefreshSubscriber* record = FindRecord(target, descriptor, index))
        record->Active = true;
}

void TRefreshThread::DeactivateData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    if (TRefreshSubscriber* record = FindRecord(target, descriptor, index))
        record->Active = false;
}

std::vector<TZorSerialData*> TRefreshThread::VariableTargets() const
{
    std::vector<TZorSerialData*> out;
    for (const TRefreshElement& e : elements)
        for (const TRefreshSubscriber& s : e.Subscribers)
            if (s.Target.Variable)
                out.push_back(s.Target.Variable);
    return out;
}

bool TRefreshThread::ReadElement(TRefreshElement& element)
{
    TEcuProtocol* p = Connection->Protocol();
    int* buffer = element.Buffer.data();
    if (element.Descriptor & Descriptor::Packet) {
        buffer[0] = int(element.Buffer.size());
        return p->ReadPacket(element.Descriptor, reinterpret_cast<uint8_t*>(buffer + 1), buffer);
    }
    if (element.Index < 0)
        return p->ReadValue(element.Descriptor, buffer);
    return p->ReadAtIndex(element.Descriptor, buffer, element.Index);
}

void TRefreshThread::PollStep()
{
    if (!polling || !Connection || !Connection->IsLoaded() || !Connection->Protocol()->IsConnected())
        return;
    const int64_t now = MonotonicMs();
    QMutexLocker guard(&Connection->Lock());
    for (size_t e = 0; e < elements.size(); ++e) {
        bool read = false;
        for (size_t r = 0; r < elements[e].Subscribers.size(); ++r) {
            TRefreshSubscriber& s = elements[e].Subscribers[r];
            const bool due = forceAll || (s.Active && now > s.LastTick + s.Interval);
            if (!due)
                continue;
            if (!read && !(read = ReadElement(elements[e])))
                continue;  // the next due record tries again
            const TRefreshTarget target = s.Target;
            s.LastTick = now;
            // A copy: a receiver may unregister and so free the element.
            const std::vector<int> buffer = elements[e].Buffer;
            if (target.Control)
                SendMessage(target.Control, WM_SERIALDATA_REFRESH, WPARAM(buffer.data()), 0);
            else if (target.Variable)
                target.Variable->SetFromBuffer(
                    {reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size() * sizeof(int)});
        }
    }
}

TDataRefresher::TDataRefresher()
    : thread(std::make_unique<TRefreshThread>(20))
{
}

TDataRefresher::~TDataRefresher()
{
    for (TZorSerialData* v : thread->VariableTargets())
        if (IsPacketData(v))
            static_cast<TZorPacketData*>(v)->ForgetRefresher();
}

void TDataRefresher::SetSleepTime(int ms)
{
    if (ms > 0)
        thread->SleepTime = ms;
}

bool TDataRefresher::RegisterData(TRefreshTarget target, int interval, VariableDescriptor descriptor, int index)
{
    return thread->RegisterData(target, interval, descriptor, index);
}

void TDataRefresher::UnregisterData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    thread->UnregisterData(target, descriptor, index);
}

void TDataRefresher::ActivateData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    thread->ActivateData(target, descriptor, index);
}

void TDataRefresher::DeactivateData(TRefreshTarget target, VariableDescriptor descriptor, int index)
{
    thread->DeactivateData(target, descriptor, index);
}
