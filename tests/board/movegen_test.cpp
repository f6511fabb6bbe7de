/*
 * Compares the move generators' output, written as text, with exact lists on fixed positions, so a
 * changed emission order fails just as a missing move does. Most tests pass a generator to
 * generated(), which lends it a buffer and hands the filled part to texts(). The quiet-check test
 * has no expected list: it walks the legal move tree and sets generate_checks against
 * generate_legal and gives_check in the positions where the side to move is not in check.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

using MoveTexts = std::vector<std::string>;

MoveTexts texts(const MoveEntry* list, int n) {
    MoveTexts result;
    for (int i = 0; i < n; i++)
        result.push_back(move_text(list[i].move));
    return result;
}

// The generator fills the buffer and returns how many entries it wrote; entries past that count
// are not read.
template <typename Generator>
MoveTexts generated(const Board& b, Generator generate) {
    MoveEntry list[MaxMoves];
    return texts(list, generate(b, list));
}

TEST_F(BoardTest, StartPositionEmissionOrder) {
    const Board b = board_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(generated(b, generate_captures).empty());
    // Single pushes from a to h come before the double pushes, then the knights: 8 + 8 + 4 = 20
    // moves.
    const MoveTexts expected = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
                                "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    EXPECT_EQ(generated(b, generate_quiets), expected);
    EXPECT_EQ(generated(b, generate_legal), expected);
}

TEST_F(BoardTest, PromotionsSplitBetweenCapturesAndQuiets) {
    const Board b = board_from("7r/6P1/8/8/8/8/k7/4K3 w - - 0 1");
    // A queen promotion is listed with the captures even when the pawn only pushes; the other
    // three pieces come with the quiets even when the pawn takes on h8. Together that gives 2 + 6
    // = 8 promotions with no overlap.
    EXPECT_EQ(generated(b, generate_captures), (MoveTexts{"g7h8q", "g7g8q"}));
    const MoveTexts quiets = generated(b, generate_quiets);
    // Stops the test before begin() + 6 could run past the end of a shorter list.
    ASSERT_GE(quiets.size(), 6u);
    EXPECT_EQ(MoveTexts(quiets.begin(), quiets.begin() + 6),
              (MoveTexts{"g7h8r", "g7h8b", "g7h8n", "g7g8r", "g7g8b", "g7g8n"}));
}

TEST_F(BoardTest, CaptureOrderPawnsThenPieces) {
    // Towards h (promotions first), towards a, push promotions, en passant,
    // then the pieces; each piece's targets in ascending order.
    const Board b = board_from("1n1rk3/P1P5/8/3pP3/2n1b3/1Q3N2/8/4K2R w K d6 0 1");
    EXPECT_EQ(generated(b, generate_captures),
              (MoveTexts{"a7b8q", "c7d8q", "c7b8q", "a7a8q", "c7c8q", "e5d6", "b3c4", "b3b8"}));
}

TEST_F(BoardTest, EvasionOrderAndLimits) {
    // Double check: only king moves.
    const Board double_check = board_from("4k3/8/8/8/8/3n4/8/r3K2R w K - 0 1");
    ASSERT_EQ(count_squares(double_check.checking_pieces), 2);
    // The a1 rook's line runs on through e1 once the king steps off it, so f1 is as closed as d1;
    // the knight covers f2.
    EXPECT_EQ(generated(double_check, generate_evasions), (MoveTexts{"e1d2", "e1e2"}));
    // A knight's check cannot be blocked: king moves, then the capture.
    const Board knight_check = board_from("4k3/8/8/8/8/3n4/8/R3KB2 w Q - 0 1");
    EXPECT_EQ(generated(knight_check, generate_evasions), (MoveTexts{"e1d1", "e1d2", "e1e2", "f1d3"}));
    // A rook's check: king moves, the capture, then a block; the pinned
    // knight on c2 could take the rook but may not.
    const Board rook_check = board_from("4k3/8/8/8/5B2/3b4/2N5/1K2r2R w - - 0 1");
    // The black rook shuts a1 and c1 to the king. Of the two blocking squares, c1 and d1, the
    // bishop on f4 reaches only c1.
    EXPECT_EQ(generated(rook_check, generate_evasions), (MoveTexts{"b1a2", "b1b2", "h1e1", "f4c1"}));
}

TEST_F(BoardTest, EvasionBlocksAndEnPassant) {
    // Pawn pushes first (promotions queen to knight), then knights, rooks, queens.
    const Board rank_check = board_from("K6r/3P3N/2Q5/8/8/7k/8/1R6 w - - 0 1");
    EXPECT_EQ(generated(rank_check, generate_evasions),
              (MoveTexts{"a8a7", "a8b7", "d7d8q", "d7d8r", "d7d8b", "d7d8n", "h7f8", "b1b8", "c6c8"}));
    // Single pushes before double pushes.
    const Board diagonal_check = board_from("7b/8/8/8/8/8/2PP4/K6k w - - 0 1");
    EXPECT_EQ(generated(diagonal_check, generate_evasions), (MoveTexts{"a1b1", "a1a2", "c2c3", "d2d4"}));
    // The checking pawn taken en passant, after the king moves.
    const Board ep = board_from("8/8/8/3pP3/4K3/8/8/7k w - d6 0 1");
    // Landing on d6 neither takes on the checking pawn's square nor blocks a line; the move
    // answers the check because the pawn it removes stands on d5.
    EXPECT_EQ(generated(ep, generate_evasions),
              (MoveTexts{"e4d3", "e4e3", "e4f3", "e4d4", "e4f4", "e4d5", "e4f5", "e5d6"}));
}

TEST_F(BoardTest, LegalFilterMovesTheLastMoveIntoARemovedSlot) {
    const Board b = board_from("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // The e8 rook pins the knight, whose six moves come first, followed by the king's d1, f1, d2,
    // f2. Removing slot 0 pulls in f2, which is legal; slots 1 to 3 then pull in d2, f1 and d1,
    // and the two knight moves left at the end are dropped.
    EXPECT_EQ(generated(b, generate_legal), (MoveTexts{"e1f2", "e1d2", "e1f1", "e1d1"}));
}

TEST_F(BoardTest, EnPassantExposingTheKingIsGeneratedThenRejected) {
    // The capture takes both pawns off the fifth rank at once and opens the line from the h5 rook
    // to the king on a5, though neither pawn is pinned by itself.
    const Board b = board_from("3k4/8/8/K1Pp3r/8/8/8/8 w - d6 0 1");
    const MoveTexts captures = generated(b, generate_captures);
    ASSERT_NE(std::find(captures.begin(), captures.end(), "c5d6"), captures.end());
    EXPECT_FALSE(is_legal_move(b, en_passant_move(sq("c5"), sq("d6"))));
    const MoveTexts legal = generated(b, generate_legal);
    EXPECT_EQ(std::find(legal.begin(), legal.end(), "c5d6"), legal.end());
}

TEST_F(BoardTest, ChessNineSixtyCastlingWithTheKingOnB1) {
    const Board free_path = board_from("4k3/8/8/8/8/8/8/RK6 w A - 0 1");
    EXPECT_EQ(generated(free_path, generate_castling), (MoveTexts{"b1a1"}));
    EXPECT_TRUE(is_valid_move(free_path, castle_move(sq("b1"), sq("a1"))));
    struct Case {
        const char* fen;
        const char* rook;
    };
    const Case blocked[] = {
        {"2r1k3/8/8/8/8/8/8/RK6 w A - 0 1", "a1"}, // c1 attacked
        {"4k3/8/8/8/8/8/8/RK1B4 w A - 0 1", "a1"}, // d1 occupied
        {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", "b1"},  // the a1 rook would attack the king on c1
    };
    for (const Case& c : blocked) {
        const Board b = board_from(c.fen);
        // The right must have been read from the FEN, or the empty list below would say nothing
        // about the blocked path.
        ASSERT_EQ(b.castling_rights, WhiteLong) << c.fen;
        EXPECT_TRUE(generated(b, generate_castling).empty()) << c.fen;
        EXPECT_FALSE(is_valid_move(b, castle_move(b.king_squares[White], sq(c.rook)))) << c.fen;
    }
}

// Quiet checks: every one generated checks once legal, and every legal quiet
// check by a piece other than the king is generated.
void expect_checks_complete(Board& b, int depth) {
    // Positions in check are not compared, only walked through to reach deeper ones.
    if (!in_check(b)) {
        MoveEntry checks[MaxMoves], legal[MaxMoves];
        const int n_checks = generate_checks(b, checks);
        const int n_legal = generate_legal(b, legal);
        // Computed once per position; it stays valid because the two loops below play no move on
        // the board.
        const Bitboard dc = discovery_candidates(b, b.side_to_move);
        for (int i = 0; i < n_checks; i++) {
            const Move m = checks[i].move;
            EXPECT_FALSE(is_capture(b, m) || promotion(m) || is_castle(m)) << move_text(m);
            // The generator may list a move that exposes its own king, so such a move is skipped
            // rather than reported.
            if (is_legal_move(b, m)) {
                EXPECT_TRUE(gives_check(b, m, dc)) << board_to_fen(b) << " " << move_text(m);
            }
        }
        for (int i = 0; i < n_legal; i++) {
            const Move m = legal[i].move;
            // King moves are left out here, so a check discovered by a king move may be absent
            // from the generated list without failing.
            if (is_capture(b, m) || promotion(m) || is_castle(m) || origin(m) == b.king_squares[b.side_to_move] ||
                !gives_check(b, m, dc))
                continue;
            EXPECT_TRUE(std::any_of(checks, checks + n_checks, [m](const MoveEntry& e) { return e.move == m; }))
                << board_to_fen(b) << " " << move_text(m);
        }
    }
    // Comes after the comparison, so a depth of 2 covers the root position, its children and its
    // grandchildren.
    if (depth == 0)
        return;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    for (int i = 0; i < n; i++) {
        // All levels of the recursion share one board, so a move has to be taken back with its own
        // undo record before the next one is played.
        BoardUndo undo;
        make_move_simple(b, moves[i].move, undo);
        expect_checks_complete(b, depth - 1);
        unmake_move(b, moves[i].move, undo);
    }
}

TEST_F(BoardTest, QuietChecksAreCompleteAndCorrect) {
    // The first position allows castling and the third a promotion on c8, so the kinds of move
    // excluded above do occur.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/8/8/2B5/8/3P4/3QK1NR w - - 0 1",
    };
    for (const char* fen : fens) {
        Board b = board_from(fen);
        expect_checks_complete(b, 2);
    }
}

} // namespace
