// The language library: English and Italian texts in blocks of MaxStrings.
#include "quillon/LanguageLibrary.h"

namespace {
constexpr int8_t LanguageCount = 2;     // 0 English, 1 Italian
constexpr int32_t TextsPerLanguage = 1000;
}

extern "C" QUILLON_EXPORT void _MaxLanguages(int8_t* count)
{
    if (count)
        *count = LanguageCount;
}

extern "C" QUILLON_EXPORT void _MaxStrings(int32_t* count)
{
    if (count)
        *count = TextsPerLanguage;
}
