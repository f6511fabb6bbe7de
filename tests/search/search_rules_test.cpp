// The extension and pruning building blocks of the search, on small positions.
#include <gtest/gtest.h>

#include "harness/uci_engine.h"
#include "search/history.h"
#include "search/move_loop.h"
#include "search/search.h"
#include "search_fixture.h"
#include "shell/options.h"

namespace {

// Extensions of a move at PV and non-PV nodes with the option defaults.
std::pair<int, int> extensions(const std::string& fen, const std::string& move, bool single_reply = false) {
    Board b = board_from(fen);
    Move m = legal_move(b, move);
    reset_options();
    search_params = read_search_params();
    MoveFacts f = move_facts(b, m, discovery_candidates(b, b.side_to_move), single_reply);
    return {move_extension(b, m, f, NodePv, false), move_extension(b, m, f, NodeNonPv, false)};
}

TEST(Extensions, FollowTheOptionDefaultsAndStopAtOnePly) {
    const struct {
        const char* fen;
        const char* move;
        bool single_reply;
        int pv, non_pv;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", false, 2, 1},   // a check
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true, 2, 2},    // a check that is the only reply: capped
        {"k7/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", false, 2, 1},   // passed pawn to the seventh
        {"k7/8/2p5/3P4/8/8/8/4K3 w - - 0 1", "d5d6", false, 1, 0}, // passed after the push
        {"k7/4p3/8/3P4/8/8/8/4K3 w - - 0 1", "d5d6", false, 0, 0}, // not passed: e7 guards its way
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", false, 2, 2},  // takes the last rook: pawn endgame
        {"4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", false, 1, 0},  // the last knight: only the PV capture term
        {"4k3/8/8/8/8/3p4/3K4/8 w - - 0 1", "d2d3", false, 0, 0},  // taking a pawn is not extended
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false, 0, 0},   // a quiet move
    };
    for (const auto& c : cases) {
        auto [pv, non_pv] = extensions(c.fen, c.move, c.single_reply);
        EXPECT_EQ(pv, c.pv) << c.fen << " " << c.move;
        EXPECT_EQ(non_pv, c.non_pv) << c.fen << " " << c.move;
    }
}

