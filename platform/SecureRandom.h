#pragma once
// Random bytes from the system's cryptographic generator.
#include <cstddef>

// Fills n bytes; false when the generator could not give them all.
bool SystemRandomBytes(void* out, std::size_t n);
