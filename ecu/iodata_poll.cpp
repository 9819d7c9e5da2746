// The live poll (every 25 ms while the link is open) and the OBD watch
// (every 500 ms while the OBD page is shown), on the GUI thread.
#include "ecu/iodata.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

#include "ecu/ZorNumber.h"
#include "platform/Clock.h"

namespace {
constexpr int ObdOnBit = 0x80;
constexpr int ObdVagBit = 0x40;
}

bool TSerialDataModule::IsObdEnabled()
{
    if (FamilyCode != EcuFamilyAt && FamilyCode != EcuFamilyBackslash)
        return false;
    TZorNumber* descriptor = Number(u"OBDDescriptor");
    return descriptor && (descriptor->GetIntValue() & ObdOnBit);
}

bool TSerialDataModule::IsObdVagMode()
{
    if (FamilyCode != EcuFamilyAt && FamilyCode != EcuFamilyBackslash)
        return false;
    TZorNumber* descriptor = Number(u"OBDDescriptor");
    return descriptor && (descriptor->GetIntValue() & ObdVagBit);
}

void TSerialDataModule::TimerRefreshTimer()
{
    // Off for the tick: a slow tick delays the next one instead of piling up.
    TimerRefresh.stop();
    if (!IsConnected())
        return;
    {
        // The status messages go out while the lock is held; the handlers'
        // own transfers nest inside it.
        QMutexLocker guard(&ZorConnection.Lock());
        if (ReadPacket(1))
            SendStatus(dsLivePacket, 0);
        if (!IsObdEnabled())
            SendStatus(dsObdOff, 0);
        else if (IsObdVagMode()) {
            if (ReadPacket(9))
                SendStatus(dsObdPacket9, 0);
        } else if (ReadPacket(8)) {
            SendStatus(dsObdPacket8, 0);
        }
        if (SupportsPerCylinderPacket)
            ReadPacket(3);
        if (PollExtraPackets) {
            ReadPacket(11);
            ReadPacket(12);
        }
        if (Recording) {
            // A monotonic clock: a recording across midnight or a clock
            // change keeps its length.
            const int64_t elapsed = std::max<int64_t>(0, MonotonicMs() - AcquisitionStartMs);
            if (elapsed < MaxRecordingMs)
                RecordSample(int(elapsed));
            else
                ActionStopAcquisizione.Execute();
            if (ScopeWindow && ScopeWindow->Running())
                ScopeWindow->AddLiveSample();
        }
    }
    TimerRefresh.start();
}

void TSerialDataModule::RecordSample(int elapsedMs)
{
    if (OnRecordSample)
        OnRecordSample(elapsedMs);
}

void TSerialDataModule::TimerOBDTimer()
{
    TimerOBD.stop();
    if (ObdPageActive) {
        if (TZorNumber* deleted = Number(u"OBDErrorsDeletedCount")) {
            // A failed refresh compares the count of the last good read again.
            deleted->Refresh();
            const int count = int(std::lround(deleted->ConvertToUser(deleted->RawValue())));
            if (count != LastReportedValues.ObdDeletedErrors) {
                LastReportedValues.ObdDeletedErrors = count;
                SendStatus(dsObdDeletedErrors, count);
            }
        }
    }
    TimerOBD.start();
}
