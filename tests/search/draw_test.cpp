// Draws the search must see: a repetition of a position from the game, a
// perpetual check found inside the tree, and the fifty-move limit one move
// away. Each shows in the score and in the move the search picks, as the
// engine reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/uci_engine.h"
#include "search_fixture.h"

namespace {

struct Answer {
    std::string score; // e.g. "cp 0", from the last report with a line
    std::string move;  // the bestmove
};

Answer answer_of(const std::vector<std::string>& lines) {
    Answer a;
    for (const std::string& line : lines) {
        std::vector<std::string> score = words_after(line, "score");
        if (score.size() >= 2 && !words_after(line, "pv").empty())
            a.score = score[0] + " " + score[1];
    }
    if (!lines.empty() && words_of(lines.back()).size() >= 2)
        a.move = words_of(lines.back())[1];
    return a;
}

Answer engine_answer(const std::string& position, int depth) {
    UciEngine e;
    e.send(position);
    e.send("go depth " + std::to_string(depth));
    return answer_of(e.until_bestmove());
}

int centipawns(const Answer& a) {
    EXPECT_EQ(a.score.rfind("cp ", 0), 0u) << a.score;
    return a.score.rfind("cp ", 0) == 0 ? std::stoi(a.score.substr(3)) : 0;
}

// Black, a queen down, may walk its king back to g8, which repeats the
// position after its first move: that draw is its best result.
TEST(SearchDraws, ARepetitionOfAGamePositionIsTakenAsADraw) {
    const std::string fen = "position fen 7k/8/8/8/8/8/3Q1PPP/1N4K1 b - - 0 1";
    Answer draw = engine_answer(fen + " moves h8g8 b1c3 g8f8 c3b1", 8);
    EXPECT_EQ(draw.score, "cp 0");
    EXPECT_EQ(draw.move, "f8g8");
    // The same position without that history is simply lost.
    Answer lost = engine_answer("position fen 5k2/8/8/8/8/8/3Q1PPP/1N4K1 b - - 0 1", 8);
    EXPECT_LT(centipawns(lost), -5000) << lost.score;
    EXPECT_NE(lost.move, "f8g8");
}

// White, two rooks down, checks for ever on h6, g6 and h5: the repetitions
// arise only inside the search tree.
TEST(SearchDraws, APerpetualCheckIsFoundAsADraw) {
    const char* fen = "qr3r1k/pppppp2/6Q1/8/8/8/5PPP/6K1 w - - 0 1";
    Answer a = engine_answer(std::string("position fen ") + fen, 10);
    EXPECT_EQ(a.score, "cp 0");
    Board b = board_from(fen);
    play(b, a.move);
    EXPECT_TRUE(in_check(b)) << a.move << " is no check";
}

// One ply before the limit every move but a pawn move or a capture draws:
// the winning side pushes its pawn, the losing side's every move draws.
TEST(SearchDraws, OneMoveFromTheFiftyMoveLimit) {
    const std::string white = "position fen 8/8/8/4k3/8/8/7P/R5K1 w - - ";
    const std::string black = "position fen 8/8/8/4k3/8/8/7P/R5K1 b - - ";
    Answer push = engine_answer(white + "99 80", 8);
    EXPECT_TRUE(push.move == "h2h3" || push.move == "h2h4") << push.move;
    EXPECT_GT(centipawns(push), 5000) << push.score;
    Answer unhurried = engine_answer(white + "0 80", 8);
    EXPECT_NE(unhurried.move.substr(0, 2), "h2") << "the fixture needs a position where the pawn waits";

    EXPECT_EQ(engine_answer(black + "99 80", 8).score, "cp 0");
    EXPECT_LT(centipawns(engine_answer(black + "98 80", 8)), -5000);
}

} // namespace
