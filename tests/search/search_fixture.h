// Shared set-up for the search tests: the start-up tables in the engine's
// order, replaying engine output on a Board, and waiting for other threads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/board_setup.h"
#include "search/move_selector.h"
#include "search/search_state.h"
#include "search/search_thread.h"
#include "search/tt.h"

// What searching needs besides the evaluation tables: the move-stage table,
// a small hash table and the search parameters of the option defaults.
inline void init_search_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        init_eval_tables();
        prepare_thread_caches(1);
        init_stage_table();
        trans_table.resize(4);
        search_params = read_search_params();
    });
}

inline std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// True when every word is a legal move in turn from b; why not otherwise.
inline ::testing::AssertionResult is_legal_line(Board b, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        Move m = legal_move(b, text);
        if (m == MoveNone)
            return ::testing::AssertionFailure() << text << " is not legal in " << board_to_fen(b);
        BoardUndo undo;
        make_move_simple(b, m, undo);
    }
    return ::testing::AssertionSuccess();
}

// True when the words are legal moves in turn from b and the last one mates.
inline ::testing::AssertionResult is_mating_line(Board b, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        Move m = legal_move(b, text);
        if (m == MoveNone)
            return ::testing::AssertionFailure() << text << " is not legal in " << board_to_fen(b);
        BoardUndo undo;
        make_move_simple(b, m, undo);
    }
    if (!is_mate(b))
        return ::testing::AssertionFailure() << "no mate in " << board_to_fen(b);
    return ::testing::AssertionSuccess();
}

// Waits up to ten seconds for a condition that other threads make true.
inline bool eventually(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The words after `key` in an info line ("pv" gives the line's moves).
inline std::vector<std::string> words_after(const std::string& line, const std::string& key) {
    std::vector<std::string> w = words_of(line);
    for (size_t i = 0; i < w.size(); i++)
        if (w[i] == key)
            return std::vector<std::string>(w.begin() + long(i) + 1, w.end());
    return {};
}
