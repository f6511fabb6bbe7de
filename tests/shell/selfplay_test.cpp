// Whole games of the engine against itself, driven by the self-play tool as
// a match runner would drive them: "ucinewgame" between games, move lists of
// a hundred moves and more, pondering with "ponderhit" and "stop", "isready"
// during searches, MultiPV output. The tool checks every move and every line
// the engines print; fixed depths keep the runs short and repeatable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/engine_process.h"

namespace {

TEST(SelfPlay, GamesAtFixedDepthBreakNoProtocolRule) {
    const std::vector<std::vector<std::string>> runs = {
        {"--games", "2", "--depth", "3", "--max-plies", "120", "--ponder", "--isready"},
        {"--games", "2", "--depth", "3", "--max-plies", "120", "--option", "MultiPV=3", "--option", "Threads=2"},
    };
    for (const auto& args : runs) {
        EngineProcess tool(args, tool_path("selfplay"));
        std::vector<std::string> lines = tool.read_all_lines(120000);
        std::string output;
        for (const auto& line : lines)
            output += line + "\n";
        EXPECT_EQ(tool.wait_exit(10000), 0) << output << tool.read_stderr();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "OK") << output;
    }
}

} // namespace
