// The vehicle-parameter library: one enciphered parameter set per vehicle
// resource ID, as resources of type 257, and a version resource.
#include "quillon/ResourceTable.h"

#include <cstdint>

extern "C" const ZorResourceEntry ZorResourceTable[];

extern "C" {

// 1 when the library holds the parameters of that vehicle resource, else 0.
QUILLON_EXPORT int32_t F01(int32_t resourceId)
{
    for (const ZorResourceEntry* e = ZorResourceTable; e->Type != 0; ++e) {
        if (e->Type == RT_VEHICLEPARAMS && e->Id == uint32_t(resourceId) && e->Size > 0)
            return 1;
    }
    return 0;
}

}
