// The search driver: what "go" and the benchmark call. It applies the search
// settings read from the options, runs iterative deepening over the ranked
// root moves until a limit ends the search, and answers with "bestmove"
// (its "info" lines come from search/report).
#pragma once

#include "board/board.h"
#include "search/limits.h"
#include "search/requests.h"
#include "search/root_list.h"
#include "search/search_settings.h"

// The caller has already asked the book. A root with nothing to search (no
// legal move, or a "searchmoves" list without one) is answered here too.
// Next::Quit when "quit" arrived: "bestmove" may then be missing, and the
// caller ends the process.
Next run_search(const Board& board, const SearchLimits& limits, const SearchSettings& settings);

// The root list of the last search (read by tests and tools).
extern RootList root_list;
