// The win/draw/loss estimate of the score reports, in process.
#include <gtest/gtest.h>

#include "harness/board_setup.h"
#include "search/report/wdl.h"
#include "search/search_types.h"

namespace {

Board board_of(const std::string& fen) {
    init_board_tables();
    Board b;
    clear_board(b);
    EXPECT_TRUE(set_from_fen(b, fen)) << fen;
    return b;
}

TEST(Wdl, TheFittedCurvesMakeWholeMirroredAndOrderedTriples) {
    for (int material : {0, 10, 17, 30, 45, 58, 70, 78, 100}) {
        WinDrawLoss before{0, 0, 1000};
        // Every score but 0, which the next check takes.
        for (int cp = -3000; cp <= 3000; cp += cp == -1 ? 2 : 1) {
            const WinDrawLoss w = model_wdl(cp, material);
            ASSERT_EQ(w.win + w.draw + w.loss, 1000) << cp << " " << material;
            ASSERT_TRUE(w.win >= 0 && w.draw >= 0 && w.loss >= 0) << cp << " " << material;
            // A better score never wins less nor loses more.
            ASSERT_GE(w.win, before.win) << cp << " " << material;
            ASSERT_LE(w.loss, before.loss) << cp << " " << material;
            const WinDrawLoss mirrored = model_wdl(-cp, material);
            ASSERT_EQ(mirrored.win, w.loss) << cp << " " << material;
            ASSERT_EQ(mirrored.draw, w.draw) << cp << " " << material;
            before = w;
        }
        // A score of 0, mostly the search's verdict of a draw, draws more
        // often than the scores beside it, and is the likeliest result; far
        // ahead is a win.
        const WinDrawLoss even = model_wdl(0, material);
        EXPECT_EQ(even.win, even.loss) << material;
        EXPECT_GT(even.draw, model_wdl(1, material).draw) << material;
        EXPECT_GT(even.draw, even.win) << material;
        EXPECT_GT(model_wdl(2000, material).win, 950) << material;
    }
}

TEST(Wdl, MatesAndBoardsWithoutMatingMaterialAreCertain) {
    const Board start = board_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(wdl_material(start), 78);
    const struct {
        Value v;
        int win, draw, loss;
    } certain[] = {
        {mate_in(1), 1000, 0, 0},
        {ValueMateBound, 1000, 0, 0},
        {tablebase_win_in(3), 1000, 0, 0},
        {ValueTablebaseBound, 1000, 0, 0},
        {mated_in(2), 0, 0, 1000},
        {-ValueMateBound, 0, 0, 1000},
        {tablebase_loss_in(40), 0, 0, 1000},
        {-ValueTablebaseBound, 0, 0, 1000},
    };
    for (const auto& c : certain) {
        const WinDrawLoss w = score_wdl(c.v, start);
        EXPECT_EQ(wdl_text(w), wdl_text({c.win, c.draw, c.loss})) << c.v;
    }
    // Short of the proven bands the score is only an estimate.
    const WinDrawLoss near = score_wdl(ValueTablebaseBound - 1, start);
    EXPECT_EQ(wdl_text(near), wdl_text(model_wdl(centipawns(ValueTablebaseBound - 1), 78)));
    EXPECT_EQ(wdl_text(score_wdl(204, start)), wdl_text(model_wdl(100, 78)));

    // Bare kings, or one minor piece: a draw whatever the score says; a
    // single pawn or two minors can still win.
    for (const char* fen :
         {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", "8/8/4k3/8/8/3K4/8/5N2 b - - 0 1", "8/8/4k3/2b5/8/3K4/8/8 w - - 0 1"})
        for (Value v : {0, 300, -5000})
            EXPECT_EQ(wdl_text(score_wdl(v, board_of(fen))), "wdl 0 1000 0") << fen << " " << v;
    for (const char* fen : {"8/8/4k3/8/8/3K4/4P3/8 w - - 0 1", "8/8/4k3/8/8/3K4/8/4BN2 w - - 0 1"})
        EXPECT_NE(score_wdl(3000, board_of(fen)).win, 0) << fen;
}

} // namespace
