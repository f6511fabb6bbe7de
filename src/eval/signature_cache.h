// The shape shared by the per-thread evaluation caches: what follows from one
// of the Board's signatures alone, computed once per signature and kept in a
// fixed array of slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "board/board.h"

// Zero-filled room for count entries of size bytes; ends the process with a
// message naming the cache when it cannot be allocated.
void* allocate_cache_slots(int count, size_t size, const char* name);

// SlotCount entries (a power of two) indexed by the low 32 bits of the
// signature; a probe that finds another key in the slot overwrites it with
// the entry Compute makes. Entry holds the signature it was made for in `key`.
template <typename Entry, int SlotCount, HashKey Board::*Signature, void (*Compute)(const Board&, Entry&, HashKey),
          const char* Name>
class SignatureCache {
    static_assert((SlotCount & (SlotCount - 1)) == 0, "slots are found by masking the signature");

public:
    SignatureCache() : slots(static_cast<Entry*>(allocate_cache_slots(SlotCount, sizeof(Entry), Name))) {
        // Signature 0 (bare kings, a board without pawns) is also the key of
        // the zeroed slot 0; a key whose low bits point elsewhere makes the
        // first such probe compute its entry.
        slots[0].key = 1;
    }
    ~SignatureCache() { std::free(slots); }
    SignatureCache(const SignatureCache&) = delete;
    SignatureCache& operator=(const SignatureCache&) = delete;

    // The entry for the board's signature, computed on a miss.
    Entry& probe(const Board& board) {
        HashKey signature = board.*Signature;
        Entry& entry = slots[uint32_t(signature) & (SlotCount - 1)];
        if (entry.key != signature)
            Compute(board, entry, signature);
        return entry;
    }

private:
    Entry* slots;
};
