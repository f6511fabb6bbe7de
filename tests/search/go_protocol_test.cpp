// "go" and the search's protocol behaviour, driving the real engine binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "harness/expect_mate.h"
#include "harness/gui_safe.h"
#include "harness/uci_engine.h"
#include "search_fixture.h"
#include "shell/go.h"
#include "shell/line_scanner.h"
#include "support/system.h"

namespace {

const char* const MiddleGameFen = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";
const char* const MatedFen = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
const char* const StalemateFen = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

using Millis = std::chrono::milliseconds;

struct Engine : UciEngine {
    void position(const std::string& fen) { send("position fen " + fen); }

    // True when nothing but "info" lines arrived for a while: the search is still running.
    bool still_searching(int ms) {
        auto deadline = std::chrono::steady_clock::now() + Millis(ms);
        for (;;) {
            int left = int(std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                return true;
            auto line = read_line(left);
            if (!line)
                return true;
            if (line->rfind("info", 0) != 0) {
                ADD_FAILURE() << "unexpected line while searching: " << *line;
                return false;
            }
        }
    }
};

std::vector<std::string> bestmove_words(const std::vector<std::string>& lines) {
    return lines.empty() ? std::vector<std::string>{} : words_of(lines.back());
}

// Every principal variation printed is a legal line from the searched position.
void expect_legal_lines(const Board& root, const std::vector<std::string>& lines) {
    int checked = 0;
    for (const std::string& line : lines) {
        if (line.rfind("info", 0) != 0)
            continue;
        std::vector<std::string> pv = words_after(line, "pv");
        if (pv.empty())
            continue;
        EXPECT_TRUE(is_legal_line(root, pv)) << line;
        checked++;
    }
    EXPECT_GT(checked, 0);
}

// The value of the field after `key` in the last line starting with prefix.
long last_field(const std::vector<std::string>& lines, const std::string& prefix, const std::string& key) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) {
            std::vector<std::string> after = words_after(*it, key);
            if (!after.empty())
                return std::stol(after[0]);
        }
    return -1;
}

TEST(GoCommand, DepthSearchReportsEveryIterationAndALegalAnswer) {
    for (const char* fen : {start_fen, MiddleGameFen}) {
        Engine e;
        e.position(fen);
        e.send("go depth 6");
        std::vector<std::string> lines = e.until_bestmove();
        ASSERT_FALSE(lines.empty()) << fen;
        std::vector<int> depths;
        for (const std::string& l : lines) {
            std::vector<std::string> w = words_of(l);
            if (w.size() == 3 && w[0] == "info" && w[1] == "depth")
                depths.push_back(std::stoi(w[2]));
        }
        EXPECT_EQ(depths, (std::vector<int>{2, 3, 4, 5, 6})) << fen;
        Board root = board_from(fen);
        expect_legal_lines(root, lines);
        EXPECT_TRUE(legal_answer(root, lines, true));
        EXPECT_EQ(lines[lines.size() - 2].rfind("info nodes ", 0), 0u) << "the final figures precede bestmove";
    }
}

TEST(GoCommand, MoveTimeNodesAndNoLimitEndByThemselves) {
    Engine e;
    e.position(MiddleGameFen);
    Board root = board_from(MiddleGameFen);

    e.send("go movetime 300");
    std::vector<std::string> lines = e.until_bestmove(10000);
    EXPECT_TRUE(legal_answer(root, lines));
    long t = last_field(lines, "info nodes", "time");
    EXPECT_GE(t, 300);
    EXPECT_LT(t, 3000);

    e.send("go nodes 20000");
    lines = e.until_bestmove(10000);
    EXPECT_TRUE(legal_answer(root, lines));
    long n = last_field(lines, "info nodes", "nodes");
    EXPECT_GE(n, 20000);
    EXPECT_LT(n, 40000);

    // No time at all: the search stops at once, still with a legal move.
    e.send("go");
    EXPECT_TRUE(legal_answer(root, e.until_bestmove(5000)));
}

TEST(GoCommand, InfiniteRunsUntilStopAndAnswersIsreadyMeanwhile) {
    Engine e;
    e.position(MiddleGameFen);
    e.send("go infinite");
    EXPECT_TRUE(e.still_searching(300));
    e.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until_prefix("readyok", 2000, &seen));
    for (const std::string& l : seen)
        EXPECT_NE(l.rfind("bestmove", 0), 0u) << "isready must not end the search";
    EXPECT_TRUE(e.still_searching(200));
    e.send("stop");
    EXPECT_TRUE(legal_answer(board_from(MiddleGameFen), e.until_bestmove(5000)));
    e.send("isready");
    EXPECT_TRUE(e.read_until_prefix("readyok", 2000));
}

TEST(GoCommand, InputDuringASearchIsMatchedByWholeFirstWords) {
    Engine e;
    e.position(MiddleGameFen);
    e.send("go infinite");
    EXPECT_TRUE(e.still_searching(200));
    for (const char* line : {"stopper", "quitting", "stop2", "ponderhitting"})
        e.send(line);
    EXPECT_TRUE(e.still_searching(300)) << "a word that merely begins like a command is not that command";
    e.send(" \tstop");
    EXPECT_FALSE(e.until_bestmove(5000).empty()) << "leading blanks are skipped, as in the command loop";
    e.send("go infinite");
    EXPECT_TRUE(e.read_until_prefix("info depth", 5000));
    e.send("  quit");
    EXPECT_FALSE(e.until_bestmove(5000).empty());
    EXPECT_EQ(e.wait_exit(5000), 0);
}

