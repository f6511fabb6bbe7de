/*
 * Checks how FEN text becomes a Board and back, how a flipped Board relates to its original, and
 * what the piece-square tables hold. The tests go mostly through board_from, then compare fields,
 * signatures or the text board_to_fen writes; refusals are tested on set_from_fen itself, where
 * error details and an untouched Board matter. Where rules of movement are at stake, perft counts
 * stand in for a field-by-field check. The piece-square tables, the random source and the output
 * sink are shared by the whole program, so a test that changes one has to put it back for the
 * tests after it.
 */
#include <cstring>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board_fixture.h"
#include "support/output.h"

namespace {

const std::string start_position = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Captures what the engine writes while it is alive.
struct CapturedOutput {
    std::vector<std::string> lines;
    CapturedOutput() {
        // The sink holds this object's address, so the object must stay where it was built and be
        // the only one alive: a copy would still feed the first one's lines, and either destructor
        // would cut the sink off.
        set_output_sink([this](const std::string& line) { lines.push_back(line); });
    }
    // Runs before lines is destroyed, so the sink can't be left pointing at a dead vector.
    ~CapturedOutput() { set_output_sink(nullptr); }
};

TEST_F(BoardTest, StartPositionFields) {
    const Board b = board_from(start_position);
    // All four rights together: each is one bit, so 15 is the four flags combined with |.
    EXPECT_EQ(b.castling_rights, 15);
    EXPECT_EQ(b.en_passant_square, NoSquare);
    EXPECT_EQ(b.halfmove_clock, 0);
    EXPECT_EQ(b.history_count, 0);
    EXPECT_EQ(b.non_pawn_sum[White], 8458);
    EXPECT_EQ(b.non_pawn_sum[Black], 8458);
    // The piece values of the two sides cancel here, since a Black value is the negated White
    // value of the mirrored square. The remainder belongs to the side to move: the flip test gets
    // -25 from the same placement with Black to move.
    EXPECT_EQ(b.psq_sum_mg, 25);
    EXPECT_EQ(b.psq_sum_eg, 10);
    EXPECT_EQ(b.checking_pieces, 0u);
    EXPECT_EQ(b.king_squares[White], sq("e1"));
    EXPECT_EQ(b.king_squares[Black], sq("e8"));
    // Pieces are listed in the order the FEN names them: a8 first, h1 last.
    EXPECT_EQ(b.piece_lists[White][Knight][0], sq("b1"));
    EXPECT_EQ(b.piece_lists[White][Knight][1], sq("g1"));
    EXPECT_EQ(b.piece_lists[Black][Rook][0], sq("a8"));
    // The two counters at the end of the input are not written back; the text stops after the
    // en-passant field.
    EXPECT_EQ(board_to_fen(b), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST_F(BoardTest, FenRoundTrips) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
        "4k3/8/8/8/8/8/8/4K2R w K -",
        "r3k3/8/8/8/8/8/8/4K3 b q -",
    };
    for (const char* fen : fens) {
        // Two of these FENs end in an en-passant square that has to survive, e3 even though no
        // black pawn can take there. set_from_fen on its own leaves a field at the very end
        // unread, so this relies on board_from getting it read.
        const Board b = board_from(fen);
        EXPECT_EQ(board_to_fen(b), fen);
    }
}

TEST_F(BoardTest, EnPassantSquareFromFen) {
    const Board from_fen = board_from("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(from_fen.en_passant_square, sq("e3"));
    Board played = board_from(start_position);
    play(played, "e2e4");
    // A played double step records its square only if a pawn can take there, and no black pawn
    // stands on d4 or f4. A FEN's e3 is kept regardless, so the same placement has two different
    // keys.
    EXPECT_EQ(played.en_passant_square, NoSquare);
    EXPECT_NE(played.board_key, from_fen.board_key);
    // Keys are combined by XOR, so taking out the one en-passant term must leave equal keys; any
    // other difference in pieces, side or rights would show here.
    EXPECT_EQ(played.board_key ^ en_passant_keys[sq("e3")], from_fen.board_key);

    // A field at the very end of the text is not read.
    Board b;
    ASSERT_TRUE(set_from_fen(b, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"));
    EXPECT_EQ(b.en_passant_square, NoSquare);
    // A square no double step can have passed is ignored: an en-passant
    // capture there would remove a pawn that does not exist.
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/4K3 b - e3").en_passant_square, NoSquare);
    // The pawn on e4 fits, but White is to move, so White can't have just made the double step.
    // The square has to lie behind a pawn of the side that moved last.
    EXPECT_EQ(board_from("4k3/8/8/8/4P3/8/8/4K3 w - e3").en_passant_square, NoSquare);
}

TEST_F(BoardTest, HalfmoveClockIsReadWithinWhatThePositionAllows) {
    const std::pair<const char*, int> cases[] = {
        {"8/8/8/4k3/8/8/8/KQ6 w - - 37 60", 37},
        {"8/8/8/4k3/8/8/8/KQ6 w - - 100 60", 100},
        {"8/8/8/4k3/8/8/8/KQ6 w - - 150 90", 100}, // the rule has drawn the game by 100
        {"8/8/8/4k3/8/8/8/KQ6 w - - -5 60", 0},
        {"8/8/8/4k3/8/8/8/KQ6 w - - x 60", 0},
        {"8/8/8/4k3/8/8/8/KQ6 w - -", 0},                                    // no clock field
        {"8/8/8/4k3/8/8/8/KQ6 w - - moves ", 0},                             // as the position command hands it on
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 12 1", 0}, // a double step was the last move
        {"4k3/8/8/8/8/8/8/4K3 b - e3 9 1", 0},                               // also when no capture could follow it
    };
    for (const auto& [fen, clock] : cases) {
        const Board b = board_from(fen);
        EXPECT_EQ(b.halfmove_clock, clock) << fen;
        // A clock of 37 says how many plies were reversible but not which positions they passed
        // through, so no history is made up for them.
        EXPECT_EQ(b.history_count, 0) << fen;
    }
}

TEST_F(BoardTest, MalformedFensAreRejectedWithWhereAndWhyAndLeaveTheBoardAsItWas) {
    struct Case {
        std::string fen;
        // Zero-based offset into fen. In the first case eight pieces and a '/' fill 0 to 8 and
        // three pawns 9 to 11, so the 'x' is at 12.
        int index;
        std::string reason;
    };
    // The index names the offending character where there is one. A fault of the placement as a
    // whole, such as a missing king, points just past the placement: "4k3/8/8/8/8/8/8/8" is 17
    // characters long, hence 17. A check against the side not to move points at the side letter.
    // With seventeen white pieces it is the seventeenth, the king at 30, that is refused.
    const Case cases[] = {
        {"rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 12, "'x' is not a piece, a digit or '/'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR z KQkq - 0 1", 44, "the side to move is not w or b"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR wKQkq - 0 1", 45, "no blank after the side to move"},
        {"rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 8, "rank 8 has more than 8 squares"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 18, "rank 6 has more than 8 squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -", 43, "more than 8 ranks"},
        {"4k3/8/8/8/8/8/8/8 w - -", 17, "no white king"},
        {"4K3/8/8/8/8/8/8/8 w - -", 17, "no black king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - -", 18, "a second white king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - -", 0, "a pawn on rank 8"},
        {"QQQQkQQQ/QQQQQQQQ/Q7/8/8/8/8/4K3 w - -", 30, "more than 16 white pieces"},
        {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - -", 28, "more white pieces than promotions can make"},
        {"4k3/8/8/8/8/8/8/4K2r b - -", 21, "the side not to move is in check"},
        {"8/8/8/8/8/8/3k4/4K3 w - -", 20, "the side not to move is in check"}, // kings touch
        {"rnbqkbnr/pppp", 13, "the text ends within the pieces"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 43, "the text ends within the pieces"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 45, "no blank after the side to move"},
        {"", 0, "no FEN"},
        {"4k3/8/8/8/8/8/8/K6R w H -", 22,
         "castling file 'H' without the king on its first rank between the b and g files"},
        {"4k3/8/8/8/8/8/8/R6K w A -", 22,
         "castling file 'A' without the king on its first rank between the b and g files"},
    };
    for (const Case& c : cases) {
        Board b = board_from(start_position);
        // The move makes the Board differ from a freshly set-up one, so a parser that resets or
        // half fills it before refusing is caught by the byte comparison below.
        play(b, "e2e4");
        const Board before = b;
        FenError error;
        EXPECT_FALSE(set_from_fen(b, c.fen, &error)) << c.fen;
        EXPECT_EQ(error.index, c.index) << c.fen;
        EXPECT_EQ(error.reason, c.reason) << c.fen;
        EXPECT_EQ(0, std::memcmp(&before, &b, sizeof b)) << c.fen;
        // Created after the set-up calls, so only the refusal that follows can add lines. This
        // second call passes no FenError, and must refuse just as quietly.
        CapturedOutput output;
        EXPECT_FALSE(set_from_fen(b, c.fen));
        EXPECT_TRUE(output.lines.empty()) << "the caller says what it makes of a refusal";
    }
}

TEST_F(BoardTest, PromotedMaterialIsAccepted) {
    // One pawn has left the board, which pays for the second queen. With all eight pawns still
    // there the same two queens are refused above.
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/PPPPPPP1/QQ2K3 w - -").piece_count[White][Queen], 2);
    // The limit itself: one original queen and eight promoted ones make 9, with no white pawns
    // left and exactly 16 white pieces.
    EXPECT_EQ(board_from("k7/pp6/8/8/8/8/QQQQQQQQ/QRRNNBBK w - -").piece_count[White][Queen], 9);
}

TEST_F(BoardTest, ChessNineSixtyCastlingFields) {
    // File letters name the rooks.
    Board b = board_from("rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w HAha - 0 1");
    EXPECT_EQ(b.castling_rights, 15);
    // Files count from 0 for a, so the king on d gives 3 and the rooks on h and a give 7 and 0.
    EXPECT_EQ(b.start_king_file, 3);
    EXPECT_EQ(b.start_short_rook_file, 7);
    EXPECT_EQ(b.start_long_rook_file, 0);
    EXPECT_EQ(board_to_fen(b), "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w KQkq -");

    // K Q k q read as X-FEN when the king is not on e: the same position.
    const Board xfen = board_from("rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w KQkq - 0 1");
    EXPECT_EQ(xfen.castling_rights, 15);
    EXPECT_EQ(xfen.start_king_file, 3);
    EXPECT_EQ(xfen.start_short_rook_file, 7);
    EXPECT_EQ(xfen.start_long_rook_file, 0);
    // The key must not depend on how the castling field was spelled, or the same position would
    // count as two.
    EXPECT_EQ(xfen.board_key, b.board_key);

    // X-FEN takes the outermost rook of each side; Chess960 start 959 has
    // rooks on a, c with the king on b.
    Board inner = board_from("rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1");
    EXPECT_EQ(inner.start_king_file, 1);
    // The short rook is the one on the king's h side, wherever it stands: here the c file, 2, next
    // to the king on b.
    EXPECT_EQ(inner.start_short_rook_file, 2);
    EXPECT_EQ(inner.start_long_rook_file, 0);
    EXPECT_EQ(perft(inner, 3), 9006u);

    // Standard placement with K Q k q keeps the standard files.
    const Board standard = board_from(start_position);
    EXPECT_EQ(standard.start_king_file, 4);
    EXPECT_EQ(standard.start_short_rook_file, 7);
    EXPECT_EQ(standard.start_long_rook_file, 0);
}

TEST_F(BoardTest, NoCastlingRightWithoutItsRook) {
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1").castling_rights, 0);
    // Each right is judged by itself: White has only the h1 rook and Black only the a8 rook, so
    // two of the four claimed rights remain. Unlike the refused file letters, a right without its
    // rook is dropped and the FEN accepted.
    EXPECT_EQ(board_from("r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1").castling_rights, WhiteShort | BlackLong);
    // The king off its start square cancels both rights.
    EXPECT_EQ(board_from("r6r/4k3/8/8/8/8/8/R3K2R w KQkq - 0 1").castling_rights, WhiteShort | WhiteLong);
    // A file letter naming an empty square.
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/R3K2R w G - 0 1").castling_rights, 0);
}

TEST_F(BoardTest, SignaturesWithoutPawnsOrPieces) {
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/R3K3 w - -").pawn_signature, 0u);
    // Kings add nothing to the material signature, so bare kings give zero.
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/4K3 w - -").material_signature, 0u);
    // Material signatures depend on counts only.
    EXPECT_EQ(board_from("4k3/8/8/8/8/8/8/R3K3 w - -").material_signature,
              board_from("4k3/8/8/3R4/8/8/8/4K3 b - -").material_signature);
}

TEST_F(BoardTest, FlipMirrorsTheBoardAndTwiceRestoresIt) {
    const Board start = board_from(start_position);
    Board flipped;
    flip_board(flipped, start);
    EXPECT_EQ(board_to_fen(flipped), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(flipped.psq_sum_mg, -25);

    struct Case {
        const char* fen;
        const char* moves;
    };
    // The first case makes two captures, which can disturb the piece-list order, and has uneven
    // castling rights; the second carries an en-passant square; the third has Chess960 rook files.
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K1R1 w Qkq - 0 1", "d5e6 a6e2"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", ""},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "b2b3"},
    };
    for (const auto& [fen, moves] : cases) {
        Board b = board_from(fen);
        play(b, moves);
        Board once, twice;
        flip_board(once, b);
        flip_board(twice, once);
        // Swapping colours and ranks must not change the number of move sequences, so equal counts
        // show that castling and en passant were mirrored along with the pieces.
        EXPECT_EQ(perft(once, 2), perft(b, 2)) << fen;
        EXPECT_EQ(0, std::memcmp(twice.placement, b.placement, sizeof b.placement)) << fen;
        EXPECT_EQ(twice.side_to_move, b.side_to_move);
        EXPECT_EQ(twice.castling_rights, b.castling_rights);
        EXPECT_EQ(twice.en_passant_square, b.en_passant_square);
        EXPECT_EQ(twice.board_key, b.board_key);
        EXPECT_EQ(twice.pawn_signature, b.pawn_signature);
        EXPECT_EQ(twice.material_signature, b.material_signature);
        EXPECT_EQ(twice.psq_sum_mg, b.psq_sum_mg);
        EXPECT_EQ(twice.psq_sum_eg, b.psq_sum_eg);
        EXPECT_EQ(once.psq_sum_mg, -b.psq_sum_mg);
        // A flipped Board starts with a zero clock and no history, so repetitions can't be traced
        // back across a flip.
        EXPECT_EQ(twice.halfmove_clock, 0);
        EXPECT_EQ(twice.history_count, 0);
        // The lists are rebuilt in the order a FEN of the position names the pieces.
        const Board fresh = board_from(board_to_fen(b));
        EXPECT_EQ(0, std::memcmp(twice.piece_lists, fresh.piece_lists, sizeof b.piece_lists)) << fen;
    }
}

TEST_F(BoardTest, PieceSquareTables) {
    for (Piece p = 0; p < 16; p++)
        for (Square s = 0; s < 64; s++) {
            // White pieces have codes 1 to 6 and Black 9 to 14, a colour apart by 8. The codes in
            // between and at the ends name no piece and must read as zero.
            if (type_of(p) == 0 || type_of(p) == 7 || p > 14) {
                EXPECT_EQ(psq_mg[p][s], 0);
                continue;
            }
            if (color_of(p) == White) {
                EXPECT_EQ(psq_mg[p][s], psq_base_value_mg(p, s));
                EXPECT_EQ(psq_eg[p][s], psq_base_value_eg(p, s));
                // Every base table is symmetric about the middle files.
                EXPECT_EQ(psq_mg[p][s], psq_mg[p][s ^ 7]) << p << " " << s;
                // s ^ 7 reverses the file and keeps the rank: square 12 becomes 11.
                EXPECT_EQ(psq_eg[p][s], psq_eg[p][s ^ 7]) << p << " " << s;
            } else {
                // s ^ 56 reverses the rank and keeps the file: square 12 becomes 52. With the sign
                // turned as well, mirrored pieces cancel in the sums.
                EXPECT_EQ(psq_mg[p][s], -psq_mg[p - 8][s ^ 56]);
                EXPECT_EQ(psq_eg[p][s], -psq_eg[p - 8][s ^ 56]);
            }
        }
    // Spot values from the tables: pawn d4, knight a8, king g1, queen a1.
    EXPECT_EQ(psq_mg[Pawn][sq("d4")], 268);
    // Fixed numbers are needed besides the loop, which compares the tables with psq_base_value_mg
    // and psq_base_value_eg and would not notice a wrong base value.
    EXPECT_EQ(psq_mg[Knight][sq("a8")], 650);
    EXPECT_EQ(psq_mg[King][sq("g1")], 328);
    EXPECT_EQ(psq_eg[Queen][sq("a1")], 2499);
    EXPECT_EQ(psq_eg[King][sq("d5")], 261);
    EXPECT_EQ(psq_mg[Rook][sq("d8")], 1289);
    EXPECT_EQ(psq_eg[Bishop][sq("e2")], 832);
}

TEST_F(BoardTest, RandomnessOffsetsBothPhasesAlike) {
    // A byte copy of the generator's state; a single draw would change it.
    const RandomSource before = random_source;
    init_piece_square_tables(0);
    EXPECT_EQ(0, std::memcmp(&before, &random_source, sizeof before)) << "nothing is drawn at Randomness 0";
    for (int r : {1, 10}) {
        init_piece_square_tables(r);
        for (Square s = 0; s < 64; s++)
            for (PieceType t = Pawn; t <= King; t++) {
                const int offset = psq_mg[t][s] - psq_base_value_mg(t, s);
                EXPECT_GE(offset, -r);
                // The range is lopsided: Randomness 1 gives -1 or 0, and 10 gives -10 to 9.
                EXPECT_LE(offset, r - 1);
                // One offset serves both phases, so it shifts a piece's value on a square without
                // changing the difference between middle game and endgame.
                EXPECT_EQ(psq_eg[t][s] - psq_base_value_eg(t, s), offset);
                EXPECT_EQ(psq_mg[make_piece(Black, t)][s ^ 56], -psq_mg[t][s]);
            }
        // Black's entries carry the same offsets negated, so they cancel in a mirrored placement
        // and the sum stays what it is without randomness.
        EXPECT_EQ(board_from(start_position).psq_sum_mg, 25);
    }
    // The fixture builds the tables once for the suite, not before each test, so leftover offsets
    // would break the tests that expect exact values.
    init_piece_square_tables(0);
}

} // namespace
