#include "search/split.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "search/move_loop.h"
#include "search/move_selector.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/search_thread.h"
#include "search/threads.h"

Lock split_lock;
std::atomic<uint64_t> split_count{0};

namespace {

// Gives a thread its copy of the master's plies 0 to ply + 2: the current
// moves of the line (for "info currline"), and the killers and threat the
// node and its children start from rather than what an earlier split left in
// this work area. The lines (pv) are left out: a thread writes the line of a
// ply before it reads it, and the node's line is only read from ply on.
constexpr size_t PlyFieldsOffset = offsetof(PlyState, current_move);
static_assert(offsetof(PlyState, pv) == 0, "the line comes first in PlyState");

void copy_line_into(SplitNode& node, int thread, const PlyState* plies) {
    PlyState* to = node.plies[thread];
    for (int p = 0; p <= node.ply + 2; p++)
        std::memcpy(reinterpret_cast<char*>(&to[p]) + PlyFieldsOffset,
                    reinterpret_cast<const char*>(&plies[p]) + PlyFieldsOffset, sizeof(PlyState) - PlyFieldsOffset);
}

// The search was aborted or this thread told to stop: its results from now
// on are cut short and must not reach the node.
bool halted(SearchThread& thread) { return search_aborted() || must_stop_thread(thread); }

// The next move of the node and its number among the node's moves.
Move fetch_move(SplitNode& node, int& number) {
    Move m = node.selector->next_move_locked(node.lock);
    if (m != MoveNone)
        number = node.moves.fetch_add(1) + 1;
    return m;
}

// Under the node's lock: the line of the thread at the node's ply becomes
// the node's line in the master's stack.
void publish_line(SplitNode& node, PlyState* plies) {
    int ply = node.ply;
    copy_pv_up(plies, ply);
    copy_line(node.parent_plies[ply].pv + ply, plies[ply].pv + ply, PvCapacity - ply);
}

// Under the node's lock, after a cut-off: everyone else at the node stops.
void finish_node(SplitNode& node, int thread) {
    for (int i = 0; i < active_threads; i++)
        if (i != thread && (i == node.master || node.joined[i].load()))
            search_threads[i].stop = true;
    node.finished = true;
}

// When a thread leaves the node. It is available again before the node's master
// can see it gone, so that no later split finds it still marked busy.
void leave_node(SplitNode& node, int t) {
    LockGuard guard(node.lock);
    // A master told to stop from above passes it on to its helpers.
    if (t == node.master && must_stop_thread(search_threads[t]))
        for (int i = 0; i < active_threads; i++)
            if (node.joined[i].load())
                search_threads[i].stop = true;
    node.joined[t] = false;
    search_threads[t].available = true;
    node.workers.fetch_sub(1);
}

} // namespace

bool split_chain_finished(const SearchThread& thread) {
    for (const SplitNode* n = thread.split_node.load(std::memory_order_relaxed); n; n = n->parent)
        if (n->finished.load(std::memory_order_relaxed))
            return true;
    return false;
}

bool may_join_split(int candidate, int master) {
    const SearchThread& c = search_threads[candidate];
    if (candidate == master || !c.available.load())
        return false;
    int splits = c.active_splits.load();
    if (splits == 0 || active_threads == 2)
        return true;
    // A thread waiting at its own split node helps only below it: at nodes
    // split by the threads working for it.
    return c.split_nodes[splits - 1].joined[master].load();
}

bool any_thread_idle(int master) {
    for (int i = 0; i < active_threads; i++)
        if (may_join_split(i, master))
            return true;
    return false;
}

