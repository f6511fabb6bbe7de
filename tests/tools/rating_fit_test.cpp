// The rating fit on a few games written here: on a tree of pairings every
// pair's rating difference is the one its own score gives, so the expected
// ratings are known in closed form.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "tool_run.h"

namespace {

std::string game(const std::string& white, const std::string& black, const std::string& result,
                 const std::string& termination = "") {
    std::string text =
        "[Event \"?\"]\n[White \"" + white + "\"]\n[Black \"" + black + "\"]\n[Result \"" + result + "\"]\n";
    if (!termination.empty())
        text += "[Termination \"" + termination + "\"]\n";
    return text + "\n1. e4 e5 " + result + "\n\n";
}

// Games of player against opponent: wins, draws and losses of player, with
// the colours alternating.
std::string match(const std::string& player, const std::string& opponent, int wins, int draws, int losses) {
    std::string text;
    int i = 0;
    auto add = [&](const char* as_white, const char* as_black) {
        text += i++ % 2 ? game(opponent, player, as_black) : game(player, opponent, as_white);
    };
    for (int n = 0; n < wins; n++)
        add("1-0", "0-1");
    for (int n = 0; n < draws; n++)
        add("1/2-1/2", "1/2-1/2");
    for (int n = 0; n < losses; n++)
        add("0-1", "1-0");
    return text;
}

std::string line_of(const ToolRun& run, const std::string& start) {
    for (const std::string& line : run.lines)
        if (line.rfind(start, 0) == 0)
            return line;
    return "";
}

TEST(RatingFit, FitsHeldAndFreePlayersWithErrors) {
    TempDir dir;
    const std::string path = dir.file("games.pgn");
    // B scores 75 % against A (+190.8), C 50 % against B, D 20 % against A
    // (-240.8); one of D's losses is on time and one game has no result.
    std::ofstream(path) << match("B", "A", 7, 1, 2) << match("C", "B", 3, 4, 3) << match("D", "A", 1, 2, 6)
                        << game("A", "D", "1-0", "time forfeit") << game("A", "D", "*");

    const ToolRun fit = run_tool("rating_fit", {"--hold", "A=2000", path});
    ASSERT_EQ(fit.exit_code, 0) << fit.errors;
    EXPECT_EQ(fit.lines.at(0), "30 games (left out: 1 without a result)");
    // The 95 % error of B: 1.96 * sqrt(sum (s - E)^2) / (k * sum E (1 - E)), k = ln 10 / 400.
    EXPECT_EQ(line_of(fit, "B "), "B          20    12.5  62.5%  2190.8  231.5") << fit.output;
    EXPECT_EQ(line_of(fit, "A "), "A          20    10.5  52.5%  2000.0   held") << fit.output;
    EXPECT_NE(line_of(fit, "C ").find(" 2190.8 "), std::string::npos) << fit.output;
    EXPECT_NE(line_of(fit, "D ").find(" 1759.2 "), std::string::npos) << fit.output;
    EXPECT_NE(fit.output.find("\nB - A: 10 games, +7 =1 -2, 7.5 points\n"), std::string::npos) << fit.output;
    EXPECT_NE(fit.output.find("\nA - D: 10 games, +7 =2 -1, 8.0 points\n"), std::string::npos) << fit.output;
    EXPECT_NE(fit.output.find("\ntime forfeit: 1 game lost by D\n"), std::string::npos) << fit.output;

    // Dropped, the game on time leaves the fit and stays listed.
    const ToolRun dropped = run_tool("rating_fit", {"--hold", "A=2000", "--drop", "time forfeit", path});
    ASSERT_EQ(dropped.exit_code, 0) << dropped.errors;
    EXPECT_EQ(dropped.lines.at(0), "29 games (left out: 1 without a result, 1 dropped by termination)");
    EXPECT_NE(line_of(dropped, "D ").find(" 9 "), std::string::npos) << dropped.output;
    EXPECT_NE(dropped.output.find("\ntime forfeit: 1 game lost by D\n"), std::string::npos) << dropped.output;

    // Held elsewhere, the scale moves with it and the differences stay; the
    // errors are those of the pairs' scores on the way to the held player.
    const ToolRun moved = run_tool("rating_fit", {"--csv", "--hold", "B=2200", path});
    ASSERT_EQ(moved.exit_code, 0) << moved.errors;
    EXPECT_EQ(moved.lines, (std::vector<std::string>{"B,20,12.5,2200.0,0.0,1", "A,20,10.5,2009.2,231.5,0",
                                                     "C,10,5.0,2200.0,166.8,0", "D,10,2.0,1768.3,321.6,0"}));
}

TEST(RatingFit, RefusesWhatItCannotFit) {
    TempDir dir;
    const std::string path = dir.file("games.pgn");
    std::ofstream(path) << match("B", "A", 3, 1, 2) << match("E", "A", 4, 0, 0);
    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* error;
    } cases[] = {
        {{"--hold", "A=2000", path}, 1, "no finite maximum: E won or lost every game"},
        {{"--hold", "Z=2000", path}, 2, "Z, held at 2000, played no game"},
        {{"--hold", "A", path}, 2, "--hold takes NAME=RATING"},
        {{path}, 2, "Usage: rating_fit"},
        {{"--hold", "A=2000", dir.file("none.pgn")}, 2, "cannot read"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool("rating_fit", c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.error;
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
}

} // namespace
