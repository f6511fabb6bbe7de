/*
 * Pins the random generator to known numbers and checks the millisecond clock's differences. The
 * generator is one global object, so tests that need a known sequence seed it first.
 */
#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/random.h"

namespace {

TEST(RandomSourceTest, ReproducesTheReferenceSequenceForTheFixedKey) {
    seed_random();
    const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (uint32_t e : expected)
        EXPECT_EQ(random_u32(), e);
}

TEST(RandomSourceTest, U64TakesTheFirstDrawAsTheHighHalf) {
    seed_random();
    EXPECT_EQ(random_u64(), (uint64_t(1067595299u) << 32) | 955945823u);
    EXPECT_EQ(random_u64(), (uint64_t(477289528u) << 32) | 4107218783u);
}

TEST(RandomSourceTest, UnseededGeneratorUsesTheDefaultSeed) {
    // An index past the 624 words of the Mersenne Twister state marks the generator as unseeded.
    random_source.index = 625;
    // The reference generator's first output for seed 5489.
    EXPECT_EQ(random_u32(), 3499211612u);
    // Leaves the fixed-key sequence behind for whatever draws next.
    seed_random();
}

TEST(ClockTest, DifferencesWrapAround) {
    EXPECT_EQ(clock_difference(int32_t(0x80000010), int32_t(0x7FFFFFF0)), 0x20);
    // Three steps past the minimum against two before the maximum: 3 + 2 + 1 for the wrap itself
    // makes 6.
    EXPECT_EQ(clock_difference(-2147483647 - 1 + 3, 2147483647 - 2), 6);
    search_start_time = clock_ms();
    int32_t e = search_elapsed_ms();
    EXPECT_GE(e, 0);
    EXPECT_LT(e, 1000);
}

} // namespace
