// The life of a thread in a split-point search, in one place.
//
// A worker handed this search's job (help_at_split_nodes) is idle: it puts
// itself into the idle set and waits in the idle loop (idle_loop).
//
// Joined: a master that splits a node takes the idle thread out of the idle
// set (one atomic step on its bit, so that no two masters take the same
// thread), counts it among the node's threads and stores the node in the
// thread's handed_node, which the thread picks up in its idle loop. Or the
// idle thread joins a running node late: it chooses an open node (one with
// moves left and room for another thread), and under the node's lock takes
// itself out of the idle set and counts itself among the node's threads
// (join_running_node).
//
// Searching: the thread copies the moves that lead to the node and the
// node's killers into its own ply stack and searches the node's moves, one
// at a time, with the node's other threads (search_at_node).
//
// Leaving: when the moves run out, a cut-off ends the node or the thread is
// told to stop, it puts itself back into the idle set and takes itself off
// the node's count of workers, under the node's lock (leave_node), and is
// back in its idle loop.
//
// Master waiting: a thread that splits a node (the node's master) searches
// the node's moves like any helper and leaves it the same way, then waits in
// the same idle loop (wait_for_helpers) until the node's count of workers is
// 0. While it waits it can join only nodes below its own (may_help):
// its ply stack up to its node belongs to its own search, which resumes with
// the node's result once the last helper has left.
//
// The locks: a split node's lock guards what the threads at that node share
// (split.h). There is no other lock in the search: the idle set is one atomic
// word changed bit by bit, and a hand-over is a release store of the node
// that the helper reads with an acquire exchange.
#include "search/parallel/split.h"

#include <algorithm>
#include <chrono>

#include "search/move_loop.h"
#include "search/move_selector.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/time_control.h"

std::atomic<uint64_t> split_count{0};
std::atomic<uint64_t> late_join_count{0};
alignas(64) std::atomic<ThreadMask> idle_threads{0};
std::atomic<bool> idle_loops_end{true};

