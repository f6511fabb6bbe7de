// Whole games of the engine against itself, driven by the self-play tool as
// a match runner would drive them: "ucinewgame" between games, move lists of
// a hundred moves and more, pondering with "ponderhit" and "stop", "isready"
// during searches, MultiPV output. The tool checks every move and every line
// the engines print; fixed depths keep the runs short and repeatable.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "tool_run.h"

namespace {

ToolRun run_selfplay(const std::vector<std::string>& args, int timeout_ms) {
    return run_tool("selfplay", args, timeout_ms);
}

// A shell script standing in for an engine, made executable.
void write_fake_engine(const std::string& script, const std::string& text) {
    std::ofstream(script) << text;
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
}

TEST(SelfPlay, GamesAtFixedDepthBreakNoProtocolRule) {
    const std::vector<std::vector<std::string>> runs = {
        {"--games", "2", "--depth", "3", "--max-plies", "120", "--ponder", "--isready"},
        {"--games", "2", "--depth", "3", "--max-plies", "120", "--option", "MultiPV=3", "--option", "Threads=2",
         "--option", "UCI_ShowWDL=true"},
    };
    for (const auto& args : runs) {
        const ToolRun run = run_selfplay(args, 120000);
        EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), "OK") << run.output;
    }
}

// A scripted engine shuffles its knights: its first PV goes on past the
// third time the start position stands on the board, and its second move
// comes without a score. The tool must count both.
TEST(SelfPlay, CountsAPvPastADrawAndABestmoveWithoutAScore) {
    TempDir dir;
    const std::string script = dir.file("fake_engine");
    ASSERT_NO_FATAL_FAILURE(write_fake_engine(
        script, "#!/bin/sh\n"
                "n=0\n"
                "while read -r line; do\n"
                "  case \"$line\" in\n"
                "    uci) echo 'id name fake'; echo uciok ;;\n"
                "    isready) echo readyok ;;\n"
                "    'position startpos') n=0 ;;\n"
                "    'position startpos moves'*) set -- $line; n=$(($# - 3)) ;;\n"
                "    go*) case $n in\n"
                "      0) echo 'info depth 9 score cp 0 pv g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3'; echo "
                "'bestmove g1f3' ;;\n"
                "      1) echo 'bestmove g8f6' ;;\n"
                "      2) echo 'info depth 1 score cp 0 pv f3g1 f6g8'; echo 'bestmove f3g1' ;;\n"
                "      *) echo 'info depth 1 score cp 0 pv f6g8'; echo 'bestmove f6g8' ;;\n"
                "    esac ;;\n"
                "    quit) exit 0 ;;\n"
                "  esac\n"
                "done\n"));
    const ToolRun run = run_selfplay(
        {"--games", "1", "--depth", "1", "--max-plies", "4", "--random-plies", "0", "--engine", script}, 60000);
    const std::vector<std::string>& lines = run.lines;
    const std::string& output = run.output;
    EXPECT_EQ(run.exit_code, 1) << output;
    EXPECT_NE(output.find("PV continues past a repetition draw at g1f3"), std::string::npos) << output;
    EXPECT_NE(
        output.find("PVs past a fifty-move or repetition draw 1, bestmoves without a scored info line before them 1"),
        std::string::npos)
        << output;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "FAILED");
}

// A ponder search can start from a position that is drawn already: the
// predicted reply repeats the start position a third time. Its PV still
// names the move, and the tool must not count that against the engine.
TEST(SelfPlay, APonderSearchFromADrawnPositionMayNameItsMove) {
    TempDir dir;
    const std::string script = dir.file("fake_engine");
    ASSERT_NO_FATAL_FAILURE(write_fake_engine(
        script, "#!/bin/sh\n"
                "move_at() { case $(($1 % 4)) in 0) echo g1f3 ;; 1) echo g8f6 ;; 2) echo f3g1 ;; *) echo f6g8 ;; esac; "
                "}\n"
                "n=0\n"
                "pondering=0\n"
                "while read -r line; do\n"
                "  case \"$line\" in\n"
                "    uci) echo 'id name fake'; echo uciok ;;\n"
                "    isready) echo readyok ;;\n"
                "    'position startpos') n=0 ;;\n"
                "    'position startpos moves'*) set -- $line; n=$(($# - 3)) ;;\n"
                "    'go ponder'*) echo \"info depth 1 score cp 0 pv $(move_at $n)\"; pondering=1 ;;\n"
                "    go*) echo \"info depth 1 score cp 0 pv $(move_at $n)\";\n"
                "         echo \"bestmove $(move_at $n) ponder $(move_at $((n + 1)))\" ;;\n"
                "    ponderhit|stop) if [ $pondering = 1 ]; then pondering=0;\n"
                "         echo \"bestmove $(move_at $n) ponder $(move_at $((n + 1)))\"; fi ;;\n"
                "    quit) exit 0 ;;\n"
                "  esac\n"
                "done\n"));
    const ToolRun run =
        run_selfplay({"--games", "1", "--depth", "1", "--ponder", "--random-plies", "0", "--engine", script}, 60000);
    const std::vector<std::string>& lines = run.lines;
    const std::string& output = run.output;
    EXPECT_EQ(run.exit_code, 0) << output;
    EXPECT_NE(output.find("repetition"), std::string::npos) << output;
    EXPECT_EQ(output.find("PV continues"), std::string::npos) << output;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OK");
}

} // namespace
