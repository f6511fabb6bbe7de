// The check of a mate search through the real binary, shared by the tests
// of one thread and of many.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/board_setup.h"
#include "harness/uci_engine.h"
#include "harness/uci_lines.h"

// Searches fen to depth on `threads` threads (0: the default) and replays
// the principal variation of the final report: it must score mate in n and
// end in checkmate after 2n - 1 plies, and the answer must be legal.
inline void expect_mate_found(const std::string& fen, int n, int depth, int threads = 0) {
    SCOPED_TRACE(fen + (threads ? ", " + std::to_string(threads) + " threads" : ""));
    UciEngine e;
    if (threads)
        e.send("setoption name Threads value " + std::to_string(threads));
    e.send("position fen " + fen);
    e.send("go depth " + std::to_string(depth));
    std::vector<std::string> lines = e.until_bestmove(60000);
    ASSERT_FALSE(lines.empty());
    std::string last_pv;
    for (const std::string& l : lines)
        if (!words_after(l, "pv").empty())
            last_pv = l;
    ASSERT_NE(last_pv.find(" score mate " + std::to_string(n) + " "), std::string::npos) << last_pv;
    std::vector<std::string> pv = words_after(last_pv, "pv");
    ASSERT_EQ(pv.size(), size_t(2 * n - 1)) << last_pv;
    EXPECT_TRUE(is_mating_line(board_from(fen), pv)) << last_pv;
    EXPECT_TRUE(legal_answer(board_from(fen), lines));
}
