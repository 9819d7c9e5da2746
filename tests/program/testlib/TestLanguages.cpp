/*
 * Exports a C-linkage function that reports a fixed count of three.
 */
#include "quillon/LanguageLibrary.h"

// The caller must pass a non-null count.
extern "C" QUILLON_EXPORT void _MaxLanguages(int8_t* count)
{
    *count = 3;
}
