#include <algorithm>
#include <cstring>
#include <vector>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/rules.h"
#include "board_fixture.h"

namespace {

// Squares of one piece list, sorted: the order inside a list may change
// across a capture and its take-back, the contents may not.
std::vector<int> sorted_list(const Board& b, Color c, PieceType t) {
    // The live entries are the first piece_count of the row; what lies behind them is not part of
    // the list and must not enter the comparison.
    std::vector<int> squares(b.piece_lists[c][t], b.piece_lists[c][t] + b.piece_count[c][t]);
    std::sort(squares.begin(), squares.end());
    return squares;
}

// Placement, sets, lists and king squares all describe the same pieces.
void expect_consistent_placement(const Board& b) {
    // Slot 0 of kinds is kept for the union of both colours, in step with kind_sets[0]; Pawn to
    // King use slots 1 to 6.
    Bitboard colours[2] = {0, 0}, kinds[7] = {};
    for (Square s = 0; s < 64; s++) {
        const Piece p = b.placement[s];
        if (p == EmptySquare)
            continue;
        // Has to come before the indexing below: a piece of type 7 would write past the end of
        // kinds. The failed ASSERT returns from the helper at once.
        ASSERT_TRUE(type_of(p) >= Pawn && type_of(p) <= King && color_of(p) <= Black) << s;
        colours[color_of(p)] |= square_bit[s];
        kinds[type_of(p)] |= square_bit[s];
        // list_slot is the inverse of piece_lists: the entry it points to must name the square we
        // came from. Two squares can therefore not share a slot.
        ASSERT_EQ(b.piece_lists[color_of(p)][type_of(p)][b.list_slot[s]], s);
        ASSERT_LT(b.list_slot[s], b.piece_count[color_of(p)][type_of(p)]);
    }
    kinds[0] = colours[White] | colours[Black];
    for (Color c = White; c <= Black; c++) {
        ASSERT_EQ(b.color_sets[c], colours[c]);
        // With distinct slots below piece_count for the pieces found, an equal count leaves no
        // room for a surplus entry in the list.
        for (PieceType t = Pawn; t <= King; t++)
            ASSERT_EQ(b.piece_count[c][t], count_squares(colours[c] & kinds[t]));
        ASSERT_EQ(b.placement[b.king_squares[c]], make_piece(c, King));
    }
    for (PieceType t = 0; t <= King; t++)
        ASSERT_EQ(b.kind_sets[t], kinds[t]) << t;
}

// The incremental signatures, sums and checkers equal a recomputation.
void expect_matches_scratch(const Board& b) {
    // Recomputes on a copy, so the values the moves have built up in b stay there to be compared.
    Board scratch = b;
    compute_from_scratch(scratch);
    ASSERT_EQ(b.board_key, scratch.board_key);
    ASSERT_EQ(b.pawn_signature, scratch.pawn_signature);
    ASSERT_EQ(b.material_signature, scratch.material_signature);
    ASSERT_EQ(b.psq_sum_mg, scratch.psq_sum_mg);
    ASSERT_EQ(b.psq_sum_eg, scratch.psq_sum_eg);
    ASSERT_EQ(b.non_pawn_sum[White], scratch.non_pawn_sum[White]);
    ASSERT_EQ(b.non_pawn_sum[Black], scratch.non_pawn_sum[Black]);
    ASSERT_EQ(b.checking_pieces, scratch.checking_pieces);
}

// Every field is back as it was, piece-list order aside.
void expect_restored(const Board& before, const Board& after) {
    ASSERT_EQ(0, std::memcmp(before.color_sets, after.color_sets, sizeof before.color_sets));
    ASSERT_EQ(0, std::memcmp(before.kind_sets, after.kind_sets, sizeof before.kind_sets));
    ASSERT_EQ(0, std::memcmp(before.placement, after.placement, sizeof before.placement));
    ASSERT_EQ(0, std::memcmp(before.piece_count, after.piece_count, sizeof before.piece_count));
    // The counts were compared just above, so both lists have the same length here. list_slot is
    // not compared at all, because it follows the order inside the lists.
    for (Color c = White; c <= Black; c++)
        for (PieceType t = Pawn; t <= King; t++)
            ASSERT_EQ(sorted_list(before, c, t), sorted_list(after, c, t));
    ASSERT_EQ(before.checking_pieces, after.checking_pieces);
    ASSERT_EQ(before.side_to_move, after.side_to_move);
    ASSERT_EQ(before.castling_rights, after.castling_rights);
    ASSERT_EQ(before.en_passant_square, after.en_passant_square);
    ASSERT_EQ(0, std::memcmp(before.king_squares, after.king_squares, sizeof before.king_squares));
    ASSERT_EQ(before.board_key, after.board_key);
    ASSERT_EQ(before.pawn_signature, after.pawn_signature);
    ASSERT_EQ(before.material_signature, after.material_signature);
    ASSERT_EQ(before.halfmove_clock, after.halfmove_clock);
    ASSERT_EQ(before.history_count, after.history_count);
    // history_count keeps counting beyond the array, to 300 in the long shuffle below, so the
    // length is capped at HistoryCapacity to keep memcmp inside it.
    ASSERT_EQ(0, std::memcmp(before.signature_history, after.signature_history,
                             sizeof(HashKey) * std::min(before.history_count, HistoryCapacity)));
    ASSERT_EQ(before.psq_sum_mg, after.psq_sum_mg);
    ASSERT_EQ(before.psq_sum_eg, after.psq_sum_eg);
    ASSERT_EQ(0, std::memcmp(before.non_pawn_sum, after.non_pawn_sum, sizeof before.non_pawn_sum));
    ASSERT_EQ(before.start_king_file, after.start_king_file);
    ASSERT_EQ(before.start_short_rook_file, after.start_short_rook_file);
    ASSERT_EQ(before.start_long_rook_file, after.start_long_rook_file);
}

// Compares the whole move word, flags and promotion included, and ignores the other data of the
// entry. An empty list gives false.
bool contains(const MoveEntry* list, int n, Move m) {
    return std::any_of(list, list + n, [m](const MoveEntry& e) { return e.move == m; });
}

// A perft walk that checks, at every node, the Board against a recomputation,
// gives_check against the position reached, the move made with that answer
// against the move made without it, and the take-back.
uint64_t checked_walk(Board& b, int depth) {
    expect_consistent_placement(b);
    expect_matches_scratch(b);
    if (depth == 0 || ::testing::Test::HasFatalFailure())
        return 1;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    const Bitboard dc = discovery_candidates(b, b.side_to_move);
    uint64_t nodes = 0;
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); i++) {
        const Move m = moves[i].move;
        const Board before = b;
        const bool checks = gives_check(b, m, dc);
        BoardUndo undo;
        make_move(b, m, undo, dc);
        EXPECT_EQ(checks, in_check(b)) << board_to_fen(before) << " " << move_text(m);
        Board told = before;
        BoardUndo told_undo;
        make_move(told, m, told_undo, dc, checks);
        expect_restored(b, told);
        nodes += checked_walk(b, depth - 1);
        unmake_move(b, m, undo);
        expect_restored(before, b);
    }
    return nodes;
}

