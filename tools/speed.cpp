// Quick speed check: searches the fifteen benchmark positions to a fixed
// depth on one thread, the hash cleared before each, and prints nodes, time
// and nodes per second per position and in total. The total node count is a
// signature of the search: it changes only when the search itself changes.
//
//     build/release/speed [depth [syzygy-path]]      (default depth 10, no tables)
//
// With a path the search has those Syzygy tables to probe: how much their
// presence costs where the positions are far from them.

#include <cstdio>
#include <string>

#include "search/parallel/search_thread.h"
#include "shell/bench.h"
#include "shell/bench_positions.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "support/output.h"
#include "support/text.h"
#include "tablebase/probe.h"

int main(int argc, char** argv) {
    int depth = argc > 1 ? parse_int(argv[1]) : 10;
    if (depth < 1 || depth > 99) {
        std::fprintf(stderr, "Usage: speed [depth 1..99 [syzygy-path]]\n");
        return 1;
    }
    initialise_engine();
    std::string best;
    set_output_sink([&best](const std::string& line) {
        if (line.rfind("bestmove", 0) == 0)
            best = line.substr(9);
    });
    set_option("Threads", "1");
    set_option("OwnBook", "false");
    if (argc > 2) {
        set_option("SyzygyPath", argv[2]);
        for (const std::string& notice : load_tablebases(argv[2]))
            std::printf("%s\n", notice.c_str());
    }

    std::printf("depth %d, one thread, hash cleared before each position\n", depth);
    std::printf("%3s %12s %9s %10s  %s\n", "#", "nodes", "ms", "nps", "bestmove");
    uint64_t all_nodes = 0;
    double all_ms = 0;
    for (int i = 0; i < BenchPositionCount; i++) {
        double ms = search_bench_position(i, depth);
        uint64_t nodes = total_nodes();
        all_nodes += nodes;
        all_ms += ms;
        std::printf("%3d %12llu %9.0f %10.0f  %s\n", i + 1, (unsigned long long)nodes, ms,
                    ms > 0 ? nodes * 1000.0 / ms : 0.0, best.c_str());
    }
    std::printf("total %10llu %9.0f %10.0f\n", (unsigned long long)all_nodes, all_ms,
                all_ms > 0 ? all_nodes * 1000.0 / all_ms : 0.0);
    std::printf("signature %llu\n", (unsigned long long)all_nodes);
    shutdown_engine(0);
}
