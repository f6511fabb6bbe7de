// Speed-up of the parallel search: the fifteen benchmark positions searched
// to a fixed depth with 1, 2, 4 and 8 threads in one run, the hash cleared
// before each search. Prints, per thread count, the time to reach the depth,
// the nodes and the nodes per second, each also as a ratio to one thread.
// Also the share of the threads' time spent waiting for work. Each position
// is searched with every thread count in turn, so that a drift in the
// machine's speed touches all thread counts alike. The other options keep
// their defaults; "Minimum Split Depth" (whose default depends on the
// processor count) and "Maximum Number of Threads per Split Point" may be
// given.
//
//     build/release/smp_speedup [depth] [hash MB] [minimum split depth] [threads per split point]
//         (default depth 13, 64 MB, the options' defaults)
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "search/search_thread.h"
#include "search/split.h"
#include "shell/bench.h"
#include "shell/bench_positions.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "support/input.h"
#include "support/output.h"
#include "support/system.h"
#include "support/text.h"

namespace {

constexpr int ThreadCounts[] = {1, 2, 4, 8};
constexpr int RunCount = 4;

struct Run {
    double ms[BenchPositionCount] = {};
    uint64_t nodes[BenchPositionCount] = {};
    double total_ms = 0;
    uint64_t total_nodes = 0;
    uint64_t splits = 0;
    double idle_ms = 0; // summed over the threads
};

// Time the threads spent at split nodes they were attached to (workers)
// less the time they waited there for helpers (workers and the main thread).
int64_t busy_ns() {
    int64_t sum = 0;
    for (const SearchThread& t : search_threads)
        sum += int64_t(t.work_ns.load()) - int64_t(t.wait_ns.load());
    return sum;
}

double nps(uint64_t nodes, double ms) { return ms > 0 ? double(nodes) * 1000.0 / ms : 0.0; }

} // namespace

int main(int argc, char** argv) {
    int depth = argc > 1 ? parse_int(argv[1]) : 13;
    int hash = argc > 2 ? parse_int(argv[2]) : 64;
    int split_depth = argc > 3 ? parse_int(argv[3]) : 0;
    int split_threads = argc > 4 ? parse_int(argv[4]) : 0;
    if (depth < 1 || depth > 99 || hash < 4 || hash > 4096 || (argc > 3 && (split_depth < 4 || split_depth > 7)) ||
        (argc > 4 && (split_threads < 4 || split_threads > 8))) {
        std::fprintf(stderr, "Usage: smp_speedup [depth 1..99] [hash MB 4..4096] [minimum split depth 4..7] "
                             "[threads per split point 4..8]\n");
        return 1;
    }
    initialise_engine();
    if (split_depth)
        set_option("Minimum Split Depth", std::to_string(split_depth));
    if (split_threads)
        set_option("Maximum Number of Threads per Split Point", std::to_string(split_threads));
    // The searches poll their input: a pipe on which nothing arrives, so
    // neither a terminal nor a closed input can stop them.
    int quiet_input[2];
    if (::pipe(quiet_input) != 0)
        return 1;
    set_input_descriptor(quiet_input[0]);
    set_output_sink([](const std::string&) {});
    set_option("OwnBook", "false");
    set_option("Hash", std::to_string(hash));

    std::printf("depth %d, hash %d MB, %d processors, Minimum Split Depth %s, "
                "Maximum Number of Threads per Split Point %s\n",
                depth, hash, processor_count(), option_text("Minimum Split Depth").c_str(),
                option_text("Maximum Number of Threads per Split Point").c_str());
    if (processor_count() < 8)
        std::printf("fewer than 8 processors: the runs with more threads than processors share them\n");

    // Each position is searched with every thread count before the next
    // position, so that a drift in the machine's speed touches all alike.
    Run runs[RunCount];
    for (int i = 0; i < BenchPositionCount; i++)
        for (int r = 0; r < RunCount; r++) {
            set_option("Threads", std::to_string(ThreadCounts[r]));
            uint64_t splits_before = split_count.load();
            int64_t busy_before = busy_ns();
            runs[r].ms[i] = search_bench_position(i, depth);
            runs[r].nodes[i] = total_nodes();
            runs[r].total_ms += runs[r].ms[i];
            runs[r].total_nodes += runs[r].nodes[i];
            runs[r].splits += split_count.load() - splits_before;
            // The main thread works for the whole search but for its waits.
            double busy_ms = runs[r].ms[i] + double(busy_ns() - busy_before) / 1e6;
            runs[r].idle_ms += ThreadCounts[r] * runs[r].ms[i] - busy_ms;
        }

    std::printf("\ntime to depth in ms per position (ratio to 1 thread)\n%3s", "#");
    for (int t : ThreadCounts)
        std::printf(" %10d thr%s", t, t == 1 ? "" : "       ");
    std::printf("\n");
    double log_sum[RunCount] = {};
    for (int i = 0; i < BenchPositionCount; i++) {
        std::printf("%3d", i + 1);
        for (int r = 0; r < RunCount; r++) {
            double ratio = runs[r].ms[i] > 0 ? runs[0].ms[i] / runs[r].ms[i] : 0.0;
            log_sum[r] += std::log(ratio > 0 ? ratio : 1.0);
            if (r == 0)
                std::printf(" %14.0f", runs[r].ms[i]);
            else
                std::printf(" %10.0f (%4.2f)", runs[r].ms[i], ratio);
        }
        std::printf("\n");
    }

    std::printf("\n%7s %10s %12s %10s %14s %12s %12s %8s %6s\n", "threads", "ms", "nodes", "nps", "time speed-up",
                "geo. mean", "nps ratio", "splits", "idle");
    for (int r = 0; r < RunCount; r++) {
        const Run& run = runs[r];
        std::printf("%7d %10.0f %12llu %10.0f %14.2f %12.2f %12.2f %8llu %5.1f%%\n", ThreadCounts[r], run.total_ms,
                    (unsigned long long)run.total_nodes, nps(run.total_nodes, run.total_ms),
                    run.total_ms > 0 ? runs[0].total_ms / run.total_ms : 0.0, std::exp(log_sum[r] / BenchPositionCount),
                    nps(run.total_nodes, run.total_ms) / nps(runs[0].total_nodes, runs[0].total_ms),
                    (unsigned long long)run.splits,
                    run.total_ms > 0 ? 100.0 * run.idle_ms / (run.total_ms * ThreadCounts[r]) : 0.0);
    }
    std::printf("\ntime speed-up: total time of 1 thread / total time; geo. mean: of the per-position ratios;\n"
                "nps ratio: nodes per second / nodes per second of 1 thread;\n"
                "idle: share of the threads' time spent waiting for work\n");
    shutdown_engine(0);
}
