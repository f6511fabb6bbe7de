// Speed of the search by transposition-table size: the fifteen benchmark
// positions searched on one thread to a fixed depth, first on a table just
// allocated (every page is touched for the first time), then on the same
// table after a clear, as after "ucinewgame". Prints the time of the
// allocation and of the clear, and the nodes per second of both passes.
//
//     build/release/hash_speed <megabytes> [depth [clear-threads]]   (default depth 10, 1 thread)
//
// The table is not cleared between the positions of a pass, so that the
// first pass fills a fresh table as a game would; the node counts of the two
// passes differ from the speed check's for that reason.

#include <chrono>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "search/driver.h"
#include "search/parallel/search_thread.h"
#include "search/tt.h"
#include "shell/bench_positions.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/output.h"
#include "support/text.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One pass over the positions; returns nodes per second.
double search_positions(int depth) {
    uint64_t nodes = 0;
    double ms = 0;
    for (const char* fen : bench_positions) {
        Board board;
        clear_board(board);
        set_from_fen(board, fen);
        SearchLimits limits;
        limits.depth = depth;
        auto start = std::chrono::steady_clock::now();
        run_search(board, limits, read_search_settings());
        ms += ms_since(start);
        nodes += total_nodes();
    }
    return ms > 0 ? double(nodes) * 1000.0 / ms : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    int megabytes = argc > 1 ? parse_int(argv[1]) : 0;
    int depth = argc > 2 ? parse_int(argv[2]) : 10;
    int clear_threads = argc > 3 ? parse_int(argv[3]) : 1;
    if (megabytes < 4 || depth < 1 || depth > 99 || clear_threads < 1) {
        std::fprintf(stderr, "Usage: hash_speed <megabytes 4..> [depth 1..99 [clear-threads]]\n");
        return 1;
    }
    initialise_engine();
    set_output_sink([](const std::string&) {});
    set_option("Threads", "1");
    set_option("OwnBook", "false");
    set_option("Hash", std::to_string(megabytes));

    auto start = std::chrono::steady_clock::now();
    if (!trans_table.resize(megabytes)) {
        std::fprintf(stderr, "The system cannot give %d MB\n", megabytes);
        return 1;
    }
    double resize_ms = ms_since(start);
    double fresh_nps = search_positions(depth);
    trans_table.set_clear_threads(clear_threads);
    start = std::chrono::steady_clock::now();
    trans_table.clear();
    double clear_ms = ms_since(start);
    double cleared_nps = search_positions(depth);
    std::printf("hash %d MB, depth %d: allocation %.1f ms, first fill %.0f nps, clear (%d threads) %.1f ms, "
                "after the clear %.0f nps\n",
                megabytes, depth, resize_ms, fresh_nps, clear_threads, clear_ms, cleared_nps);
    shutdown_engine(0);
}
