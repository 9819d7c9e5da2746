// The bulk transfers: every parameter read from the unit after a
// connection, every parameter written back after a firmware download.
#include "datamodule/iodata.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"

namespace {

// Tables read and written by whole rows during a bulk transfer.
const char16_t* const RowTables[] = {u"MappaEmissioni", u"MappaGas", u"MappaBenzina", u"CarattSensTempMotore"};

void SetElementAccess(TSerialDataModule& dm, bool single)
{
    for (const char16_t* name : RowTables)
        if (TZorMatrix* table = dm.Matrix(name))
            table->SingleElementAccess = single;
}

// A bulk transfer's variables: ECU variables of the unit's family, no live values.
bool BulkVariable(const TSerialDataModule& dm, const TZorSerialData* v)
{
    return v && v->Kind() != skPacket && dm.IsFamilyVariable(v);
}

bool TransferFailed(const TSerialDataModule& dm, bool transferred, bool read, const TZorSerialData* variable);

// One transfer for each bulk variable in component order, a progress message
// after each component; false at the first transfer that failed.
template <typename TTransferFn>
bool TransferEach(TSerialDataModule& dm, bool read, TTransferFn transfer)
{
    // Without a link nothing is transferred: not a success.
    if (!dm.IsConnected())
        return false;
    TZorConnection::TFailureBoxOnce oneBox(dm.ZorConnection);
    const std::vector<TZorSerialData*>& all = dm.Variables();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        TZorSerialData* v = all[i];
        if (BulkVariable(dm, v) && TransferFailed(dm, transfer(v), read, v))
            return false;
        dm.SendProgress(int(i * 100 / n), ppRunning);
    }
    return true;
}

// A transfer that failed ends the bulk loop unless the unit only lacks the
// variable (status exactly 0x4). A read of a variable the unit lacks
// succeeds with DataAvailable cleared; its status is judged the same way.
bool TransferFailed(const TSerialDataModule& dm, bool transferred, bool read, const TZorSerialData* variable)
{
    if (transferred && (!read || variable->DataAvailable()))
        return false;
    const TZorConnection& link = dm.ZorConnection;
    return !link.IsLoaded() || link.Protocol()->GetLastStatus() != StatusVariableAbsent;
}

}

bool TSerialDataModule::ReadAllFromEcu()
{
    BulkTransfer = true;
    SetPolling(false);
    SetElementAccess(*this, false);
    // The gas temperatures are read with the unit's own sensor characteristic.
    ApplyGasTemperatureSensor(false);
    SendProgress(pkReadAll, ppStart);

    const bool ok = TransferEach(*this, true, [](TZorSerialData* v) { return v->Refresh(); });
    // What was read is in the unit's own time bases.
    if (ok)
        TimeValuesInStandardBase = false;

    // The rest runs after a failure too; none of it writes to the unit.
    ApplyChosenReducerSensor();
    SetElementAccess(*this, true);
    SetVehicle(false, 0, 0, 0);
    UpdateOptionalVariableTags(false);
    // The recirculation time the unit holds, shown in the scale DemagMode chooses.
    ApplyRecirculationScale();
    if (TZorNumber* recirculation = Number(u"DurataRicircolo"))
        recirculation->NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(recirculation), 0);
    SendProgress(0, ppEnd);
    SetPolling(true);
    BulkTransfer = false;
    return ok;
}

bool TSerialDataModule::WriteAllToEcu()
{
    // Marked before the progress begins: its handler lets the timers run.
    BulkTransfer = true;
    SetPolling(false);
    SetElementAccess(*this, false);
    SendProgress(pkWriteAll, ppStart);
    for (const char16_t* name : {u"Firmware", u"FeaturesHardware"})
        if (TZorSerialData* v = FindVariable(name))
            v->Refresh();

    WriteAllActive = true;
    bool ok = TransferEach(*this, false, [](TZorSerialData* v) { return v->ReadOnly || v->WriteCurrentToEcu(); });
    WriteAllActive = false;

    SetElementAccess(*this, true);
    BulkTransfer = false;
    if (TZorNumber* cylinders = Number(u"NumeroCilindri"))
        ok = cylinders->SetIntValue(SavedCylinderCount) && ok;
    UpdateOptionalVariableTags(true);
    SendProgress(0, ppEnd);
    SetPolling(true);
    // Writes without a link succeed and reach nothing: a link that dropped
    // on the way leaves the unit without the values after the drop.
    return ok && IsConnected();
}
