// What a search takes from the options: the shell reads them into this record
// at every "go" (and the benchmark before each of its searches), and the
// driver applies them, in a fixed order, before the search starts.
#pragma once

#include <string>

#include "eval/weights.h"
#include "search/search_state.h"
#include "search/strength/weaker_player.h"
#include "search/tablebases.h"

struct SearchSettings {
    int hash_mb = 0;                 // "Hash": the table is resized when this changes
    bool clear_hash = false;         // "Clear Hash" was pressed since the last search
    bool ponder = false;             // "Ponder": plan for time spent pondering
    int move_overhead = 0;           // "Move Overhead": ms taken off the clock before planning
    int multi_pv = 0;                // "MultiPV"
    bool chess960 = false;           // "UCI_Chess960"
    bool show_current_line = false;  // "UCI_ShowCurrLine"
    bool show_wdl = false;           // "UCI_ShowWDL"
    bool use_search_log = false;     // "Use Search Log"
    std::string search_log_filename; // "Search Log Filename"
    SearchParams params{};           // extensions, pruning and splitting
    EvalOptions eval{};              // the evaluation weights' options
    int threads = 0;                 // "Threads"
    TablebaseSettings tablebases{};  // "SyzygyProbeDepth", "SyzygyProbeLimit", "Syzygy50MoveRule"
    StrengthSettings strength{};     // "UCI_LimitStrength", "UCI_Elo", "Strength Seed"
};

struct Board;

// The settings every search takes afresh, before its log header: the table
// (resized, cleared), the search and evaluation parameters, the report's
// choices, the search log, the tablebase limits and last the thread count.
void apply_search_settings(const Board& board, const SearchSettings& settings);
// Makes ready what a search with this many threads needs besides the table:
// the evaluation caches of every thread and the worker threads.
void prepare_search_threads(int threads);
// Everything the next search with this table size and thread count would
// otherwise pay for on its clock: the table at its size and in memory (a
// size the system refuses is left to the search to report), the threads and
// their caches. "isready" calls it, as GUIs send it before they start a clock.
void prepare_for_search(int hash_mb, int threads);
