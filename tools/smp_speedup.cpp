// Speed-up of the parallel search: the fifteen benchmark positions searched
// to a fixed depth with each of a list of thread counts in one run, the hash
// cleared before each search. Prints, per thread count, the time the main
// thread takes to reach the depth (and its ratio to one thread), the nodes
// of all threads to that depth and the nodes per second (each as a ratio to
// one thread too), and the share of the threads' time spent without work.
// Each position is searched with every thread count in turn, so that a drift
// in the machine's speed touches all thread counts alike. The other options
// keep their defaults.
//
//     build/release/smp_speedup [depth] [hash MB] [thread counts]
//
// Defaults: depth 13, 64 MB, the thread counts 1,2,4,8 and, on a machine with
// more than 9 processors, one less than the processors (1,2,4,8,14 on 15).
// One thread is always searched first, since every ratio is taken to it.
// "-" keeps a default: smp_speedup - - 1,8.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "search/search_thread.h"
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
    double idle_ms = 0; // summed over the threads
};

// The time the workers have spent in their jobs, the searches beside the
// main thread; the rest of a search's time is a worker's time without work
// (waking up, and the end of the search before it sees the stop).
int64_t job_ns() {
    int64_t sum = 0;
    for (const SearchThread& t : search_threads)
        sum += int64_t(t.job_ns.load());
    return sum;
}

double nps(uint64_t nodes, double ms) { return ms > 0 ? double(nodes) * 1000.0 / ms : 0.0; }

bool given(int argc, char** argv, int i) { return argc > i && std::string(argv[i]) != "-"; }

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
    if (depth < 1 || depth > 99 || hash < 4 || hash > 4096 || counts.empty() || argc > 4) {
        const OptionRecord* n = find_option("Threads");
        std::fprintf(stderr,
                     "Usage: smp_speedup [depth 1..99] [hash MB 4..4096] [thread counts, e.g. 1,2,4,8, each %d..%d]\n"
                     "(\"-\" keeps an argument's default)\n",
                     n->min, n->max);
        return 1;
    }
    initialise_engine();
    set_output_sink([](const std::string&) {});
    set_option("OwnBook", "false");
    set_option("Hash", std::to_string(hash));

    int most = *std::max_element(counts.begin(), counts.end());
    std::printf("depth %d, hash %d MB, %d processors\n", depth, hash, processor_count());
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
            int64_t jobs_before = job_ns();
            run.ms[i] = search_bench_position(i, depth);
            run.nodes[i] = total_nodes();
            run.total_ms += run.ms[i];
            run.total_nodes += run.nodes[i];
            // The main thread searches for the whole search, a worker while in its job.
            double busy_ms = run.ms[i] + double(job_ns() - jobs_before) / 1e6;
            run.idle_ms += std::max(0.0, run.threads * run.ms[i] - busy_ms);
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

    std::printf("\n%7s %10s %12s %10s %14s %12s %12s %12s %6s\n", "threads", "ms", "nodes", "nps", "time speed-up",
                "geo. mean", "nps ratio", "nodes ratio", "idle");
    for (size_t r = 0; r < runs.size(); r++) {
        const Run& run = runs[r];
        std::printf("%7d %10.0f %12llu %10.0f %14.2f %12.2f %12.2f %12.2f %5.1f%%\n", run.threads, run.total_ms,
                    (unsigned long long)run.total_nodes, nps(run.total_nodes, run.total_ms),
                    run.total_ms > 0 ? one.total_ms / run.total_ms : 0.0, std::exp(log_sum[r] / BenchPositionCount),
                    nps(run.total_nodes, run.total_ms) / nps(one.total_nodes, one.total_ms),
                    double(run.total_nodes) / double(one.total_nodes),
                    run.total_ms > 0 ? 100.0 * run.idle_ms / (run.total_ms * run.threads) : 0.0);
    }
    std::printf("\ntime speed-up: total time of 1 thread / total time; geo. mean: of the per-position ratios;\n"
                "nps ratio: nodes per second / nodes per second of 1 thread;\n"
                "nodes ratio: nodes of all threads to the depth / nodes of 1 thread;\n"
                "idle: share of the threads' time spent without work\n");
    shutdown_engine(0);
}
