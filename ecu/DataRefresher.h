#pragma once
// The idle refresher: reads registered descriptors at their own intervals and
// hands the buffers to controls (WM_SERIALDATA_REFRESH) or variables
// (SetFromBuffer). Nothing in the program creates one and its poll is never
// switched on, so no thread runs: the poll step is a plain call on the GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "quillon/EcuProtocol.h"
#include "quillon/MessageTarget.h"

class TZorConnection;
class TZorSerialData;

enum TThreadPriority : int { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A control or a variable that receives refreshed buffers.
struct TRefreshTarget {
    MessageTarget* Control = nullptr;
    TZorSerialData* Variable = nullptr;

    bool operator==(const TRefreshTarget&) const = default;
};

struct TRefreshSubscriber {
    bool Active = true;
    int64_t LastTick = 0;  // ms of the last delivery
    int Interval = 0;      // ms
    TRefreshTarget Target;
};

struct TRefreshElement {
    VariableDescriptor Descriptor = 0;
    int Index = -1;          // element index, -1 for none
    std::vector<int> Buffer;  // 64 ints for arrays and packets, else 1
    std::vector<TRefreshSubscriber> Subscribers;
};

class TRefreshThread {
public:
    explicit TRefreshThread(int sleepTime);
    TRefreshThread(const TRefreshThread&) = delete;
    TRefreshThread& operator=(const TRefreshThread&) = delete;

    int SleepTime = 20;
    TThreadPriority Priority = tpNormal;
    TZorConnection* Connection = nullptr;

    // An interval below 1 is refused. A target registered again for the same
    // descriptor and index keeps its one record, with the new interval and
    // its last tick reset.
    bool RegisterData(TRefreshTarget target, int interval, VariableDescriptor descriptor, int index);
    // Removes the target's record; an element left without records goes.
    void UnregisterData(TRefreshTarget target, VariableDescriptor descriptor, int index);
    void ActivateData(TRefreshTarget target, VariableDescriptor descriptor, int index);
    void DeactivateData(TRefreshTarget target, VariableDescriptor descriptor, int index);
    // Every target that is a variable (for the refresher's destructor).
    std::vector<TZorSerialData*> VariableTargets() const;
    const std::vector<TRefreshElement>& Elements() const { return elements; }

    // One round of reads and deliveries; only while polling is on, which no
    // operation switches on.
    void PollStep();

private:
    TRefreshElement* Find(VariableDescriptor descriptor, int index);
    TRefreshSubscriber* FindRecord(TRefreshTarget target, VariableDescriptor descriptor, int index);
    bool ReadElement(TRefreshElement& element);

    bool polling = false;
    bool forceAll = false;
    std::vector<TRefreshElement> elements;
};

class TDataRefresher {
public:
    TDataRefresher();
    ~TDataRefresher();  // packet values registered with it forget it
    TDataRefresher(const TDataRefresher&) = delete;
    TDataRefresher& operator=(const TDataRefresher&) = delete;

    TZorConnection* Connection() const { return thread->Connection; }
    void SetConnection(TZorConnection* connection) { thread->Connection = connection; }
    int SleepTime() const { return thread->SleepTime; }
    void SetSleepTime(int ms);  // values <= 0 ignored
    TThreadPriority Priority() const { return thread->Priority; }
    void SetPriority(TThreadPriority priority) { thread->Priority = priority; }

    bool RegisterData(TRefreshTarget target, int interval, VariableDescriptor descriptor, int index);
    void UnregisterData(TRefreshTarget target, VariableDescriptor descriptor, int index);
    void ActivateData(TRefreshTarget target, VariableDescriptor descriptor, int index);
    void DeactivateData(TRefreshTarget target, VariableDescriptor descriptor, int index);

    TRefreshThread& Thread() { return *thread; }

private:
    std::unique_ptr<TRefreshThread> thread;
};
