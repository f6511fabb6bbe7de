// The key of real Boards and the choice of a book move, in process.
#include <gtest/gtest.h>

#include <map>

#include "board/board.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/book_file.h"
#include "book/polyglot_key.h"
#include "book_boards.h"
#include "book_files.h"
#include "shell/uci.h"
#include "support/random.h"

namespace {

TEST(BookKey, MatchesThePublishedKeysAfterMovesPlayed) {
    struct Case {
        const char* moves;
        HashKey key;
    };
    const Case cases[] = {
        {"", 0x463B96181691FC9CULL},
        {"e2e4", 0x823C9B50FD114196ULL},
        {"e2e4 d7d5", 0x0756B94461C50FB0ULL},
        {"e2e4 d7d5 e4e5", 0x662FAFB965DB29D4ULL},
        {"e2e4 d7d5 e4e5 f7f5", 0x22A48B5A8E47FF78ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652A607CA3F242C1ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00FDD303C946BDD9ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3C8123EA7B067637ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5C3F9B829B279560ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(book_key(board_after(start_fen, c.moves)), c.key) << c.moves;
}

// A FEN names the square after every double step; the key counts it only
// when a pawn can capture, as in the published keys.
TEST(BookKey, IgnoresAnEnPassantSquareNoPawnCanUse) {
    EXPECT_EQ(book_key(board_after("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "")),
              0x823C9B50FD114196ULL);
    EXPECT_EQ(book_key(board_after("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "")),
              0x0756B94461C50FB0ULL);
}

struct PickTest : ::testing::Test {
    TempDir dir;
    void TearDown() override {
        close_book();
        chess960_mode = false;
    }
    // Writes records (sorted here by key) to a fresh book and opens it.
    void use_book(std::vector<StoredRecord> records) {
        std::stable_sort(records.begin(), records.end(),
                         [](const StoredRecord& a, const StoredRecord& b) { return a.key < b.key; });
        std::string path = dir.file("book.bin");
        write_file(path, record_bytes(records));
        open_book(path);
    }
};

TEST_F(PickTest, ChoosesInProportionToTheWeights) {
    Board b = board_after(start_fen, "");
    HashKey k = book_key(b);
    use_book({{k - 1, book_move("d2d4"), 50},
              {k, book_move("e2e4"), 1},
              {k, book_move("g1f3"), 3},
              {k + 1, book_move("c2c4"), 50}});
    seed_random_word(2024);
    std::map<std::string, int> seen;
    const int trials = 4000;
    for (int i = 0; i < trials; i++)
        seen[move_text(pick_book_move(b))]++;
    EXPECT_EQ(seen.size(), 2u);
    // Expected 1000 and 3000, with a standard deviation of about 27.
    EXPECT_NEAR(seen["e2e4"], trials / 4, 150);
    EXPECT_NEAR(seen["g1f3"], 3 * trials / 4, 150);
}

TEST_F(PickTest, NeverChoosesARecordOfWeightZero) {
    Board b = board_after(start_fen, "");
    HashKey k = book_key(b);
    use_book({{k, book_move("a2a3"), 0}, {k, book_move("e2e4"), 5}, {k, book_move("h2h3"), 0}});
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(move_text(pick_book_move(b)), "e2e4");
    use_book({{k, book_move("a2a3"), 0}, {k, book_move("h2h3"), 0}});
    EXPECT_EQ(pick_book_move(b), MoveNone);
}

// Stored moves become the engine's own: castling as the king taking its rook,
// en passant with its flag, promotions with their piece; a move that is not
// legal, the empty move and a position not in the book give MoveNone.
TEST_F(PickTest, TurnsStoredMovesIntoLegalEngineMoves) {
    struct Case {
        const char* fen;
        uint16_t stored;
        Move expected;
    };
    const char* castling_fen = "r3k2r/pppqbppp/2np1n2/4p3/4P3/2NP1N2/PPPQBPPP/R3K2R w KQkq - 0 1";
    const char* black_castling_fen = "r3k2r/pppqbppp/2np1n2/4p3/4P3/2NP1N2/PPPQBPPP/R3K2R b KQkq - 0 1";
    const char* en_passant_fen = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
    const char* promotion_fen = "r3kbnr/pPpqpppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 5";
    const Case cases[] = {
        {castling_fen, book_move("e1h1"), castle_move(4, 7)},
        {castling_fen, book_move("e1a1"), castle_move(4, 0)},
        {black_castling_fen, book_move("e8h8"), castle_move(60, 63)},
        {black_castling_fen, book_move("e8a8"), castle_move(60, 56)},
        {en_passant_fen, book_move("e5f6"), en_passant_move(36, 45)},
        {promotion_fen, book_move("b7a8", 4), promotion_move(49, 56, Queen)},
        {promotion_fen, book_move("b7a8", 1), promotion_move(49, 56, Knight)},
        {promotion_fen, book_move("b7b8", 3), promotion_move(49, 57, Rook)},
        {promotion_fen, book_move("b7a8"), MoveNone},    // a pawn must promote
        {promotion_fen, book_move("e2e4", 4), MoveNone}, // and only a pawn can
        {start_fen, book_move("e2e5"), MoveNone},
        {start_fen, book_move("e7e5"), MoveNone},
        {start_fen, 0, MoveNone},
    };
    for (const Case& c : cases) {
        Board b = board_after(c.fen, "");
        use_book({{book_key(b), c.stored, 1}});
        EXPECT_EQ(pick_book_move(b), c.expected) << c.fen << " " << c.stored;
    }
    Board start = board_after(start_fen, "");
    use_book({{book_key(start) + 1, book_move("e2e4"), 1}});
    EXPECT_EQ(pick_book_move(start), MoveNone);
}

} // namespace
