// The book step of "go", driving the real engine with book files the tests
// write byte by byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <sstream>

#include "book/polyglot_key.h"
#include "book_boards.h"
#include "book_files.h"
#include "harness/gui_safe.h"
#include "harness/uci_engine.h"

namespace {

constexpr HashKey StartKey = 0x463B96181691FC9CULL;
constexpr HashKey AfterE4Key = 0x823C9B50FD114196ULL;

// The engine, started in a private directory (so its default "book.bin" is
// never one lying around), with its banner consumed.
struct BookEngine : UciEngine {
    explicit BookEngine(const TempDir& dir) : UciEngine(dir.path) {}
    void use_book(const std::string& path) { send("setoption name Book File value " + path); }
    // Sends a go line and returns every line up to and including "bestmove".
    std::vector<std::string> go(const std::string& line = "go depth 1") {
        send(line);
        std::vector<std::string> seen;
        auto best = read_until_prefix("bestmove", 30000, &seen);
        EXPECT_TRUE(best) << line;
        return seen;
    }
    // Stops a search that only ends on "stop" and returns its lines.
    std::vector<std::string> go_then_stop(const std::string& line) {
        send(line);
        std::vector<std::string> seen;
        EXPECT_TRUE(read_until_prefix("info depth", 30000, &seen)) << line;
        send("stop");
        EXPECT_TRUE(read_until_prefix("bestmove", 30000, &seen)) << line;
        return seen;
    }
    // True when nothing was written after the last line read.
    bool quiet_since() {
        send("isready");
        auto next = read_line();
        return next && *next == "readyok";
    }
};

// The move of a book answer, "" for any other reply. A book answer names
// the move in an "info string", gives a score line at depth 0 whose line is
// the move, then "bestmove" with that move alone; a search writes
// "info depth 2" and more first.
std::string book_answer(const std::vector<std::string>& lines) {
    const std::string named = "info string book move ";
    if (lines.size() != 3 || lines[0].rfind(named, 0) != 0 || lines[1].rfind("info depth 0 score cp ", 0) != 0)
        return "";
    const std::string move = lines[0].substr(named.size());
    if (lines[2] != "bestmove " + move || move.find(' ') != std::string::npos || lines[1].size() < move.size() + 4 ||
        lines[1].substr(lines[1].size() - move.size() - 4) != " pv " + move)
        return "";
    return move;
}

bool answered_from_book(const std::vector<std::string>& lines) { return !book_answer(lines).empty(); }

struct BookProtocolTest : ::testing::Test {
    TempDir dir;
    std::string book(const std::string& name, const std::vector<StoredRecord>& records) {
        std::string path = dir.file(name);
        write_file(path, record_bytes(records));
        return path;
    }
};

TEST_F(BookProtocolTest, AnswersFromAOneRecordBookWithoutASearch) {
    BookEngine engine(dir);
    engine.use_book(book("one.bin", {{StartKey, book_move("e2e4"), 1}}));
    for (const char* go : {"go", "go depth 1", "go wtime 1000 btime 1000", "go nodes 100"}) {
        engine.send("position startpos");
        auto lines = engine.go(go);
        EXPECT_EQ(book_answer(lines), "e2e4") << go;
        EXPECT_TRUE(engine.quiet_since()) << go;
    }
    // The position after e2e4 is not in the book: the engine searches.
    engine.send("position startpos moves e2e4");
    EXPECT_FALSE(answered_from_book(engine.go()));
    EXPECT_EQ(engine.read_stderr(), "");
}

TEST_F(BookProtocolTest, ABookMoveScoreCarriesItsWdlWhenAsked) {
    BookEngine engine(dir);
    engine.use_book(book("one.bin", {{StartKey, book_move("e2e4"), 1}}));
    engine.send("setoption name UCI_ShowWDL value true");
    engine.send("position startpos");
    auto lines = engine.go();
    ASSERT_EQ(book_answer(lines), "e2e4");
    std::istringstream score(lines[1].substr(std::string("info depth 0 score cp ").size()));
    int cp = 0, win = 0, draw = 0, loss = 0;
    std::string word;
    EXPECT_TRUE(score >> cp >> word >> win >> draw >> loss) << lines[1];
    EXPECT_EQ(word, "wdl") << lines[1];
    EXPECT_EQ(win + draw + loss, 1000) << lines[1];
}

TEST_F(BookProtocolTest, ReadsOnlyWholeRecordsOfA24ByteFile) {
    std::string path = dir.file("partial.bin");
    std::string bytes = record_bytes({{StartKey, book_move("d2d4"), 1}}) +
                        record_bytes({{StartKey, book_move("e2e4"), 9}}).substr(0, 8);
    ASSERT_EQ(bytes.size(), 24u);
    write_file(path, bytes);
    BookEngine engine(dir);
    engine.use_book(path);
    engine.send("position startpos");
    EXPECT_EQ(book_answer(engine.go()), "d2d4");
    EXPECT_EQ(engine.read_stderr(), "");
}

TEST_F(BookProtocolTest, PlaysAStoredCastlingMoveInTheEnginesNotation) {
    const std::string fen = "r3k2r/pppqbppp/2np1n2/4p3/4P3/2NP1N2/PPPQBPPP/R3K2R w KQkq - 0 1";
    BookEngine engine(dir);
    engine.use_book(book("castle.bin", {{book_key(board_after(fen, "")), book_move("e1h1"), 1}}));
    engine.send("position fen " + fen);
    EXPECT_EQ(book_answer(engine.go()), "e1g1");
    // In Chess960 notation castling is written as the king taking its rook.
    engine.send("setoption name UCI_Chess960 value true");
    EXPECT_EQ(book_answer(engine.go()), "e1h1");
}

TEST_F(BookProtocolTest, SearchesWhenTheStoredMoveIsNotLegal) {
    BookEngine engine(dir);
    engine.use_book(book("illegal.bin", {{StartKey, book_move("e2e5"), 1}, {AfterE4Key, book_move("e7e5"), 1}}));
    engine.send("position startpos");
    auto lines = engine.go();
    EXPECT_FALSE(answered_from_book(lines));
    EXPECT_NE(lines.back(), "bestmove e2e5");
    // The other record of the file still answers its own position.
    engine.send("position startpos moves e2e4");
    EXPECT_EQ(book_answer(engine.go()), "e7e5");
}

TEST_F(BookProtocolTest, AFileThatIsNoBookIsReportedOnceAndTheEngineSearches) {
    std::string path = dir.file("later.bin");
    BookEngine engine(dir);
    engine.use_book(path);
    engine.send("position startpos");
    std::vector<std::string> first = engine.go();
    EXPECT_FALSE(answered_from_book(first));
    EXPECT_EQ(info_string_lines(first),
              std::vector<std::string>{"info string no book: " + path + " is missing, searching instead"});
    EXPECT_EQ(first[0].rfind("info string ", 0), 0u) << "said before the search starts";
    // Once per name, though the file is tried again at every "go".
    std::vector<std::string> second = engine.go();
    EXPECT_FALSE(answered_from_book(second));
    EXPECT_TRUE(info_string_lines(second).empty());
    write_file(path, record_bytes({{StartKey, book_move("c2c4"), 1}}));
    EXPECT_EQ(book_answer(engine.go()), "c2c4");
    // A file without a whole record, and a directory, are no books.
    std::string empty = dir.file("empty.bin");
    write_file(empty, std::string(15, 'x'));
    engine.use_book(empty);
    std::vector<std::string> lines = engine.go();
    EXPECT_FALSE(answered_from_book(lines));
    EXPECT_EQ(info_string_lines(lines), std::vector<std::string>{"info string no book: " + empty +
                                                                 " holds no whole 16-byte record, searching instead"});
    std::string folder = dir.file("folder.bin");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    engine.use_book(folder);
    lines = engine.go();
    EXPECT_FALSE(answered_from_book(lines));
    EXPECT_EQ(info_string_lines(lines),
              std::vector<std::string>{"info string no book: " + folder + " is not a file, searching instead"});
    // With the book off nothing is opened and nothing said.
    engine.send("setoption name OwnBook value false");
    engine.use_book(dir.file("elsewhere.bin"));
    EXPECT_TRUE(info_string_lines(engine.go()).empty());
    EXPECT_EQ(engine.read_stderr(200), "");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_F(BookProtocolTest, InfinitePonderMovetimeAndSearchmovesNeverUseTheBook) {
    BookEngine engine(dir);
    engine.use_book(book("one.bin", {{StartKey, book_move("e2e4"), 1}}));
    engine.send("position startpos");
    EXPECT_FALSE(answered_from_book(engine.go_then_stop("go infinite")));
    EXPECT_FALSE(answered_from_book(engine.go_then_stop("go ponder wtime 1000 btime 1000")));
    EXPECT_FALSE(answered_from_book(engine.go("go movetime 100")));
    // A search restricted to other moves must not answer with the book move.
    auto restricted = engine.go("go depth 1 searchmoves d2d4");
    EXPECT_EQ(restricted.back().rfind("bestmove d2d4", 0), 0u) << restricted.back();
    // The book is still there for an ordinary "go".
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
}

TEST_F(BookProtocolTest, OwnBookOffSearchesEveryTime) {
    BookEngine engine(dir);
    engine.use_book(book("one.bin", {{StartKey, book_move("e2e4"), 1}}));
    engine.send("setoption name OwnBook value false");
    engine.send("position startpos");
    for (int i = 0; i < 2; i++)
        EXPECT_FALSE(answered_from_book(engine.go()));
    engine.send("setoption name OwnBook value true");
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
}

// A level plays its openings by its own search: a book would play them a
// master's way.
TEST_F(BookProtocolTest, APlayerAtAChosenStrengthSearchesEveryTime) {
    BookEngine engine(dir);
    engine.use_book(book("one.bin", {{StartKey, book_move("e2e4"), 1}}));
    engine.send("setoption name UCI_LimitStrength value true");
    engine.send("position startpos");
    for (const char* go : {"go depth 3", "go wtime 1000 btime 1000"})
        EXPECT_FALSE(answered_from_book(engine.go(go))) << go;
    engine.send("setoption name UCI_LimitStrength value false");
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
}

TEST_F(BookProtocolTest, AChangedBookFileIsOpenedAtTheNextGo) {
    BookEngine engine(dir);
    engine.use_book(book("first.bin", {{StartKey, book_move("e2e4"), 1}}));
    engine.send("position startpos");
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
    engine.use_book(book("second.bin", {{StartKey, book_move("g1f3"), 1}}));
    EXPECT_EQ(book_answer(engine.go()), "g1f3");
    engine.use_book(dir.file("first.bin"));
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
}

TEST_F(BookProtocolTest, ChoosesBetweenMovesByWeight) {
    BookEngine engine(dir);
    engine.use_book(book("two.bin", {{StartKey, book_move("d2d4"), 1}, {StartKey, book_move("e2e4"), 3}}));
    engine.send("position startpos");
    int e4 = 0;
    const int trials = 400;
    for (int i = 0; i < trials; i++) {
        auto lines = engine.go("go");
        const std::string move = book_answer(lines);
        ASSERT_TRUE(move == "e2e4" || move == "d2d4") << lines.back();
        e4 += move == "e2e4";
    }
    // Expected 300, standard deviation about 8.7.
    EXPECT_NEAR(e4, 3 * trials / 4, 45);
}

// A file that breaks under the engine costs the book, not the game.
TEST_F(BookProtocolTest, ABookThatBreaksIsReportedAndTheEngineSearches) {
    std::string path =
        book("breaking.bin",
             {{1, book_move("a2a3"), 1}, {StartKey, book_move("e2e4"), 1}, {AfterE4Key, book_move("e7e5"), 1}});
    BookEngine engine(dir);
    engine.use_book(path);
    engine.send("position startpos");
    EXPECT_EQ(book_answer(engine.go()), "e2e4");
    ASSERT_EQ(truncate(path.c_str(), 20), 0);
    EXPECT_FALSE(answered_from_book(engine.go()));
    EXPECT_NE(engine.read_stderr(500).find("Failed to read "), std::string::npos);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

} // namespace
