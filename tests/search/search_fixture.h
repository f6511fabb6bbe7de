// Shared set-up for the search tests: the start-up tables in the engine's
// order and waiting for other threads; replaying engine output on a Board
// is in harness/uci_lines.h.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/board_setup.h"
#include "harness/uci_lines.h"
#include "search/move_selector.h"
#include "search/parallel/search_thread.h"
#include "search/search_state.h"
#include "search/start_up.h"
#include "search/tt.h"

// What searching needs besides the evaluation tables: the search's stage
// with a small hash table, and the search parameters of the option defaults.
inline void init_search_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        init_board_tables();
        start_search(4);
        search_params = read_search_params();
    });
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
