// The search driver: what "go" and the benchmark call. It reads the search
// options, runs iterative deepening over the ranked root moves until a limit
// ends the search, and writes the "info" and "bestmove" lines.
#pragma once

#include <string>

#include "board/board.h"
#include "search/limits.h"
#include "search/root_list.h"

enum SearchOutcome : int {
    SearchDone = 0, // "bestmove" has been written
    SearchQuit = 1, // "quit" arrived: the caller ends the process with exit code 0
};

SearchOutcome run_search(const Board& board, const SearchLimits& limits);

// The UCI score field: "cp 100" for 204 units, "mate 2" for mate_in(3).
std::string score_text(Value v);

// The root list of the last search (read by tests and tools).
extern RootList root_list;
