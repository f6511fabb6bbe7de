// The transposition table: what the search has learnt about positions it has
// seen (best move, a bound on the score, the depth it came from), shared by
// every search thread without locks.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/parallel/thread_pool.h"
#include "support/system.h"

struct Board;

enum Bound : int { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

// One stored search result, as handed to and from the table.
struct TransEntry {
    uint64_t key = 0;  // the full board_key, e.g. 0x463b96181691fc9c
    uint32_t data = 0; // bits 0-18 move, 20-21 bound, 23-30 generation
    int16_t value = 0; // ply-independent score (score_to_stored), e.g. 29998 for a mate
    int16_t depth = 0; // remaining depth in half plies, e.g. 12 for six plies

    Move move() const { return Move(data & 0x7FFFF); }
    int bound() const { return int((data >> 20) & 3); }
    int generation() const { return int((data >> 23) & 0xFF); }
};

constexpr uint32_t pack_entry_data(Move move, int bound, int generation) {
    return (move & 0x7FFFF) | (uint32_t(bound) << 20) | (uint32_t(generation & 0xFF) << 23);
}

class TransTable {
public:
    TransTable() = default;
    ~TransTable();
    TransTable(const TransTable&) = delete;
    TransTable& operator=(const TransTable&) = delete;

    // Sizes the table for the given megabytes; an unchanged size keeps the
    // entries, a new one starts empty. False when the system cannot give the
    // new size: the table is then left as it was.
    bool resize(int megabytes);
    // Empties the table in place; never fails.
    void clear();
    // The threads a clear may share its work among (the search's "Threads"),
    // at least 1.
    void set_clear_threads(int threads);
    // Brings a table that no search has used yet into memory, zeroing it in
    // place as clear does, so that the next search does not wait while the
    // system hands out its pages one by one; a table in use is left alone.
    void bring_in();
    // A new search: older entries become the first to be replaced.
    void begin_search();
    // The entry stored for key, if any (a snapshot; the table may change).
    bool lookup(HashKey key, TransEntry& entry) const;
    // value must already be in stored form (score_to_stored).
    void save(HashKey key, Value value, int bound, int depth, Move move);
    // Stores the moves of a line (ended by MoveNone) for the positions along
    // it, so the next iteration tries them first.
    void seed_pv(const Board& board, const Move* pv);
    // Estimated share of used entries in permille.
    int fill_permille() const;

    uint32_t cluster_count() const { return clusters_; }
    int megabytes() const { return int((uint64_t(clusters_) * sizeof(Cluster)) >> 20); }
    // The most memory a table may take: the machine's physical memory unless
    // set otherwise (0: no limit). A larger table would be paged out to disk
    // or get the engine killed once the search fills it, so it is refused
    // even where the system would hand out the address space.
    void set_memory_limit(uint64_t bytes) { memory_limit_ = bytes; }
    int generation() const { return generation_; }
    int writes() const;

    // The search thread that calls save on this system thread from now on
    // (thread 0 until told otherwise).
    static void set_writer(int thread);

    // Cluster count for a size in megabytes (a power of two; 512 below 64 KB,
    // at most 2^31).
    static uint32_t clusters_for(int64_t megabytes);

private:
    // Storage of one entry: two words, each written and read whole (relaxed
    // atomics, no lock). Threads race on them by design, and the races are
    // benign: a reader may see one word of an entry from one save and the
    // other from another, but the first word holds the board key XORed with
    // the body, so such a mixed pair no longer matches the key and reads as
    // a miss rather than lending one position another's score. What can
    // still come from a race, an entry overwritten between two reads or a
    // key collision, only suggests a move, and a move from the table is
    // validated with is_valid_move before it is searched.
    struct Slot {
        std::atomic<uint64_t> check; // board_key ^ body
        std::atomic<uint64_t> body;  // data | value << 32 | depth << 48
    };
    struct alignas(64) Cluster {
        Slot slots[4];
    };
    static_assert(sizeof(Cluster) == 64, "a cluster is one cache line");

    // Fresh zeroed storage for count clusters in place of the old; false,
    // keeping the old, when the system cannot give it.
    bool allocate(uint32_t count);
    static TransEntry unpack(uint64_t key, uint64_t body);
    static void store(Slot& slot, HashKey key, uint64_t body);
    static uint64_t pack(uint32_t data, Value value, int depth);

    uint32_t clusters_ = 0;
    Cluster* table_ = nullptr; // aligned to a large page, see support/large_pages.h
    int clear_threads_ = 1;
    bool untouched_ = false; // allocated, and neither searched nor cleared since
    uint64_t memory_limit_ = physical_memory_bytes();
    uint8_t generation_ = 0;
    // The count of saves into fresh slots, kept per search thread in a cache
    // line of its own: one shared counter, stored at almost every node, would
    // take the line from every other thread's probes and saves. writes() is
    // the sum; a thread not registered with set_writer counts as thread 0,
    // where concurrent increments may be lost, which only lowers the estimate.
    struct alignas(64) WriteCount {
        std::atomic<int32_t> count{0};
    };
    WriteCount writes_[MaxThreads];
};

extern TransTable trans_table;

// Mate and tablebase scores between distance from the root and distance from this node.
constexpr Value score_to_stored(Value v, int ply) {
    return v >= ValueTablebaseBound ? v + ply : v <= -ValueTablebaseBound ? v - ply : v;
}
constexpr Value score_from_stored(Value v, int ply) {
    return v >= ValueTablebaseBound ? v - ply : v <= -ValueTablebaseBound ? v + ply : v;
}
