#pragma once
// The brand library QuillonBrand: its records, the lists its getters hand out
// and its C exports. The program and the library share this header; the
// layouts are part of the contract.
#include <cstddef>
#include <cstdint>

#include "quillon/ResourceTable.h"

// One gas-level sensor model; the program reads these records in place.
struct TGasLevelSensorRecord {
    int32_t Index;          // position in the library's sensor table (0..6)
    int32_t TypeCode;       // TipoSensoreLivelloGas on families '@' and above; > 128: inverted scale
    int32_t TypeCodeOld;    // TipoSensoreLivelloGas on families below '@'
    char Name[20];          // 8-bit, zero-terminated
    int32_t Reserve;        // raw threshold for Riserva
    int32_t Quarter;        // Livello14
    int32_t Half;           // Livello24
    int32_t ThreeQuarters;  // Livello34
};
static_assert(sizeof(TGasLevelSensorRecord) == 48);
static_assert(offsetof(TGasLevelSensorRecord, Index) == 0);
static_assert(offsetof(TGasLevelSensorRecord, TypeCode) == 4);
static_assert(offsetof(TGasLevelSensorRecord, TypeCodeOld) == 8);
static_assert(offsetof(TGasLevelSensorRecord, Name) == 12);
static_assert(offsetof(TGasLevelSensorRecord, Reserve) == 32);
static_assert(offsetof(TGasLevelSensorRecord, Quarter) == 36);
static_assert(offsetof(TGasLevelSensorRecord, Half) == 40);
static_assert(offsetof(TGasLevelSensorRecord, ThreeQuarters) == 44);

// The owned lists of a brand row: a count and the items. The library owns
// them; the program only reads.
struct TGasLevelSensorList {
    int32_t Count;
    const TGasLevelSensorRecord* const* Items;
};

struct TInjectorCodeList {
    int32_t Count;
    const int32_t* Items;
};

// A brand identifier: 36 stored bytes and a zero byte, compared byte for byte.
constexpr int BrandGuidSize = 37;

constexpr int32_t PersGroupGeneral = 0x71734AF4;

// Every export: X(name, result, parameters). Rows out of range give a null
// pointer or 0.
#define QUILLON_BRAND_EXPORTS(X)                                              \
    X(_GetPersFromEcu, int32_t, (void))                                       \
    X(_GetPersFromGuid, int32_t, (const char* guid))                          \
    X(_GetPersGuid, const char*, (int32_t row))                               \
    X(_GetPersSubGuid, const char*, (void))                                   \
    X(_GetPersCount, int32_t, (void))                                         \
    X(_GetPersSplash, int32_t, (int32_t row))                                 \
    X(_GetPersAbout, int32_t, (int32_t row))                                  \
    X(_GetPersClientCode, int32_t, (int32_t row))                             \
    X(_GetPersGroupIndex, int32_t, (int32_t row))                             \
    X(_GetPersSkinIndex, int32_t, (int32_t row))                              \
    X(_GetPersGroup, int32_t, (void))                                         \
    X(_GetPersInjectors, const TInjectorCodeList*, (int32_t row))             \
    X(_GetPersConfigExtensionEMUBenz14Fasi, const char*, (int32_t row))       \
    X(_GetPersConfigExtension, const char*, (int32_t row))                    \
    X(_GetPersProgExtension, const char*, (int32_t row))                      \
    X(_GetPersOldConfigExtension, const char*, (int32_t row))                 \
    X(_GetPersOldProgExtension, const char*, (int32_t row))                   \
    X(_GetClientCode, int32_t, (int32_t index))                               \
    X(_GetClientCount, int32_t, (void))                                       \
    X(_GetInjectorName, const char*, (int32_t row, uint32_t typeCode))        \
    X(_GetPersGasLevelSensor, const TGasLevelSensorList*, (int32_t row))      \
    X(_GetPersGasLevelSensorCount, int32_t, (int32_t row))                    \
    X(_GetPersName, const char*, (int32_t row))

#define QUILLON_BRAND_DECLARE_EXPORT(name, result, params) QUILLON_EXPORT result name params;
extern "C" {
QUILLON_BRAND_EXPORTS(QUILLON_BRAND_DECLARE_EXPORT)
}
#undef QUILLON_BRAND_DECLARE_EXPORT
