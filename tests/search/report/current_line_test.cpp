// The current-line output ("UCI_ShowCurrLine"), from searches in this
// process whose progress lines come every 100 or 200 ms instead of every
// second.
#include <gtest/gtest.h>

#include <mutex>

#include "search/driver.h"
#include "search/parallel/thread_pool.h"
#include "search/search_fixture.h"
#include "search/time_control.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/output.h"

namespace {

const char* const MiddleGameFen = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";

// True when the words are, in turn, legal moves or null moves ("0000") from b.
::testing::AssertionResult is_searchable_line(Board b, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        BoardUndo undo;
        if (text == "0000") {
            make_null_move(b, undo);
            continue;
        }
        Move m = legal_move(b, text);
        if (m == MoveNone)
            return ::testing::AssertionFailure() << text << " is not legal in " << board_to_fen(b);
        make_move_simple(b, m, undo);
    }
    return ::testing::AssertionSuccess();
}

// A search of MiddleGameFen for ms on the given threads, with the current
// line shown, and the lines it wrote (helpers write theirs too).
struct CurrentLineSearch : ::testing::Test {
    std::mutex lines_mutex;
    std::vector<std::string> lines;

    void SetUp() override {
        init_search_tables();
        reset_options();
        set_output_sink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(lines_mutex);
            lines.push_back(line);
        });
        time_control.progress_interval = 100;
        set_option("UCI_ShowCurrLine", "true");
    }
    void TearDown() override {
        stop_threads();
        set_output_sink(nullptr);
        time_control.progress_interval = ProgressInterval;
        reset_options();
    }
    std::vector<std::string> search(int threads, int ms) {
        set_option("Threads", std::to_string(threads));
        SearchLimits limits;
        limits.move_time = ms;
        limits.no_clock = true;
        EXPECT_EQ(run_search(board_from(MiddleGameFen), limits, read_search_settings()), Next::Command);
        std::lock_guard<std::mutex> lock(lines_mutex);
        return lines;
    }
};

using CurrentLine = CurrentLineSearch;
using ThreadedCurrentLine = CurrentLineSearch;

TEST_F(CurrentLine, ReportsTheSearchedLineOncePerProgressLine) {
    // One thread, so that every report is thread 1's.
    std::vector<std::string> out = search(1, 450);
    Board root = board_from(MiddleGameFen);
    // Each progress line hands thread 0 the turn; it reports at its next node,
    // before the next progress line.
    std::vector<std::string> kinds;
    for (const std::string& l : out) {
        if (l.rfind("info nodes ", 0) == 0)
            kinds.push_back("progress");
        if (l.rfind("info currline ", 0) != 0)
            continue;
        kinds.push_back("current");
        std::vector<std::string> w = words_of(l);
        ASSERT_GE(w.size(), 4u) << l;
        EXPECT_EQ(w[2], "1") << l;
        EXPECT_TRUE(is_searchable_line(root, std::vector<std::string>(w.begin() + 3, w.end()))) << l;
    }
    // The last "info nodes" line is the final figures, not a progress line.
    ASSERT_FALSE(kinds.empty());
    kinds.pop_back();
    std::vector<std::string> expected;
    while (expected.size() < kinds.size())
        expected.insert(expected.end(), {"progress", "current"});
    EXPECT_EQ(kinds, expected);
    EXPECT_GE(kinds.size(), 4u) << "progress lines every 100 ms";
}

TEST_F(ThreadedCurrentLine, TheTurnPassesFromThreadToThread) {
    // Progress lines every 200 ms here. A master waiting at its split node
    // reaches no node, so progress lines that pass meanwhile give it one turn
    // between them; on a loaded machine the turn may need more than one
    // search to reach the last thread.
    time_control.progress_interval = 200;
    Board root = board_from(MiddleGameFen);
    int last_thread_lines = 0;
    for (int run = 0; run < 4 && last_thread_lines == 0; run++) {
        lines.clear();
        std::vector<std::string> out = search(4, 1000);
        int progress = -1; // the last "info nodes" line is the final figures
        int lines_of[5] = {};
        for (const std::string& l : out) {
            if (l.rfind("info nodes ", 0) == 0)
                progress++;
            if (l.rfind("info currline ", 0) != 0)
                continue;
            std::vector<std::string> w = words_of(l);
            ASSERT_GE(w.size(), 4u) << l;
            int thread = std::stoi(w[2]);
            ASSERT_TRUE(thread >= 1 && thread <= 4) << l;
            lines_of[thread]++;
            // Every thread shows its own line from the root, helpers included.
            EXPECT_TRUE(is_searchable_line(root, std::vector<std::string>(w.begin() + 3, w.end()))) << l;
        }
        EXPECT_GE(progress, 3);
        // Thread 1 reports at most once per progress line, and at least once.
        EXPECT_LE(lines_of[1], progress);
        EXPECT_GE(lines_of[1], 1);
        // Thread k reports only after thread k - 1 has handed it the turn.
        for (int k = 2; k <= 4; k++)
            EXPECT_LE(lines_of[k], lines_of[k - 1]) << k;
        last_thread_lines += lines_of[4];
    }
    EXPECT_GE(last_thread_lines, 1) << "the turn never reached the last thread";
}

} // namespace
