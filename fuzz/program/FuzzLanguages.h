#pragma once
// The fuzzer's language library: its counts and its text table are data the
// fuzzer fills before each load.
#include "quillon/ResourceTable.h"

constexpr int FuzzTextSlots = 24;

#define FUZZ_MAX_LANGUAGES_SYMBOL "FuzzMaxLanguages"
#define FUZZ_MAX_STRINGS_SYMBOL "FuzzMaxStrings"
