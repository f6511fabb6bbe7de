// Playing at a chosen strength, through the engine binary: the options, the
// answers and lines of a level under every kind of "go", repeatable seeded
// play, and the full-strength engine untouched while the strength is not
// limited.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness/board_setup.h"
#include "harness/uci_engine.h"
#include "harness/uci_lines.h"

namespace {

const char* const MiddleGameFen = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";

struct LevelEngine : UciEngine {
    explicit LevelEngine(int elo, uint32_t seed = 1) {
        send("setoption name OwnBook value false");
        send("setoption name UCI_LimitStrength value true");
        send("setoption name UCI_Elo value " + std::to_string(elo));
        send("setoption name Strength Seed value " + std::to_string(seed));
    }
};

// The last line with a score and a line of moves, or "".
std::string last_scored_line(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("info", 0) == 0 && !words_after(*it, "score").empty() && !words_after(*it, "pv").empty())
            return *it;
    return "";
}

// The answer is legal, and the last scored line before it is the line of the
// move played, its second move the ponder move.
void expect_answer_shown(const Board& root, const std::vector<std::string>& lines, const std::string& go) {
    ASSERT_FALSE(lines.empty()) << go;
    EXPECT_TRUE(legal_answer(root, lines)) << go;
    const std::vector<std::string> answer = words_of(lines.back());
    const std::vector<std::string> pv = words_after(last_scored_line(lines), "pv");
    ASSERT_FALSE(pv.empty()) << go;
    EXPECT_EQ(pv[0], answer[1]) << go << ": " << last_scored_line(lines);
    EXPECT_TRUE(is_legal_line(root, pv)) << go;
    if (answer.size() == 4) {
        EXPECT_EQ(pv.size() > 1 ? pv[1] : "", answer[3]) << go;
    }
}

long field_of(const std::string& line, const std::string& key) {
    const std::vector<std::string> after = words_after(line, key);
    return after.empty() ? -1 : std::stol(after[0]);
}

TEST(StrengthOptions, ListedWithTheirDefaultsAndRanges) {
    UciEngine e;
    e.send("uci");
    std::vector<std::string> lines;
    ASSERT_TRUE(e.read_until_prefix("uciok", 5000, &lines));
    auto listed = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(listed("option name UCI_LimitStrength type check default false"));
    EXPECT_TRUE(listed("option name UCI_Elo type spin default 1500 min 1000 max 2700"));
    EXPECT_TRUE(listed("option name Strength Seed type spin default 0 min 0 max 2147483647"));
}

// Every kind of "go" at a low, a middle and a top level: a legal answer,
// shown as the last line, and the waits for "stop" and "ponderhit" kept.
TEST(StrengthProtocol, EveryGoAnswersWithTheMoveItShows) {
    const Board root = board_from(MiddleGameFen);
    for (int elo : {1000, 1900, 2700}) {
        LevelEngine e(elo);
        e.send(std::string("position fen ") + MiddleGameFen);
        for (const char* go : {"go depth 6", "go movetime 200", "go nodes 3000",
                               "go wtime 3000 btime 3000 winc 30 binc 30", "go wtime 500 btime 500 movestogo 1"})
            expect_answer_shown(root, (e.send(go), e.until_bestmove(20000)),
                                go + std::string(" at ") + std::to_string(elo));
        // "infinite" and "ponder" answer only when told to, even once the
        // level has searched all it may.
        for (const char* ending : {"stop", "ponderhit"}) {
            e.send(ending == std::string("stop") ? "go infinite" : "go ponder wtime 2000 btime 2000");
            e.send("isready");
            std::vector<std::string> seen;
            EXPECT_TRUE(e.read_until_prefix("readyok", 5000, &seen));
            for (const std::string& l : seen)
                EXPECT_NE(l.rfind("bestmove", 0), 0u) << elo << " before " << ending << ": " << l;
            e.send(ending);
            expect_answer_shown(root, e.until_bestmove(10000), std::string(ending) + " at " + std::to_string(elo));
        }
    }
}

// A level takes some of its time over a move: at least half the time it
// plans for it (here 3000 / 40, and a quarter more for pondering), never
// beyond the move time it is given.
TEST(StrengthProtocol, ATimedMoveIsNotAnsweredAtOnce) {
    LevelEngine e(1000);
    e.send(std::string("position fen ") + MiddleGameFen);
    e.send("go wtime 3000 btime 3000");
    std::vector<std::string> lines = e.until_bestmove(10000);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GE(field_of(lines[lines.size() - 2], "time"), 3000 / 40 * 5 / 4 / 2);
    e.send("go movetime 300");
    lines = e.until_bestmove(10000);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GE(field_of(lines[lines.size() - 2], "time"), 300);
}

// A level thinks no further on the opponent's time than on its own: a ponder
// search answered late searches the nodes of a search that only the level's
// budget ends.
TEST(StrengthProtocol, TheNodeBudgetHoldsWhilePondering) {
    auto nodes_searched = [](bool ponder) {
        LevelEngine e(1500);
        e.send(std::string("position fen ") + MiddleGameFen);
        if (ponder) {
            e.send("go ponder wtime 100000 btime 100000");
            e.send("isready");
            EXPECT_TRUE(e.read_until_prefix("readyok", 5000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            e.send("ponderhit");
        } else
            e.send("go depth 60");
        return field_of(last_scored_line(e.until_bestmove(20000)), "nodes");
    };
    const long budget_bound = nodes_searched(false);
    EXPECT_GT(budget_bound, 0);
    EXPECT_EQ(nodes_searched(true), budget_bound);
}

// The same seed plays the same moves, searching the same nodes; another
// seed plays others somewhere.
TEST(StrengthProtocol, ASeedRepeatsTheGame) {
    // Each move played with the nodes searched for it.
    auto moves = [](uint32_t seed) {
        LevelEngine e(1200, seed);
        std::string game;
        std::vector<std::string> played;
        for (int ply = 0; ply < 16; ply++) {
            e.send("position startpos moves" + game);
            e.send("go depth 20");
            std::vector<std::string> lines = e.until_bestmove(20000);
            if (lines.size() < 2)
                break;
            const std::string move = words_of(lines.back())[1];
            game += " " + move;
            played.push_back(move + " " + std::to_string(field_of(lines[lines.size() - 2], "nodes")));
        }
        return played;
    };
    const std::vector<std::string> first = moves(5);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(moves(5), first);
    EXPECT_NE(moves(6), first);
}

// With the strength not limited the engine searches exactly as it does by
// default, whatever rating and seed are set.
TEST(StrengthProtocol, OffIsTheFullStrengthEngine) {
    auto search = [](bool set_level_options) {
        UciEngine e;
        // One thread: a search of several counts other nodes every time.
        e.send("setoption name Threads value 1");
        e.send("setoption name OwnBook value false");
        if (set_level_options) {
            e.send("setoption name UCI_Elo value 1000");
            e.send("setoption name Strength Seed value 9");
            e.send("setoption name UCI_LimitStrength value true");
            e.send("setoption name UCI_LimitStrength value false");
        }
        e.send(std::string("position fen ") + MiddleGameFen);
        e.send("go depth 9");
        std::vector<std::string> lines = e.until_bestmove(30000);
        return lines.size() < 2 ? std::string()
                                : lines.back() + " / " + std::to_string(field_of(lines[lines.size() - 2], "nodes"));
    };
    const std::string plain = search(false);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(search(true), plain);
}

} // namespace
