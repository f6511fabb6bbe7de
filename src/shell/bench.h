// The command-line benchmark: "tessaran bench <hash> <threads>".
#pragma once

#include <string>

// Checks the arguments and runs the benchmark; returns the exit code.
int run_benchmark(const std::string& hash_text, const std::string& threads_text);
