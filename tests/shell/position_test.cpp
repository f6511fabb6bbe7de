// The "position" command on root_board: moves, history and bad input.
#include <string>

#include "board/board_fixture.h"
#include "board/rules.h"
#include "shell/line_scanner.h"
#include "shell/position.h"
#include "support/output.h"

namespace {

// Has the two move counters at its end, which board_to_fen does not write; the expected strings
// below therefore stop after the en-passant field.
const std::string start_position = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Drives handle_position on the shared root_board, which goes back to the start position before
// each test.
struct PositionTest : BoardTest {
    void SetUp() override { set_from_fen(root_board, start_position); }

    // Runs "position ..." with the text after the word "position".
    static void position(const std::string& rest) {
        LineScanner scanner("position " + rest);
        // Skips the command word, so that handle_position begins at "startpos", "fen" or "moves".
        scanner.next_token();
        handle_position(scanner);
    }

    static std::string fen() { return board_to_fen(root_board); }
};

TEST_F(PositionTest, StartposFenAndMoves) {
    struct Case {
        std::string before; // played first, to tell "unchanged" from "start"
        std::string command;
        std::string fen;
    };
    // The double push leaves "-" here, with no black pawn beside e4. In the last case White's pawn
    // on e5 can take on f6, and the field stays.
    const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    const std::string after_d4_e5 = "rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -";
    const Case cases[] = {
        {"", "startpos", start},
        {"", "startpos moves", start},
        {"", "startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
        {"", "startpos e2e4", start}, // the word after startpos is not "moves"
        {"startpos moves d2d4", "moves e7e5", after_d4_e5},
        {"", "fen " + start_position + " moves e2e4", after_e4},
        {"", "fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2", "8/8/8/8/8/8/K7/7k b - -"},
        {"", "fen " + start_position, start},
        {"startpos moves d2d4", "foo moves e7e5", after_d4_e5}, // any other first word keeps the board
        // The en-passant field is read, as every word is followed by a blank.
        {"", "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same board, so nothing carries over from the case before.
        set_from_fen(root_board, start_position);
        if (!c.before.empty())
            position(c.before);
        position(c.command);
        EXPECT_EQ(fen(), c.fen) << c.command;
    }
}

TEST_F(PositionTest, HistoryHoldsThePositionsSinceTheLastIrreversibleMove) {
    position("startpos");
    const HashKey start_key = root_board.board_key;
    position("startpos moves g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(root_board.board_key, start_key);
    ASSERT_EQ(root_board.history_count, 4);
    // Each reversible move stores the key of the position it leaves: entry 0 is the start
    // position, entry 1 the one after g1f3.
    EXPECT_EQ(root_board.signature_history[0], start_key);
    EXPECT_NE(root_board.signature_history[1], start_key);
    // One ply further the search sees the repetition of the start position.
    position("startpos moves g1f3 g8f6 f3g1 f6g8 g1f3");
    // The position after the first g1f3 is back four plies later, and one earlier occurrence is
    // enough for is_draw.
    EXPECT_TRUE(is_draw(root_board));

    position("startpos moves e2e4 e7e5");
    // Pawn moves empty the history, as no earlier position can come back. The knight move below
    // then stores the position after e7e5.
    EXPECT_EQ(root_board.history_count, 0);
    position("startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(root_board.history_count, 1);
}

TEST_F(PositionTest, ListStopsAtTheFirstWordThatIsNotALegalMove) {
    const std::string after_e4_e6 = "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
    const char* lists[] = {
        "e2e4 e7e6 e2e4 d2d4", // e2 is empty now
        "e2e4 e7e6 e1e3 d2d4", // not a king move
        "e2e4 e7e6 e1g1",      // castling through pieces
        "e2e4 e7e6 zz9x d2d4", // no squares at all
        "e2e4 e7e6 e2",        // too short
        "e2e4 e7e6 a2a1",      // backwards
        "e2e4 e7e6 d7d5",      // the other side's pawn
        "e2e4 e7e6 \xff\xfe\x01\x02",
    };
    for (const char* list : lists) {
        // The two sound moves are played and stay on the board. The d2d4 at the end of some lists
        // would be legal, so its absence shows that the list stops instead of skipping the bad
        // word.
        position(std::string("startpos moves ") + list);
        EXPECT_EQ(fen(), after_e4_e6) << list;
    }
    // A pawn reaching the last rank must name its piece.
    position("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8 e8e7");
    EXPECT_EQ(fen(), "4k3/P7/8/8/8/8/8/4K3 w - -");
    position("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n e8e7");
    // With the "n" the pawn becomes a knight on a8, and the list goes on to the king's reply.
    EXPECT_EQ(fen(), "N7/4k3/8/8/8/8/8/4K3 w - -");
}

TEST_F(PositionTest, RefusedFensAndMovesLeaveNoPositionUntilASoundCommand) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it has to be removed before the test
    // returns.
    set_output_sink([&lines](const std::string& line) { lines.push_back(line); });
    position("fen rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4");
    EXPECT_FALSE(root_position_held());
    position("moves e2e4");
    EXPECT_FALSE(root_position_held()) << "moves alone set no position";
    position("startpos moves e2e4");
    EXPECT_TRUE(root_position_held());
    position("startpos moves e2e4 e2e4 e7e5");
    // The board keeps the legal beginning of a list, as the test above shows, yet the position no
    // longer counts as held.
    EXPECT_FALSE(root_position_held());
    position("fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(root_position_held());
    position("fen rnbqkbnrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr w - - 0 1");
    set_output_sink(nullptr);
    // A refused FEN leaves no position held, and SetUp only fills the board, so a sound position
    // is set again for later tests.
    set_start_position();
    // Characters are counted from 0: eight pieces and a slash take 0 to 8, "ppp" takes 9 to 11,
    // and the 'x' is at 12. Moves are counted from 1. The lone "moves" command adds no line.
    const std::vector<std::string> expected = {
        "info string Error in FEN at character 12: 'x' is not a piece, a digit or '/'",
        "info string Illegal move in position command: e2e4 (move 2 of the list)",
        "info string Error in FEN at character 8: rank 8 has more than 8 squares",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(PositionTest, LongReversibleListsStayWithinTheHistory) {
    std::string moves;
    for (int i = 0; i < 100; i++)
        moves += " g1f3 g8f6 f3g1 f6g8";
    position("startpos moves" + moves + " g1f3");
    // 100 rounds of four knight moves and one more make 401 reversible plies. The clock counts
    // them all, while the stored history has to stay within HistoryCapacity and still show the
    // repetition.
    EXPECT_EQ(root_board.halfmove_clock, 401);
    EXPECT_LE(root_board.history_count, HistoryCapacity);
    EXPECT_TRUE(is_draw(root_board));
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -");
}

} // namespace

namespace {

TEST_F(PositionTest, TheFiftyMoveCountGoesOnThroughACastlingWhereTheBoardsClockStartsAgain) {
    position("fen 4k3/8/8/8/8/8/6P1/4K2R w K - 10 30 moves e1g1 e8d8");
    EXPECT_EQ(root_board.halfmove_clock, 1);
    // The FEN's 10 and two moves make 12, while the board's own clock went to 0 at the castling
    // and counts only e8d8.
    EXPECT_EQ(root_fifty_move_clock(), 12);
    position("fen 4k3/8/8/8/8/8/6P1/4K2R w K - 10 30 moves e1g1 e8d8 g2g4 d8e8");
    // The pawn move g2g4 restarts the fifty-move count too, leaving only d8e8.
    EXPECT_EQ(root_fifty_move_clock(), 1);
    // A board set another way has its own clock only.
    set_from_fen(root_board, "4k3/8/8/8/8/8/8/4K2R w - - 7 40");
    EXPECT_EQ(root_fifty_move_clock(), 7);
}

} // namespace
