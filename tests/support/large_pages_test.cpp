#include "support/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "harness/resident_memory.h"

namespace {

// Sizes below, at and above a large page, and one that is not a multiple of one.
TEST(LargeBlock, IsAlignedToALargePageZeroedAndWritableToItsEnd) {
    for (size_t bytes : {size_t(64), LargePageBytes, 3 * LargePageBytes + 4096, size_t(65) << 20}) {
        unsigned char* block = static_cast<unsigned char*>(allocate_large_block(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % LargePageBytes, 0u) << bytes;
        EXPECT_EQ(block[0], 0) << bytes;
        EXPECT_EQ(block[bytes / 2], 0) << bytes;
        EXPECT_EQ(block[bytes - 1], 0) << bytes;
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        free_large_block(block, bytes);
    }
}

// Bytes written anywhere, the last included, are zero after a clear with
// one thread or several (slices of 64 MB).
TEST(LargeBlock, AClearZeroesEveryWrittenByte) {
    const size_t bytes = (size_t(192) << 20) + 4096 * 3 + 100;
    unsigned char* block = static_cast<unsigned char*>(allocate_large_block(bytes));
    ASSERT_NE(block, nullptr);
    for (int threads : {1, 3, 8}) {
        for (size_t i = 0; i < bytes; i += 999983)
            block[i] = 1;
        block[bytes - 1] = 1;
        clear_large_block(block, bytes, threads);
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; i += 4093)
            nonzero += block[i] != 0;
        EXPECT_EQ(nonzero, 0u) << threads << " threads";
        EXPECT_EQ(block[bytes - 1], 0) << threads << " threads";
    }
    free_large_block(block, bytes);
}

TEST(LargeBlock, ASizeNoSystemCanGiveIsRefused) {
    EXPECT_EQ(allocate_large_block(0), nullptr);
    EXPECT_EQ(allocate_large_block(SIZE_MAX - 4096), nullptr);
    free_large_block(nullptr, 0); // ignored
}

// Beyond WholeClearBytes a clear writes only the pages in memory: the rest
// stay out of it (and are zero already).
TEST(LargeBlock, AClearOfALargeBlockLeavesUntouchedPagesOutOfMemory) {
    const size_t bytes = 2 * WholeClearBytes;
    unsigned char* block = static_cast<unsigned char*>(allocate_large_block(bytes));
    ASSERT_NE(block, nullptr);
    block[LargePageBytes / 2] = 1;
    const long before = resident_kb();
    clear_large_block(block, bytes, 2);
    EXPECT_LT(resident_kb() - before, 16 * 1024) << "kilobytes brought into memory by the clear";
    EXPECT_EQ(block[LargePageBytes / 2], 0);
    free_large_block(block, bytes);
}

} // namespace