namespace {

uint64_t now_ns() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the time since `since` to a counter only its owner writes.
void add_ns(std::atomic<uint64_t>& counter, uint64_t since) {
    counter.store(counter.load(std::memory_order_relaxed) + (now_ns() - since), std::memory_order_relaxed);
}

// The clock of an idle loop: the time a thread spends there without work.
// It is read only when a wait starts and when it ends, never while the
// thread works.
struct IdleClock {
    std::atomic<uint64_t>* counter; // none: not counted
    uint64_t since = 0;             // 0 while the thread works
    void start() {
        if (counter && !since)
            since = now_ns();
    }
    void stop() {
        if (since)
            add_ns(*counter, since);
        since = 0;
    }
};

// Nothing more for the worker to do: the search is over.
bool unwanted() { return idle_loops_end.load(); }

// A worker's time at the nodes it is handed or joins is counted (not while
// it helps as a master), so that the count holds only time within searches.
struct WorkClock {
    SearchThread& self;
    bool counted;
    uint64_t since = counted ? now_ns() : 0;
    ~WorkClock() {
        if (counted)
            add_ns(self.work_ns, since);
    }
};

// The idle loop of a worker (wait_node none) and of a master waiting for its
// helpers. It returns once the thread is out of the idle set and has no
// work: a worker when it is unwanted, a master when the node's last helper
// has left.
void idle_loop(SearchThread& self, SplitNode* wait_node) {
    const int t = self.index;
    IdleClock idle_clock{wait_node ? &self.wait_ns : nullptr};
    auto over = [&] { return wait_node ? wait_node->workers.load(std::memory_order_acquire) == 0 : unwanted(); };
    for (;;) {
        // A node handed over; else, while there is work to wait for, a
        // running node to join; else out of the idle set and done, unless a
        // master has just taken the thread (its node then comes next, or
        // the thread is put back). The hand-over pairs with the release in
        // split: the node is filled in before it is handed over. It is read
        // first, and taken only when there: other threads read this line at
        // every split test.
        SplitNode* node = nullptr;
        if (self.handed_node.load(std::memory_order_acquire))
            node = self.handed_node.exchange(nullptr, std::memory_order_acquire);
        else if (!over())
            node = join_running_node(self);
        else if (take_out_of_idle_set(t))
            break;
        if (node) {
            idle_clock.stop();
            WorkClock work{self, !wait_node};
            search_at_node(*node, self);
            continue;
        }
        idle_clock.start();
        // The main thread keeps polling while it waits for its helpers, so
        // the clock, "stop" and "quit" are never left unchecked.
        if (t == 0)
            count_poll_node(self);
        spin_pause();
    }
    idle_clock.stop();
}

// The split nodes that take late joiners: bit n for node number n. Set and
// cleared under the node's lock, read without it by idle threads looking
// for a node; one cache line, which changes only when a node opens or closes.
alignas(64) SplitNodeSet open_nodes;

// The number of the split node thread t waits at (its latest own one), or -1
// when it has none.
int waiting_node(int t) {
    const int splits = search_threads[t].active_splits.load(std::memory_order_relaxed);
    return splits ? t * MaxSplitsPerThread + splits - 1 : -1;
}

SplitNode& node_number(int n) { return search_threads[n / MaxSplitsPerThread].split_nodes[n % MaxSplitsPerThread]; }

// The split nodes above a node split under `parent`: the parent and those above it.
void set_nodes_above(SplitNodeSet& above, const SplitNode* parent) {
    for (int w = 0; w < SplitNodeWords; w++)
        above.words[w].store(parent ? parent->above.words[w].load(std::memory_order_relaxed) : 0,
                             std::memory_order_relaxed);
    if (parent)
        above.words[parent->number / 64].fetch_or(uint64_t(1) << (parent->number % 64), std::memory_order_relaxed);
}

bool chain_finished(const SplitNode* n) {
    for (; n; n = n->parent)
        if (n->finished.load(std::memory_order_relaxed))
            return true;
    return false;
}

// The next move of the node and its number among the node's moves. The
// node stops taking late joiners once its moves have run out.
Move fetch_move(SplitNode& node, int& number) {
    LockGuard guard(node.lock);
    Move m = node.exhausted ? MoveNone : node.selector->next_move();
    if (m == MoveNone) {
        node.exhausted = true;
        close_for_joining(node);
    } else
        number = node.moves.fetch_add(1, std::memory_order_relaxed) + 1;
    return m;
}

// Under the node's lock: the line of the thread at the node's ply becomes
// the node's line in the master's stack.
void publish_line(SplitNode& node, PlyState* plies) {
    int ply = node.ply;
    copy_pv_up(plies, ply);
    if (plies != node.master_plies)
        copy_line(node.master_plies[ply].pv + ply, plies[ply].pv + ply, PvCapacity - ply);
}

// Sets stop for the threads of a mask.
void stop_threads_in(ThreadMask threads) {
    for (; threads; threads &= threads - 1)
        search_threads[__builtin_ctzll(threads)].stop = true;
}

// Under the node's lock, after a cut-off: everyone else at the node stops.
void finish_node(SplitNode& node, int thread) {
    stop_threads_in((node.joined | thread_bit(node.master)) & ~thread_bit(thread));
    node.finished = true;
    close_for_joining(node);
}

// When a thread leaves the node: it is idle again (a master then waits for
// its helpers), before the node's master can see it gone, so that the
// master's next split finds it free.
void leave_node(SplitNode& node, SearchThread& thread) {
    const int t = thread.index;
    LockGuard guard(node.lock);
    // A master told to stop from above passes it on to its helpers.
    if (t == node.master && must_stop_thread(thread))
        stop_threads_in(node.joined);
    node.joined &= ~thread_bit(t);
    put_into_idle_set(t);
    if (node.workers.fetch_sub(1) == 1)
        close_for_joining(node);
}

// The move loops run by every thread at a split node, on its own copy of
// the board and in its own ply stack.
void shared_scout_search(SplitNode& node, SearchThread& thread, PlyState* plies) {
    Board board = node.board;
    const int ply = node.ply;
    const Depth depth = node.depth;
    const Value beta = node.beta;
    // Only history pruning here: a shared node has no static evaluation at hand.
    MoveLoop loop{board,
                  plies,
                  thread,
                  ply,
                  depth,
                  NodeNonPv,
                  node.discoverers,
                  false,
                  quiet_pruning_allowed(depth, in_check(board))};
    Move move;
    int number = 0;
    // Moves until a cut-off, a stop or the end of the node's moves.
    while (node.best.load(std::memory_order_relaxed) < beta && !stopping(thread) &&
           (move = fetch_move(node, number)) != MoveNone) {
        MoveStep step = prepare_move(loop, move, false);
        if (history_prunes(loop, step, number))
            continue;
        Value value = search_move(loop, step, number, beta - 1, beta);
        if (stopping(thread))
            break;

        LockGuard guard(node.lock);
        // A stopped thread's result is discarded: its search was cut short.
        if (value > node.best.load() && !stopping(thread)) {
            node.best = value;
            if (value >= beta) {
                publish_line(node, plies);
                finish_node(node, thread.index);
            }
        }
    }
}

void shared_pv_search(SplitNode& node, SearchThread& thread, PlyState* plies) {
    Board board = node.board;
    const int ply = node.ply;
    const Value beta = node.beta;
    MoveLoop loop{board, plies, thread, ply, node.depth, NodePv, node.discoverers, false, false};
    Move move;
    int number = 0;
    while (node.alpha.load(std::memory_order_relaxed) < beta && !stopping(thread) &&
           (move = fetch_move(node, number)) != MoveNone) {
        MoveStep step = prepare_move(loop, move, false);
        // The window as it stands now: other threads may have raised alpha.
        Value value = search_move(loop, step, number, node.alpha.load(std::memory_order_relaxed), beta);
        if (stopping(thread))
            break;

        LockGuard guard(node.lock);
        if (value > node.best.load() && !stopping(thread)) {
            node.best = value;
            if (pv_value_raises_alpha(loop, move, value, node.alpha.load(), &node.master_plies[ply])) {
                node.alpha = value;
                publish_line(node, plies);
                if (value >= beta)
                    finish_node(node, thread.index);
            }
        }
    }
}

// The thread's share of the node's moves, in the given ply stack, and then
// it leaves the node.
void search_moves(SplitNode& node, SearchThread& thread, PlyState* plies) {
    if (node.pv_node)
        shared_pv_search(node, thread, plies);
    else
        shared_scout_search(node, thread, plies);
    leave_node(node, thread);
}

// The idle threads other than `master` that this search runs on. A worker
// numbered at or above a lowered "Threads" may still sit in the idle set
// from the last search, its evaluation caches already freed: it must never
// be handed work.
ThreadMask idle_helpers(int master, std::memory_order order) {
    const int count = active_threads.load(std::memory_order_relaxed);
    const ThreadMask searching = count >= 64 ? ~ThreadMask(0) : thread_bit(count) - 1;
    return idle_threads.load(order) & searching & ~thread_bit(master);
}

// Takes up to `wanted` idle threads that may help at a node split under
// `parent`: each is taken out of the idle set with one atomic step, so that
// no other master can take it too. A thread whose state changed between the
// test and the taking (it left its wait and came back idle elsewhere) is
// put back.
ThreadMask take_helpers(const SplitNode* parent, int master, int wanted) {
    ThreadMask taken = 0;
    ThreadMask candidates = idle_helpers(master, std::memory_order_seq_cst);
    for (; candidates && wanted > 0; candidates &= candidates - 1) {
        int t = __builtin_ctzll(candidates);
        if (!may_help(t, parent) || !take_out_of_idle_set(t))
            continue;
        if (!may_help(t, parent)) {
            put_into_idle_set(t);
            continue;
        }
        // Nobody else writes its flag now: it is at no node.
        search_threads[t].stop = false;
        taken |= thread_bit(t);
        wanted--;
    }
    return taken;
}

} // namespace