TEST(GoCommand, InfiniteSearchThatEndsEarlyStillWaitsForStop) {
    // Nothing to search (no legal move, or a "searchmoves" list without one):
    // "bestmove" only after "stop", or "ponderhit" for a ponder search. The
    // "readyok" shows the engine has read the lines before it.
    struct Case {
        const char* fen;
        const char* go;
        const char* ending;
    };
    for (const Case& c :
         {Case{MatedFen, "go infinite", "stop"}, Case{start_fen, "go infinite searchmoves e2e5", "stop"},
          Case{start_fen, "go ponder searchmoves e2e5 a1a1", "ponderhit"}}) {
        Engine e;
        e.position(c.fen);
        e.send(c.go);
        e.send("isready");
        std::vector<std::string> seen;
        EXPECT_TRUE(e.read_until_prefix("readyok", 2000, &seen)) << c.go;
        for (const std::string& l : seen)
            EXPECT_NE(l.rfind("bestmove", 0), 0u) << c.go << ": " << l;
        e.send(c.ending);
        std::vector<std::string> lines = e.until_bestmove(5000);
        ASSERT_FALSE(lines.empty()) << c.go;
        EXPECT_EQ(lines.back(), "bestmove (none)") << c.go;
        // A move time is not "infinite": it ends by itself.
        e.send("go movetime 50");
        lines = e.until_bestmove(5000);
        ASSERT_FALSE(lines.empty()) << c.go;
        if (std::string(c.fen) == MatedFen) {
            EXPECT_EQ(lines.back(), "bestmove (none)");
        }
    }
}

// Mate or stalemate on the board: one scored line (and the final "info
// nodes" line), no "info depth" line per iteration, then "bestmove (none)";
// an infinite or ponder search still answers only on "stop" or "ponderhit".
TEST(GoCommand, RootWithoutLegalMovesSaysOnlyItsScore) {
    auto is_nodes_line = [](const std::string& l) { return l.rfind("info nodes ", 0) == 0; };
    for (const char* fen : {MatedFen, StalemateFen}) {
        const std::string score =
            std::string(fen) == MatedFen ? "info depth 0 score mate 0" : "info depth 0 score cp 0";
        Engine e;
        e.send("setoption name OwnBook value false");
        e.position(fen);
        for (const char* go : {"go movetime 500", "go depth 3", "go wtime 1000 btime 1000 winc 100 binc 100"}) {
            e.send(go);
            std::vector<std::string> lines = e.until_bestmove(5000);
            ASSERT_EQ(lines.size(), 3u) << fen << ", " << go << ": " << (lines.empty() ? "" : lines[0]);
            EXPECT_EQ(lines[0], score) << go;
            EXPECT_TRUE(is_nodes_line(lines[1])) << go << ": " << lines[1];
            EXPECT_EQ(lines[2], "bestmove (none)") << go;
        }
        struct Waiting {
            const char* go;
            const char* ending;
            bool nodes_line; // a ponder search ends without one
        };
        for (const Waiting& w :
             {Waiting{"go infinite", "stop", true}, Waiting{"go ponder wtime 1000 btime 1000", "ponderhit", false},
              Waiting{"go ponder wtime 1000 btime 1000", "stop", false}}) {
            e.send(w.go);
            std::vector<std::string> before;
            ASSERT_TRUE(e.read_until_prefix(score, 5000, &before)) << w.go;
            // The score alone, and then the search waits: "isready" is
            // answered with nothing before it.
            e.send("isready");
            ASSERT_TRUE(e.read_until_prefix("readyok", 5000, &before)) << w.go;
            EXPECT_EQ(before, (std::vector<std::string>{score, "readyok"})) << fen << ", " << w.go;
            e.send(w.ending);
            std::vector<std::string> after = e.until_bestmove(5000);
            ASSERT_EQ(after.size(), w.nodes_line ? 2u : 1u) << w.go << " " << w.ending;
            if (w.nodes_line) {
                EXPECT_TRUE(is_nodes_line(after[0])) << after[0];
            }
            EXPECT_EQ(after.back(), "bestmove (none)");
        }
    }
}

TEST(GoCommand, PonderEndsOnPonderhitOrStop) {
    std::string moves = "position startpos moves e2e4 e7e5";
    Board root = board_from(start_fen);
    ASSERT_TRUE(is_legal_line(root, {"e2e4", "e7e5"}));
    for (std::string ending : {"ponderhit", "stop"}) {
        Engine e;
        e.send(moves);
        e.send("go ponder wtime 3000 btime 3000");
        EXPECT_TRUE(e.still_searching(300)) << ending;
        e.send(ending);
        std::vector<std::string> lines = e.until_bestmove(6000);
        ASSERT_FALSE(lines.empty()) << ending;
        Board b = root;
        for (const char* m : {"e2e4", "e7e5"}) {
            BoardUndo u;
            make_move_simple(b, legal_move(b, m), u);
        }
        EXPECT_TRUE(legal_answer(b, lines));
    }
}

