/*
 * Checks the order in which a move selector hands out moves, and the history and killer records
 * kept for ordering them. The selector tests build a board from text, pull moves until MoveNone,
 * and keep each move with the stage it came from. The result is then compared by stage, by order
 * and against the full legal move list. The history table is global state shared by the tests, so
 * it is cleared before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "search/history.h"
#include "search/move_selector.h"
#include "search_fixture.h"

namespace {

// Two undefended knight captures, one good and two bad pawn captures on d5.
const char* const CaptureFen = "4k3/8/4p3/3p4/n3P3/2N5/PP6/3QK2R w - - 0 1";

struct Handed {
    Move move;
    int stage;
};

// Takes every remaining move, so a test that has already called next_move gets only the rest. The
// stage is read straight after each move because the next call may advance it. One further call
// checks that MoveNone is returned again once the list has run out.
std::vector<Handed> drain(MoveSelector& s) {
    std::vector<Handed> out;
    for (Move m; (m = s.next_move()) != MoveNone;)
        out.push_back({m, s.current_stage()});
    EXPECT_EQ(s.next_move(), MoveNone) << "the selector stays exhausted";
    return out;
}

// Keeps the order in which the moves were handed out. A negative stage selects the moves of all
// stages.
std::vector<std::string> texts(const std::vector<Handed>& moves, int stage) {
    std::vector<std::string> t;
    for (const Handed& h : moves)
        if (stage < 0 || h.stage == stage)
            t.push_back(move_text(h.move));
    return t;
}

// The reference for completeness: a set drops the generator's order, so only membership is
// compared.
std::set<Move> legal_set(const Board& b) {
    MoveEntry list[MaxMoves];
    int n = generate_legal(b, list);
    std::set<Move> s;
    for (int i = 0; i < n; i++)
        s.insert(list[i].move);
    return s;
}

class MoveSelectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(); }
    // Scores recorded by one test would otherwise change the order of quiet moves in the next.
    void SetUp() override { history_table.clear(); }
};

TEST_F(MoveSelectorTest, MainSearchStagesComeInTheirOrder) {
    Board b = board_from(CaptureFen);
    Move hash = legal_move(b, "a2a3");
    Move mate = legal_move(b, "b2b3");
    Move k1 = legal_move(b, "h1h5");
    Move k2 = legal_move(b, "e1f1");
    for (bool pv : {true, false}) {
        MoveSelector s(b, pv, hash, mate, k1, k2, 8);
        std::vector<Handed> got = drain(s);
        // Nine is the sum of what is checked below: hash move, mate killer, three good captures,
        // two killers and two bad captures.
        ASSERT_GE(got.size(), 9u);
        EXPECT_EQ(got[0].stage, StageHashMove);
        EXPECT_EQ(got[0].move, hash);
        EXPECT_EQ(got[1].stage, StageMateKiller);
        EXPECT_EQ(got[1].move, mate);
        EXPECT_EQ(texts(got, StageGoodCaptures), (std::vector<std::string>{"c3a4", "d1a4", "e4d5"}));
        std::vector<std::string> quiets = texts(got, StageQuiets);
        ASSERT_GE(quiets.size(), 2u);
        EXPECT_EQ(quiets[0], "h1h5");
        EXPECT_EQ(quiets[1], "e1f1");
        EXPECT_EQ(std::count(quiets.begin(), quiets.end(), "a2a3"), 0) << "the hash move comes once";
        // Captures losing material wait until after every quiet move.
        std::vector<std::string> bad = texts(got, StageBadCaptures);
        std::sort(bad.begin(), bad.end());
        EXPECT_EQ(bad, (std::vector<std::string>{"c3d5", "d1d5"}));
        EXPECT_EQ(got.back().stage, StageBadCaptures);
        // Every legal move exactly once, nothing else.
        std::set<Move> handed;
        // insert reports false for a move already present, which catches duplicates that the set
        // comparison below would hide.
        for (const Handed& h : got)
            EXPECT_TRUE(handed.insert(h.move).second) << move_text(h.move) << " twice";
        EXPECT_EQ(handed, legal_set(b));
    }
}

TEST_F(MoveSelectorTest, InvalidHashMoveAndKillersAreSkippedSilently) {
    Board b = board_from(CaptureFen);
    Move not_here = make_move_word(make_square(0, 6), make_square(0, 4)); // a7a5: no pawn there
    MoveSelector s(b, false, not_here, not_here, not_here, MoveNone, 4);
    std::vector<Handed> got = drain(s);
    // The same bad move fills the hash, mate killer and first killer slots, so a first move from
    // the captures stage shows that none of them produced anything.
    EXPECT_EQ(got.front().stage, StageGoodCaptures);
    std::set<Move> handed;
    for (const Handed& h : got)
        handed.insert(h.move);
    EXPECT_EQ(handed, legal_set(b));
}

TEST_F(MoveSelectorTest, HistoryOrdersQuietsAtPvNodes) {
    Board b = board_from(CaptureFen);
    Move m = legal_move(b, "h1h3");
    // The table is empty apart from this entry, which is keyed by the moving piece and its
    // destination square, so h1h3 must outrank every other quiet move.
    history_table.record_success(b.placement[origin(m)], destination(m), 6);
    MoveSelector s(b, true, MoveNone, MoveNone, MoveNone, MoveNone, 6);
    std::vector<std::string> quiets = texts(drain(s), StageQuiets);
    ASSERT_FALSE(quiets.empty());
    EXPECT_EQ(quiets[0], "h1h3");
}

TEST_F(MoveSelectorTest, InCheckOnlyEvasionsWithTheHashMoveFirst) {
    // The white king on e1 is checked by the rook on e8.
    Board b = board_from("4r1k1/8/8/8/8/8/3N4/R3K3 w - - 0 1");
    Move hash = legal_move(b, "d2e4");
    ASSERT_NE(hash, MoveNone);
    MoveSelector s(b, false, hash, MoveNone, MoveNone, MoveNone, 6);
    ASSERT_EQ(s.next_move(), hash);
    // The search reads the batch size after the first evasion to spot a single reply.
    int batch = s.move_count();
    std::vector<Handed> got = drain(s);
    // drain started after the first move, so the hash move is put back before comparing with the
    // legal moves.
    got.insert(got.begin(), Handed{hash, StageEvasions});
    std::set<Move> handed;
    for (const Handed& h : got) {
        EXPECT_EQ(h.stage, StageEvasions);
        handed.insert(h.move);
    }
    EXPECT_EQ(handed, legal_set(b));
    // The count includes the hash move already handed out. Here it is 4: the block d2e4 and the
    // king steps to d1, f1 and f2.
    EXPECT_EQ(batch, int(handed.size()));
}

TEST_F(MoveSelectorTest, QuiescenceYieldsCapturesThenChecksAtDepthZeroAndCapturesOnlyBelow) {
    Board b = board_from(CaptureFen);
    MoveSelector first_ply(b, false, MoveNone, MoveNone, MoveNone, MoveNone, 0);
    std::vector<Handed> got = drain(first_ply);
    std::vector<std::string> captures = texts(got, StageQuiescenceCaptures);
    // All five captures share one stage here, including the two that lose material. The assertion
    // also keeps the begin() + 2 below in range.
    ASSERT_EQ(captures.size(), 5u);
    // By victim value: the knight first (earliest of equal scores wins), then the pawns.
    EXPECT_EQ(std::set<std::string>(captures.begin(), captures.begin() + 2), (std::set<std::string>{"c3a4", "d1a4"}));
    std::vector<std::string> checks = texts(got, StageQuiescenceChecks);
    EXPECT_FALSE(checks.empty());
    Bitboard dc = discovery_candidates(b, White);
    for (const Handed& h : got)
        if (h.stage == StageQuiescenceChecks) {
            EXPECT_TRUE(gives_check(b, h.move, dc)) << move_text(h.move);
            EXPECT_FALSE(is_capture(b, h.move)) << move_text(h.move);
        }
    EXPECT_EQ(got.back().stage, StageQuiescenceChecks);

    MoveSelector deeper(b, false, MoveNone, MoveNone, MoveNone, MoveNone, -2);
    std::vector<Handed> only = drain(deeper);
    // Stage -1 counts moves of every stage, so 5 means that no checks were added at depth -2.
    EXPECT_EQ(texts(only, -1).size(), 5u);
    for (const Handed& h : only)
        EXPECT_EQ(h.stage, StageQuiescenceCaptures);
}

TEST(HistoryTableTest, AllScoresHalveWhenOneReachesTheLimit) {
    history_table.clear();
    history_table.record_success(make_piece(White, Knight), 21, 10); // 100
    // Each success at depth 10 adds 100, so 499 of them stop one step short of the limit. The next
    // one reaches 50000 and halves the whole table, taking the untouched knight entry from 100 to
    // 50.
    for (int i = 0; i < 499; i++)
        history_table.record_success(make_piece(Black, Rook), 5, 10); // 49900 after these
    EXPECT_EQ(history_table.score(make_piece(Black, Rook), 5), 49900);
    history_table.record_success(make_piece(Black, Rook), 5, 10); // reaches 50000
    EXPECT_EQ(history_table.score(make_piece(Black, Rook), 5), 25000);
    EXPECT_EQ(history_table.score(make_piece(White, Knight), 21), 50);
    // Counts are never halved: 501 successes at depth 1 outweigh 500 failures.
    for (int i = 0; i < 500; i++)
        history_table.record_failure(make_piece(Black, Rook), 5);
    // 500 successes were recorded for this rook entry. 500 failures do not yet allow pruning at
    // depth 1, while 502 do.
    EXPECT_FALSE(history_table.may_prune(make_piece(Black, Rook), 5, 1));
    history_table.record_failure(make_piece(Black, Rook), 5);
    history_table.record_failure(make_piece(Black, Rook), 5);
    EXPECT_TRUE(history_table.may_prune(make_piece(Black, Rook), 5, 1));
}

TEST(KillerTest, TheNewestKillerComesFirstAndARepeatChangesNothing) {
    PlyState p{};
    remember_killer(p, 100);
    remember_killer(p, 200);
    EXPECT_EQ(p.killer1, 200u);
    EXPECT_EQ(p.killer2, 100u);
    // Shifting on a repeat would put 200 in both slots and lose 100.
    remember_killer(p, 200);
    EXPECT_EQ(p.killer2, 100u);
}

} // namespace
