#include <gtest/gtest.h>

#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval_setup.h"

namespace {

class EndgameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_board_tables(); }

    static Value eval_of(const std::string& fen) {
        EvalContext context;
        return evaluate(board_from(fen), context, test_caches());
    }
};

TEST_F(EndgameTest, EvaluationFunctionsOnConcretePositions) {
    struct Case {
        const char* fen;
        Value value;
    } cases[] = {
        // KRK: material 1285, edge 100 (a1), proximity 100 (distance 2), known win.
        {"7R/8/8/8/8/8/2K5/k7 w - -", 16485},
        {"7R/8/8/8/8/8/2K5/k7 b - -", -16485},
        // The same with the colours exchanged.
        {"K7/2k5/8/8/8/8/8/7r b - -", 16485},
        // KBNK, light-squared bishop (f1): the king on a8 is in the right corner.
        {"k7/8/1K6/8/8/8/8/4NB2 w - -", 15000 + 100 + 200},
        // Dark-squared bishop (e1): h8 is the right corner.
        {"7k/8/5K2/8/8/8/8/4B1N1 w - -", 15000 + 100 + 200},
        // ...and a light corner the wrong one: 130 instead of 200.
        {"7k/8/5K2/8/8/8/8/4NB2 w - -", 15000 + 100 + 130},
        // KRKP: the king in front of the pawn, 1285 - distance 2.
        {"R7/8/8/8/3p4/8/3K4/7k w - -", 1283},
        // KRKB and KRKN: mostly drawn, better with the king in the corner
        // and the knight (distance 7) far from it.
        {"k7/8/2K5/8/8/8/8/1R4b1 w - -", 100},
        {"k7/8/2K5/8/8/8/8/1R5n w - -", 100 + 70 + 10},
        // KQKR: 1275, edge 100, proximity 100.
        {"k7/8/2K5/8/8/8/8/1Q5r w - -", 1475},
        // KBBKN: 832, proximity 100, 32 per step of knight distance (7), and
        // 64 - 8 per knight move (2 from h1).
        {"k7/8/2K5/8/8/8/8/1BB4n w - -", 832 + 100 + 224 + 64 - 16},
        // KPK: won with White to move (pawn on rank index 1), drawn otherwise.
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", 15256 + 1},
        {"4k3/8/8/8/8/8/4P3/4K3 b - -", 0},
        {"4k3/4p3/8/8/8/8/8/4K3 b - -", 15256 + 1},
        {"4k3/4p3/8/8/8/8/8/4K3 w - -", 0},
        {"k7/8/8/8/8/K7/P7/8 w - -", 0}, // rook pawn, king in the corner
        // Minor pieces only, and two knights: draws whoever is to move.
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", 0},
        {"1b2k3/8/8/8/8/8/8/1N2K3 b - -", 0},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - -", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(eval_of(c.fen), c.value);
    }
    EXPECT_GT(eval_of("4k3/8/8/8/8/8/8/2B1KB2 w - -"), ValueKnownWin); // two bishops mate
}

TEST_F(EndgameTest, KrpkrScaling) {
    struct Case {
        const char* fen;
        ScaleFactor factor;
    } cases[] = {
        // The defending king on the queening square, its rook on the sixth.
        {"4k3/8/1r6/4P3/4K3/8/8/R7 w - -", 0},
        // Pawn on b7, rook behind it, the attacking king close: above normal.
        {"8/1P4k1/2K5/8/8/8/7r/1R6 w - -", 128 - 2 * 2},
        // A rook pawn on the seventh: no opinion.
        {"8/P7/8/1K6/8/7r/6k1/R7 w - -", ScaleNone},
        // The defending king on the pawn's file ahead of it, the attacker close.
        {"7r/8/3k4/8/3P4/4K3/8/R7 w - -", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board b = board_from(c.fen);
        EXPECT_EQ(krpkr_scaling[White].apply(b), c.factor);
        EXPECT_EQ(krpkr_scaling[Black].apply(flipped(b)), c.factor);
    }
}

TEST_F(EndgameTest, KbpkScalingKnowsTheWrongBishop) {
    struct Case {
        const char* fen;
        ScaleFactor factor;
    } cases[] = {
        {"6k1/8/8/7P/3K4/8/4B3/8 w - -", 0},          // light bishop, h8 dark, king on g8
        {"6k1/8/8/7P/3K4/8/3B4/8 w - -", ScaleNone},  // the dark bishop controls h8
        {"8/8/8/7P/3K2k1/8/8/5B2 w - -", ScaleNone},  // the king is not in front
        {"6k1/8/8/6P1/3K4/8/4B3/8 w - -", ScaleNone}, // not a rook pawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board b = board_from(c.fen);
        EXPECT_EQ(kbpk_scaling[White].apply(b), c.factor);
        EXPECT_EQ(kbpk_scaling[Black].apply(flipped(b)), c.factor);
    }
    // Through the evaluation: a drawn KBPK evaluates to 0.
    EvalContext context;
    EXPECT_EQ(evaluate(board_from("6k1/8/8/7P/3K4/8/4B3/8 w - -"), context, test_caches()), 0);
}

TEST_F(EndgameTest, OtherScalingFunctions) {
    // Opposite-coloured bishops with the pawn not yet past its fourth rank.
    Board kbpkb = board_from("3k4/8/2b5/8/8/4P3/8/2B1K3 w - -");
    EXPECT_EQ(kbpkb_scaling[White].apply(kbpkb), 0);
    // KPKP: a drawn KPK for White's pawn scales White to 0.
    Board kpkp_one = board_from("k7/8/p7/8/8/K7/P7/8 w - -");
    EXPECT_EQ(kpkp_scaling[White].apply(kpkp_one), 0);
    // KNPK: the rook pawn on the seventh with the king in front.
    Board knpk = board_from("k7/P7/8/8/8/8/8/1N2K3 w - -");
    EXPECT_EQ(knpk_scaling[White].apply(knpk), 0);
    // KPsK: rook pawns with the defending king in front.
    Board kpsk = board_from("k7/8/P7/P7/8/8/8/4K3 w - -");
    EXPECT_EQ(kpsk_scaling[White].apply(kpsk), 0);
    EXPECT_EQ(kpsk_scaling[Black].apply(flipped(kpsk)), 0);
}

} // namespace
