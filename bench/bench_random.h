// The benchmarks' inputs come from a fixed xorshift stream, so every run
// measures the same work.
#pragma once

#include <cstdint>

constexpr uint64_t BenchRandomSeed = 0x9E3779B97F4A7C15ull;

inline uint64_t next_random(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}
