// The search log, driving the real engine binary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "harness/temp_dir.h"
#include "harness/uci_engine.h"
#include "search/report/search_log.h"
#include "search/search_fixture.h"

namespace {

// Black is to move, so the log record of a search from here must show btime and binc, not wtime
// and winc.
const char* const MiddleGameFen = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";

struct Engine : UciEngine {
    // Relative log file names given to the engine are looked up under this directory by the tests.
    explicit Engine(const std::string& dir) : UciEngine(dir) {}

    // Blocks until the bestmove line arrives; callers rely on that line being the last one
    // returned.
    std::vector<std::string> search(const std::string& fen, const std::string& go) {
        send("position fen " + fen);
        send(go);
        std::vector<std::string> seen = until_bestmove(30000);
        EXPECT_FALSE(seen.empty()) << go;
        return seen;
    }
};

// One search's record as the log holds it, iteration lines with their
// continuation lines joined back together.
struct LogRecord {
    // Two lines in a well-formed record: the position, then the limits starting at "infinite: ".
    std::vector<std::string> header;
    // One string per iteration; a wrapped line keeps its newline and indent inside the string, so
    // it can be compared with san_line's output as it stands.
    std::vector<std::string> iterations;
    std::vector<std::string> footer;
};

// Splits log lines into records; a record starts at "Searching: ".
std::vector<LogRecord> parse_records(const std::vector<std::string>& lines) {
    // Lines before the first "Searching: " are skipped, such as notes already in the file. A line
    // that matches no known prefix counts as an iteration, so stray text shows up as a wrong
    // iteration count. Depths below 10 also start with a blank, but only a full LogLineIndent of
    // blanks marks a continuation.
    std::vector<LogRecord> records;
    for (const std::string& l : lines) {
        if (l.rfind("Searching: ", 0) == 0) {
            records.emplace_back();
            records.back().header.push_back(l);
        } else if (records.empty())
            continue;
        else if (l.rfind("infinite: ", 0) == 0)
            records.back().header.push_back(l);
        else if (l.rfind(std::string(LogLineIndent, ' '), 0) == 0 && !records.back().iterations.empty())
            records.back().iterations.back() += "\n" + l;
        else if (l.rfind("Nodes", 0) == 0 || l.rfind("Best move: ", 0) == 0 || l.rfind("Ponder move: ", 0) == 0)
            records.back().footer.push_back(l);
        else
            records.back().iterations.push_back(l);
    }
    return records;
}

// The moves of a coordinate line in the log's layout.
std::string san_of(const Board& root, const std::vector<std::string>& moves) {
    // Each move is looked up on the board reached by the moves before it. An illegal one ends the
    // line early, and the shortened text then fails the caller's comparison.
    std::vector<Move> pv;
    Board b = root;
    for (const std::string& t : moves) {
        Move m = legal_move(b, t);
        if (m == MoveNone)
            break;
        pv.push_back(m);
        BoardUndo undo;
        make_move_simple(b, m, undo);
    }
    // san_line takes a bare pointer, so the list needs MoveNone to mark its end.
    pv.push_back(MoveNone);
    return san_line(root, pv.data());
}

// Checks a record against the protocol output of the same search: one
// iteration line per "info depth ... pv" line with the same depth, score and
// line, and a footer naming the final node count and the answer.
void expect_record_matches(const LogRecord& record, const std::string& fen, const std::string& limits_line,
                           const std::vector<std::string>& output) {
    Board root = board_from(fen);
    // The size assertions here guard the indexing that follows; when one fails it leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(record.header.size(), 2u);
    EXPECT_EQ(record.header[0], "Searching: " + board_to_fen(root));
    EXPECT_EQ(record.header[1], limits_line);

    std::vector<std::string> pv_lines;
    for (const std::string& l : output)
        if (l.rfind("info depth ", 0) == 0 && !words_after(l, "pv").empty())
            pv_lines.push_back(l);
    // Info lines without a pv have no counterpart in the log, so they were filtered out before the
    // counts are compared.
    ASSERT_EQ(record.iterations.size(), pv_lines.size());
    for (size_t i = 0; i < pv_lines.size(); i++) {
        const std::string& entry = record.iterations[i];
        const std::string& info = pv_lines[i];
        ASSERT_GT(entry.size(), size_t(LogLineIndent)) << entry;
        // The depth fills the first two columns, right-aligned; stoi skips the leading blank of "
        // 7".
        EXPECT_EQ(std::stoi(entry.substr(0, 2)), std::stoi(words_after(info, "depth")[0])) << entry;
        std::vector<std::string> score = words_after(info, "score");
        // Columns 4 to 11 hold the score padded on the left, and words_of strips the padding.
        std::string pawns = words_of(entry.substr(4, 8))[0];
        if (score[0] == "mate") {
            int n = std::stoi(score[1]);
            // The protocol's "mate 3" is "#3" in the log, and "mate -2" is "-#2".
            EXPECT_EQ(pawns, (n > 0 ? "#" : "-#") + std::to_string(std::abs(n))) << entry;
        } else
            EXPECT_NEAR(std::stod(pawns), std::stoi(score[1]) / 100.0, 0.011) << entry << " / " << info;
        // Column 20 separates the clock from the eight columns of the node count, and column 29
        // separates that count from the moves at LogLineIndent.
        EXPECT_EQ(entry.substr(20, 1), " ") << entry;
        EXPECT_EQ(entry.substr(29, 1), " ") << entry;
        EXPECT_EQ(entry.substr(LogLineIndent), san_of(root, words_after(info, "pv"))) << entry;
    }

    std::vector<std::string> answer = words_of(output.back());
    ASSERT_GE(answer.size(), 2u);
    ASSERT_EQ(record.footer.size(), 4u);
    // Progress reports begin with "info nodes" too, so the loop keeps overwriting this until the
    // last such line, the final figures. If there is none, -1 stays and the footer check fails.
    long nodes = -1;
    for (const std::string& l : output)
        if (l.rfind("info nodes ", 0) == 0)
            nodes = std::stol(words_after(l, "nodes")[0]);
    EXPECT_EQ(record.footer[0], "Nodes: " + std::to_string(nodes));
    // The speed depends on elapsed time, so only its label is checked.
    EXPECT_EQ(record.footer[1].rfind("Nodes/second: ", 0), 0u);
    Move best = legal_move(root, answer[1]);
    EXPECT_EQ(record.footer[2], "Best move: " + move_san(root, best));
    // The ponder move is the opponent's reply, so it has to be looked up and written out on the
    // board after the best move.
    Board after = root;
    BoardUndo undo;
    make_move_simple(after, best, undo);
    // "bestmove e2e4 ponder e7e5" has four words with the reply at index 3; a shorter answer names
    // no reply, and the footer must then show move_san's text for MoveNone.
    Move ponder = answer.size() >= 4 ? legal_move(after, answer[3]) : MoveNone;
    EXPECT_EQ(record.footer[3], "Ponder move: " + move_san(after, ponder));
}

// Two searches in one process must add two records below text that was already in the file, each
// agreeing with what the protocol printed.
TEST(SearchLog, EverySearchAppendsAWellFormedRecord) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    {
        // The inner block closes the stream, so the note is on disk before the engine opens the
        // file.
        std::ofstream notes(dir.file("log.txt"));
        notes << "kept from before\n";
    }
    Engine e(dir.path);
    e.send("setoption name Use Search Log value true");
    e.send("setoption name Search Log Filename value log.txt");
    std::vector<std::string> first = e.search(start_fen, "go depth 6");
    // The two sides get different clocks, so logging the wrong side's would show: 2000 and 30 are
    // Black's.
    std::vector<std::string> second =
        e.search(MiddleGameFen, "go wtime 900000 btime 2000 winc 7 binc 30 movestogo 3 depth 5");
    // Reading "readyok" as the very next line shows that the engine has moved on from the search
    // before its file is read.
    e.send("isready");
    ASSERT_EQ(e.read_line(), "readyok");