TEST(GoCommand, PonderSearchThatEndsEarlyWaitsForPonderhit) {
    Engine e;
    e.position(MatedFen);
    e.send("go ponder wtime 1000 btime 1000");
    EXPECT_TRUE(e.still_searching(300));
    e.send("ponderhit");
    std::vector<std::string> lines = e.until_bestmove(5000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove (none)");
}

TEST(GoCommand, QuitDuringASearchEndsTheProcessCleanly) {
    {
        Engine e;
        e.position(MiddleGameFen);
        e.send("go infinite");
        EXPECT_TRUE(e.still_searching(200));
        e.send("quit");
        EXPECT_FALSE(e.until_bestmove(5000).empty()) << "the search answers before the process ends";
        EXPECT_EQ(e.wait_exit(5000), 0);
    }
    {
        // While waiting after a ponder search, "quit" ends it at once.
        Engine e;
        e.position(MatedFen);
        e.send("go ponder");
        EXPECT_TRUE(e.still_searching(200));
        e.send("quit");
        EXPECT_EQ(e.wait_exit(5000), 0);
    }
}

// The end of input stops the search in progress, a ponder search too, and
// every search after it; each is answered, the lines that came are run in
// their order, and then the process ends.
TEST(GoCommand, EndOfInputAnswersEverySearchAndRunsTheLinesLeft) {
    struct Case {
        std::vector<std::string> lines;
        int answers;
    };
    const std::vector<Case> cases = {
        {{"go infinite"}, 1},
        {{"go ponder wtime 1000 btime 1000"}, 1},
        {{"go infinite", "go depth 3"}, 2},
        {{"go ponder", "position fen " + std::string(MatedFen), "go infinite"}, 2},
    };
    for (const Case& c : cases) {
        Engine e;
        e.send("setoption name OwnBook value false");
        e.position(MiddleGameFen);
        for (const std::string& line : c.lines)
            e.send(line);
        EXPECT_TRUE(e.still_searching(200)) << c.lines[0];
        e.close_input();
        const std::vector<std::string> rest = e.read_all_lines(10000);
        EXPECT_EQ(
            std::count_if(rest.begin(), rest.end(), [](const std::string& l) { return l.rfind("bestmove ", 0) == 0; }),
            c.answers)
            << c.lines.back();
        EXPECT_EQ(e.wait_exit(5000), 0);
    }
}

TEST(GoCommand, StopAndNextCommandsSentTogetherAreNotLost) {
    Engine e;
    e.position(MiddleGameFen);
    e.send("go infinite");
    EXPECT_TRUE(e.still_searching(200));
    e.send("stop\nposition fen " + std::string(MatedFen) + "\ngo depth 2");
    std::vector<std::string> first = e.until_bestmove(5000);
    ASSERT_FALSE(first.empty());
    std::vector<std::string> second = e.until_bestmove(5000);
    ASSERT_FALSE(second.empty()) << "the lines after stop reach the command loop";
    EXPECT_EQ(second.back(), "bestmove (none)");
}

bool has_multi_pv_line(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("info multipv", 0) == 0; });
}

// Lines that arrive while a search runs (other than stop, ponderhit, quit and
// isready) are run in arrival order once the search has answered.
TEST(GoCommand, LinesSentDuringASearchRunAfterItsBestmove) {
    Board middle = board_from(MiddleGameFen);
    {
        // Two "go" in a row, in one write: two answers.
        Engine e;
        e.position(MiddleGameFen);
        e.send("go depth 4\ngo depth 3");
        EXPECT_TRUE(legal_answer(middle, e.until_bestmove(10000)));
        EXPECT_TRUE(legal_answer(middle, e.until_bestmove(10000)));
    }
    {
        // "setoption" during "go infinite" changes the next search only.
        Engine e;
        e.position(MiddleGameFen);
        e.send("go infinite");
        EXPECT_TRUE(e.still_searching(200));
        e.send("setoption name MultiPV value 2");
        EXPECT_TRUE(e.still_searching(200)) << "the line waits for the search";
        e.send("stop");
        std::vector<std::string> first = e.until_bestmove(5000);
        EXPECT_TRUE(legal_answer(middle, first));
        EXPECT_FALSE(has_multi_pv_line(first));
        e.send("go depth 3");
        EXPECT_TRUE(has_multi_pv_line(e.until_bestmove(10000)));
    }
    {
        // "position" and "go" during a search, then "stop": the old answer
        // first, then the answer for the new position; the same while an
        // infinite search that has ended waits for "stop".
        for (const char* searched : {MiddleGameFen, MatedFen}) {
            Engine e;
            e.position(searched);
            e.send("go infinite");
            EXPECT_TRUE(e.still_searching(300));
            e.send("position fen " + std::string(searched == MatedFen ? MiddleGameFen : MatedFen));
            e.send("go depth 3");
            e.send("isready");
            EXPECT_TRUE(e.read_until_prefix("readyok", 2000)) << "isready is still answered at once";
            EXPECT_TRUE(e.still_searching(200));
            e.send("stop");
            std::vector<std::string> first = e.until_bestmove(5000);
            std::vector<std::string> second = e.until_bestmove(10000);
            ASSERT_FALSE(first.empty());
            ASSERT_FALSE(second.empty());
            if (searched == MatedFen) {
                EXPECT_EQ(first.back(), "bestmove (none)");
                EXPECT_TRUE(legal_answer(middle, second));
            } else {
                EXPECT_TRUE(legal_answer(middle, first));
                EXPECT_EQ(second.back(), "bestmove (none)");
            }
        }
    }
}

