// The live poll (every 25 ms while the link is open) and the OBD watch
// (every 500 ms while the OBD page is shown), on the GUI thread.
#include "datamodule/iodata.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

#include "ecu/ZorNumber.h"
#include "platform/Clock.h"

namespace {
constexpr int ObdOnBit = 0x80;
constexpr int ObdVagBit = 0x40;

// OBDDescriptor's integer value (read from the unit while it holds no valid
// value); 0 for a family without OBD packets.
int ObdDescriptor(TSerialDataModule& dm)
{
    if (dm.FamilyCode != EcuFamilyAt && dm.FamilyCode != EcuFamilyBackslash)
        return 0;
    TZorNumber* descriptor = dm.Number(u"OBDDescriptor");
    return descriptor ? descriptor->GetIntValue() : 0;
}
}

bool TSerialDataModule::IsObdEnabled()
{
    return ObdDescriptor(*this) & ObdOnBit;
}

bool TSerialDataModule::IsObdVagMode()
{
    return ObdDescriptor(*this) & ObdVagBit;
}

void TSerialDataModule::TimerRefreshTimer()
{
    // Off for the tick: a slow tick delays the next one instead of piling up.
    TimerRefresh.stop();
    if (!IsConnected())
        return;
    // A bulk transfer, a configuration load or a firmware download has the
    // unit to itself; it starts the poll again when it ends.
    if (UnitBusy())
        return;
    {
        // The status messages go out while the lock is held; the handlers'
        // own transfers nest inside it.
        QMutexLocker guard(&ZorConnection.Lock());
        if (ReadPacket(1))
            SendStatus(dsLivePacket, 0);
        // One look at the descriptor a tick.
        const int obd = ObdDescriptor(*this);
        if (!(obd & ObdOnBit))
            SendStatus(dsObdOff, 0);
        else if (obd & ObdVagBit) {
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
    // Not while a bulk transfer, a configuration load or a firmware download
    // talks to the unit (which may be restarting).
    if (ObdPageActive && !UnitBusy()) {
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
