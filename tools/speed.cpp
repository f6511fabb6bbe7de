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
    set_option("Threads", "1");
    set_option("OwnBook", "false");
    if (argc > 2) {
        set_option("SyzygyPath", argv[2]);
        for (const std::string& notice : load_tablebases(argv[2]))
            std::printf("%s\n", notice.c_str());
    }

    std::printf("depth %d, one thread, hash cleared before each position\n", depth);
    std::printf("%3s %12s %9s %10s  %s\n", "#", "nodes", "ms", "nps", "bestmove");
    const BenchFigures all = run_fixed_depth(depth, [](int i, const BenchFigures& f) {
        std::printf("%3d %12llu %9.0f %10.0f  %s\n", i + 1, (unsigned long long)f.nodes, f.ms,
                    f.ms > 0 ? f.nodes * 1000.0 / f.ms : 0.0, f.best.c_str());
    });
    std::printf("total %10llu %9.0f %10.0f\n", (unsigned long long)all.nodes, all.ms,
                all.ms > 0 ? all.nodes * 1000.0 / all.ms : 0.0);
    std::printf("signature %llu\n", (unsigned long long)all.nodes);
    shutdown_engine(0);
}
