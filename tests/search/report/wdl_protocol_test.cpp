// "UCI_ShowWDL" through the real engine binary: which lines carry the
// "wdl" field, where it stands, and what it says for known results.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/uci_engine.h"
#include "search/search_fixture.h"

namespace {

struct Wdl {
    int win = -1, draw = -1, loss = -1;
};

// Checks every line with a score: with the option on, "wdl W D L" (three
// counts summing to 1000) right after the score and its bound word, if
// any; with it off, no "wdl" at all. The triple of the last scored line.
Wdl check_scored_lines(const std::vector<std::string>& lines, bool shown, int& scored) {
    Wdl last;
    scored = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> w = words_of(line);
        size_t i = 0;
        while (i < w.size() && w[i] != "score")
            i++;
        if (i == w.size()) {
            EXPECT_EQ(line.find("wdl"), std::string::npos) << line;
            continue;
        }
        scored++;
        size_t next = i + 3;
        if (next < w.size() && (w[next] == "lowerbound" || w[next] == "upperbound"))
            next++;
        if (!shown) {
            EXPECT_EQ(line.find("wdl"), std::string::npos) << line;
            continue;
        }
        if (next + 3 >= w.size() || w[next] != "wdl") {
            ADD_FAILURE() << "no wdl after the score: " << line;
            continue;
        }
        last = {std::stoi(w[next + 1]), std::stoi(w[next + 2]), std::stoi(w[next + 3])};
        EXPECT_TRUE(last.win >= 0 && last.draw >= 0 && last.loss >= 0) << line;
        EXPECT_EQ(last.win + last.draw + last.loss, 1000) << line;
    }
    return last;
}

struct Engine : UciEngine {
    std::vector<std::string> search(const std::string& fen, const std::string& go) {
        send("position fen " + fen);
        send(go);
        std::vector<std::string> lines = until_bestmove(30000);
        EXPECT_FALSE(lines.empty()) << fen << " " << go;
        return lines;
    }
};

TEST(ShowWdl, OffByDefaultAndOnForEveryScoredLine) {
    const char* middle_game = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";
    const char* mated = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
    const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    Engine e;
    e.send("setoption name Threads value 1");
    for (bool shown : {false, true}) {
        e.send(std::string("setoption name UCI_ShowWDL value ") + (shown ? "true" : "false"));
        int scored = 0;
        for (const char* go : {"go depth 6", "go infinite\nstop"}) {
            check_scored_lines(e.search(middle_game, go), shown, scored);
            EXPECT_GT(scored, 0) << go;
        }
        e.send("setoption name MultiPV value 3");
        check_scored_lines(e.search(middle_game, "go depth 5"), shown, scored);
        EXPECT_GT(scored, 3);
        e.send("setoption name MultiPV value 1");
        // Nothing to search: the root's own result, or no legal move among
        // the ones named.
        check_scored_lines(e.search(middle_game, "go depth 5 searchmoves a1a8"), shown, scored);
        EXPECT_EQ(scored, 1);
        for (const char* fen : {mated, stalemate}) {
            std::vector<std::string> lines = e.search(fen, "go depth 3");
            const std::string expected =
                fen == mated ? (shown ? "info depth 0 score mate 0 wdl 0 0 1000" : "info depth 0 score mate 0")
                             : (shown ? "info depth 0 score cp 0 wdl 0 1000 0" : "info depth 0 score cp 0");
            EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << fen;
        }
    }
}

TEST(ShowWdl, KnownResultsAndEvenEndgames) {
    const struct {
        const char* fen;
        const char* go;
        int win, draw, loss; // -1: not checked
        int least_draw;      // the draw share at least this
    } cases[] = {
        // Mates found, for and against the side to move.
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go depth 4", 1000, 0, 0, 0},
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", "go depth 4", 0, 0, 1000, 0},
        // Bare kings, and a lone knight: nobody can mate.
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", "go depth 6", 0, 1000, 0, 0},
        {"8/8/4k3/8/8/3K4/8/5N2 w - - 0 1", "go depth 6", 0, 1000, 0, 0},
        // Even endgames: mostly drawn.
        {"8/8/4k3/3r4/8/3R4/3K4/8 w - - 0 1", "go depth 8", -1, -1, -1, 600},
        {"8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1", "go depth 8", -1, -1, -1, 600},
    };
    Engine e;
    e.send("setoption name UCI_ShowWDL value true");
    for (const auto& c : cases) {
        int scored = 0;
        const Wdl w = check_scored_lines(e.search(c.fen, c.go), true, scored);
        ASSERT_GT(scored, 0) << c.fen;
        if (c.win >= 0) {
            EXPECT_EQ(w.win, c.win) << c.fen;
            EXPECT_EQ(w.draw, c.draw) << c.fen;
            EXPECT_EQ(w.loss, c.loss) << c.fen;
        }
        EXPECT_GE(w.draw, c.least_draw) << c.fen;
    }
}

} // namespace
