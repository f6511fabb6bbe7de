#include <gtest/gtest.h>

#include <vector>

#include "eval/kpk.h"
#include "eval_setup.h"
#include "kpk_reference.h"

namespace {

bool white_wins(const char* wk, const char* p, const char* bk, Color stm) {
    return probe_kpk(White, sq(wk), sq(bk), sq(p), stm);
}

class KpkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_board_tables(); }
};

void expect_known_totals(const KpkTotals& totals) {
    EXPECT_EQ(totals.win_white_to_move, 62480);
    EXPECT_EQ(totals.win_black_to_move, 48802);
    EXPECT_EQ(totals.draws, 36568);
    EXPECT_EQ(totals.invalid, 30932);
    EXPECT_EQ(totals.unknown, 17826);
    EXPECT_EQ(totals.bits_set, 111282);
}

TEST_F(KpkTest, GenerationEndsWithTheKnownTotals) {
    expect_known_totals(kpk_totals);
    int bits = 0;
    for (uint8_t byte : kpk_bitbase)
        bits += __builtin_popcount(byte);
    EXPECT_EQ(bits, 111282);
}

// The generation at start-up decides 64 positions at a time; the passes over
// the working code of every position, one by one in index order, must give
// the same bitbase bit for bit (the totals do not depend on the order, only
// the number of passes does).
TEST_F(KpkTest, BitbaseIsTheOneOfThePositionByPositionPasses) {
    std::vector<uint8_t> reference(KpkBitbaseBytes);
    KpkTotals totals{};
    reference_kpk_bitbase(reference.data(), totals);
    expect_known_totals(totals);
    EXPECT_EQ(totals.passes, 30);
    EXPECT_EQ(reference, std::vector<uint8_t>(kpk_bitbase, kpk_bitbase + KpkBitbaseBytes));
}

TEST_F(KpkTest, KnownPositions) {
    struct Case {
        const char *wk, *p, *bk;
        bool win_white_to_move, win_black_to_move;
    } cases[] = {
        {"a8", "a7", "c8", false, false}, // the white king is shut in
        {"a8", "a7", "c7", false, false},
        {"e6", "e5", "e8", true, true},  // opposition is not needed with the king on the sixth
        {"e5", "e4", "e7", false, true}, // White to move cannot gain the opposition
        {"e1", "e2", "e8", true, false},
        {"c6", "d7", "d8", false, true},  // Kd6 stalemates; Black to move must leave with Ke7
        {"b1", "h7", "g7", false, false}, // Black to move takes the unprotected pawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wk) + " " + c.p + " " + c.bk);
        EXPECT_EQ(white_wins(c.wk, c.p, c.bk, White), c.win_white_to_move);
        EXPECT_EQ(white_wins(c.wk, c.p, c.bk, Black), c.win_black_to_move);
    }
}

TEST_F(KpkTest, RookPawnAgainstTheCornerKingNeverWins) {
    for (Square wk = 0; wk < 64; wk++)
        for (Rank r = 1; r <= 6; r++)
            for (Color stm : {White, Black})
                EXPECT_FALSE(probe_kpk(White, wk, sq("a8"), make_square(0, r), stm)) << wk << " " << r;
}

TEST_F(KpkTest, CoincidingSquaresAreNeverWins) {
    for (int index = 0; index < KpkPositionCount; index++) {
        Square bk = (index >> 1) & 63, wk = (index >> 7) & 63;
        int pawn_index = index >> 13;
        Square p = (pawn_index & 3) + 8 * (pawn_index / 4 + 1);
        if (wk == bk || wk == p || bk == p) {
            ASSERT_FALSE((kpk_bitbase[index / 8] >> (index % 8)) & 1) << index;
        }
    }
}

// The probe mirrors Black's pawn and the h-file onto White's a-d files: every
// mirrored position answers the same.
TEST_F(KpkTest, ProbeIsSymmetricUnderBothMirrors) {
    for (Square wk = 0; wk < 64; wk++)
        for (Square bk = 0; bk < 64; bk++)
            for (Square p = 8; p < 56; p++)
                for (Color stm : {White, Black}) {
                    bool answer = probe_kpk(White, wk, bk, p, stm);
                    ASSERT_EQ(probe_kpk(White, wk ^ 7, bk ^ 7, p ^ 7, stm), answer);
                    ASSERT_EQ(probe_kpk(Black, wk ^ 56, bk ^ 56, p ^ 56, stm ^ 1), answer);
                }
}

} // namespace
