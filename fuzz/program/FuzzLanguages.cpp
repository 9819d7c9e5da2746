// A language library whose answers the fuzzer writes: the two counts and up
// to FuzzTextSlots texts, the table ending at the first empty row.
#include "FuzzLanguages.h"

#include "quillon/LanguageLibrary.h"

extern "C" {
QUILLON_EXPORT int8_t FuzzMaxLanguages = 1;
QUILLON_EXPORT int32_t FuzzMaxStrings = 1;
QUILLON_EXPORT ZorResourceEntry ZorResourceTable[FuzzTextSlots + 1] = {};

QUILLON_EXPORT void _MaxLanguages(int8_t* count)
{
    if (count)
        *count = FuzzMaxLanguages;
}

QUILLON_EXPORT void _MaxStrings(int32_t* count)
{
    if (count)
        *count = FuzzMaxStrings;
}
}