TEST(RoughEval, BlendsTheIncrementalSumsAndClearsTheLowBits) {
    // The start position's sums are +25/+10 for White to move, -25/-10 for Black.
    EXPECT_EQ(rough_eval(board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")), 24);
    EXPECT_EQ(rough_eval(board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")), 28);
    Board bare = board_from("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(rough_eval(bare), (bare.psq_sum_eg & ~3)) << "no pieces: the endgame sum alone";
}

TEST(ThreatConnected, RecognisesMovesThatLedToTheThreat) {
    // White has just played e2e4; the threats are White moves.
    Board after_pawn = board_from("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
    Move first = make_move_word(sq("e2"), sq("e4"));
    EXPECT_FALSE(threat_connected(after_pawn, first, MoveNone));
    EXPECT_TRUE(threat_connected(after_pawn, first, make_move_word(sq("e4"), sq("e5")))) << "the same piece again";
    EXPECT_TRUE(threat_connected(after_pawn, first, make_move_word(sq("e1"), sq("e2")))) << "to the square it left";
    EXPECT_FALSE(threat_connected(after_pawn, first, make_move_word(sq("e1"), sq("d1"))));

    // White has just played Nb1c3, which now guards d5.
    Board after_knight = board_from("4k3/8/8/8/8/2N5/8/3QK3 b - - 0 1");
    Move knight = make_move_word(sq("b1"), sq("c3"));
    EXPECT_TRUE(threat_connected(after_knight, knight, make_move_word(sq("d1"), sq("d5"))));
    EXPECT_FALSE(threat_connected(after_knight, knight, make_move_word(sq("d1"), sq("d4"))));

    // White has just played Nd2f3, opening the queen's way from d1 to d3.
    Board opened = board_from("4k3/8/8/8/8/5N2/8/3QK3 b - - 0 1");
    EXPECT_TRUE(threat_connected(opened, make_move_word(sq("d2"), sq("f3")), make_move_word(sq("d1"), sq("d3"))));
}

TEST(CopyPvUp, PrependsTheCurrentMoveToTheChildLine) {
    static PlyState plies[PlyStackSize];
    plies[2].current_move = 11;
    plies[3].pv[3] = 22;
    plies[3].pv[4] = 33;
    plies[3].pv[5] = MoveNone;
    copy_pv_up(plies, 2);
    EXPECT_EQ(plies[2].pv[2], 11u);
    EXPECT_EQ(plies[2].pv[3], 22u);
    EXPECT_EQ(plies[2].pv[4], 33u);
    EXPECT_EQ(plies[2].pv[5], MoveNone);
}

// The pruning of late quiet moves, which the one-thread scout loop and a
// shared node's loop both ask: a change to the rule reaches both.
TEST(QuietPruning, HistoryPruningFollowsOneRule) {
    init_search_tables();
    reset_options();
    search_params = read_search_params();
    const Depth selective = search_params.selective_depth;
    const struct {
        const char* fen;
        const char* move;
        bool futility_option; // "Futility Pruning (Main Search)"
        Depth depth;
        int number;   // the move's place among the node's moves
        int failures; // the move's failures in the history
        bool pruned;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", true, 8, 10, 1, true, "late, quiet, failed before"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", true, 8, 9, 1, false, "one place too early: depth + 2"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", true, 8, 10, 0, false, "no history against it"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false, 8, 10, 1, false, "the option off"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", true, selective, 99, 1, false, "not below Selective Plies"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true, 8, 10, 1, false, "a check is extended"},
        {"4k3/8/8/8/8/8/r7/R3K3 w - - 0 1", "a1a2", true, 8, 10, 1, false, "a capture"},
        {"4k3/8/8/8/8/8/8/R3K2r w - - 0 1", "e1d2", true, 8, 10, 1, false, "in check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + c.fen + " " + c.move);
        Board b = board_from(c.fen);
        Move m = legal_move(b, c.move);
        history_table.clear();
        for (int i = 0; i < c.failures; i++)
            history_table.record_failure(b.placement[origin(m)], destination(m));
        search_params.futility_main = c.futility_option;
        static PlyState plies[PlyStackSize];
        plies[1] = PlyState{};
        MoveLoop loop{b,
                      plies,
                      search_threads[0],
                      1,
                      c.depth,
                      NodeNonPv,
                      discovery_candidates(b, b.side_to_move),
                      false,
                      quiet_pruning_allowed(c.depth, in_check(b))};
        MoveStep step = prepare_move(loop, m, false);
        EXPECT_EQ(history_prunes(loop, step, c.number), c.pruned);
    }
    history_table.clear();
    search_params = read_search_params();
}

// What a PV node makes of a better value, in the one-thread loop and at a
// shared node alike: alpha rises only above it, and a mate in one becomes
// the mate killer of the thread's ply and of the shared node's.
TEST(PvNodeValue, AlphaAndTheMateKillerFollowOneRule) {
    init_search_tables();
    const int ply = 3;
    const Move move = make_move_word(sq("a1"), sq("a8"));
    const struct {
        Value value, alpha;
        bool raises, mate_killer;
    } cases[] = {
        {50, 40, true, false},
        {40, 40, false, false},
        {mate_in(ply + 1), 40, true, true},
        {mate_in(ply + 1), mate_in(ply + 1), false, false},
        {mate_in(ply + 3), 40, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " against alpha " + std::to_string(c.alpha));
        Board b = board_from("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
        static PlyState plies[PlyStackSize];
        plies[ply] = PlyState{};
        PlyState node_ply{};
        MoveLoop loop{b, plies, search_threads[0], ply, 8, NodePv, 0, false, false};
        EXPECT_EQ(pv_value_raises_alpha(loop, move, c.value, c.alpha, &node_ply), c.raises);
        EXPECT_EQ(plies[ply].mate_killer == move, c.mate_killer);
        EXPECT_EQ(node_ply.mate_killer == move, c.mate_killer);
    }
}

// Each thread caches its evaluations during a search. A search after a
// weight change must not reuse the evaluations of the one before: it must
// match the same search in a fresh engine, node for node.
TEST(EvaluationCache, ASearchAfterAWeightChangeMatchesAFreshEngine) {
    const std::string position = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";
    const std::string weight = "setoption name Mobility (Middle Game) value 300";
    // The node count of the final report and the best move.
    auto outcome = [](const std::vector<std::string>& lines) {
        std::string nodes;
        for (const std::string& line : lines)
            if (line.rfind("info nodes ", 0) == 0)
                nodes = words_of(line)[2];
        return nodes + (lines.empty() ? "" : " " + lines.back());
    };
    UciEngine reused;
    reused.send("setoption name Threads value 1");
    reused.send(position);
    reused.send("go depth 8");
    reused.until_bestmove();
    reused.send(weight);
    reused.send("ucinewgame");
    reused.send(position);
    reused.send("go depth 8");
    UciEngine fresh;
    fresh.send("setoption name Threads value 1");
    fresh.send(weight);
    fresh.send(position);
    fresh.send("go depth 8");
    EXPECT_EQ(outcome(reused.until_bestmove()), outcome(fresh.until_bestmove()));
}

} // namespace
