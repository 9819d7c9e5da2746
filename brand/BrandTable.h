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

extern std::vector<TGasLevelSensorRecord*> GasLevelSensorTable;
extern std::vector<TPersRecord*> BrandTable;
extern std::vector<int32_t> ClientCodeList;  // masked

constexpr uint32_t ClientCodeMask = 0x5A3C96E1u;
inline int32_t MaskClientCode(int32_t code)
{
    return int32_t(uint32_t(code) ^ ClientCodeMask);
}

void BuildBrandTable();
void FreeBrandTable();

// The row, or null when the number is outside the table.
const TPersRecord* BrandRow(int32_t row);
