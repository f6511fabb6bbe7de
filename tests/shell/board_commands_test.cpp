// "position", "d", "key", "flip" and "ucinewgame" through the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/gui_safe.h"
#include "harness/uci_engine.h"

namespace {

struct Engine : UciEngine {
    // The reply to "d": 17 diagram lines, the FEN and the key.
    std::vector<std::string> diagram() {
        send("d");
        std::vector<std::string> lines;
        // The reply has no end marker, so exactly 19 lines are read: fewer would leave the rest to
        // be taken for the next reply. A missing line ends the loop early, and callers see a short
        // vector.
        for (int i = 0; i < 19; i++) {
            auto line = read_line();
            if (!line)
                break;
            lines.push_back(*line);
        }
        return lines;
    }
    std::string fen() {
        auto lines = diagram();
        return lines.size() == 19 ? lines[17] : "<no diagram>";
    }
    std::string key() {
        send("key");
        return read_line().value_or("<no key>");
    }
};

TEST(BoardCommands, DiagramOfTheStartPosition) {
    Engine engine;
    engine.send("position startpos");
    const std::vector<std::string> lines = engine.diagram();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "+---+---+---+---+---+---+---+---+");
    EXPECT_EQ(lines[1], "|=R=|=N=|=B=|=Q=|=K=|=B=|=N=|=R=|");
    EXPECT_EQ(lines[15], "| R | N | B | Q | K | B | N | R |");
    EXPECT_EQ(lines[16], "+---+---+---+---+---+---+---+---+");
    // The engine prints only the first four FEN fields, without the move counters; the expected
    // strings in this file all end there.
    EXPECT_EQ(lines[17], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    // The key printed by "d" is the position key of "key".
    EXPECT_EQ(engine.key().rfind("key: " + lines[18] + " material key: ", 0), 0u);
}

TEST(BoardCommands, PositionCommandForms) {
    Engine engine;
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") << "the loop starts there";
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -");
    engine.send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2");
    EXPECT_EQ(engine.fen(), "8/8/8/8/8/8/K7/7k b - -");
    engine.send("position startpos moves e2e4 e2e4 d7d5");
    EXPECT_EQ(engine.read_line(), "info string Illegal move in position command: e2e4 (move 2 of the list)");
    // Chess960 castling is written king takes rook; b1c1 is a king step.
    engine.send("position fen rk2r3/8/8/8/8/8/8/RK2R3 w EAea - 0 1 moves b1a1 b8a8");
    EXPECT_EQ(engine.fen(), "2krr3/8/8/8/8/8/8/2KRR3 w - -");
    engine.send("position fen rk2r3/8/8/8/8/8/8/RK2R3 w EAea - 0 1 moves b1c1 b8c8");
    EXPECT_EQ(engine.fen(), "r1k1r3/8/8/8/8/8/8/R1K1R3 w - -");
}

// The last "score" of a search to depth 4 of the FEN.
std::string search_score(Engine& engine, const std::string& fen) {
    engine.send("position fen " + fen);
    engine.send("go depth 4");
    std::string score = "<none>";
    std::vector<std::string> lines;
    // Reading through to "bestmove" also keeps this search's lines out of the next reply.
    engine.read_until_prefix("bestmove", 20000, &lines);
    for (const std::string& l : lines) {
        size_t at = l.find(" score ");
        // Takes the two words after " score ", which is 7 characters long: "score cp 0 nodes"
        // gives "cp 0". Each scored line overwrites the one before, so the deepest report is the
        // one returned.
        if (at != std::string::npos)
            score = l.substr(at + 7, l.find(' ', l.find(' ', at + 7) + 1) - at - 7);
    }
    return score;
}

TEST(BoardCommands, TheFenHalfmoveClockCountsTowardTheFiftyMoveRule) {
    // Queen against king, no mate in one and nothing to capture: one
    // reversible ply before the rule draws, every move draws.
    Engine engine;
    // At 99 any quiet move brings the clock to 100 and the draw; at 250 it is already past the
    // limit and must give the same score. At 20 a search of depth 4 cannot reach it, so the queen
    // counts.
    EXPECT_EQ(search_score(engine, "8/8/8/4k3/8/8/8/KQ6 w - - 99 80"), "cp 0");
    EXPECT_EQ(search_score(engine, "8/8/8/4k3/8/8/8/KQ6 w - - 250 80"), "cp 0");
    EXPECT_NE(search_score(engine, "8/8/8/4k3/8/8/8/KQ6 w - - 20 80"), "cp 0");
}

// A refused FEN or an illegal move of the list is said, with where and why,
// and leaves no position: "go" answers at once with the null move, the
// debugging commands say there is nothing to show, until a sound "position".
TEST(BoardCommands, RefusedPositionsAreSaidAndLeaveNoPositionToSearch) {
    struct Case {
        std::string command;
        std::string notice;
    };
    const Case cases[] = {
        {"position fen 8/8/8/8/3k4/8/1r6/4K1Q1 w - - 0 1",
         "info string Error in FEN at character 24: the side not to move is in check"},
        {"position fen rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4",
         "info string Error in FEN at character 12: 'x' is not a piece, a digit or '/'"},
        {"position fen 8/8/8/8/8/8/8/K6k z - - 0 1",
         "info string Error in FEN at character 18: the side to move is not w or b"},
        {"position fen", "info string Error in FEN at character 0: no FEN"},
        {"position startpos moves e2e4 e7e5 e2e4",
         "info string Illegal move in position command: e2e4 (move 3 of the list)"},
        {"position startpos moves e2", "info string Illegal move in position command: e2 (move 1 of the list)"},
    };
    Engine engine;
    std::vector<std::string> written;
    for (const Case& c : cases) {
        engine.send("position startpos moves d2d4");
        engine.send(c.command);
        EXPECT_EQ(engine.read_line(), c.notice) << c.command;
        engine.send("go depth 3");
        EXPECT_EQ(engine.read_line(), "info string no position to search: the last position command was refused");
        EXPECT_EQ(engine.read_line(), "bestmove 0000") << c.command;
        engine.send("d");
        EXPECT_EQ(engine.read_line(), "info string no position to show: the last position command was refused");
        written.push_back(c.notice);
    }
    EXPECT_TRUE(safe_for_guis(written));
    // A sound command holds a position again.
    engine.send("position startpos moves e2e4");
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
}

TEST(BoardCommands, FlipMirrorsAndUcinewgameResets) {
    Engine engine;
    engine.send("position startpos moves e2e4");
    engine.send("flip");
    // The flip swaps ranks, colours and the side to move: the white pawn on e4 becomes a black one
    // on e5 with White to move. A second flip restores the position.
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    engine.send("flip");
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    engine.send("ucinewgame");
    EXPECT_EQ(engine.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST(BoardCommands, KeysAreTheSameOnEveryRun) {
    std::vector<std::string> keys;
    for (int run = 0; run < 2; run++) {
        // A new engine for each run, so equal keys mean that the hash numbers do not vary from one
        // start to the next.
        Engine engine;
        engine.send("position startpos moves e2e4 c7c5");
        keys.push_back(engine.key());
    }
    EXPECT_EQ(keys[0], keys[1]);
    const std::string& line = keys[0];
    const size_t material = line.find(" material key: "), pawn = line.find(" pawn key: ");
    // These checks are fatal because the substr offsets below make sense only when all three
    // labels were found.
    ASSERT_EQ(line.rfind("key: ", 0), 0u) << line;
    ASSERT_NE(material, std::string::npos) << line;
    ASSERT_NE(pawn, std::string::npos) << line;
    EXPECT_GT(pawn, material);
    // The labels are 5, 15 and 11 characters long, so each piece is the bare number between two
    // labels, and it must be plain decimal.
    for (const std::string& number :
         {line.substr(5, material - 5), line.substr(material + 15, pawn - material - 15), line.substr(pawn + 11)})
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
}

} // namespace
