// The search driver: what "go" and the benchmark call. It applies the search
// settings read from the options, runs iterative deepening over the ranked
// root moves until a limit ends the search, and writes the "info" and
// "bestmove" lines.
#pragma once

#include <string>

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

// The score report for a root with nothing to search: "info depth 0 score
// mate 0" when the side to move is in check, else "info depth 0 score cp 0",
// with the certain "wdl" of the mate or stalemate when asked.
std::string no_move_score_line(const Board& board, bool with_wdl);

// The UCI score value: "cp 100" for 204 units, "mate 2" for mate_in(3).
std::string score_text(Value v);
// The whole field for a score of board: "score cp 35", and with_wdl
// "score cp 35 wdl 412 480 108" ("UCI_ShowWDL").
std::string score_field(Value v, const Board& board, bool with_wdl);

// The root list of the last search (read by tests and tools).
extern RootList& root_list;
