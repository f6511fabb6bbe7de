#include "shell/bench.h"

#include <unistd.h>

#include "board/board.h"
#include "search/driver.h"
#include "shell/bench_positions.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/input.h"
#include "support/output.h"
#include "support/text.h"

namespace {

// Started with its input already closed (from a script, in the background),
// the benchmark would take the end of input for "quit" at its first poll and
// end after a few milliseconds as if it had run. It has no GUI to lose, so it
// then reads from a pipe on which nothing ever arrives instead.
void keep_input_open() {
    if (!input_ended())
        return;
    int quiet[2];
    if (::pipe(quiet) == 0)
        set_input_descriptor(quiet[0]);
}

} // namespace

int run_benchmark(const std::string& hash_text, const std::string& threads_text) {
    return run_benchmark(hash_text, threads_text, BenchMoveTime);
}

int run_benchmark(const std::string& hash_text, const std::string& threads_text, int move_time) {
    int hash = parse_int(hash_text);
    if (hash < 4 || hash > 1024) {
        write_error("The hash table size must be between 4 and 1024");
        return 1;
    }
    int threads = parse_int(threads_text);
    if (threads < 1 || threads > 8) {
        write_error("The number of threads must be between 1 and 8");
        return 1;
    }
    // The texts go in as they were given: the driver reads them leniently at
    // every search, like values from "setoption".
    set_option("Hash", hash_text);
    set_option("Threads", threads_text);
    set_option("OwnBook", "false");
    set_option("Use Search Log", "true");
    set_option("Search Log Filename", "bench.txt");
    keep_input_open();

    for (const char* fen : bench_positions) {
        Board board;
        clear_board(board);
        set_from_fen(board, fen);
        SearchLimits limits;
        limits.infinite = true;
        limits.move_time = move_time;
        // "quit" typed during the benchmark ends it like any search.
        if (run_search(board, limits, read_search_settings()) == SearchQuit)
            return 0;
    }
    return 0;
}