bool take_out_of_idle_set(int t) { return idle_threads.fetch_and(~thread_bit(t)) & thread_bit(t); }

void put_into_idle_set(int t) { idle_threads.fetch_or(thread_bit(t)); }

bool thread_is_idle(int t) { return idle_threads.load(std::memory_order_relaxed) & thread_bit(t); }

void wait_for_helpers(SearchThread& self, SplitNode& node) { idle_loop(self, &node); }

void help_at_split_nodes(SearchThread& self) {
    put_into_idle_set(self.index);
    idle_loop(self, nullptr);
}

void open_for_joining(SplitNode& node) {
    node.open_depth.store(node.depth, std::memory_order_relaxed);
    open_nodes.words[node.number / 64].fetch_or(uint64_t(1) << (node.number % 64), std::memory_order_release);
}

void close_for_joining(SplitNode& node) {
    if (!node.open_depth.load(std::memory_order_relaxed))
        return;
    node.open_depth.store(0, std::memory_order_relaxed);
    open_nodes.words[node.number / 64].fetch_and(~(uint64_t(1) << (node.number % 64)), std::memory_order_relaxed);
}

bool split_chain_finished(const SearchThread& thread) {
    return chain_finished(thread.split_node.load(std::memory_order_relaxed));
}

bool may_help(int t, const SplitNode* parent) {
    const int waiting_at = waiting_node(t);
    if (waiting_at < 0)
        return true;
    return parent && (parent->number == waiting_at || parent->above.contains(waiting_at));
}