// A thousand lines during a search, every tenth an "isready": each ping is
// answered before "bestmove", and every other line runs after it, all of
// them, in the order sent (an unknown command echoes its line).
TEST(GoCommand, AThousandLinesDuringASearchAllRunInOrderAfterIt) {
    Engine e;
    e.position(MiddleGameFen);
    e.send("go infinite");
    std::string burst;
    int pings = 0;
    std::vector<std::string> echoes;
    for (int i = 0; i < 1000; i++) {
        if (i % 10 == 0) {
            burst += "isready\n";
            pings++;
        } else {
            burst += "line" + std::to_string(i) + "\n";
            echoes.push_back("Unknown command: line" + std::to_string(i));
        }
    }
    e.send(burst + "stop");
    std::vector<std::string> lines = e.until_bestmove(10000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "readyok"), pings);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Unknown", 0) == 0; }), 0)
        << "no line runs before the answer";
    std::vector<std::string> after;
    for (size_t i = 0; i < echoes.size(); i++) {
        auto line = e.read_line(5000);
        ASSERT_TRUE(line) << "line " << i << " of " << echoes.size();
        after.push_back(*line);
    }
    EXPECT_EQ(after, echoes);
}

// Where a game stands by the rules: the board, the plies since the last
// capture or pawn move (a castling counts as a ply like any other) and the
// keys of the positions since then. Neither the board's clock nor its
// history is used, so the check below does not trust what it checks.
struct GameState {
    Board board;
    int fifty_move_clock = 0;
    std::vector<HashKey> keys;

    explicit GameState(const std::string& fen) : board(board_from(fen)), fifty_move_clock(board.halfmove_clock) {
        keys.push_back(board.board_key);
    }
    void play_move(Move m) {
        const bool capture = board.placement[destination(m)] != EmptySquare && !is_castle(m);
        const bool reset = capture || type_of(board.placement[origin(m)]) == Pawn;
        BoardUndo undo;
        make_move_simple(board, m, undo);
        fifty_move_clock = reset ? 0 : fifty_move_clock + 1;
        if (reset)
            keys.clear();
        keys.push_back(board.board_key);
    }
    bool drawn() const { return fifty_move_clock >= 100 || std::count(keys.begin(), keys.end(), board.board_key) > 1; }
};

// The move past which a PV goes on after the game is drawn, or "".
std::string move_past_a_draw(GameState game, const std::vector<std::string>& pv, bool& ends_at_draw) {
    ends_at_draw = false;
    for (size_t i = 0; i < pv.size(); i++) {
        if (game.drawn())
            return pv[i];
        Move m = legal_move(game.board, pv[i]);
        if (m == MoveNone)
            return "illegal " + pv[i];
        game.play_move(m);
    }
    ends_at_draw = game.drawn();
    return "";
}

TEST(GoCommand, NoPvContinuesPastAFiftyMoveOrRepetitionDraw) {
    struct Case {
        std::string fen, moves;
        int depth;
    };
    const Case cases[] = {
        {"8/8/8/4k3/8/8/8/KQ6 w - - 92 80", "", 10},
        {"8/8/8/4k3/8/8/7P/R5K1 b - - 95 80", "", 10},
        {"r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 95 60", "", 7},
        {"7k/8/8/8/8/8/3Q1PPP/1N4K1 b - - 0 1", "h8g8 b1c3 g8f8 c3b1", 8},
        {"qr3r1k/pppppp2/6Q1/8/8/8/5PPP/6K1 w - - 0 1", "", 10},
        {"8/8/4k3/8/8/4K3/8/R6r w - - 0 1", "a1a2 h1h2 a2a1 h2h1 e3d3", 10},
        // The board's clock starts again at a castling, the rules' clock does not.
        {"8/8/8/3k4/8/8/8/4K2R w K - 98 80", "", 10},
        {"r3k3/8/8/8/8/8/3K4/8 b q - 98 80", "", 10},
        // A castling among the game's moves: the rules' count goes on from 97.
        {"8/8/8/3k4/8/8/8/4K2R w K - 97 80", "e1g1 d5d4", 10},
    };
    int cut_at_draw = 0;
    for (int multi_pv : {1, 3}) {
        Engine e;
        e.send("setoption name MultiPV value " + std::to_string(multi_pv));
        for (const Case& c : cases) {
            GameState game(c.fen);
            std::vector<std::string> played = words_of(c.moves);
            for (const std::string& m : played)
                game.play_move(legal_move(game.board, m));
            e.send("position fen " + c.fen + (played.empty() ? "" : " moves " + c.moves));
            e.send("go depth " + std::to_string(c.depth));
            std::vector<std::string> lines = e.until_bestmove();
            ASSERT_FALSE(lines.empty()) << c.fen;
            for (const std::string& line : lines) {
                std::vector<std::string> pv = words_after(line, "pv");
                if (line.rfind("info", 0) != 0 || pv.empty())
                    continue;
                bool ends_at_draw = false;
                EXPECT_EQ(move_past_a_draw(game, pv, ends_at_draw), "") << c.fen << " " << c.moves << ": " << line;
                cut_at_draw += ends_at_draw;
            }
        }
    }
    EXPECT_GT(cut_at_draw, 20) << "the positions are meant to give lines that reach a draw";
}

