#include "search/tt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/board.h"
#include "support/large_pages.h"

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

TransTable::~TransTable() { free_large_block(table_, size_t(clusters_) * sizeof(Cluster)); }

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
    if ((memory_limit_ != 0 && bytes > memory_limit_) || bytes > SIZE_MAX)
        return false;
    // The new block is zeroed (lazily, page by page, where the system can)
    // and taken before the old is let go, so that a refusal leaves the
    // table as it was.
    void* block = allocate_large_block(size_t(bytes));
    if (!block)
        return false;
    free_large_block(table_, size_t(clusters_) * sizeof(Cluster));
    table_ = static_cast<Cluster*>(block);
    clusters_ = count;
    untouched_ = true;
    return true;
}

void TransTable::set_clear_threads(int threads) { clear_threads_ = std::max(threads, 1); }

void TransTable::clear() {
    // Zeroed where it is, keeping its pages: fresh ones would be faulted in
    // one at a time by the next search, which then runs slower.
    clear_large_block(table_, size_t(clusters_) * sizeof(Cluster), clear_threads_);
    untouched_ = false;
}

void TransTable::bring_in() {
    if (untouched_)
        clear();
}

void TransTable::begin_search() {
    untouched_ = false;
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
