// The default-configuration library: complete configurations as resources of
// type 256, and F01, which picks the configuration for a fuel, an injector
// type and a brand's client code.
#include "quillon/ResourceTable.h"

#include <cstdint>

extern "C" const ZorResourceEntry ZorResourceTable[];

namespace {

constexpr int32_t Any = -1;
constexpr int32_t NoConfiguration = 0;

// The first row that matches gives the resource; Any matches every value.
struct TDefaultRow {
    int32_t Fuel;  // 0 LPG, 1 CNG
    int32_t InjectorType;  // position in the brand's injector list
    int32_t ClientCode;
    int32_t Resource;
};

constexpr TDefaultRow DefaultRows[] = {
#include "DefaultRows.inc"
};

bool Matches(int32_t rowValue, int32_t value)
{
    return rowValue == Any || rowValue == value;
}

bool HasResource(int32_t id)
{
    for (const ZorResourceEntry* e = ZorResourceTable; e->Type != 0; ++e) {
        if (e->Type == RT_DEFAULTCONFIG && e->Id == uint32_t(id) && e->Size > 0)
            return true;
    }
    return false;
}

} // namespace

extern "C" {

// The resource number of the default configuration; 0 (no resource) for a
// combination no row covers.
QUILLON_EXPORT int32_t F01(int32_t fuel, int32_t injectorType, int32_t clientCode)
{
    for (const TDefaultRow& row : DefaultRows) {
        if (Matches(row.Fuel, fuel) && Matches(row.InjectorType, injectorType) && Matches(row.ClientCode, clientCode))
            return row.Resource;
    }
    return NoConfiguration;
}

// 1 when the library holds default configuration n, else 0.
QUILLON_EXPORT int32_t F02(int32_t n)
{
    return HasResource(n) ? 1 : 0;
}

}
