#include <gtest/gtest.h>

#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/weights.h"
#include "eval_setup.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

class EvaluateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_board_tables();
        reset_options();
        init_eval_weights(read_eval_options(), White);
    }
};

// Every position reached in a full walk of the given depth from fen.
void collect_positions(Board& b, int depth, std::vector<Board>& out) {
    out.push_back(b);
    if (depth == 0)
        return;
    MoveEntry moves[MaxMoves];
    int n = generate_legal(b, moves);
    for (int i = 0; i < n; i++) {
        BoardUndo undo;
        make_move_simple(b, moves[i].move, undo);
        collect_positions(b, depth - 1, out);
        unmake_move(b, moves[i].move, undo);
    }
}

TEST_F(EvaluateTest, GamePhase) {
    EXPECT_EQ(game_phase(board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -")), 128);
    // Two queens and two rooks: (7690 - 4815) * 128 / 8192.
    EXPECT_EQ(game_phase(board_from("r2qk3/pppppppp/8/8/8/8/PPPPPPPP/R2QK3 w - -")), 44);
    // Rook and knight each, 4234, is below 4815: the endgame proper.
    EXPECT_EQ(game_phase(board_from("r2nk3/pppppppp/8/8/8/8/PPPPPPPP/R2NK3 w - -")), 0);
}

TEST_F(EvaluateTest, StartPositionHasNoKingDangerAndARoundedScore) {
    EvalContext context;
    Value v = evaluate(board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), context, test_caches());
    EXPECT_EQ(v % 4, 0);
    EXPECT_EQ(context.king_danger_margin, 0);
    EXPECT_EQ(context.contact_mate_move[White], MoveNone);
    EXPECT_EQ(context.contact_mate_move[Black], MoveNone);
    ASSERT_NE(context.pawn_entry, nullptr);
    ASSERT_NE(context.material_entry, nullptr);
}

// A position and its colour-mirrored copy differ only by the rounding down to a
// multiple of 4, over every position of short walks from varied positions.
TEST_F(EvaluateTest, MirroredPositionsEvaluateAlike) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "6k1/5ppp/8/2Q5/8/1q6/5PPP/3R2K1 w - -", // queens and a rook near both kings
        "8/8/1p3k2/8/2P1P3/5K2/8/8 w - -",       // a pawn ending: the race terms
        "2b3k1/6p1/8/8/8/8/1P6/2B3K1 w - -",     // opposite-coloured bishops
        "r5k1/8/8/8/8/8/5PPP/1R4K1 w - -",       // KRPPPKR
    };
    int compared = 0;
    for (const char* fen : starts) {
        Board start = board_from(fen);
        std::vector<Board> positions;
        collect_positions(start, 2, positions);
        for (const Board& b : positions) {
            EvalContext a, m;
            Board mirror = flipped(b);
            Value v = evaluate(b, a, test_caches());
            Value w = evaluate(mirror, m, test_caches());
            ASSERT_LE(std::abs(v - w), 4) << board_to_fen(b);
            ASSERT_EQ(a.king_danger_margin, m.king_danger_margin) << board_to_fen(b);
            if (!a.material_entry->evaluation_function) {
                ASSERT_EQ(v % 4, 0) << board_to_fen(b);
            }
            compared++;
        }
    }
    EXPECT_GT(compared, 5000);
}

TEST_F(EvaluateTest, KingDangerOnlyWithAQueenAndPressure) {
    // Black's queen and rook bear down on the castled king; without the queen
    // the danger part does not run.
    const char* attacked = "6k1/5ppp/8/8/8/5q1r/5PPP/6K1 w - -";
    const char* no_queen = "6k1/5ppp/8/8/8/7r/5PPP/6K1 w - -";
    EvalContext a, b;
    evaluate(board_from(attacked), a, test_caches());
    evaluate(board_from(no_queen), b, test_caches());
    EXPECT_GT(a.king_danger_margin, 0);
    EXPECT_EQ(b.king_danger_margin, 0);
}

TEST_F(EvaluateTest, ContactMateThreatIsFound) {
    // Qg7 and Qh8 both mate, the bishop covering the queen through it; the
    // later find (h8) is the one kept.
    EvalContext context;
    Value v = evaluate(board_from("qr4k1/5p1p/5Qp1/8/8/2B5/5PPP/R5K1 w - -"), context, test_caches());
    EXPECT_EQ(context.contact_mate_move[White], make_move_word(sq("f6"), sq("h8")));
    EXPECT_EQ(context.contact_mate_move[Black], MoveNone);
    EXPECT_GT(v, ValueKnownWin);
}

} // namespace
