/*
 * Checks the search log from the inside out: the text of single columns, then whole lines, wrapped
 * move lists, header and footer, and at last the file they go to. The formatting tests compare
 * exact strings, because the log's readers depend on fixed columns with the moves starting at
 * LogLineIndent. The file tests share one process-wide log, which is opened, written and closed
 * through free functions, so each test has to leave it closed for the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "harness/temp_dir.h"
#include "search/report/search_log.h"
#include "search/search_fixture.h"
#include "shell/uci.h"

namespace {

// A pawn is 204 units, so 102 gives +0.50, and the sign survives rounding to zero, as -1 shows.
// Mate distances turn from plies into moves: mate_in(3) is (3 + 1) / 2 = 2, mated_in(4) is 4 / 2 =
// 2. One unit below ValueMateBound the score is printed in pawns again.
TEST(SearchLogFormat, PawnScores) {
    const std::pair<Value, const char*> cases[] = {
        {102, "+0.50"},
        {-204, "-1.00"},
        {0, "+0.00"},
        {-1, "-0.00"},
        {29799, "+146.07"},
        {-29799, "-146.07"},
        {mate_in(1), "#1"},
        {mate_in(3), "#2"},
        {mated_in(2), "-#1"},
        {mated_in(4), "-#2"},
        {ValueMateBound, "#50"},
        {-ValueMateBound, "-#50"},
        {ValueMateBound - 1, "+146.56"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(pawn_score_text(value), text) << value;
}

// Fractions of a second are dropped: 65432 ms is 65 s, or 01:05. Hours appear only from 3600000 ms
// on, and a negative time counts as zero.
TEST(SearchLogFormat, ClockTimes) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00"},         {999, "00:00"},       {65432, "01:05"},       {3599999, "59:59"},
        {3600000, "1:00:00"}, {3723000, "1:02:03"}, {36000000, "10:00:00"}, {-5, "00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(clock_text(ms), text) << ms;
}

// Counts switch to thousands at 1000000 and to millions at 1000000000, cut off rather than
// rounded: 999999999 is 999999k.
TEST(SearchLogFormat, NodeCountsInEightColumns) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "       0"},         {999999, "  999999"},     {1000000, "   1000k"},
        {999999999, " 999999k"}, {1000000000, "   1000M"}, {12345678901234ULL, "12345678M"},
    };
    for (const auto& [nodes, text] : cases)
        EXPECT_EQ(node_count_text(nodes), text) << nodes;
}

TEST(SearchLogFormat, IterationLineColumns) {
    // 1234567 nodes become "1234k", and the clock 65432 becomes "01:05", each right-aligned in its
    // column.
    std::string line = log_line_text(7, 102, 65432, 1234567, "e4 e5 ");
    EXPECT_EQ(line, " 7     +0.50   01:05    1234k e4 e5 ");
    EXPECT_EQ(line.find("e4"), std::string::size_type(LogLineIndent));
    EXPECT_EQ(log_line_text(12, mated_in(2), 3723000, 42, "Qxf7# "), "12       -#1 1:02:03       42 Qxf7# ");
}

TEST(SearchLogFormat, LongLinesWrapUnderTheMoveColumn) {
    SanLineWriter writer;
    // Twelve words of four characters (five columns each): ten fit in 50 columns.
    for (int i = 0; i < 12; i++)
        writer.add("Nf3+");
    std::string expected;
    for (int i = 0; i < 10; i++)
        expected += "Nf3+ ";
    // The space after the tenth word stays in front of the line break.
    expected += "\n" + std::string(30, ' ') + "Nf3+ Nf3+ ";
    EXPECT_EQ(writer.text(), expected);

    // Exactly 50 columns do not wrap; the 51st does, and the new line counts
    // its first word.
    SanLineWriter exact;
    // Nine letters and a space make ten columns, so five words fill the 50 exactly.
    for (int i = 0; i < 5; i++)
        exact.add("abcdefghi");
    EXPECT_EQ(exact.text().find('\n'), std::string::npos);
    exact.add("O-O");
    // The break sits at index 50, which is why the later searches for another one start at 51.
    EXPECT_EQ(exact.text().substr(50), "\n" + std::string(30, ' ') + "O-O ");
    // "O-O " takes 4 columns and fifteen "e4 " take 45, together 49, so the sixteenth would reach
    // 52 and must wrap. Were "O-O" not counted, it would still fit at 48.
    for (int i = 0; i < 15; i++)
        exact.add("e4");
    EXPECT_EQ(exact.text().find('\n', 51), std::string::npos);
    exact.add("e4");
    EXPECT_NE(exact.text().find('\n', 51), std::string::npos);
}

TEST(SearchLogFormat, HeaderAndFooter) {
    EXPECT_EQ(log_header_text("8/8/8/8/8/8/8/K6k w - -", true, false, 60000, 1000, 40),
              "Searching: 8/8/8/8/8/8/8/K6k w - -\n"
              "infinite: 1 ponder: 0 time: 60000 increment: 1000 moves to go: 40\n");
    EXPECT_EQ(log_footer_text(1234, 5678, "Nf3", "(none)"),
              "Nodes: 1234\nNodes/second: 5678\nBest move: Nf3\nPonder move: (none)\n");
}

// The moves of a line as coordinate texts, ended by MoveNone; "0000" is the null move.
std::vector<Move> line_of(const Board& start, const std::vector<std::string>& texts) {
    // Works on a copy that is played forward, since each text is only meaningful in the position
    // reached so far.
    Board b = start;
    std::vector<Move> pv;
    for (const auto& t : texts) {
        BoardUndo undo;
        if (t == "0000") {
            pv.push_back(MoveNull);
            // The null move passes the turn, so the next text is again a move of the side that
            // moved before it.
            make_null_move(b, undo);
        } else {
            pv.push_back(legal_move(b, t));
            make_move_simple(b, pv.back(), undo);
        }
    }
    pv.push_back(MoveNone);
    return pv;
}

TEST(SearchLogFormat, SanLinesPlayTheLineOut) {
    const Board start = board_from(start_fen);
    const std::string before = board_to_fen(start);
    // The mate sign on the last move depends on the position after all four moves, so the writer
    // has to play the line out.
    EXPECT_EQ(san_line(start, line_of(start, {"f2f3", "e7e5", "g2g4", "d8h4"}).data()), "f3 e5 g4 Qh4# ");
    EXPECT_EQ(san_line(start, line_of(start, {"e2e4", "0000", "d2d4"}).data()), "e4 (null) d4 ");
    EXPECT_EQ(san_line(start, line_of(start, {}).data()), "");
    // A Ruy Lopez past column 50 goes on under the move column.
    const auto ruy = line_of(start, {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7",
                                     "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8"});
    // The first thirteen moves take 48 columns with their spaces; "d6 " would make 51, so the
    // trailing space counts towards the limit.
    EXPECT_EQ(san_line(start, ruy.data()),
              "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 \n" + std::string(30, ' ') + "d6 c3 O-O ");
    // The caller's board is left as it was.
    EXPECT_EQ(board_to_fen(start), before);
}

// A file in a fresh temporary directory.
class SearchLogFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path.empty()); }
    // The log outlives the fixture, so it is closed even when a test stops early; otherwise the
    // next test would start with it open.
    void TearDown() override { log_close(); }
    // Opens the file anew on each call, independently of the log's own handle, and so sees just
    // what has reached the file.
    std::string contents() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Must stay declared before path, whose initialiser uses it.
    TempDir dir;
    const std::string path = dir.file("log.txt");
};

TEST_F(SearchLogFile, AppendsAndNeverTruncates) {
    {
        std::ofstream user(path);
        user << "the user's notes\n";
    }
    log_open(path);
    ASSERT_TRUE(log_is_open());
    log_write("first\n");
    log_close();
    // The second open must continue after "first" as well as after the user's notes.
    log_open(path);
    log_write("second\n");
    // Each write is flushed at once, so a reader sees it while the log is open.
    EXPECT_EQ(contents(), "the user's notes\nfirst\nsecond\n");
    log_close();
    EXPECT_FALSE(log_is_open());
    // Writing to a closed log is allowed and has no effect.
    log_write("dropped\n");
    EXPECT_EQ(contents(), "the user's notes\nfirst\nsecond\n");
}

TEST_F(SearchLogFile, UnopenableFileIsSkippedSilently) {
    // Three ways to fail: a missing parent directory, a name that is itself a directory, and an
    // empty name.
    for (const std::string& name : {dir.file("missing/log.txt"), dir.path, std::string()}) {
        log_open(name);
        EXPECT_FALSE(log_is_open()) << name;
        // Callers need not check log_is_open: writing and closing after a failed open must do
        // nothing.
        log_write("nothing\n");
        log_close();
    }
    // A failed open does not spoil the next one.
    log_open(path);
    log_write("ok\n");
    log_close();
    EXPECT_EQ(contents(), "ok\n");
}

} // namespace
