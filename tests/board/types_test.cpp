/*
 * Fixes the numeric encodings of the board types as literal values: square numbers, packed move
 * words, piece codes and score bands. The move test packs moves with the builder functions and
 * then takes literal words apart with the accessors, so both sides must agree on the bit layout.
 * The score test builds the edges of the bands and checks how the classifying functions sort them.
 */
#include <gtest/gtest.h>

#include "board/types.h"

namespace {

TEST(TypesTest, SquareNumbering) {
    EXPECT_EQ(make_square(0, 0), 0);
    EXPECT_EQ(make_square(7, 0), 7);
    EXPECT_EQ(make_square(0, 7), 56);
    EXPECT_EQ(make_square(7, 7), 63);
    // A square is rank * 8 + file, and Black's view flips the rank: e1 (4) becomes e8 (60), and a2
    // (8) lies on rank index 6.
    EXPECT_EQ(relative_square(Black, 4), 60);
    EXPECT_EQ(relative_rank(Black, 8), 6);
    EXPECT_EQ(square_color(0), 0);
    EXPECT_EQ(square_color(1), 1);
}

TEST(TypesTest, MoveEncoding) {
    struct Case {
        Move move;
        Move word;
    };
    // A word is origin * 64 + destination plus flags: e2e4 is 12 * 64 + 28 = 0x31C. The promotion
    // piece is added from bit 12 (queen 5 gives 0x5000), en passant adds 0x8000 and castling
    // 0x10000.
    const Case cases[] = {
        {make_move_word(12, 28), 0x31C},         // e2e4
        {promotion_move(52, 60, Queen), 0x5D3C}, // e7e8q
        {castle_move(4, 7), 0x10107},            // white O-O, standard start
        {castle_move(4, 0), 0x10100},            // white O-O-O
        {en_passant_move(36, 43), 0x892B},       // e5xd6
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.move, c.word);
    Move ep = 0x892B;
    EXPECT_TRUE(is_en_passant(ep));
    EXPECT_EQ(origin(ep), 36);
    EXPECT_EQ(destination(ep), 43);
    // The captured pawn shares the file of the destination and the rank of the origin: 4 * 8 + 3 =
    // 35.
    EXPECT_EQ(make_square(file_of(destination(ep)), rank_of(origin(ep))), 35); // captured pawn on d5
    EXPECT_TRUE(is_short_castle(0x10107));
    EXPECT_TRUE(is_long_castle(0x10100));
    EXPECT_FALSE(is_castle(0x31C));
    EXPECT_EQ(promotion(0x5D3C), Queen);
    EXPECT_EQ(origin(MoveNull), 1);
    EXPECT_EQ(destination(MoveNull), 1);
}

TEST(TypesTest, PieceCodesAndValues) {
    Piece black_knight = make_piece(Black, Knight);
    // A black piece is its type plus 8, so the knight, type 2, becomes 10.
    EXPECT_EQ(black_knight, 10);
    EXPECT_EQ(type_of(black_knight), Knight);
    EXPECT_EQ(color_of(black_knight), Black);
    EXPECT_EQ(type_of(EmptySquare), 0);
    EXPECT_EQ(color_of(EmptySquare), 2);
    EXPECT_EQ(piece_letters[10], 'n');
    EXPECT_EQ(piece_letters[6], 'K');
    EXPECT_EQ(exchange_units[EmptySquare], 0);
    EXPECT_EQ(material_mg[6], 0);
    EXPECT_EQ(material_mg[14], 0);
    for (int t = Pawn; t <= King; t++) {
        EXPECT_EQ(material_mg[t], material_mg[t + 8]);
        EXPECT_EQ(material_eg[t], material_eg[t + 8]);
        EXPECT_EQ(exchange_units[t], exchange_units[t + 8]);
    }
    EXPECT_EQ(mate_in(3), 29997);
    EXPECT_EQ(mated_in(3), -29997);
}

TEST(TypesTest, MateAndTablebaseBandsMeetWithoutOverlapping) {
    // Every ply the search reaches has its own score in each band.
    EXPECT_EQ(mate_in(ScoreBandPlies), ValueMateBound);
    // The tablebase band starts one point below the lowest mate score, so no value belongs to
    // both.
    EXPECT_EQ(tablebase_win_in(0), ValueMateBound - 1);
    EXPECT_EQ(tablebase_win_in(ScoreBandPlies), ValueTablebaseBound);
    // The cases sit on the edges of the bands, where an off-by-one in a comparison would show.
    const struct {
        Value v;
        bool mate, tablebase;
    } cases[] = {
        {mate_in(1), true, false},
        {mated_in(ScoreBandPlies), true, false},
        {tablebase_win_in(0), false, true},
        {tablebase_loss_in(ScoreBandPlies), false, true},
        {ValueTablebaseBound - 1, false, false},
        {-ValueTablebaseBound + 1, false, false},
        {ValueDraw, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_mate_score(c.v), c.mate) << c.v;
        EXPECT_EQ(is_tablebase_score(c.v), c.tablebase) << c.v;
        EXPECT_EQ(is_decisive_score(c.v), c.mate || c.tablebase) << c.v;
    }
}

} // namespace