// Every line with a depth and a score also says how deep the iteration went:
// at least the depth itself, since the first line reaches its leaves there.
TEST(GoCommand, ScoredLinesCarryTheSelectiveDepthOfTheIteration) {
    for (const char* threads : {"1", "3"})
        for (const char* multi_pv : {"1", "2"}) {
            Engine e;
            e.send(std::string("setoption name Threads value ") + threads);
            e.send(std::string("setoption name MultiPV value ") + multi_pv);
            e.position(MiddleGameFen);
            e.send("go depth 8");
            std::vector<std::string> lines = e.until_bestmove();
            ASSERT_FALSE(lines.empty());
            int scored = 0, deepest = 0;
            for (const std::string& l : lines) {
                if (words_after(l, "score").empty())
                    continue;
                scored++;
                long depth = last_field({l}, "info", "depth");
                long seldepth = last_field({l}, "info", "seldepth");
                EXPECT_GE(seldepth, depth) << l;
                EXPECT_LT(seldepth, 128) << l;
                deepest = std::max(deepest, int(seldepth));
            }
            EXPECT_GT(scored, 0);
            EXPECT_GT(deepest, 8) << "quiescence goes beyond the nominal depth";
        }
}

// The line that "bestmove" ends, checked for an "info" line with a score
// before it, as GUIs read the score of a move from there.
::testing::AssertionResult has_score_before_bestmove(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.back().rfind("bestmove", 0) != 0)
        return ::testing::AssertionFailure() << "no bestmove";
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i].rfind("info", 0) == 0 && !words_after(lines[i], "score").empty())
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no score before " << lines.back();
}

TEST(GoCommand, EveryBestmoveFollowsAScoredInfoLine) {
    // A root without moves: the mate or stalemate on the board, at depth 0.
    for (const char* fen : {MatedFen, StalemateFen}) {
        const std::string score = fen == MatedFen ? "info depth 0 score mate 0" : "info depth 0 score cp 0";
        Engine e;
        e.position(fen);
        for (const char* go : {"go depth 3", "go wtime 1000 btime 1000", "go movetime 50", "go nodes 100"}) {
            e.send(go);
            std::vector<std::string> lines = e.until_bestmove(5000);
            ASSERT_GE(lines.size(), 2u) << go;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), score), 1) << fen << " " << go;
            EXPECT_EQ(lines.back(), "bestmove (none)");
        }
        for (const char* go : {"go infinite\nstop", "go ponder\nponderhit"}) {
            e.send(go);
            std::vector<std::string> lines = e.until_bestmove(5000);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), score), 1) << fen << " " << go;
        }
    }
    // Stopped at once: with one thread the first poll comes after 1000 nodes,
    // before the first line of this position's second iteration is done.
    const char* busy = "r1b1k2r/pp1nqppp/2p1pn2/3p4/1bPP4/2NBPN2/PP1B1PPP/R2QK2R w KQkq - 0 1";
    Engine e;
    e.send("setoption name Threads value 1");
    e.position(busy);
    for (int multi_pv : {1, 3}) {
        e.send("setoption name MultiPV value " + std::to_string(multi_pv));
        e.send("go movetime 4000\nstop");
        std::vector<std::string> lines = e.until_bestmove(5000);
        EXPECT_TRUE(has_score_before_bestmove(lines));
        EXPECT_TRUE(legal_answer(board_from(busy), lines));
        e.send("go infinite\nstop");
        EXPECT_TRUE(has_score_before_bestmove(e.until_bestmove(5000)));
        e.send("go wtime 1 btime 1");
        EXPECT_TRUE(has_score_before_bestmove(e.until_bestmove(5000)));
    }
}

TEST(GoCommand, MultiPvReportsTheBestLinesRanked) {
    Engine e;
    e.send("setoption name MultiPV value 3");
    e.position(MiddleGameFen);
    e.send("go depth 5");
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    Board root = board_from(MiddleGameFen);
    expect_legal_lines(root, lines);
    // The last report of the last iteration: lines 1, 2, 3 with different moves.
    std::vector<std::string> last(3);
    for (const std::string& l : lines)
        if (l.rfind("info multipv ", 0) == 0) {
            int k = std::stoi(words_of(l)[2]);
            ASSERT_GE(k, 1);
            ASSERT_LE(k, 3) << l;
            last[size_t(k - 1)] = l;
        }
    std::set<std::string> firsts;
    long previous = 1000000;
    for (const std::string& l : last) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(last_field({l}, "info multipv", "depth"), 5) << l;
        firsts.insert(words_after(l, "pv")[0]);
        long cp = last_field({l}, "info multipv", "cp");
        EXPECT_LE(cp, previous) << l;
        previous = cp;
    }
    EXPECT_EQ(firsts.size(), 3u);
    EXPECT_EQ(bestmove_words(lines)[1], words_after(last[0], "pv")[0]);

    // Two legal moves: each report has two lines.
    e.position("7k/8/8/8/8/8/8/K6R b - - 0 1");
    e.send("go depth 3");
    lines = e.until_bestmove();
    std::set<std::string> ranks;
    for (const std::string& l : lines)
        if (l.rfind("info multipv ", 0) == 0)
            ranks.insert(words_of(l)[2]);
    EXPECT_EQ(ranks, (std::set<std::string>{"1", "2"}));
}

