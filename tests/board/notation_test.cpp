/*
 * Checks the conversion of moves to and from text: coordinate form in both directions, algebraic
 * notation, and the printed board. Castling is held as the king taking its own rook, and the
 * global chess960_mode decides whether the coordinate text shows that or the king's usual target
 * square. The printout test catches the lines through the output sink instead of reading the
 * console.
 */
#include <string>
#include <vector>

#include "board_fixture.h"
#include "support/output.h"

namespace {

const std::string start_position = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(BoardTest, MoveText) {
    EXPECT_EQ(move_text(MoveNone), "(none)");
    EXPECT_EQ(move_text(MoveNull), "0000");
    EXPECT_EQ(move_text(make_move_word(sq("e2"), sq("e4"))), "e2e4");
    EXPECT_EQ(move_text(promotion_move(sq("b7"), sq("a8"), Knight)), "b7a8n");
    // The move word holds the rook's square h1, while the standard text names g1, where the king
    // lands.
    EXPECT_EQ(move_text(castle_move(sq("e1"), sq("h1"))), "e1g1");
    EXPECT_EQ(move_text(castle_move(sq("e8"), sq("a8"))), "e8c8");
    // A king off e is written king-takes-rook in either mode.
    EXPECT_EQ(move_text(castle_move(sq("b1"), sq("a1"))), "b1a1");
    // The same move words now give different text, since the mode is a global read at the time of
    // writing and not part of the move.
    chess960_mode = true;
    EXPECT_EQ(move_text(castle_move(sq("e1"), sq("h1"))), "e1h1");
    EXPECT_EQ(move_text(castle_move(sq("e8"), sq("a8"))), "e8a8");
    // EXPECT lets the test continue after a mismatch, so this reset is reached even when a line
    // above fails.
    chess960_mode = false;
}

TEST_F(BoardTest, MoveFromTextForms) {
    const Board start = board_from(start_position);
    struct Case {
        const char* text;
        Move move;
    };
    // The text is turned into a move without a test of legality: in the start position e1f1 runs
    // into White's own bishop, and e1g1 is read as castling although f1 and g1 are occupied.
    const Case cases[] = {
        {"e2e4", make_move_word(sq("e2"), sq("e4"))},
        {"e1g1", castle_move(sq("e1"), sq("h1"))}, // the walk from f1 finds the h1 rook
        {"e1h1", castle_move(sq("e1"), sq("h1"))}, // king takes rook
        {"e1c1", castle_move(sq("e1"), sq("a1"))},
        {"e1f1", make_move_word(sq("e1"), sq("f1"))},
        {"e2", MoveNone},
        {"", MoveNone},
        {"i2i4", MoveNone}, // characters outside a..h and 1..8 name no square
        {"e0e4", MoveNone},
        {"e2e9", MoveNone},
        {"E2E4", MoveNone},
        {"e2e4x", make_move_word(sq("e2"), sq("e4"))}, // an unknown fifth character is ignored
        {"g1f3q", make_move_word(sq("g1"), sq("f3"))}, // only pawns promote
    };
    for (const Case& c : cases)
        EXPECT_EQ(move_from_text(start, c.text), c.move) << c.text;

    const Board promoting = board_from("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // The promotion letter is accepted in either case: Q and B are upper case here, r and n lower
    // case.
    EXPECT_EQ(move_from_text(promoting, "a7b8Q"), promotion_move(sq("a7"), sq("b8"), Queen));
    EXPECT_EQ(move_from_text(promoting, "a7a8r"), promotion_move(sq("a7"), sq("a8"), Rook));
    EXPECT_EQ(move_from_text(promoting, "a7a8B"), promotion_move(sq("a7"), sq("a8"), Bishop));
    EXPECT_EQ(move_from_text(promoting, "a7a8n"), promotion_move(sq("a7"), sq("a8"), Knight));

    // e5d6 is en passant only when d6 is the en-passant square.
    Board ep = board_from(start_position);
    play(ep, "e2e4 a7a6 e4e5 d7d5");
    EXPECT_EQ(move_from_text(ep, "e5d6"), en_passant_move(sq("e5"), sq("d6")));
    // The same placement as after the moves above, but with no en-passant square in the FEN, so
    // the same text gives a plain move word.
    Board no_ep = board_from("rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    EXPECT_EQ(move_from_text(no_ep, "e5d6"), make_move_word(sq("e5"), sq("d6")));

    // Chess960: the king steps two squares only when a rook lies that way on
    // the first rank; the king-takes-rook form works too.
    const Board chess960 = board_from("4k3/8/8/8/8/8/8/RK6 w A - 0 1");
    EXPECT_EQ(move_from_text(chess960, "b1a1"), castle_move(sq("b1"), sq("a1")));
    // The only rook stands on the a side, so two steps towards h remain an ordinary king move.
    EXPECT_EQ(move_from_text(chess960, "b1d1"), make_move_word(sq("b1"), sq("d1")));
}

TEST_F(BoardTest, StandardAlgebraicNotation) {
    struct Case {
        const char* fen;
        const char* move;
        const char* san;
    };
    // The origin file is added first when another piece of the kind reaches the target, the rank
    // if the file is shared, and both if neither settles it. With queens on a5, a1 and e1 going to
    // e5, the one on a1 shares its file with a5 and its rank with e1, hence Qa1e5; the one on e1
    // is alone on its file, hence Qee5.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"}, // file decides
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},   // rank decides
        {"8/7k/8/Q7/8/8/8/Q3Q1K1 w - - 0 1", "a1e5", "Qa1e5"}, // neither is unique
        {"8/7k/8/Q7/8/8/8/Q3Q1K1 w - - 0 1", "e1e5", "Qee5"},
        {"4k3/8/8/1N6/8/8/8/1N2K3 w - - 0 1", "b1c3", "N1c3"},
        {"8/4P3/8/8/k7/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
        {"3r4/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7d8n", "exd8=N"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
        {"1k6/ppp5/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
        {"2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O#"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"},
    };
    for (const Case& c : cases) {
        const Board b = board_from(c.fen);
        EXPECT_EQ(move_san(b, legal_move(b, c.move)), c.san) << c.fen << " " << c.move;
    }
    const Board start = board_from(start_position);
    // The null move is spelled differently here than in move_text, which writes 0000.
    EXPECT_EQ(move_san(start, MoveNone), "(none)");
    EXPECT_EQ(move_san(start, MoveNull), "(null)");
}

TEST_F(BoardTest, BoardPrintout) {
    std::vector<std::string> lines;
    set_output_sink([&lines](const std::string& line) { lines.push_back(line); });
    const Board b = board_from(start_position);
    print_board(b);
    // The sink refers to the local vector, so it is removed before the first ASSERT, which would
    // leave the function on failure and destroy the vector.
    set_output_sink(nullptr);
    // Nine separators, eight ranks, the FEN line and the key line make 19.
    ASSERT_EQ(lines.size(), 19u);
    const std::string separator = "+---+---+---+---+---+---+---+---+";
    for (int i = 0; i <= 16; i += 2)
        EXPECT_EQ(lines[i], separator);
    EXPECT_EQ(lines[1], "|=R=|=N=|=B=|=Q=|=K=|=B=|=N=|=R=|");
    EXPECT_EQ(lines[3], "|=P=|=P=|=P=|=P=|=P=|=P=|=P=|=P=|");
    EXPECT_EQ(lines[5], "| . |   | . |   | . |   | . |   |"); // rank 6: a6 is dotted
    EXPECT_EQ(lines[7], "|   | . |   | . |   | . |   | . |");
    EXPECT_EQ(lines[15], "| R | N | B | Q | K | B | N | R |");
    // The FEN line ends after the en-passant field; the two move counters are not printed.
    EXPECT_EQ(lines[17], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(lines[18], std::to_string(b.board_key));
}

} // namespace
