/*
 * Allocates the raw slot array that SignatureCache casts to its entry type.
 */
#include "eval/signature_cache.h"

#include <string>

#include "support/output.h"

void* allocate_cache_slots(int count, size_t size, const char* name) {
    // The cache's destructor calls std::free on this, and probe compares keys never written, so
    // they must start zeroed.
    void* slots = std::calloc(size_t(count), size);
    if (!slots)
        exit_with_error("Failed to allocate " + std::to_string(size_t(count) * size) + " bytes for " + name +
                        " hash table.");
    return slots;
}
