// The search driver: what "go" and the benchmark call. It applies the search
// settings read from the options, runs iterative deepening over the ranked
// root moves until a limit ends the search, and answers with "bestmove"
// (its "info" lines come from search/report).
#pragma once

#include "board/board.h"
#include "search/limits.h"
#include "search/root_list.h"
#include "search/search_settings.h"

enum SearchOutcome : int {
    SearchDone = 0, // "bestmove" has been written
    SearchQuit = 1, // "quit" arrived: the caller ends the process with exit code 0
};

// The caller has already asked the book, and answered a "searchmoves" list
// that leaves no legal move.
SearchOutcome run_search(const Board& board, const SearchLimits& limits, const SearchSettings& settings);

// The root list of the last search (read by tests and tools).
extern RootList root_list;
