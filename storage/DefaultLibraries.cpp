#include "storage/DefaultLibraries.h"

#include "program/ProgramGlobals.h"

bool LoadDefaultLibraries(bool* vehsetMissing)
{
    FreeDefaultLibraries();
    HMODULE baseset = LoadModule(BasesetLibraryName);
    auto f01 = reinterpret_cast<TBasesetF01>(ModuleSymbol(baseset, "F01"));
    const bool basesetOk = baseset && f01 && ModuleSymbol(baseset, "F02");
    HMODULE vehset = basesetOk ? LoadModule(BinFolder + VehsetLibraryName) : nullptr;
    const bool vehsetOk = vehset && ModuleSymbol(vehset, "F01");
    if (vehsetMissing)
        *vehsetMissing = basesetOk && !vehsetOk;
    if (!basesetOk || !vehsetOk) {
        FreeModule(vehset);
        FreeModule(baseset);
        return false;
    }
    BasesetLibraryHandle = baseset;
    BasesetF01 = f01;
    VehsetLibraryHandle = vehset;
    return true;
}

void FreeDefaultLibraries()
{
    BasesetF01 = nullptr;
    FreeModule(BasesetLibraryHandle);
    BasesetLibraryHandle = nullptr;
    FreeModule(VehsetLibraryHandle);
    VehsetLibraryHandle = nullptr;
}
