/*
 * Tests the bitboard tables and lookups in two ways: against squares written out by name, and
 * against slower routes to the same answer, such as rays walked step by step, the compiler's bit
 * count and the slow slider attacks. The fixture fills the tables once before its first test, and
 * the tests then only read them. Random sets come from a generator with a fixed seed, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "board/bitboard.h"

namespace {

// Squares by name, for readable expectations.
constexpr Square sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// Joins the named squares with OR, so order and repeats do not matter; an empty list gives the
// empty set.
Bitboard set_of(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* name : names)
        b |= Bitboard(1) << sq(name);
    return b;
}

// The squares from s (excluded) to the edge in direction d, walked one step
// at a time in file and rank.
Bitboard walk_ray(Square s, int d) {
    // Indexed by direction number, which must agree with the board's own. Directions stand in
    // opposite pairs (0 and 1, 2 and 3, and so on), so d ^ 1 turns one round.
    constexpr int file_step[8] = {1, -1, 0, 0, 1, -1, -1, 1};
    constexpr int rank_step[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    // File and rank are stepped separately, so a walk east from h1 stops at file 8 instead of
    // wrapping to a2 as adding 1 to the square number would.
    Bitboard ray = 0;
    for (File f = file_of(s) + file_step[d], r = rank_of(s) + rank_step[d]; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += file_step[d], r += rank_step[d])
        ray |= Bitboard(1) << make_square(f, r);
    return ray;
}

// A fixed xorshift stream, so the sampled sets are the same on every run.
struct TestRandom {
    // Must not be 0, from which the shifts never get away. Each new TestRandom starts here, so a
    // test's numbers do not depend on which tests ran before it.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

class BitboardTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; without it the tests would read tables not yet
    // filled.
    static void SetUpTestSuite() {
        init_line_tables();
        init_bitboards();
    }
};

TEST_F(BitboardTest, FirstSquareFindsTheLowestOfEverySquare) {
    // b ^ (b - 1) depends only on the lowest bit, so one set per square covers
    // every case of the software scan; higher bits are added to show they are ignored.
    for (Square s = 0; s < 64; s++) {
        EXPECT_EQ(first_square(square_bit[s]), s);
        EXPECT_EQ(first_square(~Bitboard(0) << s), s);
        EXPECT_EQ(software_first_square(square_bit[s]), s);
        EXPECT_EQ(software_first_square(~Bitboard(0) << s), s);
    }
    // Only squares 0 and 63 are set: popping must return the lower one and clear it, then the
    // highest, and leave the set empty.
    Bitboard b = 0x8000000000000001ull;
    EXPECT_EQ(first_square(b), 0);
    EXPECT_EQ(pop_first_square(b), 0);
    EXPECT_EQ(pop_first_square(b), 63);
    EXPECT_EQ(b, 0u);
}

TEST_F(BitboardTest, CountsMatchThePopulation) {
    // The two extremes are asked for by hand, since random sets mostly have around 32 squares and
    // would hardly ever reach them.
    EXPECT_EQ(count_squares(~Bitboard(0)), 64);
    EXPECT_EQ(count_squares(0), 0);
    TestRandom random;
    for (int i = 0; i < 10000; i++) {
        Bitboard b = random.next();
        EXPECT_EQ(count_squares(b), __builtin_popcountll(b));
        // The software count is called by name, so it is checked however count_squares gets its
        // result.
        EXPECT_EQ(software_count_squares(b), __builtin_popcountll(b));
    }
}

TEST_F(BitboardTest, BasicSetsAndSpans) {
    // Square 0 is a1 and each rank adds 8, so the a-file is bits 0, 8, ... 56.
    EXPECT_EQ(file_set[0], 0x0101010101010101ull);
    EXPECT_EQ(file_set[7], 0x8080808080808080ull);
    EXPECT_EQ(rank_set[7], 0xFF00000000000000ull);
    EXPECT_EQ(square_clear[sq("e4")], ~set_of({"e4"}));
    // An edge file has one neighbour; the set must not wrap round to the h-file.
    EXPECT_EQ(neighbour_files[0], file_set[1]);
    EXPECT_EQ(file_and_neighbours[7], file_set[6] | file_set[7]);
    // Nothing lies ahead of a side's own last rank, index 7 for White and 0 for Black.
    EXPECT_EQ(ahead_ranks[White][7], 0u);
    EXPECT_EQ(ahead_ranks[Black][0], 0u);
    EXPECT_EQ(ahead_ranks[Black][2], rank_set[0] | rank_set[1]);

    // Files d to f on ranks 5 to 8, twelve squares: the span includes the square's own file but
    // not its own rank.
    Bitboard d5_to_f8 =
        (file_set[3] | file_set[4] | file_set[5]) & (rank_set[4] | rank_set[5] | rank_set[6] | rank_set[7]);
    EXPECT_EQ(front_span[White][sq("e4")], d5_to_f8);
    // Unlike the front span, this one leaves out the square's own file, so from the a-file only
    // the b-file remains.
    EXPECT_EQ(side_span[Black][sq("a5")], set_of({"b4", "b3", "b2", "b1"}));
    EXPECT_EQ(side_span[White][sq("h7")], set_of({"g8"}));
}

TEST_F(BitboardTest, LineTables) {
    EXPECT_EQ(line_direction[sq("e1")][sq("e8")], North);
    // The class is the direction halved, which joins opposite directions: North, 2, gives 1 and
    // NorthWest, 6, gives 3. Class 4 means that no line joins the squares.
    EXPECT_EQ(line_class[sq("e1")][sq("e8")], 1);
    EXPECT_EQ(line_direction[sq("a1")][sq("b3")], NoDirection);
    EXPECT_EQ(line_class[sq("a1")][sq("b3")], 4);
    EXPECT_EQ(line_direction[sq("e4")][sq("e4")], NoDirection);
    // h1 and a2 are adjacent numbers (7, 8) but not on a line: no wrapping.
    EXPECT_EQ(line_direction[sq("h1")][sq("a2")], NoDirection);
    EXPECT_EQ(line_direction[sq("h2")][sq("a2")], West);
    EXPECT_EQ(line_direction[sq("h1")][sq("a8")], NorthWest);
    EXPECT_EQ(line_class[sq("h1")][sq("a8")], 3);

    EXPECT_EQ(between_set[sq("a1")][sq("h8")], set_of({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(between_set[sq("a1")][sq("b3")], 0u);
    // Both ends are left out, so neighbours on a line have nothing between them, just like squares
    // on no line.
    EXPECT_EQ(between_set[sq("a1")][sq("b2")], 0u);
    EXPECT_EQ(between_set[sq("e4")][sq("e4")], 0u);

    // Over every pair: the direction, its opposite, the rays walked square by
    // square and the squares between must agree with each other.
    for (Square a = 0; a < 64; a++)
        for (Square b = 0; b < 64; b++) {
            int d = line_direction[a][b];
            if (d == NoDirection) {
                EXPECT_EQ(between_set[a][b], 0u);
                EXPECT_EQ(line_class[a][b], 4);
                continue;
            }
            EXPECT_TRUE(walk_ray(a, d) & square_bit[b]);
            EXPECT_EQ(line_direction[b][a], d ^ 1);
            EXPECT_EQ(line_class[a][b], d / 2);
            // Two rays towards each other overlap only between their starts: from a1 eastwards b1
            // to h1, from d1 westwards c1 to a1, in common b1 and c1.
            EXPECT_EQ(between_set[a][b], walk_ray(a, d) & walk_ray(b, d ^ 1));
        }
}

TEST_F(BitboardTest, StepAttacks) {
    // The first index is a piece code, with Black's 8 above White's: 1 and 9 are the pawns, which
    // attack in opposite directions. On the edge files one of the two captures falls off the
    // board.
    EXPECT_EQ(step_attacks[1][sq("h2")], set_of({"g3"}));
    EXPECT_EQ(step_attacks[9][sq("a7")], set_of({"b6"}));
    EXPECT_EQ(step_attacks[1][sq("e8")], 0u);
    EXPECT_EQ(step_attacks[2][sq("a1")], set_of({"b3", "c2"}));
    EXPECT_EQ(step_attacks[10][sq("h8")], set_of({"g6", "f7"}));
    EXPECT_EQ(step_attacks[6][sq("a1")], set_of({"a2", "b1", "b2"}));
    EXPECT_EQ(step_attacks[14][sq("h5")], set_of({"g4", "g5", "g6", "h4", "h6"}));
    // Sliders have entries too, holding one step in each of their directions: code 4 goes only
    // straight.
    EXPECT_EQ(step_attacks[4][sq("h1")], set_of({"g1", "h2"}));
    // These codes stand for no piece, and their rows must stay empty.
    for (Piece empty : {0, 7, 8, 15})
        for (Square s = 0; s < 64; s++)
            EXPECT_EQ(step_attacks[empty][s], 0u);
    for (Square s = 0; s < 64; s++) {
        EXPECT_EQ(count_squares(step_attacks[2][s]), count_squares(step_attacks[10][s]));
        // One step in all eight directions is what a king attacks, so the two rows must be equal.
        EXPECT_EQ(step_attacks[Queen][s], step_attacks[King][s]);
    }
}

TEST_F(BitboardTest, SliderEdgeCases) {
    Bitboard file_a_and_rank_1 = (file_set[0] | rank_set[0]) & ~set_of({"a1"});
    EXPECT_EQ(rook_attacks(sq("a1"), 0), file_a_and_rank_1);
    EXPECT_EQ(count_squares(rook_attacks(sq("a1"), 0)), 14);
    // The first piece met is included, as it may be captured, and the squares behind it are not:
    // a4 is in, a5 is out.
    EXPECT_EQ(rook_attacks(sq("a1"), set_of({"a4"})), set_of({"a2", "a3", "a4"}) | (rank_set[0] & ~set_of({"a1"})));
    EXPECT_EQ(bishop_attacks(sq("d4"), set_of({"b2", "f6"})),
              set_of({"c3", "b2", "e5", "f6", "c5", "b6", "a7", "e3", "f2", "g1"}));
    // The slider's own square in the occupancy changes nothing.
    EXPECT_EQ(queen_attacks(sq("d4"), set_of({"d4"})), queen_reach[sq("d4")]);
    EXPECT_EQ(rook_reach[sq("h8")], (file_set[7] | rank_set[7]) & ~set_of({"h8"}));
    // Four rays from d4: 3 squares towards a1, 4 towards h8, 3 towards a7 and 3 towards g1.
    EXPECT_EQ(count_squares(bishop_reach[sq("d4")]), 13);
    EXPECT_EQ(count_squares(queen_reach[sq("a1")]), 21);
}

TEST_F(BitboardTest, RelevantSquares) {
    // The last square of each ray, here a8 and h1, is left out: a piece there hides nothing behind
    // it, so it cannot change the attacks.
    EXPECT_EQ(rook_relevant[sq("a1")],
              set_of({"a2", "a3", "a4", "a5", "a6", "a7", "b1", "c1", "d1", "e1", "f1", "g1"}));
    EXPECT_EQ(bishop_relevant[sq("a1")], set_of({"b2", "c3", "d4", "e5", "f6", "g7"}));
    // Of the rook's 14 squares, four ray ends drop out at e4. At e1 only three do (e8, a1 and h1),
    // which leaves 11.
    EXPECT_EQ(count_squares(rook_relevant[sq("e4")]), 10);
    EXPECT_EQ(count_squares(rook_relevant[sq("e1")]), 11);
    EXPECT_EQ(count_squares(bishop_relevant[sq("d4")]), 9);
    EXPECT_EQ(count_squares(bishop_relevant[sq("c3")]), 7);
    EXPECT_EQ(count_squares(bishop_relevant[sq("b1")]), 5);
}

TEST_F(BitboardTest, EveryOccupancyOfEverySquareMapsToItsAttackSet) {
    // All subsets of each relevant mask, with random pieces on the squares
    // outside it, which must not change the result.
    TestRandom random;
    for (Square s = 0; s < 64; s++) {
        struct Slider {
            Bitboard relevant;
            Bitboard (*fast)(Square, Bitboard);
            Bitboard (*slow)(Square, Bitboard);
        };
        const Slider sliders[] = {{rook_relevant[s], rook_attacks, slow_rook_attacks},
                                  {bishop_relevant[s], bishop_attacks, slow_bishop_attacks}};
        for (const Slider& slider : sliders) {
            Bitboard subset = 0;
            // The empty subset is both the first one tested and the sign that all have been, so
            // the test must come after the body.
            do {
                // The fast lookup gets extra pieces outside the mask and has to ignore them; the
                // slow walk gets the bare subset.
                Bitboard occupancy = subset | (random.next() & ~slider.relevant);
                // ASSERT rather than EXPECT, so that a broken table stops at its first mismatch
                // and does not print thousands.
                ASSERT_EQ(slider.fast(s, occupancy), slider.slow(s, subset)) << "square " << s << " subset " << subset;
                // Steps to the next larger subset of the mask, and from the full mask back to 0.
                // For a mask of binary 101 it goes 000, 001, 100, 101, 000.
                subset = (subset - slider.relevant) & slider.relevant;
            } while (subset != 0);
        }
    }
}

// The attack tables as they were first filled: for each square the subsets
// of its relevant squares counted in binary, each walked ray by ray and
// stored at its slot. The fill at start-up leaves every slot, used or not,
// the same.
TEST_F(BitboardTest, AttackTablesAreTheWalkedOnesBitForBit) {
    struct Slider {
        Bitboard (*slow)(Square, Bitboard);
        const Bitboard* relevant;
        const SliderMultiplier* multiplier;
        const uint8_t* shift;
        const uint32_t* base;
        const Bitboard* table;
        int size;
    };
    const Slider sliders[] = {
        {slow_rook_attacks, rook_relevant, rook_multiplier, rook_shift, rook_base, rook_table, RookTableSize},
        {slow_bishop_attacks, bishop_relevant, bishop_multiplier, bishop_shift, bishop_base, bishop_table,
         BishopTableSize},
    };
    for (const Slider& slider : sliders) {
        // Slots that no subset reaches are expected to stay 0, and the comparison of whole tables
        // below covers them as well.
        std::vector<Bitboard> walked(size_t(slider.size), 0);
        for (Square s = 0; s < 64; s++) {
            // Twelve is the most relevant squares a slider has, for a rook in a corner.
            Square squares[12];
            int count = 0;
            for (Bitboard mask = slider.relevant[s]; mask;)
                squares[count++] = pop_first_square(mask);
            // The shift is 32 less the number of relevant squares, so this counts all their
            // subsets: 4096 for a rook on a1.
            for (uint32_t k = 0; k < (uint32_t(1) << (32 - slider.shift[s])); k++) {
                Bitboard occupancy = 0;
                // Bit j of k puts a piece on the j-th relevant square. For a rook on a1, k = 5
                // sets bits 0 and 2, which are b1 and d1.
                for (int j = 0; j < count; j++)
                    if (k & (uint32_t(1) << j))
                        occupancy |= square_bit[squares[j]];
                // Each square has its own stretch from its base. Subsets that fall on the same
                // slot overwrite each other, which does no harm only if their attack sets are
                // equal.
                walked[slider.base[s] + slider_slot(occupancy, slider.relevant[s], slider.multiplier[s],
                                                    slider.shift[s])] = slider.slow(s, occupancy);
            }
        }
        EXPECT_EQ(walked, std::vector<Bitboard>(slider.table, slider.table + slider.size));
    }
}

TEST_F(BitboardTest, AttackTableLayout) {
    uint32_t rook_total = 0;
    uint32_t bishop_total = 0;
    for (Square s = 0; s < 64; s++) {
        // A shift of 32 - n leaves n bits of a 32-bit number, so n relevant squares get 2^n slots.
        EXPECT_EQ(rook_shift[s], 32 - count_squares(rook_relevant[s]));
        EXPECT_EQ(bishop_shift[s], 32 - count_squares(bishop_relevant[s]));
        // The stretches follow each other in square order without gaps: a1 takes 4096 rook slots,
        // so b1 starts at 4096.
        EXPECT_EQ(rook_base[s], rook_total);
        EXPECT_EQ(bishop_base[s], bishop_total);
        rook_total += uint32_t(1) << (32 - rook_shift[s]);
        bishop_total += uint32_t(1) << (32 - bishop_shift[s]);
    }
    // For rooks, 4 corners with 4096 slots, 24 other edge squares with 2048 and 36 inner ones with
    // 1024 make 102400.
    EXPECT_EQ(rook_total, uint32_t(RookTableSize));
    EXPECT_EQ(bishop_total, uint32_t(BishopTableSize));
    EXPECT_EQ(rook_shift[sq("a1")], 20);
    EXPECT_EQ(rook_shift[sq("h1")], 20);
    EXPECT_EQ(rook_shift[sq("h5")], 21);
    EXPECT_EQ(rook_shift[sq("b2")], 22);
    EXPECT_EQ(bishop_shift[sq("h8")], 26);
    EXPECT_EQ(bishop_shift[sq("e5")], 23);
    EXPECT_EQ(bishop_shift[sq("f3")], 25);
    EXPECT_EQ(bishop_shift[sq("g7")], 27);
}

// Pins exact values. Other multipliers could pass the attack tests and still fail here, as they
// would move attack sets to other slots.
TEST_F(BitboardTest, LongStandingMultipliersAreKept) {
    struct Row {
        const SliderMultiplier* table;
        const char* square;
        uint32_t low;
        uint32_t high;
    };
    const Row rows[] = {
        {rook_multiplier, "a1", 0xC88002C0u, 0xD7445CDEu},   {rook_multiplier, "b1", 0xF2001722u, 0xD0A505C1u},
        {rook_multiplier, "c1", 0x96002182u, 0xE065D1C8u},   {rook_multiplier, "d1", 0x5A000892u, 0x9A8C41E7u},
        {rook_multiplier, "h8", 0x35370479u, 0x5AC08A47u},   {bishop_multiplier, "a1", 0xC6A22981u, 0x54142844u},
        {bishop_multiplier, "b1", 0xEA25C19Eu, 0x710358A6u}, {bishop_multiplier, "c1", 0x63A4A8DCu, 0x704F746Du},
        {bishop_multiplier, "d1", 0x80F838C5u, 0xBFED1A0Bu}, {bishop_multiplier, "h8", 0xA4BEBBDCu, 0xDC01F6DCu},
    };
    for (const Row& row : rows) {
        // The square's name is added to the message, as the loop alone would not show which row
        // failed.
        EXPECT_EQ(row.table[sq(row.square)].low, row.low) << row.square;
        EXPECT_EQ(row.table[sq(row.square)].high, row.high) << row.square;
    }
}

} // namespace