TEST(GoCommand, OutOfRangeHashAndMultiPvAreClampedWhereRead) {
    Engine e;
    e.send("setoption name Hash value 0");
    e.send("setoption name MultiPV value 100000");
    e.position("7k/8/8/8/8/8/8/K6R b - - 0 1");
    e.send("go depth 3");
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    std::set<std::string> ranks;
    for (const std::string& l : lines)
        if (l.rfind("info multipv ", 0) == 0)
            ranks.insert(words_of(l)[2]);
    EXPECT_EQ(ranks.size(), 2u) << "as many lines as there are moves";
    e.send("setoption name MultiPV value -7");
    e.send("setoption name Hash value -3");
    e.send("go depth 3");
    lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines)
        EXPECT_NE(l.rfind("info multipv", 0), 0u) << "MultiPV below 1 acts as 1";
    EXPECT_EQ(e.read_stderr(), "");
}

TEST(GoCommand, SearchMovesRestrictTheRootAndDropWordsThatAreNoLegalMove) {
    Engine e;
    e.send("position startpos");
    e.send("go depth 4 searchmoves a2a3 zz e2e5 h2h4 a2a3 e1");
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        std::vector<std::string> pv = words_after(l, "pv");
        if (!pv.empty()) {
            EXPECT_TRUE(pv[0] == "a2a3" || pv[0] == "h2h4") << l;
        }
    }
    std::string best = bestmove_words(lines)[1];
    EXPECT_TRUE(best == "a2a3" || best == "h2h4") << best;

    // No legal move to search: answered at once, as a root without moves is,
    // with the score, the final figures and no move.
    e.send("go depth 4 searchmoves e2e5 foo");
    lines = e.until_bestmove(5000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "info depth 0 score cp 0");
    EXPECT_EQ(lines[1].rfind("info nodes 0 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "bestmove (none)");

    // An empty list restricts nothing.
    e.send("go depth 2 searchmoves");
    lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back(), "bestmove (none)");
}

