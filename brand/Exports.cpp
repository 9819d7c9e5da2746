// The C exports of the brand library. Nothing here throws; a row outside the
// table answers a null pointer or 0.
#include "brand/BrandTable.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int ReasonProcessDetach = 0;
constexpr int ReasonProcessAttach = 1;

// Attach builds the tables, detach frees them; thread notifications do nothing.
int DllEntryPoint(void* /*instance*/, int reason, void* /*reserved*/)
{
    if (reason == ReasonProcessAttach)
        BuildBrandTable();
    else if (reason == ReasonProcessDetach)
        FreeBrandTable();
    return 1;
}

__attribute__((constructor)) void OnLoad()
{
    DllEntryPoint(nullptr, ReasonProcessAttach, nullptr);
}

__attribute__((destructor)) void OnUnload()
{
    DllEntryPoint(nullptr, ReasonProcessDetach, nullptr);
}

constexpr char EmptyText[] = "";
constexpr char ErrorName[] = "!Errore!";
constexpr int InjectorRow2 = 2;

struct InjectorName {
    uint32_t Code;
    const char* Name;
    const char* NameForRow2;  // null: one name for every row
};

constexpr InjectorName InjectorNames[] = {
    {0, "Standard", "Boreal Standard"},
    {1, "Corvina 2 Ohm", nullptr},
    {2, "Corvina 3 Ohm", nullptr},
    {16, "Ardesia A1", nullptr},
    {17, "Ardesia A2", nullptr},
    {18, "Ardesia Rail", nullptr},
    {19, "Belcor BX1", nullptr},
    {20, "Belcor BX3", nullptr},
    {21, "Ferrano F8", nullptr},
    {22, "Zor ZJ-1", "Boreal BJ-1"},
    {23, "Zor ZJ-2", nullptr},
    {24, "Zor ZJ-3", nullptr},
    {25, "Zor ZJ-4 Fast", nullptr},
    {26, "Kalder K12", nullptr},
    {27, "Zor Quill", nullptr},
    {28, "Kalder K24", nullptr},
    {29, "Lumen L3", nullptr},
    {30, "Lumen L5", nullptr},
    {80, "Vestra V1", nullptr},
    {81, "Vestra V2", nullptr},
    {82, "Vestra V3 HD", nullptr},
};
static_assert(std::size(InjectorNames) == 21);

// The field that get reads from the row, or a null value for a row outside the table.
template <typename Get>
auto FromRow(int32_t row, Get get) -> decltype(get(*BrandRow(0)))
{
    const TPersRecord* p = BrandRow(row);
    return p ? get(*p) : decltype(get(*p)){};
}

} // namespace

extern "C" {

int32_t _GetPersFromEcu(void)
{
    return 0;
}

int32_t _GetPersFromGuid(const char* guid)
{
    if (!guid)
        return 0;
    const std::vector<TPersRecord*>& rows = BrandTables().BrandTable;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (std::memcmp(rows[row]->Guid, guid, BrandGuidSize) == 0)
            return int32_t(row);
    }
    return 0;
}

const char* _GetPersGuid(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.Guid; });
}

const char* _GetPersSubGuid(void)
{
    return EmptyText;
}

int32_t _GetPersCount(void)
{
    return int32_t(BrandTables().BrandTable.size());
}

int32_t _GetPersSplash(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.SplashBitmap; });
}

int32_t _GetPersAbout(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.AboutBitmap; });
}

int32_t _GetPersClientCode(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return MaskClientCode(p.ClientCode); });
}

int32_t _GetPersGroupIndex(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.PersGroup; });
}

int32_t _GetPersSkinIndex(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return int32_t(p.SkinIndex); });
}

int32_t _GetPersGroup(void)
{
    return PersGroupGeneral;
}

const TInjectorCodeList* _GetPersInjectors(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return &p.InjectorCodes; });
}

const char* _GetPersConfigExtensionEMUBenz14Fasi(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.ConfigExtensionEMUBenz14Fasi; });
}

const char* _GetPersConfigExtension(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.ConfigExtension; });
}

const char* _GetPersProgExtension(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.ProgExtension; });
}

const char* _GetPersOldConfigExtension(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.OldConfigExtension; });
}

const char* _GetPersOldProgExtension(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.OldProgExtension; });
}

int32_t _GetClientCode(int32_t index)
{
    const std::vector<int32_t>& codes = BrandTables().ClientCodeList;
    if (index < 0 || size_t(index) >= codes.size())
        return 0;
    return MaskClientCode(codes[size_t(index)]);
}

int32_t _GetClientCount(void)
{
    return int32_t(BrandTables().ClientCodeList.size());
}

// Only codes 0 and 22 look at the row: row 2, known by its client code,
// names them differently.
const char* _GetInjectorName(int32_t row, uint32_t typeCode)
{
    for (const InjectorName& n : InjectorNames) {
        if (n.Code != typeCode)
            continue;
        if (!n.NameForRow2)
            return n.Name;
        const TPersRecord* p = BrandRow(row);
        const TPersRecord* row2 = BrandRow(InjectorRow2);
        if (!p || !row2)
            return nullptr;
        return p->ClientCode == row2->ClientCode ? n.NameForRow2 : n.Name;
    }
    return ErrorName;
}

const TGasLevelSensorList* _GetPersGasLevelSensor(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return &p.GasLevelSensors; });
}

int32_t _GetPersGasLevelSensorCount(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.GasLevelSensors.Count; });
}

const char* _GetPersName(int32_t row)
{
    return FromRow(row, [](const TPersRecord& p) { return p.Name; });
}

} // extern "C"
