/*
 * Implements MT19937 on the one shared random_source. Seeding fills the state and marks it used
 * up, so the next draw regenerates all 624 words and later draws temper them one by one. The order
 * of draws decides which value a caller gets.
 */
#include "support/random.h"

RandomSource random_source;

namespace {

constexpr int Degree = 624;
constexpr int Middle = 397;
constexpr uint32_t MatrixA = 0x9908B0DFu;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;

void init_by_array(const uint32_t* key, int length) {
    uint32_t* mt = random_source.state;
    seed_random_word(19650218u);
    int i = 1, j = 0;
    // At least 624 steps, so that every word is mixed; the four-word key is reused in a circle.
    for (int k = (Degree > length ? Degree : length); k; k--) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
        i++;
        j++;
        if (i >= Degree) {
            mt[0] = mt[Degree - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    // Continues where the first pass stopped: 624 steps from 1, wrapping past 623, leave i at 2.
    for (int k = Degree - 1; k; k--) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        i++;
        if (i >= Degree) {
            mt[0] = mt[Degree - 1];
            i = 1;
        }
    }
    mt[0] = 0x80000000u; // guarantees a non-zero initial array
}

} // namespace

void seed_random_word(uint32_t seed) {
    uint32_t* mt = random_source.state;
    mt[0] = seed;
    for (int i = 1; i < Degree; i++)
        mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + uint32_t(i);
    random_source.index = Degree;
}

void seed_random() {
    static const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    init_by_array(key, 4);
}

uint32_t random_u32() {
    static const uint32_t mag01[2] = {0u, MatrixA};
    uint32_t* mt = random_source.state;
    if (random_source.index >= Degree) {
        // Tested inside the outer branch because the never-seeded mark, 625, also counts as used
        // up.
        if (random_source.index == Degree + 1)
            seed_random_word(5489u);
        // The loop is split to keep the second index in range: here k ends at 226 and reads word
        // 623, while the next loop starts at 227 and reads word 0, already regenerated.
        int k = 0;
        for (; k < Degree - Middle; k++) {
            uint32_t y = (mt[k] & UpperMask) | (mt[k + 1] & LowerMask);
            mt[k] = mt[k + Middle] ^ (y >> 1) ^ mag01[y & 1];
        }
        for (; k < Degree - 1; k++) {
            uint32_t y = (mt[k] & UpperMask) | (mt[k + 1] & LowerMask);
            mt[k] = mt[k + (Middle - Degree)] ^ (y >> 1) ^ mag01[y & 1];
        }
        uint32_t y = (mt[Degree - 1] & UpperMask) | (mt[0] & LowerMask);
        mt[Degree - 1] = mt[Middle - 1] ^ (y >> 1) ^ mag01[y & 1];
        random_source.index = 0;
    }
    uint32_t y = mt[random_source.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint64_t random_u64() {
    // Two statements fix the order of the draws, which a single expression would leave to the
    // compiler.
    uint64_t high = random_u32();
    uint64_t low = random_u32();
    return (high << 32) | low;
}