TEST_F(BoardTest, MakeUnmakeAgreesWithRecomputationAlongPerftWalks) {
    struct Case {
        const char* fen;
        int depth;
        uint64_t nodes;
    };
    // The node totals guard the move generator, which the state checks cannot do: a missing legal
    // move leaves every visited Board consistent but lowers the count. The letters such as HFhf
    // and GAga bring in castling with kings and rooks away from their usual files.
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9483},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 3, 12189},
        {"r4kr1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1", 3, 13566},
        {"3rk2r/pppppppp/8/8/8/8/PPPPPPPP/3RK2R w HDhd - 0 1", 3, 13566},
        {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
    };
    for (const Case& c : cases) {
        Board b = board_from(c.fen);
        EXPECT_EQ(checked_walk(b, c.depth), c.nodes) << c.fen;
        ASSERT_FALSE(HasFatalFailure()) << c.fen;
    }
}

TEST_F(BoardTest, DoublePushSetsEnPassantOnlyWhenAPawnCanTake) {
    // After e2e4 no black pawn stands on d4 or f4, so no square is set. After e4e5 the white pawn
    // stands beside f5, so f7f5 does set f6.
    Board b = board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    play(b, "e2e4");
    EXPECT_EQ(b.en_passant_square, NoSquare);
    EXPECT_EQ(b.halfmove_clock, 0);
    play(b, "d7d5 e4e5 f7f5");
    EXPECT_EQ(b.en_passant_square, sq("f6"));
}

