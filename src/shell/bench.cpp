#include "shell/bench.h"

#include <chrono>

#include "board/board.h"
#include "search/driver.h"
#include "search/parallel/search_thread.h"
#include "search/tt.h"
#include "shell/bench_positions.h"
#include "shell/command_input.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/output.h"
#include "support/text.h"

namespace {

// Without words the benchmark searches to the signature's depth; two words
// are the timed benchmark, a third adds a depth to the same two.
constexpr const char* BenchUsage = "Usage: tessaran bench [<hash> <threads> [<depth>]]";
constexpr int MaxBenchDepth = MaxIterations - 1;

// Both benchmarks take the sizes "Hash" and "Threads" take; false once the
// error is written.
bool hash_and_threads_in_range(const std::string& hash_text, const std::string& threads_text) {
    const OptionRecord& hash_option = *find_option("Hash");
    int hash = parse_int(hash_text);
    if (hash < hash_option.min || hash > hash_option.max) {
        write_error("The hash table size must be between " + std::to_string(hash_option.min) + " and " +
                    std::to_string(hash_option.max));
        return false;
    }
    int threads = parse_int(threads_text);
    if (threads < 1 || threads > MaxThreads) {
        write_error("The number of threads must be between 1 and " + std::to_string(MaxThreads));
        return false;
    }
    return true;
}

// The options both benchmarks search with. The texts go in as they were
// given: the driver reads them leniently at every search, like values from
// "setoption".
void set_bench_options(const std::string& hash_text, const std::string& threads_text) {
    set_option("Hash", hash_text);
    set_option("Threads", threads_text);
    set_option("OwnBook", "false");
}

// A benchmark position on a Board of its own.
Board bench_board(const char* fen) {
    Board board;
    clear_board(board);
    set_from_fen(board, fen);
    return board;
}

// Runs one search and adds its wall time to ms.
Next timed_search(const Board& board, const SearchLimits& limits, double& ms) {
    auto start = std::chrono::steady_clock::now();
    Next outcome = run_search(board, limits, read_search_settings());
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// The last line of both benchmarks, the one testing frameworks read.
void write_total(uint64_t nodes, double ms) {
    int64_t nps = ms > 0 ? int64_t(double(nodes) * 1000.0 / ms) : 0;
    write_line(std::to_string(nodes) + " nodes " + std::to_string(nps) + " nps");
}

// The fixed-depth benchmark: one line per position, then the total as
// "N nodes M nps", the line testing frameworks read.
int run_fixed_depth_benchmark(const std::string& hash_text, const std::string& threads_text, int depth) {
    set_bench_options(hash_text, threads_text);
    const BenchFigures all = run_fixed_depth(depth, [](int i, const BenchFigures& f) {
        write_line("position " + std::to_string(i + 1) + ": nodes " + std::to_string(f.nodes) + " time " +
                   std::to_string(int64_t(f.ms)) + " ms bestmove " + f.best);
    });
    write_total(all.nodes, all.ms);
    return 0;
}

} // namespace

int run_bench_command(int argc, const char* const* argv) {
    if (argc == 0)
        return run_fixed_depth_benchmark(std::to_string(read_hash_mb()), "1", BenchDepth);
    if (argc != 2 && argc != 3) {
        write_line(BenchUsage);
        return 0;
    }
    if (argc == 2)
        return run_benchmark(argv[0], argv[1]);
    if (!hash_and_threads_in_range(argv[0], argv[1]))
        return 1;
    int depth = parse_int(argv[2]);
    if (depth < 1 || depth > MaxBenchDepth) {
        write_error("The depth must be between 1 and " + std::to_string(MaxBenchDepth));
        return 1;
    }
    return run_fixed_depth_benchmark(argv[0], argv[1], depth);
}

int run_benchmark(const std::string& hash_text, const std::string& threads_text) {
    return run_benchmark(hash_text, threads_text, BenchMoveTime);
}

int run_benchmark(const std::string& hash_text, const std::string& threads_text, int move_time) {
    if (!hash_and_threads_in_range(hash_text, threads_text))
        return 1;
    set_bench_options(hash_text, threads_text);
    set_option("Use Search Log", "true");
    set_option("Search Log Filename", "bench.txt");

    uint64_t all_nodes = 0;
    double all_ms = 0;
    for (const char* fen : bench_positions) {
        const Board board = bench_board(fen);
        SearchLimits limits;
        limits.no_clock = true;
        limits.move_time = move_time;
        // "stop" skips to the next position, "quit" ends the run.
        SearchInput search_input;
        Next outcome = timed_search(board, limits, all_ms);
        all_nodes += total_nodes();
        // "quit" typed during the benchmark ends it like any search.
        if (outcome == Next::Quit)
            break;
    }
    write_total(all_nodes, all_ms);
    return 0;
}

BenchFigures run_fixed_depth(int depth, const std::function<void(int, const BenchFigures&)>& each) {
    // Nothing typed may stop a search and so change the node count: these
    // searches never take the input's words.
    BenchFigures all;
    for (int i = 0; i < BenchPositionCount; i++) {
        BenchFigures one;
        set_output_sink([&one](const std::string& line) {
            if (line.rfind("bestmove ", 0) == 0)
                one.best = line.substr(9);
        });
        one.ms = search_bench_position(i, depth);
        set_output_sink(nullptr);
        one.nodes = total_nodes();
        all.nodes += one.nodes;
        all.ms += one.ms;
        each(i, one);
    }
    return all;
}

double search_bench_position(int i, int depth) {
    const Board board = bench_board(bench_positions[i]);
    trans_table.clear();
    SearchLimits limits;
    limits.depth = depth;
    double ms = 0;
    timed_search(board, limits, ms);
    return ms;
}
