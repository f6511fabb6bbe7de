// Speed-up of the parallel search: the fifteen benchmark positions searched
// to a fixed depth with each of a list of thread counts in one run, the hash
// cleared before each search. Prints, per thread count, the time to reach
// the depth (and its ratio to one thread), the nodes and the nodes per
// second (and its ratio to one thread), the share of the threads' time spent
// waiting for work and the number of splits. Each
// position is searched with every thread count in turn, so that a drift in
// the machine's speed touches all thread counts alike. The other options
// keep their defaults; "Minimum Split Depth" and "Maximum Number of Threads
// per Split Point" may be given.
//
//     build/release/smp_speedup [depth] [hash MB] [thread counts] [minimum split depth] [threads per split point]
//
// Defaults: depth 13, 64 MB, the thread counts 1,2,4,8 and, on a machine with
// more than 9 processors, one less than the processors (1,2,4,8,14 on 15);
// the options' defaults. One thread is always searched first, since every
// ratio is taken to it. "-" keeps a default: smp_speedup 14 64 - 4 8.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "search/parallel/search_thread.h"
#include "search/parallel/split.h"
#include "shell/bench.h"
#include "shell/bench_positions.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "support/output.h"
#include "support/system.h"
#include "support/text.h"

namespace {

struct Run {
    int threads = 0;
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

bool given(int argc, char** argv, int i) { return argc > i && std::string(argv[i]) != "-"; }

// The option's value if it lies in its range, else 0.
int in_option_range(const char* name, const std::string& text) {
    const OptionRecord* r = find_option(name);
    int v = parse_int(text);
    return r && v >= r->min && v <= r->max ? v : 0;
}

// "1,2,4,8" into its counts, one thread first; empty when an item is no
// count. Counts above the "Threads" maximum are left out with a note, so
// that one list serves engines with different limits.
std::vector<int> thread_counts(const std::string& text) {
    const OptionRecord* r = find_option("Threads");
    std::vector<int> counts{1};
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int n = parse_int(item);
        if (n < 1)
            return {};
        if (n > r->max)
            std::printf("%d threads: above the \"Threads\" maximum %d, left out\n", n, r->max);
        else if (std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    }
    return counts;
}

std::string default_thread_counts() {
    int p = processor_count();
    return p > 9 ? "1,2,4,8," + std::to_string(p - 1) : "1,2,4,8";
}

} // namespace

int main(int argc, char** argv) {
    int depth = given(argc, argv, 1) ? parse_int(argv[1]) : 13;
    int hash = given(argc, argv, 2) ? parse_int(argv[2]) : 64;
    std::vector<int> counts = thread_counts(given(argc, argv, 3) ? argv[3] : default_thread_counts());
    int split_depth = given(argc, argv, 4) ? in_option_range("Minimum Split Depth", argv[4]) : -1;
    int split_threads =
        given(argc, argv, 5) ? in_option_range("Maximum Number of Threads per Split Point", argv[5]) : -1;
    if (depth < 1 || depth > 99 || hash < 4 || hash > 4096 || counts.empty() || split_depth == 0 ||
        split_threads == 0 || argc > 6) {
        const OptionRecord* d = find_option("Minimum Split Depth");
        const OptionRecord* t = find_option("Maximum Number of Threads per Split Point");
        const OptionRecord* n = find_option("Threads");
        std::fprintf(stderr,
                     "Usage: smp_speedup [depth 1..99] [hash MB 4..4096] [thread counts, e.g. 1,2,4,8, each %d..%d] "
                     "[minimum split depth %d..%d] [threads per split point %d..%d]\n"
                     "(\"-\" keeps an argument's default)\n",
                     n->min, n->max, d->min, d->max, t->min, t->max);
        return 1;
    }
    initialise_engine();
    if (split_depth > 0)
        set_option("Minimum Split Depth", std::to_string(split_depth));
    if (split_threads > 0)
        set_option("Maximum Number of Threads per Split Point", std::to_string(split_threads));
    set_output_sink([](const std::string&) {});
    set_option("OwnBook", "false");
    set_option("Hash", std::to_string(hash));

    int most = *std::max_element(counts.begin(), counts.end());
    std::printf("depth %d, hash %d MB, %d processors, Minimum Split Depth %s, "
                "Maximum Number of Threads per Split Point %s\n",
                depth, hash, processor_count(), option_text("Minimum Split Depth").c_str(),
                option_text("Maximum Number of Threads per Split Point").c_str());
    if (processor_count() < most)
        std::printf("fewer than %d processors: the runs with more threads than processors share them\n", most);

    // Each position is searched with every thread count before the next
    // position, so that a drift in the machine's speed touches all alike.
    std::vector<Run> runs(counts.size());
    for (size_t r = 0; r < counts.size(); r++)
        runs[r].threads = counts[r];
    for (int i = 0; i < BenchPositionCount; i++)
        for (Run& run : runs) {
            set_option("Threads", std::to_string(run.threads));
            uint64_t splits_before = split_count.load();
            int64_t busy_before = busy_ns();
            run.ms[i] = search_bench_position(i, depth);
            run.nodes[i] = total_nodes();
            run.total_ms += run.ms[i];
            run.total_nodes += run.nodes[i];
            run.splits += split_count.load() - splits_before;
            // The main thread works for the whole search but for its waits.
            double busy_ms = run.ms[i] + double(busy_ns() - busy_before) / 1e6;
            run.idle_ms += run.threads * run.ms[i] - busy_ms;
        }

    const Run& one = runs[0];
    std::printf("\ntime to depth in ms per position (ratio to 1 thread)\n%3s", "#");
    for (const Run& run : runs)
        std::printf(" %10d thr%s", run.threads, run.threads == 1 ? "" : "       ");
    std::printf("\n");
    std::vector<double> log_sum(runs.size());
    for (int i = 0; i < BenchPositionCount; i++) {
        std::printf("%3d", i + 1);
        for (size_t r = 0; r < runs.size(); r++) {
            double ratio = runs[r].ms[i] > 0 ? one.ms[i] / runs[r].ms[i] : 0.0;
            log_sum[r] += std::log(ratio > 0 ? ratio : 1.0);
            if (r == 0)
                std::printf(" %14.0f", runs[r].ms[i]);
            else
                std::printf(" %10.0f (%4.2f)", runs[r].ms[i], ratio);
        }
        std::printf("\n");
    }

    std::printf("\n%7s %10s %12s %10s %14s %12s %12s %8s %6s %12s\n", "threads", "ms", "nodes", "nps", "time speed-up",
                "geo. mean", "nps ratio", "splits", "idle", "nodes ratio");
    for (size_t r = 0; r < runs.size(); r++) {
        const Run& run = runs[r];
        const double idle = run.total_ms > 0 ? 100.0 * run.idle_ms / (run.total_ms * run.threads) : 0.0;
        std::printf("%7d %10.0f %12llu %10.0f %14.2f %12.2f %12.2f %8llu %5.1f%% %12.2f\n", run.threads, run.total_ms,
                    (unsigned long long)run.total_nodes, nps(run.total_nodes, run.total_ms),
                    run.total_ms > 0 ? one.total_ms / run.total_ms : 0.0, std::exp(log_sum[r] / BenchPositionCount),
                    nps(run.total_nodes, run.total_ms) / nps(one.total_nodes, one.total_ms),
                    (unsigned long long)run.splits, idle, double(run.total_nodes) / double(one.total_nodes));
    }
    std::printf("\ntime speed-up: total time of 1 thread / total time; geo. mean: of the per-position ratios;\n"
                "nps ratio: nodes per second / nodes per second of 1 thread;\n"
                "idle: share of the threads' time spent waiting for work;\n"
                "nodes ratio: nodes to the depth / nodes of 1 thread\n");
    shutdown_engine(0);
}
