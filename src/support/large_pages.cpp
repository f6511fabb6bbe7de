#include "support/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>

#include "support/system.h"
#endif

namespace {

size_t rounded_up(size_t bytes) { return (bytes + LargePageBytes - 1) & ~(LargePageBytes - 1); }

// No thread of a clear zeroes less than this.
constexpr size_t ClearSliceBytes = size_t(64) << 20;

void zero_in_memory(char* start, size_t bytes);

} // namespace

void clear_large_block(void* block, size_t bytes, int threads) {
    if (!block || bytes == 0)
        return;
    char* const base = static_cast<char*>(block);
    const size_t slices = std::clamp<size_t>(bytes / ClearSliceBytes, 1, size_t(std::max(threads, 1)));
    const size_t slice = rounded_up((bytes + slices - 1) / slices);
    const bool whole = bytes <= WholeClearBytes;
    auto zero = [base, bytes, slice, whole](size_t i) {
        const size_t start = std::min(i * slice, bytes);
        const size_t length = std::min(slice, bytes - start);
        if (whole)
            std::memset(base + start, 0, length);
        else
            zero_in_memory(base + start, length);
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < slices; i++)
        helpers.emplace_back(zero, i);
    zero(0);
    for (std::thread& t : helpers)
        t.join();
}

#if defined(__linux__)

// A private anonymous mapping, whose pages the kernel hands out zeroed at
// their first touch; one large page more than needed is mapped and the
// unaligned ends are given back, so the block starts on a 2 MB boundary.
// The hint asks for huge pages where the system's setting leaves them to
// the program ("madvise"); without it the block is simply on small pages.
void* allocate_large_block(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * LargePageBytes)
        return nullptr;
    const size_t size = rounded_up(bytes);
    const size_t mapped = size + LargePageBytes;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + LargePageBytes - 1) & ~uintptr_t(LargePageBytes - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    const uintptr_t end = start + mapped, aligned_end = aligned + size;
    if (end > aligned_end)
        munmap(reinterpret_cast<void*>(aligned_end), end - aligned_end);
#if defined(MADV_HUGEPAGE)
    // Not for a block of more than a quarter of the machine's memory: on huge
    // pages a few thousand scattered stores bring gigabytes into memory, on
    // small ones only what the searches touch, which leaves the rest of the
    // machine room where such a table was asked for.
    const uint64_t memory = physical_memory_bytes();
    if (memory == 0 || size <= memory / 4)
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void free_large_block(void* block, size_t bytes) {
    if (block)
        munmap(block, rounded_up(bytes));
}

namespace {

// Zeroes the pages of [start, start + bytes) that are in memory, one large
// page at a time, asking the kernel which are (start is on a large page).
void zero_in_memory(char* start, size_t bytes) {
    constexpr size_t SmallPage = 4096, PerLarge = LargePageBytes / SmallPage;
    unsigned char resident[PerLarge];
    for (size_t done = 0; done < bytes; done += LargePageBytes) {
        const size_t length = std::min(LargePageBytes, bytes - done);
        char* chunk = start + done;
        if (mincore(chunk, length, resident) != 0) {
            std::memset(chunk, 0, length);
            continue;
        }
        const size_t pages = (length + SmallPage - 1) / SmallPage;
        for (size_t p = 0; p < pages;) {
            if (!(resident[p] & 1)) {
                p++;
                continue;
            }
            size_t q = p + 1;
            while (q < pages && (resident[q] & 1))
                q++;
            std::memset(chunk + p * SmallPage, 0, std::min(q * SmallPage, length) - p * SmallPage);
            p = q;
        }
    }
}

} // namespace

#else

// Elsewhere a plain zeroed allocation, aligned by hand: the address the
// allocator gave is kept in the word just before the block.
void* allocate_large_block(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - LargePageBytes - sizeof(void*))
        return nullptr;
    void* raw = std::calloc(bytes + LargePageBytes + sizeof(void*), 1);
    if (!raw)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    const uintptr_t aligned = (first + LargePageBytes - 1) & ~uintptr_t(LargePageBytes - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void free_large_block(void* block, size_t) {
    if (block)
        std::free(reinterpret_cast<void**>(block)[-1]);
}

namespace {

void zero_in_memory(char* start, size_t bytes) { std::memset(start, 0, bytes); }

} // namespace

#endif
