// The command-line benchmark: "tessaran bench" searches the fifteen benchmark
// positions to a fixed depth and ends with the node count and speed, as
// testing frameworks read them; "tessaran bench <hash> <threads>" searches
// each for a minute and logs the searches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How long the timed benchmark searches each position.
constexpr int BenchMoveTime = 60000;
// The depth of "tessaran bench" without arguments: the search's signature depth.
constexpr int BenchDepth = 10;

// The command line after "bench" (argc and argv without the program name and
// the word itself); checks the arguments and runs a benchmark, returning the
// exit code.
int run_bench_command(int argc, const char* const* argv);

// Checks the arguments and runs the timed benchmark; returns the exit code.
int run_benchmark(const std::string& hash_text, const std::string& threads_text);
// The same with another time per position in milliseconds (for tests).
int run_benchmark(const std::string& hash_text, const std::string& threads_text, int move_time);

// Searches bench position i to depth, the transposition table cleared first
// so that every run starts alike, with the current options; the wall time in
// milliseconds. The nodes are total_nodes() afterwards.
double search_bench_position(int i, int depth);

// One position's search in the fixed-depth benchmark, or the totals.
struct BenchFigures {
    uint64_t nodes = 0;
    double ms = 0;
    std::string best = "(none)"; // the answer after "bestmove "
};
// The fixed-depth benchmark that "tessaran bench" and the speed check share:
// every bench position searched to depth with the current options, each
// one's figures handed to `each` with its 0-based index; returns the totals,
// whose nodes are the search's signature at that depth on one thread. The
// search writes nothing meanwhile.
BenchFigures run_fixed_depth(int depth, const std::function<void(int, const BenchFigures&)>& each);
