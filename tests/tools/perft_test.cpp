// The perft tool: the count of every root move and the total, as other
// move generators print them, for finding a faulty move by comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

std::vector<std::string> run_perft_tool(const std::vector<std::string>& args) {
    const ToolRun run = run_tool("perft", args, 10000);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    return run.lines;
}

TEST(PerftToolTest, PrintsEveryRootMoveAndTheTotal) {
    const std::vector<std::string> lines = run_perft_tool({"2"});
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "a2a3: 20");
    EXPECT_EQ(lines[19], "g1h3: 20");
    EXPECT_EQ(lines[20], "Nodes searched: 400");
}

TEST(PerftToolTest, CastlingNotationFollowsTheFenCastlingField) {
    // The FEN as remaining words, and as one argument.
    const std::vector<std::string> standard = run_perft_tool({"1", "4k3/8/8/8/8/8/8/R3K2R", "w", "KQ", "-", "0", "1"});
    EXPECT_NE(std::find(standard.begin(), standard.end(), "e1g1: 1"), standard.end());
    EXPECT_NE(std::find(standard.begin(), standard.end(), "e1c1: 1"), standard.end());
    EXPECT_EQ(standard.back(), "Nodes searched: 26");

    const std::vector<std::string> chess960 = run_perft_tool({"1", "4k3/8/8/8/8/8/8/R3K2R w HA - 0 1"});
    EXPECT_NE(std::find(chess960.begin(), chess960.end(), "e1h1: 1"), chess960.end());
    EXPECT_NE(std::find(chess960.begin(), chess960.end(), "e1a1: 1"), chess960.end());
    EXPECT_EQ(chess960.back(), "Nodes searched: 26");
}

} // namespace
