#pragma once
// Resources of a shared library: one exported table, ZorResourceTable, of
// {type, id, data, size} rows ending with a row of type 0. Types keep the
// Windows numbers.
#include <cstdint>

#if defined(__GNUC__)
#define QUILLON_EXPORT __attribute__((visibility("default")))
#else
#define QUILLON_EXPORT
#endif

enum ZorResourceType : uint32_t {
    RT_BITMAP_ = 2,          // a BMP file
    RT_STRING_ = 6,          // one UTF-8 text per id
    RT_RCDATA_ = 10,         // raw bytes
    RT_VERSION_ = 16,        // a ZorVersionResource
    RT_DEFAULTCONFIG = 256,  // default configuration
    RT_VEHICLEPARAMS = 257,  // vehicle parameters
};

struct ZorResourceEntry {
    uint32_t Type;
    uint32_t Id;
    const void* Data;
    uint32_t Size;
};

// Payload of a version resource (file version major.minor.release.build).
struct ZorVersionResource {
    uint16_t Major;
    uint16_t Minor;
    uint16_t Release;
    uint16_t Build;
};
static_assert(sizeof(ZorVersionResource) == 8);

#define ZOR_RESOURCE_TABLE_SYMBOL "ZorResourceTable"
