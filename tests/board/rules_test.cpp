// The rules that end a game in a draw: the fifty-move count as the rules
// keep it, the repetition tests and their different bounds, and the two
// material tests; and the search's draw test built from them.
#include <string>
#include <vector>

#include "board/rules.h"
#include "board_fixture.h"

namespace {

TEST_F(BoardTest, DrawByMaterialFiftyMovesAndRepetition) {
    EXPECT_TRUE(is_draw(board_from("8/8/4k3/8/8/3BK3/8/8 w - - 0 1")));
    EXPECT_FALSE(is_draw(board_from("8/8/4k3/8/8/2NNK3/8/8 w - - 0 1")));

    // A knight tour out and back: the position four plies ago returns.
    Board b = board_from("4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1");
    play(b, "g1f3 e8d8 f3g1 d8e8");
    ASSERT_EQ(b.history_count, 4);
    EXPECT_FALSE(is_draw(b)) << "i < min(history_count, halfmove_clock) is strict";
    play(b, "e1d1 e8d8 d1e1 d8e8");
    EXPECT_TRUE(is_draw(b));
    b.halfmove_clock = 4;
    EXPECT_FALSE(is_draw(b));

    Board fifty = board_from("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1");
    fifty.halfmove_clock = 100;
    EXPECT_TRUE(is_draw(fifty));
    Board checked = board_from("4k3/8/8/8/8/8/4P3/R3K2r w - - 0 1");
    checked.halfmove_clock = 100;
    EXPECT_FALSE(is_draw(checked)) << "the 50-move rule waits for the check to be answered";
    checked.halfmove_clock = 101;
    EXPECT_TRUE(is_draw(checked));
}

// The rules' count starts again at a capture or a pawn move, not at a
// castling, where the board's own clock does.
TEST_F(BoardTest, FiftyMoveCountStartsAgainAtCapturesAndPawnMovesOnly) {
    struct Case {
        const char* fen;
        const char* move;
        int after; // the rules' count after the move, from 30
        int board_clock;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 30 40", "g1f3", 31, 31}, // a quiet move
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 30 40", "e1g1", 31, 0}, // castling
        {"4k3/8/8/8/8/5n2/8/4K1N1 w - - 30 40", "g1f3", 0, 0}, // a capture
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 30 40", "e2e4", 0, 0},   // a pawn move
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 30 40", "e5d6", 0, 0}, // en passant
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 30 40", "b7b8n", 0, 0},  // a promotion
    };
    for (const Case& c : cases) {
        Board b = board_from(c.fen);
        const Move m = legal_move(b, c.move);
        play(b, c.move);
        EXPECT_EQ(fifty_move_count_after(b, m, 30), c.after) << c.fen << " " << c.move;
        EXPECT_EQ(starts_fifty_move_count(b, m), c.after == 0) << c.fen << " " << c.move;
        EXPECT_EQ(b.halfmove_clock, c.board_clock) << c.fen << " " << c.move;
    }
    EXPECT_FALSE(fifty_moves_played(FiftyMovePlies - 1));
    EXPECT_TRUE(fifty_moves_played(FiftyMovePlies));
}

// The search's repetition test leaves out the position the last zeroing
// move led to, which the rules' count includes; the root ranking's test
// also sees an earlier position that stood twice.
TEST_F(BoardTest, RepetitionTestsDifferOnlyWhereTheirNamesSay) {
    // A pawn move, then a knight out and back: the position after the pawn
    // move returns, exactly as many plies back as the clock counts.
    Board b = board_from("4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1");
    play(b, "e2e3 e8d8 g1f3 d8e8 f3g1");
    ASSERT_EQ(b.halfmove_clock, 4);
    EXPECT_EQ(occurrences_since_zeroing(b), 1);
    EXPECT_FALSE(repeats_strictly_within_clock(b));
    EXPECT_FALSE(is_draw(b));
    EXPECT_TRUE(some_position_repeated_since_zeroing(b));
    EXPECT_FALSE(threefold_repetition(b));

    // Once more round: a threefold repetition, which the search sees too.
    play(b, "e8d8 g1f3 d8e8 f3g1");
    EXPECT_EQ(occurrences_since_zeroing(b), 2);
    EXPECT_TRUE(threefold_repetition(b));
    EXPECT_TRUE(repeats_strictly_within_clock(b));

    // A new position after a repetition: only the root ranking's test, which
    // looks at every position since the pawn move, still sees one.
    play(b, "e8d7");
    EXPECT_EQ(occurrences_since_zeroing(b), 0);
    EXPECT_FALSE(repeats_strictly_within_clock(b));
    EXPECT_TRUE(some_position_repeated_since_zeroing(b));

    // A zeroing move puts everything before it out of reach.
    play(b, "g1f3 d7d8 e3e4");
    EXPECT_FALSE(some_position_repeated_since_zeroing(b));
}

// The search's test: at most one minor piece and no pawns. The rules' test
// also draws bishops alone on squares of one colour.
TEST_F(BoardTest, MaterialThatCannotMate) {
    struct Case {
        const char* fen;
        bool lacks;        // lacks_mating_material
        bool insufficient; // insufficient_material
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, true},       // bare kings
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, true},     // one bishop
        {"4k3/8/8/8/8/8/8/1N2K3 b - - 0 1", true, true},     // one knight
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false, false},  // two knights
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", false, true},   // bishops on dark squares, one each
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false, false}, // bishops on both colours
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", false, true},  // two bishops of one side, one colour
        {"4k3/8/8/8/8/8/8/2BNK3 w - - 0 1", false, false},   // bishop and knight
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false, false},    // a pawn
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, false},    // a rook
    };
    for (const Case& c : cases) {
        const Board b = board_from(c.fen);
        EXPECT_EQ(lacks_mating_material(b), c.lacks) << c.fen;
        EXPECT_EQ(insufficient_material(b), c.insufficient) << c.fen;
        EXPECT_EQ(is_draw(b), c.lacks) << c.fen;
    }
}

} // namespace
