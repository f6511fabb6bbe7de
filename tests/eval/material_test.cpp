/*
 * Checks what the material code derives from piece counts alone: the imbalance score, a scale
 * factor for each side, and the specialised endgame functions a position is matched to. Most tests
 * turn a FEN into a freshly computed entry and compare its fields with a table of expected values,
 * so each row stands by itself. The last test goes through the lookup table instead, because its
 * subject is the first probe of an empty table.
 */
#include <gtest/gtest.h>

#include "eval/endgame.h"
#include "eval/material.h"
#include "eval_setup.h"

namespace {

class MaterialTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_board_tables(); }

    // Calls the computation directly, without a MaterialTable, so no result can carry over from an
    // earlier row. The entry starts zeroed, and the board's own signature is handed over as its
    // key.
    static MaterialEntry entry_of(const std::string& fen) {
        MaterialEntry e{};
        Board b = board_from(fen);
        compute_material_entry(b, e, b.material_signature);
        return e;
    }
};

// The balanced case: equal material gives no imbalance, no special function is attached, and both
// sides have factor 64, the value the reduced factors further down are to be read against.
TEST_F(MaterialTest, StartPosition) {
    MaterialEntry e = entry_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(e.imbalance_mg, 0);
    EXPECT_EQ(e.scale_factor[White], 64);
    EXPECT_EQ(e.scale_factor[Black], 64);
    EXPECT_EQ(e.space_weight, 64);
    EXPECT_EQ(e.evaluation_function, nullptr);
    EXPECT_EQ(e.scaling_function[White], nullptr);
    EXPECT_EQ(e.scaling_function[Black], nullptr);
}

// Scores are White's minus Black's, which is why two black rooks give +32 where two white ones
// give -32. Pawns are equal in each row, so the pieces make the difference. The knight rows fit 16
// for each own pawn above five: eight pawns give 3 * 16 = 48, four give -16.
TEST_F(MaterialTest, ImbalanceTerms) {
    struct Case {
        const char* fen;
        int imbalance;
    } cases[] = {
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - -", 100},  // bishop pair
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - -", 48},    // a knight with eight pawns
        {"4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - -", -16},         // and with four
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/3QK2R w - -", -16},   // rook and queen: 32 + 16 - 32
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - -", -32},   // two rooks
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 32},    // the same for Black
        {"2b1kb2/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - -", 0}, // both pairs cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        MaterialEntry e = entry_of(c.fen);
        EXPECT_EQ(e.imbalance_mg, c.imbalance);
    }
}

// The factors belong to one side each and may differ: with rook and bishop against rook, White
// gets 12 and Black 6.
TEST_F(MaterialTest, ScaleFactorsOfDrawishMaterial) {
    struct Case {
        const char* fen;
        int white, black;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/1NN1K3 w - -", 0, 0},     // two knights cannot force mate
        {"r3k3/8/8/8/8/8/8/R2NK3 w - -", 6, 6},     // rook and knight against rook
        {"r3k3/8/8/8/8/8/8/R2BK3 w - -", 12, 6},    // rook and bishop against rook
        {"q3k3/8/8/8/8/8/8/Q3K3 w - -", 0, 0},      // equal material without pawns
        {"4k3/p7/8/8/8/8/P7/R3K3 w - -", 64, 64},   // pawns keep the factor
        {"4k3/p7/8/8/8/8/8/1R1BK2B w - -", 64, 64}, // a big edge keeps it too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        MaterialEntry e = entry_of(c.fen);
        EXPECT_EQ(e.scale_factor[White], c.white);
        EXPECT_EQ(e.scale_factor[Black], c.black);
    }
}

// Functions are compared by address, so a row also fixes the colour whose instance is chosen, not
// just the kind of endgame. A nullptr demands that nothing was attached in that place.
TEST_F(MaterialTest, RecognisedEndgamesForEitherColour) {
    struct Case {
        const char* fen;
        const EndgameEvaluationFunction* evaluation;
        const ScalingFunction* white_scaling;
        const ScalingFunction* black_scaling;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - -", &kxk_evaluation[White], nullptr, nullptr},
        {"r3k3/8/8/8/8/8/8/4K3 w - -", &kxk_evaluation[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - -", &kxk_evaluation[White], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", &kmmkm_evaluation, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - -", &kmmkm_evaluation, nullptr, nullptr},
        {"1n2k3/8/8/8/8/8/8/2B1KB2 w - -", &kbbkn_evaluation[White], nullptr, nullptr},
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", &kpk_evaluation[White], nullptr, nullptr},
        {"4k3/4p3/8/8/8/8/8/4K3 w - -", &kpk_evaluation[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/2B1KN2 w - -", &kbnk_evaluation[White], nullptr, nullptr},
        {"4k3/4p3/8/8/8/8/8/R3K3 w - -", &krkp_evaluation[White], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/q2RK3 w - -", &kqkr_evaluation[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/rQ2K3 w - -", &kqkr_evaluation[White], nullptr, nullptr},
        {"r3k3/8/8/8/8/8/P7/R3K3 w - -", nullptr, &krpkr_scaling[White], nullptr},
        {"r3k3/p7/8/8/8/8/PP6/R3K3 w - -", nullptr, &krppkrp_scaling[White], nullptr},
        {"2b1k3/p7/8/8/8/8/8/2B1K3 w - -", nullptr, nullptr, &kbpkb_scaling[Black]},
        {"4k3/8/8/8/8/8/P7/2B1K3 w - -", nullptr, &kbpk_scaling[White], nullptr},
        {"4k3/8/8/8/8/8/PP6/2B1K3 w - -", nullptr, &kbpk_scaling[White], nullptr},
        {"4k3/p7/8/8/8/8/8/1N2K3 w - -", nullptr, nullptr, nullptr}, // a pawn against the knight's side
        {"4k3/8/8/8/8/8/P7/1N2K3 w - -", nullptr, &knpk_scaling[White], nullptr},
        {"3rk3/4p3/8/8/8/8/8/3QK3 w - -", nullptr, &kqkrp_scaling[White], nullptr},
        {"4k3/8/8/8/8/8/PP6/4K3 w - -", nullptr, &kpsk_scaling[White], nullptr},
        {"4k3/p7/8/8/8/8/P7/4K3 w - -", nullptr, &kpkp_scaling[White], &kpkp_scaling[Black]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        MaterialEntry e = entry_of(c.fen);
        EXPECT_EQ(e.evaluation_function, c.evaluation);
        EXPECT_EQ(e.scaling_function[White], c.white_scaling);
        EXPECT_EQ(e.scaling_function[Black], c.black_scaling);
        // An entry with its own evaluation function carries no imbalance, even with two bishops
        // against a bare king, although the pair scores 100 in ImbalanceTerms.
        if (c.evaluation) {
            EXPECT_EQ(e.imbalance_mg, 0);
        }
    }
}

// Bare kings have signature 0, which is also what a zeroed slot's key would hold. A probe that
// trusted the key match alone could return such a blank slot, with no evaluation function; the
// assertion on the signature keeps this premise checked.
TEST_F(MaterialTest, FirstProbeOfBareKingsComputesItsEntry) {
    MaterialTable table;
    Board b = board_from("4k3/8/8/8/8/8/8/4K3 w - -");
    ASSERT_EQ(b.material_signature, 0u);
    EXPECT_EQ(table.probe(b).evaluation_function, &kmmkm_evaluation);
}

} // namespace
