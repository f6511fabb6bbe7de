// The win/draw/loss fitting tool on a few games written here: what it reads
// of a PGN file, the source file it prints, and its calibration table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "tool_run.h"

namespace {

ToolRun run_wdl_fit(const std::vector<std::string>& args) { return run_tool("wdl_fit", args); }

// A game as fastchess writes it with notation=uci: the mover's score and
// depth in a comment after each move.
std::string game(const std::string& fen, const std::string& result, const std::string& moves,
                 const std::string& termination = "normal") {
    std::string text = "[Event \"test\"]\n[Result \"" + result + "\"]\n";
    if (!fen.empty())
        text += "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n";
    text += "[Termination \"" + termination + "\"]\n[TimeControl \"2+0.02\"]\n\n" + moves + " " + result + "\n\n";
    return text;
}

TEST(WdlFit, ReadsScoredGamesFitsAndCalibrates) {
    const struct {
        const char* fen;
        const char* moves;
    } openings[] = {
        {"", "1. e2e4 {+0.30/10 0.100s} e7e5 {-0.25/10 0.100s} 2. g1f3 {+0.41/9 0.100s} b8c6 {-0.38/9 0.100s}"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
         "1... e7e5 {-0.40/10 0.100s} 2. g1f3 {+0.45/9 0.100s} b8c6 {-0.50/9 0.100s}\n3. f1c4 {+0.52/9 0.100s}"},
        {"rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1",
         "1... d7d5 {-0.10/10 0.100s} 2. c2c4 {0.00/9 0.100s} e7e6 {-0.15/9 0.100s} 3. b1c3 {+0.22/9 0.100s}"},
        {"rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b KQkq - 0 1",
         "1... e7e5 {-1.10/10 0.100s} 2. b1c3 {+1.20/9 0.100s} g8f6 {-1.15/9 0.100s} 3. g1f3 {+1.30/9 0.100s}"},
        {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1",
         "1... g8f6 {+0.60/10 0.100s} 2. c2c4 {-0.55/9 0.100s} e7e6 {+0.70/9 0.100s} 3. b1c3 {-0.65/9 0.100s}"},
        {"rnbqkbnr/pppppppp/8/8/8/6P1/PPPPPP1P/RNBQKBNR b KQkq - 0 1",
         "1... d7d5 {+0.05/10 0.100s} 2. f1g2 {+M5/12 0.100s} e7e5 {-M4/12 0.100s} 3. d2d3 {+M3/9 0.100s}"},
    };
    std::string pgn;
    const char* results[] = {"1-0", "1/2-1/2", "0-1", "1-0", "1/2-1/2", "1/2-1/2"};
    int i = 0;
    for (const auto& o : openings)
        for (int colours = 0; colours < 2; colours++)
            pgn += game(o.fen, results[i++ % 6], o.moves);
    // Not ended by the rules: skipped. An illegal move ends what is read of a game.
    pgn += game("", "0-1", openings[0].moves, "time forfeit");
    pgn += game("", "1-0", "1. e2e4 {+0.30/10 0.100s} e7e4 {-0.25/10 0.100s}");
    TempDir dir;
    const std::string path = dir.file("games.pgn");
    std::ofstream(path) << pgn;

    const ToolRun fit = run_wdl_fit({"fit", path});
    EXPECT_EQ(fit.exit_code, 0) << fit.errors;
    // 13 games of 4 scored positions each but the last (1), among them 6 mates.
    EXPECT_NE(fit.errors.find("13 games ("), std::string::npos) << fit.errors;
    EXPECT_NE(fit.errors.find(", 1 skipped), 49 scored positions"), std::string::npos) << fit.errors;
    EXPECT_NE(fit.errors.find("game 13: e7e4 is not a legal move"), std::string::npos) << fit.errors;
    EXPECT_EQ(fit.output.rfind("// The win/draw/loss model's constants", 0), 0u) << fit.output;
    EXPECT_NE(fit.output.find(" at 2+0.02, "), std::string::npos) << fit.output;
    EXPECT_NE(fit.output.find("\nconst WdlModel wdl_model = {\n    {"), std::string::npos) << fit.output;

    // Too few positions to judge any bucket: the table, and success.
    const ToolRun check = run_wdl_fit({"calibrate", path});
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("score (cp)"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\n0 buckets judged, 0 more than 3 points off\n"), std::string::npos) << check.output;

    // --all: every game fitted, or every game checked.
    const ToolRun fit_all = run_wdl_fit({"fit", "--all", path});
    EXPECT_EQ(fit_all.exit_code, 0) << fit_all.errors;
    EXPECT_NE(fit_all.errors.find("13 games (0 held out, 1 skipped)"), std::string::npos) << fit_all.errors;
    EXPECT_NE(fit_all.output.find(" games of the engine against itself at 2+0.02, all of them.\n"), std::string::npos)
        << fit_all.output;
    const ToolRun check_all = run_wdl_fit({"calibrate", "--all", path});
    EXPECT_NE(check_all.output.find("games checked: 13 of 13 "), std::string::npos) << check_all.output;
    EXPECT_EQ(run_wdl_fit({"fit", "--all", "--swap-halves", path}).exit_code, 2);

    const ToolRun missing = run_wdl_fit({"fit", dir.file("none.pgn")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos) << missing.errors;
    EXPECT_EQ(run_wdl_fit({"fit"}).exit_code, 2);
}

} // namespace
