// The benchmark's whole run, in-process with a short time per position.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "board/board.h"
#include "harness/temp_dir.h"
#include "search/parallel/thread_pool.h"
#include "search/tt.h"
#include "shell/bench.h"
#include "shell/bench_positions.h"
#include "shell/command_input.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "support/output.h"

namespace {

// Runs in a fresh temporary directory (where "bench.txt" goes), with the
// engine's output captured and an input of lines the test gives.
class BenchRun : public ::testing::Test {
protected:
    // The engine is set up once for the suite, so option values and the transposition table carry
    // over from one test to the next; each test passes its own hash text to the run.
    static void SetUpTestSuite() { initialise_engine(); }
    static void TearDownTestSuite() { stop_threads(); }
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so no benchmark writes its log
        // outside the temporary directory. The old directory is read before the chdir, since
        // TearDown has to return to it.
        ASSERT_FALSE(dir.path.empty());
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        set_output_sink([this](const std::string& line) { output.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture and the command input is a local of the test body, so
        // neither registration may outlive the test.
        set_output_sink(nullptr);
        set_command_input(nullptr);
        ASSERT_EQ(chdir(old_dir), 0);
    }
    std::vector<std::string> log_lines() const { return file_lines(dir.file("bench.txt")); }
    // Searching backwards from position 0 can match only at the start of a line, which makes this
    // a prefix test. Matches keep their order, so the headers can be compared by index.
    std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0)
                found.push_back(l);
        return found;
    }

    TempDir dir;
    char old_dir[PATH_MAX];
    std::vector<std::string> output;
};

TEST_F(BenchRun, SearchesEveryPositionAndAppendsOneRecordEach) {
    {
        // The inner block closes the file, and so flushes it, before the run opens the log.
        // Finding this line first afterwards shows that the run appends.
        std::ofstream earlier(dir.file("bench.txt"));
        earlier << "an earlier run\n";
    }
    EXPECT_EQ(run_benchmark("16abc", "1", 30), 0);

    EXPECT_EQ(lines_starting(output, "bestmove ").size(), size_t(BenchPositionCount));
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(std::regex_match(output.back(), std::regex("[1-9][0-9]* nodes [1-9][0-9]* nps"))) << output.back();
    EXPECT_EQ(option_text("Hash"), "16abc") << "the hash text is stored as given";
    EXPECT_EQ(trans_table.cluster_count(), TransTable::clusters_for(16)) << "read back as 16 MB";
    EXPECT_FALSE(option_bool("OwnBook"));

    std::vector<std::string> log = log_lines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "an earlier run");
    std::vector<std::string> headers = lines_starting(log, "Searching: ");
    ASSERT_EQ(headers.size(), size_t(BenchPositionCount));
    // Each header is compared with the FEN written back from a parsed board, not with the raw
    // text, so spacing in the position list does not matter.
    for (int i = 0; i < BenchPositionCount; i++) {
        Board b;
        clear_board(b);
        ASSERT_TRUE(set_from_fen(b, bench_positions[i]));
        EXPECT_EQ(headers[i], "Searching: " + board_to_fen(b));
    }
    // Position 14, with its doubled blank, is read as Black to move without
    // castling rights or en-passant square.
    EXPECT_EQ(headers[13], "Searching: 4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - -");
    std::vector<std::string> limits = lines_starting(log, "infinite: ");
    ASSERT_EQ(limits.size(), size_t(BenchPositionCount));
    for (const auto& l : limits)
        EXPECT_EQ(l, "infinite: 1 ponder: 0 time: 0 increment: 0 moves to go: 0");
    EXPECT_EQ(lines_starting(log, "Best move: ").size(), size_t(BenchPositionCount));
    EXPECT_EQ(lines_starting(log, "Ponder move: ").size(), size_t(BenchPositionCount));
}

TEST_F(BenchRun, StopSkipsAPositionAndQuitEndsTheRun) {
    // Both lines wait from the start: the first search takes "stop", the
    // second "quit".
    std::istringstream lines("stop\nquit\n");
    // With the end of input ignored, only the two lines can cut short searches of 60000 ms.
    CommandInput input(lines, EndOfInput::Ignored);
    set_command_input(&input);
    EXPECT_EQ(run_benchmark("32", "1", 60000), 0);
    // Both interrupted searches still answer and log their record; a third would mean that "quit"
    // had not ended the run.
    EXPECT_EQ(lines_starting(output, "bestmove ").size(), 2u);
    EXPECT_EQ(lines_starting(log_lines(), "Searching: ").size(), 2u);
    EXPECT_EQ(lines_starting(log_lines(), "Ponder move: ").size(), 2u);
}

TEST_F(BenchRun, ClosedInputDoesNotEndTheRun) {
    // An empty stream is at its end from the first read, yet every position must still be
    // searched.
    std::istringstream nothing;
    CommandInput input(nothing, EndOfInput::Ignored);
    set_command_input(&input);
    EXPECT_EQ(run_benchmark("8", "1", 20), 0);
    EXPECT_EQ(lines_starting(output, "bestmove ").size(), size_t(BenchPositionCount));
}

} // namespace
