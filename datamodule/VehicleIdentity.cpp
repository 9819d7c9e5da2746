// The vehicle identity of the configuration: the three identity variables
// and the readable EngineName made from them.
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "datamodule/iodata.h"
#include "storage/VehicleDatabase.h"

#include <cmath>

namespace {
const QString NoEngine = QStringLiteral("(No Engine)");
constexpr int TextNeedsPetrolPressureSensor = 494;
constexpr int TextIdentityDoesNotFit = 947;
constexpr int FeaturesHardwareUnknown = 255;
}  // namespace

QString TSerialDataModule::VehicleName(int vehicleID, int resourceID)
{
    return ::VehicleName(BinFolder + QStringLiteral("/Vehicles.fdn"), vehicleID, resourceID);
}

// Decides from the link and the family first; the hardware flags are consulted only for a
// connected family 0x40 unit.
bool TSerialDataModule::PetrolPressureAvailable()
{
    if (!IsConnected() || FamilyCode == EcuFamilyBackslash)
        return true;
    if (FamilyCode != EcuFamilyAt)
        return false;
    TZorNumber* features = Number(u"FeaturesHardware");
    // A missing variable counts as 0, which leaves bit 0 clear and answers false.
    const int value = features ? features->GetIntValue() : 0;
    // 255 has bit 0 set as well, so it needs its own exclusion: 5 answers true, 4 and 255 answer
    // false.
    return (value & 1) && value != FeaturesHardwareUnknown;
}

QString TSerialDataModule::GetVehicleNoteText()
{
    QString text;
    TZorVector* note = Vector(u"VehicleParameterNote");
    if (!note)
        return text;
    const auto raw = note->RawValues();
    for (int i = 0; i < note->ArrayDimension(); ++i) {
        const double code = note->ConvertToUserAt(raw[size_t(i)], i);
        // Drops zero cells and control codes, so a note cleared by ClearVehicle reads as empty
        // text.
        if (code >= 32 && code <= 126)
            text += QChar(char16_t(std::lround(code)));
    }
    return text;
}

// Each refusal returns before EngineName is assigned, so the previous name stays. An empty result
// is not proof of a refusal: without apply, an identity with no name, no resource number and no
// note also gives empty text.
QString TSerialDataModule::SetVehicle(bool apply, int resourceID, int vehicleID, int version)
{
    Q_UNUSED(version);
    TZorNumber* resource = Number(u"VehicleParameterResourceID");
    TZorNumber* vehicle = Number(u"VehicleParameterVehicleID");
    if (!resource || !vehicle)
        return QString();
    if (apply) {
        // Numbers beyond the identity's cells would be stored cut down.
        if (!resource->UserValueFits(resourceID) || !vehicle->UserValueFits(vehicleID)) {
            ShowMessage(Translator->GetString(TextIdentityDoesNotFit), ApplicationTitle(), MB_OK | MB_ICONERROR);
            return QString();
        }
        // Runs before anything is written, so a refused resource leaves the parameters and the
        // identity as they were. Only -3 gets a message box here; the other failures just return
        // empty text.
        switch (CheckVehicleResource(resourceID)) {
        case 0:
            break;
        case -3:
            ShowMessage(Translator->GetString(TextNeedsPetrolPressureSensor), QString(), MB_OK | MB_ICONERROR);
            return QString();
        default:
            return QString();
        }
        // The identity is stored only once its parameters are in place.
        if (!ApplyVehicleResource(resourceID) || !resource->SetIntValue(resourceID)
            || !vehicle->SetIntValue(vehicleID))
            return QString();
    } else {
        // Without apply the arguments are ignored and replaced by the stored identity, so the name
        // below describes what the variables hold.
        resourceID = resource->GetIntValue();
        vehicleID = vehicle->GetIntValue();
    }
    EngineName = VehicleName(vehicleID, resourceID);
    QString note = GetVehicleNoteText();
    if (!note.isEmpty())
        note = u'(' + note + u')';
    // The note is used only when the vehicle database gives no name. Resource 12, vehicle 3 and
    // the note Euro give "ResID=12,VehicleID=3(Euro)"; with resource 0 only "(Euro)" remains.
    if (EngineName.isEmpty()) {
        const int r = resource->GetIntValue();
        const int v = vehicle->GetIntValue();
        if (r < 1)
            EngineName = note.trimmed();
        else
            EngineName = QStringLiteral("ResID=%1,VehicleID=%2").arg(r).arg(v) + note.trimmed();
    }
    // Sent after EngineName is complete, because the receiver runs before SendStatus returns.
    SendStatus(dsConfigurationName, 0);
    return EngineName;
}

QString TSerialDataModule::ClearVehicle()
{
    // Each variable is cleared on its own, so a missing one does not keep the others from being
    // reset.
    if (TZorNumber* resource = Number(u"VehicleParameterResourceID"))
        resource->SetIntValue(0);
    if (TZorNumber* vehicle = Number(u"VehicleParameterVehicleID"))
        vehicle->SetIntValue(0);
    if (TZorVector* note = Vector(u"VehicleParameterNote"))
        for (int i = 0; i < note->ArrayDimension(); ++i)
            note->SetUserValueAt(i, 0);
    // Set directly instead of through SetVehicle, so no status message is sent from here; the
    // caller gets the text as the result.
    EngineName = NoEngine;
    return EngineName;
}