bool split(const Board& board, PlyState* plies, int ply, Value* alpha, Value* beta, Value* best, Depth depth,
           int move_count, MoveSelector& selector, Bitboard discoverers, int master, bool pv_node) {
    SearchThread& m = search_threads[master];
    SplitNode* node;
    // 1-5. Under the split lock: take the master's next node, fill it and attach the helpers.
    {
        LockGuard guard(split_lock);
        if (m.active_splits >= MaxSplitsPerThread || !any_thread_idle(master))
            return false;
        node = &m.split_nodes[m.active_splits++];
        node->parent = m.split_node.load();
        node->board = board;
        node->parent_plies = plies;
        node->ply = ply;
        node->depth = depth;
        node->beta = *beta;
        node->pv_node = pv_node;
        node->discoverers = discoverers;
        node->master = master;
        node->selector = &selector;
        node->alpha = pv_node ? *alpha : *beta - 1;
        node->best = *best;
        node->moves = move_count;
        node->workers = 1;
        node->finished = false;
        for (int i = 0; i < MaxThreads; i++)
            node->joined[i] = false;
        copy_line_into(*node, master, plies);
        m.split_node = node;
        for (int i = 0; i < active_threads && node->workers < search_params.max_threads_per_split; i++)
            if (may_join_split(i, master)) {
                copy_line_into(*node, i, plies);
                search_threads[i].split_node = node;
                node->joined[i] = true;
                node->workers.fetch_add(1);
            }
        for (int i = 0; i < active_threads; i++)
            if (i == master || node->joined[i].load()) {
                SearchThread& t = search_threads[i];
                t.stop = false;
                t.available = false;
                // Last: a thread that sees has_work finds the node ready.
                t.has_work.store(true, std::memory_order_release);
            }
    }
    split_count.fetch_add(1, std::memory_order_relaxed);
    // 6. The master searches too, then helps below until its helpers are done.
    thread_loop(master, node);
    // 7. The node's result; the master goes back to its own search.
    LockGuard guard(split_lock);
    if (pv_node)
        *alpha = node->alpha;
    *best = node->best;
    m.stop = false;
    m.available = false;
    m.split_node = node->parent;
    m.active_splits--;
    return true;
}

void shared_scout_search(SplitNode& node, int t) {
    SearchThread& thread = search_threads[t];
    Board board = node.board;
    PlyState* plies = node.plies[t];
    const int ply = node.ply;
    const Depth depth = node.depth;
    const Value beta = node.beta;
    PlyState& here = plies[ply];
    MoveLoop loop{board, plies, thread, ply, depth, NodeNonPv, node.discoverers, false};
    // 1. Only history pruning here: a shared node has no static evaluation at hand.
    bool futility_allowed = search_params.futility_main && depth < search_params.selective_depth && !in_check(board);
    Move move;
    int number = 0;
    // 2. Moves until a cut-off, a stop or the end of the node's moves.
    while (node.best.load(std::memory_order_relaxed) < beta && !halted(thread) &&
           (move = fetch_move(node, number)) != MoveNone) {
        MoveStep step = prepare_move(loop, move, false);
        if (futility_allowed && pruning_candidate(step) && number >= depth + 2 &&
            prunable_quiet_move(board, move, here.threat_move, depth))
            continue;
        Value value = search_move(loop, step, number, beta - 1, beta);
        if (halted(thread))
            break;

        LockGuard guard(node.lock);
        // A stopped thread's result is discarded: its search was cut short.
        if (value > node.best.load() && !halted(thread)) {
            node.best = value;
            if (value >= beta) {
                publish_line(node, plies);
                finish_node(node, t);
            }
        }
    }
    // 3. The thread leaves the node.
    leave_node(node, t);
}

void shared_pv_search(SplitNode& node, int t) {
    SearchThread& thread = search_threads[t];
    Board board = node.board;
    PlyState* plies = node.plies[t];
    const int ply = node.ply;
    const Value beta = node.beta;
    PlyState& here = plies[ply];
    MoveLoop loop{board, plies, thread, ply, node.depth, NodePv, node.discoverers, false};
    Move move;
    int number = 0;
    while (node.alpha.load(std::memory_order_relaxed) < beta && !halted(thread) &&
           (move = fetch_move(node, number)) != MoveNone) {
        MoveStep step = prepare_move(loop, move, false);
        // The window as it stands now: other threads may have raised alpha.
        Value value = search_move(loop, step, number, node.alpha.load(std::memory_order_relaxed), beta);
        if (halted(thread))
            break;

        LockGuard guard(node.lock);
        if (value > node.best.load() && !halted(thread)) {
            node.best = value;
            if (value > node.alpha.load()) {
                node.alpha = value;
                publish_line(node, plies);
                if (value == mate_in(ply + 1)) {
                    here.mate_killer = move;
                    node.parent_plies[ply].mate_killer = move;
                }
                if (value >= beta)
                    finish_node(node, t);
            }
            note_score_drop(ply, value);
        }
    }
    leave_node(node, t);
}