TEST_F(BoardTest, TakeBackAppendsTheCapturedPieceToItsList) {
    // The black knight on d5 is the last knight; the rook a5 is the first of two.
    Board b = board_from("4k3/8/8/r2n3r/8/8/8/R2QK3 w - - 0 1");
    ASSERT_EQ(b.piece_lists[Black][Rook][0], sq("a5"));
    BoardUndo undo;
    Move m = legal_move(b, "d1d5");
    make_move_simple(b, m, undo);
    EXPECT_EQ(b.piece_count[Black][Knight], 0);
    unmake_move(b, m, undo);
    EXPECT_EQ(b.piece_count[Black][Knight], 1);
    m = legal_move(b, "a1a5");
    make_move_simple(b, m, undo);
    EXPECT_EQ(b.piece_count[Black][Rook], 1);
    unmake_move(b, m, undo);
    EXPECT_EQ(b.piece_count[Black][Rook], 2);
    // Capturing a5 leaves h5 alone in slot 0, and the take-back appends a5 in slot 1. The list
    // went from a5, h5 to h5, a5, which is why expect_restored sorts before comparing.
    EXPECT_EQ(b.piece_lists[Black][Rook][0], sq("h5"));
    EXPECT_EQ(b.piece_lists[Black][Rook][1], sq("a5"));
}

TEST_F(BoardTest, NullMoveTouchesOnlySideEnPassantKeyAndCounters) {
    // White could take on f6 here, so the null move has an en-passant right to drop and to bring
    // back.
    Board b = board_from("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    ASSERT_EQ(b.en_passant_square, sq("f6"));
    const Board before = b;
    BoardUndo undo;
    make_null_move(b, undo);
    EXPECT_EQ(b.side_to_move, Black);
    EXPECT_EQ(b.en_passant_square, NoSquare);
    expect_matches_scratch(b);
    unmake_null_move(b, undo);
    expect_restored(before, b);
}

TEST_F(BoardTest, PinsAndDiscoveryCandidates) {
    // The two functions read the colour differently. For pinned_pieces it is the side whose king
    // is shielded; for discovery_candidates it is the side whose slider would give check. The
    // bishop f4 shields its own king from the rook f8, while the knight f6 in the next position
    // blocks its own rook.
    Board b = board_from("5r2/8/8/8/5B2/8/8/k4K2 w - - 0 1");
    EXPECT_EQ(pinned_pieces(b, White), square_bit[sq("f4")]);
    EXPECT_EQ(discovery_candidates(b, Black), 0u);
    b = board_from("5r2/8/5n2/8/8/8/8/k4K2 w - - 0 1");
    EXPECT_EQ(discovery_candidates(b, Black), square_bit[sq("f6")]);
    EXPECT_EQ(pinned_pieces(b, White), 0u);
    EXPECT_EQ(pinned_pieces(b, Black), 0u);
}

TEST_F(BoardTest, ExchangeValues) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int value;
    };
    // Values are in pawns from the capturing side's view, with a minor piece at 3, a rook at 5 and
    // a queen at 10. The second case is 1 - 10 = -9, the sixth 1 - 5 = -4. In the fifth, 1 - 5 + 5
    // = 1, as the rook d1 joins in through the square d2 has left.
    const Case cases[] = {
        {"4k3/8/8/4p3/3n4/4P3/8/4K3 w - - 0 1", "e3", "d4", 2}, // pawn takes a knight defended by a pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1", "d5", -9}, // queen takes a pawn defended by a pawn
        {"4k3/8/8/3b4/8/8/8/3RK3 w - - 0 1", "d1", "d5", 3},    // rook takes an undefended bishop
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1", "e5", 0},    // nothing on the target square
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2", "d5", 1}, // the second rook backs the first up
        {"8/8/4k3/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", -4},   // the king recaptures safely
        {"8/8/4k3/3p4/8/8/3R4/3QK3 w - - 0 1", "d2", "d5", 1},  // the king may not recapture
    };
    for (const Case& c : cases) {
        const Board b = board_from(c.fen);
        EXPECT_EQ(exchange_value(b, sq(c.from), sq(c.to)), c.value) << c.fen;
    }
}