bool any_thread_idle(const SearchThread& thread) {
    const SplitNode* here = thread.split_node.load(std::memory_order_relaxed);
    for (ThreadMask candidates = idle_helpers(thread.index, std::memory_order_relaxed); candidates;
         candidates &= candidates - 1)
        if (may_help(__builtin_ctzll(candidates), here))
            return true;
    return false;
}

bool split(const Board& board, PlyState* plies, int ply, Value* alpha, Value* beta, Value* best, Depth depth,
           int move_count, MoveSelector& selector, Bitboard discoverers, SearchThread& m, bool pv_node) {
    const int slot = m.active_splits.load(std::memory_order_relaxed);
    if (slot >= MaxSplitsPerThread)
        return false;
    SplitNode& node = m.split_nodes[slot];
    SplitNode* parent = m.split_node.load(std::memory_order_relaxed);
    // 1. The helpers first: without one there is no split.
    ThreadMask helpers = take_helpers(parent, m.index, search_params.max_threads_per_split - 1);
    if (!helpers)
        return false;
    // 2. Fill the node, under its lock because late joiners read it there.
    {
        LockGuard guard(node.lock);
        node.parent = parent;
        set_nodes_above(node.above, parent);
        node.finished = false;
        node.number = m.index * MaxSplitsPerThread + slot;
        node.master = m.index;
        node.ply = ply;
        node.depth = depth;
        node.beta = *beta;
        node.pv_node = pv_node;
        node.most_threads = search_params.max_threads_per_split;
        node.discoverers = discoverers;
        node.selector = &selector;
        node.master_plies = plies;
        node.board = board;
        for (int p = 0; p < ply; p++)
            node.line[p] = plies[p].current_move;
        for (int k = 0; k < 3; k++)
            node.start[k] = plies[ply + k];
        node.alpha = pv_node ? *alpha : *beta - 1;
        node.best = *best;
        node.moves = move_count;
        node.exhausted = false;
        node.joined = helpers;
        node.workers = 1 + __builtin_popcountll(helpers);
        if (node.workers < node.most_threads)
            open_for_joining(node);
    }
    m.active_splits.store(slot + 1);
    m.split_node = &node;
    // 3. Hand the node over: a helper that sees it finds the node ready.
    for (ThreadMask h = helpers; h; h &= h - 1)
        search_threads[__builtin_ctzll(h)].handed_node.store(&node, std::memory_order_release);
    split_count.fetch_add(1, std::memory_order_relaxed);
    // 4. The master searches too, in its own stack, then helps below until
    //    its helpers are done.
    search_moves(node, m, plies);
    wait_for_helpers(m, node);
    // 5. The node's result; the master goes back to its own search.
    if (pv_node)
        *alpha = node.alpha;
    *best = node.best;
    m.stop = false;
    m.split_node = parent;
    m.active_splits.store(slot);
    return true;
}

