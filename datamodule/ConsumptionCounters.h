#pragma once
// The dashboard's consumption counters from the raw words of VectorConsumi
// (two 64-bit counters) and VectorDataConsumi (32-bit counters), most
// significant word first.
#include <span>

// (C1 - k D1) / (C2 - k D2) x 100 with k = offset x 0.390625; 0 when the
// divisor is 0 or a vector is too short.
double ConsumptionPercent(std::span<const int> consumi, std::span<const int> dataConsumi, double offset);
// Words 4 and 5 of VectorDataConsumi in microseconds, as seconds; 0 when too short.
double InjectionTimeSeconds(std::span<const int> dataConsumi);
