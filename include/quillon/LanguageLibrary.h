#pragma once
// The language library: the texts of every language as string resources,
// text n of language L under the number n + L * MaxStrings, and two exports
// that give the counts.
#include <cstdint>

#include "quillon/ResourceTable.h"

using TMaxLanguagesProc = void (*)(int8_t* count);
using TMaxStringsProc = void (*)(int32_t* count);

#define LANGUAGE_MAX_LANGUAGES_SYMBOL "_MaxLanguages"
#define LANGUAGE_MAX_STRINGS_SYMBOL "_MaxStrings"
