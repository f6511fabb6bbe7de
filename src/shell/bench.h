// The command-line benchmark: "tessaran bench <hash> <threads>".
#pragma once

#include <string>

// How long the benchmark searches each position.
constexpr int BenchMoveTime = 60000;

// Checks the arguments and runs the benchmark; returns the exit code.
int run_benchmark(const std::string& hash_text, const std::string& threads_text);
// The same with another time per position in milliseconds (for tests).
int run_benchmark(const std::string& hash_text, const std::string& threads_text, int move_time);
