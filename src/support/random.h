// The engine's one random generator: MT19937 in its 2002 reference form.
// Seeded with a fixed key at start-up so the signature keys drawn first are
// the same on every run.
#pragma once

#include <cstdint>

struct RandomSource {
    uint32_t state[624];
    int index = 625; // 625: never seeded
};

extern RandomSource random_source;

// Standard array seeding with the fixed key 0x123, 0x234, 0x345, 0x456.
void seed_random();
// Seeds with a single word (the reference init_genrand); 5489 is the default.
void seed_random_word(uint32_t seed);
uint32_t random_u32();
// First draw gives the high half, second the low half.
uint64_t random_u64();