TEST(GoCommand, ParsesTheLimitsOfTheSideToMove) {
    Board white = board_from(start_fen);
    LineScanner a("wtime 60000 btime 30000 winc 1000 binc 500 movestogo 12 foo depth 7 depth 9 nodes 5 movetime");
    SearchLimits l = parse_go(white, a);
    EXPECT_EQ(l.time, 60000);
    EXPECT_EQ(l.increment, 1000);
    EXPECT_EQ(l.moves_to_go, 12);
    EXPECT_EQ(l.depth, 9) << "the last value of a repeated keyword counts";
    EXPECT_EQ(l.nodes, 5);
    EXPECT_EQ(l.move_time, 0);
    EXPECT_FALSE(l.no_clock);
    EXPECT_FALSE(l.restrict_moves);

    Board black = board_from("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    LineScanner b("wtime 60000 btime 30000 winc 1000 binc 500 ponder movetime 5000");
    l = parse_go(black, b);
    EXPECT_EQ(l.time, 30000);
    EXPECT_EQ(l.increment, 500);
    EXPECT_TRUE(l.ponder);
    EXPECT_TRUE(l.no_clock) << "a move time replaces clock management";
    EXPECT_FALSE(l.wait_for_stop) << "but is no \"infinite\"";

    LineScanner c("infinite searchmoves e7e5 e7e5 g8f6 e2e4 x");
    l = parse_go(black, c);
    EXPECT_TRUE(l.wait_for_stop);
    ASSERT_EQ(l.search_move_count, 2);
    EXPECT_EQ(move_text(l.search_moves[0]), "e7e5");
    EXPECT_EQ(move_text(l.search_moves[1]), "g8f6");
    EXPECT_EQ(l.search_moves[2], MoveNone);
}

TEST(GoCommand, FindsMatesWithTheirDistance) {
    expect_mate_found("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1, 3);
    expect_mate_found("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, 8);
    expect_mate_found("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, 10);
    expect_mate_found("r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, 10);
    // Black is in zugzwang: the null move hides the mate at low depths, and
    // deeper iterations find it.
    expect_mate_found("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, 14);
}

// "go mate N" ends by itself once a mate in N moves or fewer is proven; a
// longer mate does not end it, and without one the other limits of the
// line do, the clock included.
TEST(GoCommand, MateSearchEndsOnceTheMateIsProvenAndElseOnItsOtherLimits) {
    const std::string mate_in_three = "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1";
    Engine e;
    e.send("setoption name Threads value 1");
    e.position(mate_in_three);
    e.send("go mate 3");
    std::vector<std::string> lines = e.until_bestmove(60000);
    ASSERT_FALSE(lines.empty()) << "no stop is needed";
    EXPECT_EQ(bestmove_words(lines)[1], "f8c5");
    const auto scored = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const std::string& l) { return l.find(" score ") != std::string::npos; });
    ASSERT_NE(scored, lines.rend());
    const std::vector<std::string> score = words_after(*scored, "score");
    ASSERT_GE(score.size(), 2u) << *scored;
    EXPECT_EQ(score[0] + " " + score[1], "mate 3") << *scored;

    struct Case {
        const char* go;
        long depth, nodes; // what ends the search; -1 where it is not that
    } cases[] = {{"go mate 2 depth 6", 6, -1}, {"go mate 2 nodes 30000", -1, 30000}};
    for (const Case& c : cases) {
        e.send(c.go);
        lines = e.until_bestmove(60000);
        EXPECT_TRUE(legal_answer(board_from(mate_in_three), lines));
        if (c.depth > 0) {
            EXPECT_EQ(last_field(lines, "info depth", "depth"), c.depth) << c.go;
        } else {
            EXPECT_EQ(last_field(lines, "info nodes", "nodes"), c.nodes) << c.go;
        }
    }
    e.send("position startpos");
    e.send("go mate 2 wtime 500 btime 500");
    lines = e.until_bestmove(5000);
    EXPECT_TRUE(legal_answer(board_from(start_fen), lines));
    EXPECT_LT(last_field(lines, "info nodes", "time"), 500) << "the clock is kept";
}

// "go nodes N" searches N nodes on one thread, and with helpers the total is
// within 1 % or 64 nodes a thread of N, whichever is more: from the first
// iterations on, and the same count on one thread run after run.
TEST(GoCommand, NodeLimitsAreKeptToTheNode) {
    for (const int threads : {1, 4}) {
        Engine e;
        e.send("setoption name Threads value " + std::to_string(threads));
        e.send("setoption name OwnBook value false");
        e.send("position startpos moves e2e4 e7e5");
        for (long limit : {1000, 50000, 100000, 250000}) {
            e.send("go nodes " + std::to_string(limit));
            std::vector<std::string> lines = e.until_bestmove(60000);
            EXPECT_TRUE(
                legal_answer(board_from("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"), lines));
            const long searched = last_field(lines, "info nodes", "nodes");
            const long margin = threads == 1 ? 0 : std::max(limit / 100, 64L * threads);
            EXPECT_GE(searched, limit) << threads << " threads";
            EXPECT_LE(searched, limit + margin) << threads << " threads";
        }
    }
}

TEST(GoCommand, BeingMatedIsReportedAsNegativeMate) {
    Engine e;
    e.position("7k/8/6K1/8/8/8/8/R7 b - - 0 1");
    e.send("go depth 4");
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    bool seen = false;
    for (const std::string& l : lines)
        seen |= l.find(" score mate -1 ") != std::string::npos;
    EXPECT_TRUE(seen);
    EXPECT_EQ(bestmove_words(lines)[1], "h8g8");
}

// Castling that mates: the search picks it, and "pv" and "bestmove" write it
// as the king taking its rook with UCI_Chess960 true, as the king's two-square
// step without.
TEST(GoCommand, CastlingTheSearchPicksIsWrittenInTheChosenNotation) {
    const struct {
        bool chess960;
        const char* fen;
        const char* castle;
    } cases[] = {
        {true, "8/8/8/8/8/3PPk1P/3P3P/2N1K2R w K - 0 1", "e1h1"},
        {false, "8/8/8/8/8/3PPk1P/3P3P/2N1K2R w K - 0 1", "e1g1"},
        // The king starting on f1: only the king-takes-rook text names it.
        {true, "8/8/8/8/8/3PPk1P/3P3P/2N2K1R w H - 0 1", "f1h1"},
    };
    for (const auto& c : cases) {
        Engine e;
        e.send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
        e.position(c.fen);
        e.send("go depth 4");
        std::vector<std::string> lines = e.until_bestmove();
        ASSERT_FALSE(lines.empty()) << c.fen;
        int reports = 0;
        for (const std::string& l : lines) {
            std::vector<std::string> pv = words_after(l, "pv");
            if (pv.empty())
                continue;
            reports++;
            EXPECT_NE(l.find(" score mate 1 "), std::string::npos) << l;
            EXPECT_EQ(pv, std::vector<std::string>{c.castle}) << l;
        }
        EXPECT_GT(reports, 0) << c.fen;
        EXPECT_EQ(lines.back(), std::string("bestmove ") + c.castle) << c.fen;
    }
}

// Small and odd clocks: "bestmove" always comes before the clock runs out.
TEST(GoCommand, SmallClocksAreAnsweredInTime) {
    const struct {
        const char* go;
        int clock; // ms on the engine's clock; 0 when it has none left
    } cases[] = {
        {"go wtime 50 btime 50", 50},
        {"go wtime 300 btime 300 movestogo 1", 300},
        {"go wtime 150 btime 150 winc 5000 binc 5000", 150},
        {"go wtime 800 btime 800 winc 2000 binc 2000 movestogo 1", 800},
        {"go wtime 0 btime 0", 0},
        {"go wtime -200 btime -200 winc 100 binc 100", 0},
        {"go wtime 400 btime 400 movestogo -2", 400},
    };
    Engine e;
    e.position(MiddleGameFen);
    Board root = board_from(MiddleGameFen);
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        e.send(c.go);
        std::vector<std::string> lines = e.until_bestmove(5000);
        long wall = long(std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start).count());
        ASSERT_FALSE(lines.empty()) << c.go;
        EXPECT_TRUE(legal_answer(root, lines));
        long engine_time = last_field(lines, "info nodes", "time");
        if (c.clock > 0) {
            EXPECT_LT(engine_time, c.clock) << c.go;
            // The pipe and the scheduler of a busy test machine add to the
            // engine's own figure; the margin allows for them.
            EXPECT_LT(wall, c.clock + 250) << c.go;
        } else
            EXPECT_LT(wall, 1000) << c.go;
    }
}

// Clocks at the ends of the integer range plan without overflow (the
// sanitizer build checks the arithmetic) and still answer "stop".
TEST(GoCommand, ExtremeClocksSearchUntilStopped) {
    const char* cases[] = {
        "go wtime 2147483647 btime 2147483647 movestogo 1",
        "go wtime 2147483647 btime 2147483647 winc 2147483647 binc 2147483647",
        "go wtime 1000 btime 1000 winc 2147483647 binc 2147483647",
        "go wtime 99999999999 btime 99999999999 movestogo -1",
        "go wtime -2147483648 btime -2147483648 winc -2147483648 binc -2147483648 movestogo -1",
    };
    Engine e;
    e.position(MiddleGameFen);
    Board root = board_from(MiddleGameFen);
    for (const char* go : cases) {
        e.send(go);
        std::this_thread::sleep_for(Millis(300));
        e.send("stop");
        std::vector<std::string> lines = e.until_bestmove(10000);
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_TRUE(legal_answer(root, lines));
    }
    e.send("isready");
    EXPECT_TRUE(e.read_until_prefix("readyok"));
}

std::string refusal(int requested, int kept) {
    return "info string Hash " + std::to_string(requested) +
           " MB is more memory than the system can give; keeping the table of " + std::to_string(kept) + " MB";
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A size within the option's range that the system cannot give (here under
// an address-space limit) is refused with one line, once, and the engine
// searches on with the table it had (the limit would also break the
// sanitizers' own reservations, so their builds skip this).
TEST(GoCommand, AHashTheSystemCannotGiveIsRefusedAndTheTableKept) {
    EngineProcess e({"-c", std::string("ulimit -v 600000 && exec ") + TESSARAN_BINARY}, "/bin/sh");
    ASSERT_TRUE(e.read_line()) << "banner";
    e.send("setoption name OwnBook value false");
    e.send("setoption name Hash value 2048");
    e.send("position startpos");
    auto search = [&e] {
        e.send("go depth 3");
        std::vector<std::string> lines;
        EXPECT_TRUE(e.read_until_prefix("bestmove ", 10000, &lines));
        return info_string_lines(lines);
    };
    EXPECT_EQ(search(), std::vector<std::string>{refusal(2048, 32)});
    EXPECT_TRUE(safe_for_guis({refusal(2048, 32)}));
    EXPECT_TRUE(search().empty()) << "said once";
    e.send("setoption name Hash value 64");
    EXPECT_TRUE(search().empty());
    e.send("setoption name Hash value 2048");
    EXPECT_EQ(search(), std::vector<std::string>{refusal(2048, 64)});
    e.send("quit");
    EXPECT_EQ(e.wait_exit(10000), 0);
    EXPECT_EQ(e.read_stderr(), "");
}
#endif

// A field of /proc/PID/status in kB ("VmSize", "VmRSS"); -1 when missing.
long status_kb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The largest table this machine gives, a power of two no larger than its
// memory, is taken lazily: the address space is there, the pages are not
// touched. The next size up is more than the memory and is refused.
TEST(GoCommand, TheLargestHashTheMachineGivesIsTakenWithoutTouchingIt) {
    const uint64_t memory_mb = physical_memory_bytes() >> 20;
    int overcommit = 0;
    std::ifstream("/proc/sys/vm/overcommit_memory") >> overcommit;
    if (memory_mb < 64 || overcommit == 2)
        GTEST_SKIP() << "the system gives no more than it can back at once (strict overcommit)";
    int largest = 32;
    while (largest < 65536 && uint64_t(largest) * 2 <= memory_mb)
        largest *= 2;
    Engine e;
    e.send("setoption name OwnBook value false");
    e.send("setoption name Threads value 1");
    e.send("setoption name Hash value " + std::to_string(largest));
    e.send("position startpos");
    e.send("go depth 6");
    std::vector<std::string> lines = e.until_bestmove(60000);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(info_string_lines(lines).empty()) << info_string_lines(lines)[0];
    const long size_kb = status_kb(e.process_id(), "VmSize"), resident_kb = status_kb(e.process_id(), "VmRSS");
    if (size_kb >= 0) {
        EXPECT_GE(size_kb, long(largest) * 1024);
        EXPECT_LT(resident_kb, long(largest) * 1024 / 4);
    }
    if (largest < 65536) {
        e.send("setoption name Hash value " + std::to_string(2 * largest));
        e.send("go depth 6");
        lines = e.until_bestmove(60000);
        EXPECT_EQ(info_string_lines(lines), std::vector<std::string>{refusal(2 * largest, largest)});
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(60000), 0);
}

// The table keeps its entries from search to search; "Clear Hash", a new
// "Hash" size and "ucinewgame" empty it, so the same search costs the same
// nodes again.
TEST(GoCommand, TheTableIsKeptBetweenSearchesUntilClearedOrResized) {
    Engine e;
    // One thread: only then does the same search cost the same nodes.
    e.send("setoption name Threads value 1");
    auto nodes_of = [&e](const std::string& before) {
        if (!before.empty())
            e.send(before);
        e.send("position startpos moves e2e4");
        e.send("go depth 7");
        return last_field(e.until_bestmove(), "info nodes", "nodes");
    };
    long fresh = nodes_of("");
    ASSERT_GT(fresh, 0);
    EXPECT_LT(nodes_of(""), fresh) << "the second search profits from the first";
    EXPECT_EQ(nodes_of("setoption name Clear Hash"), fresh);
    EXPECT_LT(nodes_of(""), fresh) << "the button acts once";
    EXPECT_EQ(nodes_of("setoption name Hash value 16"), fresh);
    EXPECT_LT(nodes_of("setoption name Hash value 16"), fresh) << "an unchanged size keeps the entries";
    EXPECT_EQ(nodes_of("ucinewgame"), fresh);
}

} // namespace
