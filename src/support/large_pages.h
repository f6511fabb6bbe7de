// Memory for the large tables (the transposition table): a block aligned to a
// 2 MB boundary, zero-filled, which the system may back with huge pages
// where it offers them (transparent huge pages on Linux). A table of
// gigabytes on 4 KB pages misses the processor's address cache on almost
// every probe; on 2 MB pages a few hundred entries of that cache cover it.
#pragma once

#include <cstddef>

constexpr size_t LargePageBytes = size_t(2) << 20;

// A zeroed block of at least `bytes` bytes, aligned to LargePageBytes, or
// nullptr when the system cannot give it. Its pages may come lazily, at
// their first touch. Huge pages are asked for up to a quarter of the
// machine's memory.
void* allocate_large_block(size_t bytes);
// Gives back a block from allocate_large_block with the same size; nullptr
// is ignored.
void free_large_block(void* block, size_t bytes);
// Zeroes a block from allocate_large_block where it is, keeping its pages,
// with up to `threads` threads (one per slice of at least 64 MB). A block of
// up to WholeClearBytes is written whole, so that its pages come into memory
// now rather than one by one in the next search; in a larger one, pages the
// system has not yet handed out are zero already and are left alone, so its
// clear never brings more of it into memory than the searches did.
constexpr size_t WholeClearBytes = size_t(128) << 20;
void clear_large_block(void* block, size_t bytes, int threads);
