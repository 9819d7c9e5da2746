#pragma once
// The tables of the brand library, built at load and freed at unload.
#include <cstdint>
#include <vector>

#include "quillon/BrandLibrary.h"

// One brand row. The lists are owned by the record; the sensor records they
// point to belong to GasLevelSensorTable.
struct TPersRecord {
    int32_t SplashBitmap = 0;
    int32_t AboutBitmap = 0;
    int32_t ClientCode = 0;  // masked
    int32_t PersGroup = 0;
    std::vector<int32_t> InjectorCodeItems;
    TInjectorCodeList InjectorCodes = {};
    char Name[20] = {};
    char ConfigExtensionEMUBenz14Fasi[4] = {};
    char ConfigExtension[4] = {};
    char OldProgExtension[4] = {};
    char ProgExtension[4] = {};
    char OldConfigExtension[4] = {};
    char Guid[BrandGuidSize] = {};  // stored form
    std::vector<const TGasLevelSensorRecord*> GasLevelSensorItems;
    TGasLevelSensorList GasLevelSensors = {};
    int8_t SkinIndex = 0;
};

struct TBrandTables {
    std::vector<TGasLevelSensorRecord*> GasLevelSensorTable;
    std::vector<TPersRecord*> BrandTable;
    std::vector<int32_t> ClientCodeList;  // masked
};

constexpr uint32_t ClientCodeMask = 0x5A3C96E1u;
inline int32_t MaskClientCode(int32_t code)
{
    return int32_t(uint32_t(code) ^ ClientCodeMask);
}

// The tables live from BuildBrandTable to FreeBrandTable and nowhere else:
// they are reached through a plain pointer, so no exit handler of the
// runtime destroys them behind the unload hook when a process ends with the
// library loaded. Building twice or freeing twice does nothing.
void BuildBrandTable();
void FreeBrandTable();
// The built tables; empty ones before the build and after the free.
const TBrandTables& BrandTables();

// The row, or null when the number is outside the table.
const TPersRecord* BrandRow(int32_t row);