    std::vector<std::string> lines = file_lines(dir.file("log.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "kept from before");
    std::vector<LogRecord> records = parse_records(lines);
    ASSERT_EQ(records.size(), 2u);
    // A depth limit alone sets none of the logged limits, so all five fields are 0.
    expect_record_matches(records[0], start_fen, "infinite: 0 ponder: 0 time: 0 increment: 0 moves to go: 0", first);
    expect_record_matches(records[1], MiddleGameFen, "infinite: 0 ponder: 0 time: 2000 increment: 30 moves to go: 3",
                          second);
    for (const auto& l : first)
        EXPECT_EQ(l.rfind("info currline", 0), std::string::npos) << "current lines are off by default";
}

// With several lines per depth the record keeps its header and footer but has nothing in between.
TEST(SearchLog, MultiPvRecordsHaveNoIterationLines) {
    TempDir dir;
    Engine e(dir.path);
    e.send("setoption name Use Search Log value true");
    e.send("setoption name Search Log Filename value multi.txt");
    e.send("setoption name MultiPV value 3");
    std::vector<std::string> out = e.search(MiddleGameFen, "go depth 4");
    e.send("isready");
    ASSERT_EQ(e.read_line(), "readyok");
    std::vector<LogRecord> records = parse_records(file_lines(dir.file("multi.txt")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].header.size(), 2u);
    EXPECT_TRUE(records[0].iterations.empty());
    EXPECT_EQ(records[0].footer.size(), 4u);
}

// A log that cannot be opened must cost neither the answer nor the engine's responsiveness, and
// must not stop a later file name from working.
TEST(SearchLog, OffOrUnopenableLogLeavesTheSearchAlone) {
    TempDir dir;
    Engine e(dir.path);
    // Off by default: no file appears.
    e.search(start_fen, "go depth 3");
    e.send("setoption name Use Search Log value true");
    // The parent directories do not exist, so the open fails.
    e.send("setoption name Search Log Filename value no/such/dir/log.txt");
    std::vector<std::string> out = e.search(start_fen, "go depth 4");
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
    e.send("isready");
    EXPECT_EQ(e.read_line(), "readyok");
    // The failed open is not reported on the error stream either.
    EXPECT_EQ(e.read_stderr(), "");
    // Neither the search with the log off nor the failed open may leave records under this other
    // name.
    EXPECT_TRUE(file_lines(dir.file("SearchLog.txt")).empty());
    // A usable name again: the next search writes its record.
    e.send("setoption name Search Log Filename value ok.txt");
    e.search(start_fen, "go depth 3");
    e.send("isready");
    EXPECT_EQ(e.read_line(), "readyok");
    // Exactly one record: the searches made while no log was open are not written later.
    EXPECT_EQ(parse_records(file_lines(dir.file("ok.txt"))).size(), 1u);
}

} // namespace