void search_at_node(SplitNode& node, SearchThread& thread) {
    SplitNode* before = thread.split_node.load(std::memory_order_relaxed);
    thread.split_node = &node;
    // The moves that lead to the node, and the killers and threat of the
    // node's plies, as the master had them. A thread that waits at its own
    // split node helps only below it: its plies up to that node belong to its
    // suspended search, and of those only the moves are written over (the
    // same moves up to its node, and at its node one it no longer reads).
    for (int p = 0; p < node.ply; p++)
        thread.plies[p].current_move = node.line[p];
    for (int k = 0; k < 3; k++)
        static_cast<PlyContext&>(thread.plies[node.ply + k]) = node.start[k];
    search_moves(node, thread, thread.plies);
    thread.split_node = before;
}

SplitNode* join_running_node(SearchThread& thread) {
    // Once the search is aborted no node takes a thread in: a thread that
    // joined would leave at once, and threads joining and leaving in turn
    // could keep a node's count of workers from ever reaching 0, and its
    // master waiting for it.
    if (search_aborted())
        return nullptr;
    const int t = thread.index;
    // A thread that waits at its own split node joins only below it.
    const int waiting_at = waiting_node(t);
    // The open node with the most depth left, among those open to this thread.
    SplitNode* chosen = nullptr;
    Depth chosen_depth = 0;
    const int words = (active_threads.load(std::memory_order_relaxed) * MaxSplitsPerThread + 63) / 64;
    for (int w = 0; w < words; w++)
        for (uint64_t bits = open_nodes.words[w].load(std::memory_order_acquire); bits; bits &= bits - 1) {
            int n = w * 64 + __builtin_ctzll(bits);
            SplitNode& node = node_number(n);
            Depth d = node.open_depth.load(std::memory_order_relaxed);
            if (n / MaxSplitsPerThread == t || d <= chosen_depth ||
                (waiting_at >= 0 && !node.above.contains(waiting_at)))
                continue;
            chosen = &node;
            chosen_depth = d;
        }
    // Under the lock the choice is checked again (the node may have closed,
    // or been made anew, since it was read), and only then does the thread
    // leave the idle set: a master may have taken it in the meantime.
    if (!chosen || !chosen->lock.try_lock())
        return nullptr;
    SplitNode& node = *chosen;
    bool joined = false;
    // A worker left over above a lowered thread count (its caches freed) may
    // have chosen the node before it saw the new count: it reads it here,
    // after the split that opened the node.
    if (node.open_depth.load(std::memory_order_relaxed) && node.workers.load() < node.most_threads &&
        t < active_threads.load() && may_help(t, node.parent)) {
        if (chain_finished(&node))
            close_for_joining(node);
        else if (take_out_of_idle_set(t)) {
            thread.stop = false;
            node.joined |= thread_bit(t);
            if (node.workers.fetch_add(1) + 1 >= node.most_threads)
                close_for_joining(node);
            joined = true;
        }
    }
    node.lock.unlock();
    if (!joined)
        return nullptr;
    late_join_count.fetch_add(1, std::memory_order_relaxed);
    return &node;
}
