// Default configurations loaded in part, and the vehicle-parameter
// resources: checking one and applying it.
#include "program/ProgramGlobals.h"
#include "ecu/SerialData.h"
#include "datamodule/iodata.h"
#include "datamodule/ConfigurationLists.h"
#include "datamodule/ConfigurationOperation.h"
#include "storage/MemIniAdapter.h"

namespace {
const QString VehicleResourceMissingText
    = QStringLiteral("The selected resource can't be found. Please verify vehicle's DB.");

// The records the load takes, as it will write them, looked at before
// anything is written: an axis that does not load whole, or a vector or
// table with a value beyond its cell or range, stops it.
bool TakenRecordsFit(TSerialDataModule& module, TMemIniData& ini, TCustomIniFile& file, const TTakesVariable& takes)
{
    PrepareRecords(module, file, takes);
    return HeldBreakpointsFit(module, ini, takes) && TakenValuesFit(module, ini, takes);
}

// Loads the records of the variables that take, one after the other; the
// keys of those whose record did not read or whose write failed are listed.
template <typename Takes>
bool LoadRecords(TSerialDataModule& module, TCustomIniFile& ini, QString& failed, Takes takes)
{
    bool result = true;
    const std::vector<TZorSerialData*> components = module.Variables();
    const int count = int(components.size());
    for (int i = 0; i < count; ++i) {
        TZorSerialData* v = components[size_t(i)];
        if (!IsPacketData(v) && takes(v)) {
            const TRecordLoad load = LoadVariableRecord(module, v, ini);
            if (!load.Readable || load.TransferError) {
                failed += load.Readable ? UnloadedName(module, v) : DamagedRecordLine(module, v, false);
                result = false;
            }
        }
        module.SendProgress(i * 100 / count, ppRunning);
    }
    return result;
}
}  // namespace

bool TSerialDataModule::IsVehicleParameter(const TZorSerialData* component) const
{
    return component && IsVehicleParameterName(component->Name);
}

bool TSerialDataModule::LoadDefaultSubset(int resourceNumber, bool injectorElectrical, bool corrections,
                                          bool gasMaps)
{
    TMemoryBlock block = DecipherResource(BasesetLibraryHandle, RT_DEFAULTCONFIG, uint32_t(resourceNumber));
    const bool read = resourceNumber > 0 && !block.IsNull();
    TMemIniData ini(&block);
    block = TMemoryBlock();
    // The family record and the map layout are read field by field; a
    // default that does not read changes nothing.
    const auto fileClass = ReadFileEcuClass(ini);
    ini.DeleteKey(QString::fromLatin1(ConfigSection), QString::fromLatin1(EcuFamilyKey));
    if (!read || !HoldsConfiguration(ini) || !fileClass || !ConvertMapLayout(ini, LayoutConversion(*fileClass, FamilyCode))) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    const unsigned subsets = (injectorElectrical ? dsubInjectorElectrical : 0u) | (corrections ? dsubCorrections : 0u)
        | (gasMaps ? dsubGasMaps : 0u);
    const auto takes = [&](const TZorSerialData* v) { return !v->ReadOnly && IsInDefaultSubset(v->Name, subsets); };
    TMemIniAdapter file(ini);
    if (!TakenRecordsFit(*this, ini, file, takes)) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    TFileOperationScope scope(*this, pkLoadConfiguration, TFileOperationScope::Bulk);
    QString failed;
    const bool result = LoadRecords(*this, file, failed, takes);
    SendLoadedStatus(*this);
    scope.Finish();
    ShowUnloadedKeys(*this, failed);
    return result;
}

int TSerialDataModule::CheckVehicleResource(int resourceID)
{
    bool missing = false;
    TMemoryBlock block = DecipherResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, uint32_t(resourceID), &missing);
    if (missing || resourceID <= 0) {
        ShowMessage(VehicleResourceMissingText, ApplicationTitle(), MB_OK | MB_ICONERROR);
        return -1;
    }
    const TMemIniData ini(&block);
    // The sensor flag is read as a field of its record.
    const auto needsSensor = block.IsNull() ? std::nullopt : NeedsPetrolPressureSensor(ini);
    if (!needsSensor) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return -2;
    }
    return *needsSensor && !PetrolPressureAvailable() ? -3 : 0;
}

bool TSerialDataModule::ApplyVehicleResource(int resourceID)
{
    TMemoryBlock block = DecipherResource(VehsetLibraryHandle, RT_VEHICLEPARAMS, uint32_t(resourceID));
    if (block.IsNull() || resourceID <= 0) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    TMemIniData ini(&block);
    block = TMemoryBlock();
    const auto takes = [this](const TZorSerialData* v) { return IsVehicleParameter(v); };
    TMemIniAdapter file(ini);
    if (!TakenRecordsFit(*this, ini, file, takes)) {
        ShowMessage(MessageText(this, 32), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    TFileOperationScope scope(*this, pkLoadConfiguration, TFileOperationScope::Bulk);
    QString failed;
    const bool result = LoadRecords(*this, file, failed, takes);
    scope.Finish();
    ShowUnloadedKeys(*this, failed);
    return result;
}
