#include "search/helpers.h"

#include <algorithm>

#include "search/root_search.h"
#include "search/search_state.h"
#include "search/search_thread.h"
#include "search/threads.h"
#include "support/threads.h"

namespace {

// The job of a helper: iterative deepening over its own copy of the root
// moves, ranked by its own results, until the main thread tells it to stop
// (or aborts the search). Iterations whose results would come too late to
// matter are still searched: their entries in the table are the help.
void search_beside_main(SearchThread& helper) {
    clear_root_plies(helper.plies);
    helper.history.clear();
    for (int n = 2, last = 0; n <= MaxIterations; n++) {
        const int iteration = helper_iteration(helper, n);
        if (iteration == last)
            continue;
        last = iteration;
        if (helper.root_moves.count > 1)
            rank_root_list(helper.root_moves);
        search_root(helper, helper.root_moves, iteration);
        if (stopping(helper))
            return;
    }
    // Every iteration done: the helper waits for the end of the search.
    while (!stopping(helper))
        spin_pause();
}

} // namespace

// Odd-numbered helpers one ply ahead of their count: half of them search the
// iteration the main thread comes to next, which then finds much of it in
// the table, and the two halves do not walk the same tree in the same order.
int helper_iteration(const SearchThread& helper, int n) { return std::min(n + (helper.index & 1), MaxIterations); }

void start_helpers(const SearchThread& main) {
    const int count = active_threads.load(std::memory_order_relaxed);
    if (count <= 1)
        return;
    for (int t = 1; t < count; t++) {
        SearchThread& helper = search_threads[t];
        helper.stop = false;
        helper.board = main.board;
        helper.root_moves.count = main.root_moves.count;
        std::copy(main.root_moves.moves, main.root_moves.moves + main.root_moves.count, helper.root_moves.moves);
    }
    wake_threads(search_beside_main);
}

void stop_helpers() {
    for (int t = 1; t < active_threads.load(std::memory_order_relaxed); t++)
        search_threads[t].stop = true;
}