// exchange_loses settles some exchanges without playing them out; it must
// answer as the exchange played out does for every move, on squares that
// pawns and knights guard and on squares they do not.
TEST_F(BoardTest, ExchangeLosesAnswersAsTheExchangePlayedOut) {
    const char* const fens[] = {
        "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1",                                   // a pawn guards the queen's victim
        "4k3/8/4n3/3p4/8/8/8/3RK3 w - - 0 1",                                   // a knight guards the rook's victim
        "3rk3/8/4n3/2pp4/1N6/8/3R4/3QK3 w - - 0 1",                             // both, and a rook behind
        "4k3/8/3q4/2n1p3/3P4/2N5/8/4K3 b - - 0 1",                              // Black takes into guards
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",  // an opening
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", // a crowded middle game
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    };
    for (const char* fen : fens) {
        const Board b = board_from(fen);
        MoveEntry list[MaxMoves];
        const int n = generate_legal(b, list);
        for (int i = 0; i < n; i++) {
            const Move m = list[i].move;
            EXPECT_EQ(exchange_loses(b, origin(m), destination(m)), exchange_value(b, origin(m), destination(m)) < 0)
                << fen << " " << move_text(m);
        }
    }
}

// Two Boards with different start files, played alternately: each keeps its
// own castling rules, whichever was set up last.
TEST_F(BoardTest, BoardsWithDifferentStartFilesKeepTheirOwnCastlingRules) {
    Board chess960 = board_from("1r3kr1/8/8/8/8/8/8/1R3KR1 w KQkq - 0 1"); // king f, rooks b and g
    Board standard = board_from("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // The steps alternate so that a start file shared between Boards would show. With the standard
    // files in force, b1c1 on the first Board would not touch a rook's start square and WhiteLong
    // would wrongly survive.
    const struct {
        Board* board;
        const char* move;
        int rights;
    } steps[] = {
        {&chess960, "b1c1", BlackShort | BlackLong | WhiteShort},
        {&standard, "h1g1", BlackShort | BlackLong | WhiteLong},
        {&chess960, "g8h8", BlackLong | WhiteShort},
        {&standard, "a8b8", BlackShort | WhiteLong},
        {&chess960, "c1b1", BlackLong | WhiteShort}, // back on b1, the right stays lost
        {&standard, "e1f1", BlackShort},
        {&chess960, "b8a8", WhiteShort},
    };
    for (const auto& step : steps) {
        play(*step.board, step.move);
        EXPECT_EQ(step.board->castling_rights, step.rights) << step.move;
    }
    // A byte copy goes on by the rules of the Board it copies.
    Board copy;
    std::memcpy(static_cast<void*>(&copy), &chess960, sizeof(Board));
    // The result is dropped: what counts is that another set-up happens between the copy and its
    // move. The copy must still know g1 as its short rook's start square, or WhiteShort would
    // remain.
    board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    play(copy, "g1g2");
    EXPECT_EQ(copy.castling_rights, 0);
}

TEST_F(BoardTest, LongReversibleSequencesStayWithinTheHistory) {
    // 300 plies of knight shuffles: the history's capacity is passed, nothing
    // is written past it, and the take-backs come home to the start.
    Board b = board_from("n3k3/8/8/8/8/8/8/4K2N w - - 0 1");
    const Board start = b;
    const char* cycle[] = {"h1g3", "a8b6", "g3h1", "b6a8"};
    // Each move is kept with its own undo record, since the take-backs below must run in exactly
    // the reverse order.
    std::vector<std::pair<Move, BoardUndo>> played;
    for (int i = 0; i < 300; i++) {
        const Move m = legal_move(b, cycle[i % 4]);
        BoardUndo undo;
        make_move_simple(b, m, undo);
        played.emplace_back(m, undo);
        // From the fifth ply on, every position repeats the one four plies back.
        EXPECT_EQ(is_draw(b), i >= 4) << i;
    }
    EXPECT_EQ(b.history_count, 300);
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        unmake_move(b, it->first, it->second);
    expect_restored(start, b);

    Board trimmed = start;
    for (int i = 0; i < 150; i++) {
        BoardUndo undo;
        make_move_simple(trimmed, legal_move(trimmed, cycle[i % 4]), undo);
        trim_history(trimmed);
    }
    EXPECT_EQ(trimmed.history_count, 100);
    // The clock stands at 150 by now and would make the position a draw by itself. Set to 10, it
    // leaves the repetition as the reason. As 150 % 4 = 2, the two moves played next continue the
    // cycle.
    trimmed.halfmove_clock = 10;
    play(trimmed, "g3h1 b6a8");
    EXPECT_TRUE(is_draw(trimmed)) << "the repetition of four plies ago is still seen";
}

TEST_F(BoardTest, MateInOne) {
    Board b = board_from("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_TRUE(can_mate_in_one(b, White));
    EXPECT_FALSE(can_mate_in_one(b, Black));
    Board threat = board_from("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1");
    const Board before = threat;
    EXPECT_TRUE(can_mate_in_one(threat, White)) << "the threat is found with a null move";
    expect_restored(before, threat);
    // Black is in check, so trying the threat by letting Black pass would leave a king that can be
    // captured; the answer is false although White has the rook on a8.
    Board mated = board_from("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_TRUE(is_mate(mated));
    EXPECT_FALSE(can_mate_in_one(mated, White)) << "never asked in check";
}

// Every from/to pair with every flag and promotion: is_valid_move accepts
// exactly the legal moves.
void expect_valid_moves_are_the_legal_ones(const Board& b) {
    MoveEntry legal[MaxMoves];
    const int n = generate_legal(b, legal);
    // The promotion piece sits from bit 12 up. The last two entries name a pawn and a king, which
    // no pawn may become, so they must be refused everywhere. Together this makes 64 * 64 * 9 =
    // 36864 words per position.
    const Move extras[] = {0,
                           EnPassantFlag,
                           CastleFlag,
                           Move(Knight << 12),
                           Move(Bishop << 12),
                           Move(Rook << 12),
                           Move(Queen << 12),
                           Move(1 << 12),
                           Move(King << 12)};
    for (Square from = 0; from < 64; from++)
        for (Square to = 0; to < 64; to++)
            for (Move extra : extras) {
                const Move m = make_move_word(from, to) | extra;
                const bool valid = is_valid_move(b, m);
                ASSERT_EQ(valid, contains(legal, n, m)) << board_to_fen(b) << " " << move_text(m) << " " << m;
            }
}

void valid_move_walk(Board& b, int depth) {
    expect_valid_moves_are_the_legal_ones(b);
    if (depth == 0 || ::testing::Test::HasFatalFailure())
        return;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    // Follows every third move, which keeps the walk affordable with that many words tried at each
    // node.
    for (int i = 0; i < n; i += 3) {
        BoardUndo undo;
        make_move_simple(b, moves[i].move, undo);
        valid_move_walk(b, depth - 1);
        unmake_move(b, moves[i].move, undo);
    }
}

TEST_F(BoardTest, ValidMovesAreExactlyTheLegalMoves) {
    // Several positions turn on one awkward rule. With the king on e4, taking en passant on d6
    // removes the checking pawn. After d7d5 in the fourth, the same kind of capture would clear
    // the fifth rank between the rook h5 and the king a5. In the sixth, castling with the rook b1
    // would open the first rank to the rook a1. In the last, a promotion on e8 blocks the check
    // and one on f8 captures the checker.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/8/8/3pP3/4K3/8/8/7k w - d6 0 1",
        "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
        "r4kr1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1",
        "4k3/8/8/8/8/8/8/rR1K4 w B - 0 1",
        "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
    };
    for (const char* fen : fens) {
        Board b = board_from(fen);
        valid_move_walk(b, 2);
        ASSERT_FALSE(HasFatalFailure()) << fen;
    }
}

} // namespace
