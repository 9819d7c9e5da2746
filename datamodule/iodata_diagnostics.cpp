// Diagnostic outputs of the unit, the fuel switch from the PC and the OBD
// error lists.
#include "datamodule/iodata.h"

#include <QMutexLocker>

#include <cstdint>
#include <vector>

#include "datamodule/DiagnosticCommands.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"
#include "platform/ScreenCursor.h"

namespace {

// OBDErrorsVector is read with the code of the packet that reported the count.
constexpr int ObdErrorsVagCode = 146;
constexpr int ObdErrorsStandardCode = 148;
constexpr int PermanentBitOffset = 10;
constexpr int ObdNumbersShift = 65536;

// The fuel switch: the request bit of CommutazioneDaPc, then the choice in
// GasBenzinaDaPc (2 petrol, 0 gas).
constexpr int FuelSwitchPauseMs = 50;
// Each request is repeated until the unit holds it, at most this often (1 s).
constexpr int FuelSwitchAttempts = 20;
constexpr int ChoosePetrol = 2;
constexpr int ChooseGas = 0;

// Writes value until the variable holds it (its integer value, read again
// only after a write that failed); false after the last attempt.
bool SetUntilHeld(TZorNumber& variable, int value)
{
    for (int attempt = 0; attempt < FuelSwitchAttempts; ++attempt) {
        variable.SetIntValue(value);
        Pause(FuelSwitchPauseMs);
        if (variable.GetIntValue() == value)
            return true;
    }
    return false;
}

} // namespace

// ---- Command 35

namespace {

// Sends the command without the link lock; the answer comes back in its buffer.
bool SendOutputs(TSerialDataModule& dm, TOutputCommand& c, int& count)
{
    if (!dm.IsConnected())
        return false;
    count = c.CountIn;
    return dm.ZorConnection.Protocol()->SendCommand(DiagnosticOutputsCommand, c.Buffer.data(), c.Length, &count);
}

bool SendOutputs(TSerialDataModule& dm, TOutputCommand c)
{
    int count = 0;
    return SendOutputs(dm, c, count);
}

} // namespace

bool TSerialDataModule::SetConnectionCheck(bool on, int kind)
{
    const std::optional<TOutputCommand> command = ConnectionCheckCommand(on, kind);
    return command && SendOutputs(*this, *command);
}

bool TSerialDataModule::SetInjectorCurrentAcquisition(uint8_t value)
{
    return SendOutputs(*this, InjectorCurrentAcquisitionCommand(value));
}

bool TSerialDataModule::SetActiveInjectors(uint8_t mask)
{
    return SendOutputs(*this, ActiveInjectorsCommand(mask));
}

bool TSerialDataModule::ReadInjectorOrder(std::array<uint8_t, 8>& buffer, int& count)
{
    TOutputCommand c = InjectorOrderCommand();
    const bool ok = SendOutputs(*this, c, count);
    if (ok)
        buffer = c.Buffer;
    return ok;
}

// ---- Fuel switch

bool TSerialDataModule::SwitchFuelFromPc()
{
    TZorNumber* request = Number(u"CommutazioneDaPc");
    TZorNumber* choice = Number(u"GasBenzinaDaPc");
    TZorPacketData* petrol = Packet(u"Benzina");
    if (!request || !choice || !petrol || !IsConnected())
        return false;
    TScreenCursorScope cursor(TScreenCursor::AppStart);
    QMutexLocker lock(&ZorConnection.Lock());
    const bool requested = SetUntilHeld(*request, 1);
    if (requested) {
        choice->SetIntValue(petrol->GetIntValue() == 0 ? ChoosePetrol : ChooseGas);
        Pause(FuelSwitchPauseMs);
    }
    // The request is withdrawn also after a failed attempt.
    const bool withdrawn = SetUntilHeld(*request, 0);
    return requested && withdrawn;
}

// ---- OBD

int TSerialDataModule::GetObdProtocolIndex()
{
    TZorNumber* descriptor = Number(u"OBDDescriptor");
    return descriptor ? ObdProtocolIndex(descriptor->GetIntValue()) : 0;
}

int TSerialDataModule::CompareObdErrors(bool permanent, int count)
{
    TObdErrorSlots& stored = permanent ? LastReportedValues.ObdPermanentErrors : LastReportedValues.ObdErrors;
    TZorVector* codes = Vector(permanent ? u"OBDErrorsPermanentVector" : u"OBDErrorsVector");
    if (!codes)
        return 0;
    std::vector<double> fresh(size_t(codes->ArrayDimension()), 0.0);
    codes->GetUserValues(fresh);
    return CompareObdErrorSlots(stored, fresh, count, permanent ? PermanentBitOffset : 0);
}

void TSerialDataModule::Packet9_OBDErrorNumGetData(TZorSerialData*)
{
    TZorVector* codes = Vector(u"OBDErrorsVector");
    TZorPacketData* countValue = Packet(u"Packet9_OBDErrorNum");
    if (!codes || !countValue)
        return;
    codes->SetSerialCode(ObdErrorsVagCode);
    const int count = countValue->GetIntValue();
    if (ObdPageActive) {
        codes->Refresh();
        const int changed = CompareObdErrors(false, count);
        if (changed != 0)
            SendStatus(dsObdErrorNumbers, int(uint32_t(count) + uint32_t(changed) * ObdNumbersShift));
    }
    LastReportedValues.ObdErrorCount = count;
    SendStatus(dsObdErrorCount, count);
}

void TSerialDataModule::Packet8_OBDPermanentErrorNumGetData(TZorSerialData*)
{
    TZorVector* codes = Vector(u"OBDErrorsVector");
    TZorVector* permanentCodes = Vector(u"OBDErrorsPermanentVector");
    TZorPacketData* errorCount = Packet(u"Packet8_OBDErrorNum");
    TZorPacketData* permanentCount = Packet(u"Packet8_OBDPermanentErrorNum");
    if (!codes || !permanentCodes || !errorCount || !permanentCount)
        return;
    codes->SetSerialCode(ObdErrorsStandardCode);
    const int a = errorCount->GetIntValue();
    const int b = permanentCount->GetIntValue();
    if (ObdPageActive) {
        codes->Refresh();
        permanentCodes->Refresh();
        const int changed = CompareObdErrors(false, a) + CompareObdErrors(true, b);
        // Packed into 32 bits: what falls above bit 31 is lost.
        if (changed != 0)
            SendStatus(dsObdErrorNumbers,
                       int(uint32_t(a) + uint32_t(b) * 256u + uint32_t(changed) * uint32_t(ObdNumbersShift)));
    }
    SendStatus(dsObdErrorCount, a + b);
}

void TSerialDataModule::ResetObdErrorStatistics()
{
    for (const char16_t* name : {u"OBDErrorsItemCount", u"OBDErrorsStat"}) {
        TZorVector* statistics = Vector(name);
        if (!statistics || !HoldsEcuValue(statistics))
            continue;
        for (int i = 0; i < statistics->ArrayDimension(); ++i)
            statistics->SetUserValueAt(i, 0);
    }
    for (const char16_t* name : {u"OBDErrorsMask", u"OBDErrorsDeletedCount"}) {
        TZorNumber* value = Number(name);
        if (value && HoldsEcuValue(value))
            value->SetIntValue(0);
    }
}
