#include "search/tt.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "board/board.h"

TransTable trans_table;

namespace {
// Which of the per-thread write counts the calling system thread adds to.
thread_local int writer_index = 0;
} // namespace

void TransTable::set_writer(int thread) { writer_index = thread; }

int TransTable::writes() const {
    int32_t sum = 0;
    for (const WriteCount& w : writes_)
        sum += w.count.load(std::memory_order_relaxed);
    return sum;
}

TransTable::~TransTable() { std::free(allocation_); }

uint32_t TransTable::clusters_for(int64_t megabytes) {
    int64_t bytes = megabytes * (int64_t(1) << 20);
    if (bytes < 65536)
        return 512;
    // The index takes the low 32 bits of the key: no more clusters than that.
    int64_t count = 1024;
    while (count < (int64_t(1) << 31) && 2 * count * 64 <= bytes)
        count *= 2;
    return uint32_t(count);
}

bool TransTable::resize(int megabytes) {
    uint32_t count = clusters_for(megabytes);
    return count == clusters_ || allocate(count);
}

bool TransTable::allocate(uint32_t count) {
    const uint64_t bytes = uint64_t(count) * sizeof(Cluster);
    if ((memory_limit_ != 0 && bytes > memory_limit_) || bytes + 63 > SIZE_MAX)
        return false;
    // calloc hands out zeroed pages lazily, so a large table costs nothing
    // until it is used; the extra 63 bytes allow aligning to a cache line.
    // The new storage is taken before the old is let go, so that a refusal
    // leaves the table as it was.
    void* allocation = std::calloc(size_t(bytes) + 63, 1);
    if (!allocation)
        return false;
    std::free(allocation_);
    allocation_ = allocation;
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(allocation_) + 63) & ~uintptr_t(63);
    table_ = reinterpret_cast<Cluster*>(aligned);
    clusters_ = count;
    return true;
}

void TransTable::clear() {
    // A large table takes fresh zeroed pages instead of zeros written over
    // the old ones: on a table of gigabytes that takes seconds, and
    // "ucinewgame" or "Clear Hash" must leave the engine ready at once. A
    // table of up to InPlaceClearClusters (128 MB) is zeroed where it is, in
    // a few milliseconds: fresh pages would be faulted in one by one by the
    // next search, which then runs measurably slower, most of all with
    // several threads faulting at once. Where the system cannot give a
    // second table for a moment, the old one is zeroed where it is.
    if (clusters_ > InPlaceClearClusters && allocate(clusters_))
        return;
    for (uint32_t c = 0; c < clusters_; c++)
        for (Slot& s : table_[c].slots) {
            s.check.store(0, std::memory_order_relaxed);
            s.body.store(0, std::memory_order_relaxed);
        }
}

void TransTable::begin_search() {
    generation_++;
    for (WriteCount& w : writes_)
        w.count.store(0, std::memory_order_relaxed);
}

void TransTable::store(Slot& slot, HashKey key, uint64_t body) {
    slot.body.store(body, std::memory_order_relaxed);
    slot.check.store(key ^ body, std::memory_order_relaxed);
}

uint64_t TransTable::pack(uint32_t data, Value value, int depth) {
    return uint64_t(data) | (uint64_t(uint16_t(int16_t(value))) << 32) | (uint64_t(uint16_t(int16_t(depth))) << 48);
}

TransEntry TransTable::unpack(uint64_t key, uint64_t body) {
    TransEntry e;
    e.key = key;
    e.data = uint32_t(body);
    e.value = int16_t(uint16_t(body >> 32));
    e.depth = int16_t(uint16_t(body >> 48));
    return e;
}

bool TransTable::lookup(HashKey key, TransEntry& entry) const {
    const Cluster& cluster = table_[uint32_t(key) & (clusters_ - 1)];
    for (const Slot& s : cluster.slots) {
        uint64_t body = s.body.load(std::memory_order_relaxed);
        if ((s.check.load(std::memory_order_relaxed) ^ body) == key) {
            entry = unpack(key, body);
            return true;
        }
    }
    return false;
}

void TransTable::save(HashKey key, Value value, int bound, int depth, Move move) {
    Cluster& cluster = table_[uint32_t(key) & (clusters_ - 1)];
    int g = generation_;
    Slot* candidate = &cluster.slots[0];
    TransEntry best = unpack(0, candidate->body.load(std::memory_order_relaxed));
    for (Slot& s : cluster.slots) {
        uint64_t body = s.body.load(std::memory_order_relaxed);
        TransEntry e = unpack(0, body);
        if ((s.check.load(std::memory_order_relaxed) ^ body) == key) {
            // Same position: overwrite in place, keeping a known move when
            // the new result has none.
            Move kept = move != MoveNone ? move : e.move();
            store(s, key, pack(pack_entry_data(kept, bound, g), value, depth));
            return;
        }
        // An entry of an older search is always preferred for replacement;
        // within the same class the shallowest goes, ties keep the earlier.
        bool candidate_current = best.generation() == g;
        bool e_current = e.generation() == g;
        bool replace = candidate_current ? (!e_current || e.depth < best.depth) : (!e_current && e.depth < best.depth);
        if (replace) {
            candidate = &s;
            best = e;
        }
    }
    store(*candidate, key, pack(pack_entry_data(move, bound, g), value, depth));
    std::atomic<int32_t>& own = writes_[writer_index].count;
    own.store(own.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void TransTable::seed_pv(const Board& board, const Move* pv) {
    Board walk = board;
    for (int i = 0; pv[i] != MoveNone; i++) {
        save(walk.board_key, ValueNone, BoundNone, 0, pv[i]);
        BoardUndo undo;
        make_move_simple(walk, pv[i], undo);
    }
}

int TransTable::fill_permille() const {
    double n = 4.0 * double(clusters_);
    if (n <= 1)
        return 0;
    double w = writes();
    return int(1000.0 * (1.0 - std::exp(w * std::log(1.0 - 1.0 / n))));
}
