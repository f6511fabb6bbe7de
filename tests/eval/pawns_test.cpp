#include <gtest/gtest.h>

#include <initializer_list>

#include "eval/pawns.h"
#include "eval_setup.h"

namespace {

class PawnsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_board_tables(); }

    static PawnEntry entry_of(const std::string& fen) {
        PawnEntry e{};
        Board b = board_from(fen);
        compute_pawn_entry(b, e, b.pawn_signature);
        return e;
    }
};

Bitboard set_of(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* name : names)
        b |= square_bit[sq(name)];
    return b;
}

TEST_F(PawnsTest, StartPosition) {
    PawnEntry e = entry_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(e.structure_mg, 0);
    EXPECT_EQ(e.structure_eg, 0);
    EXPECT_EQ(e.passed_pawns, 0u);
    for (Color c : {White, Black}) {
        EXPECT_EQ(e.half_open_files[c], 0);
        EXPECT_EQ(e.storm_q[c], -93);
        EXPECT_EQ(e.storm_k[c], -83);
    }
}

// Each fixture's score worked out by hand from the pawn terms; see the
// comments for which terms apply.
TEST_F(PawnsTest, StructureFixtures) {
    struct Case {
        const char* fen;
        int mg, eg;
        Bitboard passed;
    } cases[] = {
        // Both pawns isolated on files the enemy lacks; neither passed, and
        // e4 is no candidate (a guard on d5, no helper).
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", 0, 0, 0},
        // e3 doubled; both isolated with the extra half; only e3 passed.
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - -", -2 * 51 - 34, -2 * 60 - 40, set_of({"e3"})},
        // a5 connected (b4 behind it) and a candidate (one helper, one guard);
        // b4 neither backward nor connected; b6 isolated on a file White holds.
        {"4k3/8/1p6/P7/1P6/8/8/4K3 w - -", 14 + 40 + 30, 16 + 80 + 40, 0},
        // d3 backward (e5 covers the square in front of c4's partner); c4
        // connected and passed; e5 isolated.
        {"4k3/8/8/4p3/2P5/3P4/8/4K3 w - -", (-27 - 13 + 17) + 51, (-32 - 16 + 16) + 60, set_of({"c4"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        PawnEntry e = entry_of(c.fen);
        EXPECT_EQ(e.structure_mg, c.mg);
        EXPECT_EQ(e.structure_eg, c.eg);
        EXPECT_EQ(e.passed_pawns, c.passed);
    }
}

TEST_F(PawnsTest, HalfOpenFilesAndWingValues) {
    // White lacks the e-file pawn only; Black has pawns on a-c only.
    PawnEntry e = entry_of("4k3/ppp5/8/8/8/8/PPPP1PPP/4K3 w - -");
    EXPECT_EQ(e.half_open_files[White], 1 << 4);
    EXPECT_EQ(e.half_open_files[Black], 0xF8);
    // Black: files a-c hold pawns (no FileQ term); f-h are empty (FileK 105);
    // the a7-c7 pawns sit on rank 2 relative: StormQ 0, StormK -22 each.
    EXPECT_EQ(e.storm_q[Black], 0);
    EXPECT_EQ(e.storm_k[Black], 105 - 66);
}

TEST_F(PawnsTest, ScoresAreWhiteMinusBlackWhateverTheSideToMove) {
    const char* fen = "4k3/8/1p6/P7/1P6/8/8/4K3 w - -";
    PawnEntry white = entry_of(fen);
    PawnEntry black = entry_of("4k3/8/1p6/P7/1P6/8/8/4K3 b - -");
    EXPECT_EQ(white.structure_mg, black.structure_mg);
    Board mirror = flipped(board_from(fen));
    PawnEntry m{};
    compute_pawn_entry(mirror, m, mirror.pawn_signature);
    EXPECT_EQ(m.structure_mg, -white.structure_mg);
    EXPECT_EQ(m.structure_eg, -white.structure_eg);
}

TEST_F(PawnsTest, FirstProbeOfAPawnlessBoardComputesItsEntry) {
    PawnTable table;
    Board b = board_from("4k3/8/8/8/8/8/8/R3K3 w - -");
    ASSERT_EQ(b.pawn_signature, 0u);
    const PawnEntry& e = table.probe(b);
    EXPECT_EQ(e.key, 0u);
    EXPECT_EQ(e.half_open_files[White], 0xFF);
    EXPECT_EQ(e.half_open_files[Black], 0xFF);
    EXPECT_EQ(e.storm_q[White], 45 + 45 + 30);
}

} // namespace
