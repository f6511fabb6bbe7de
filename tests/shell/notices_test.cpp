// The engine's notices, driven through the real binary along every path that
// writes one, against the phrases a GUI reads as a failed engine start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "harness/gui_safe.h"
#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"
#include "harness/uci_engine.h"

namespace {

std::string no_book(const std::string& name, const std::string& why) {
    return "info string no book: " + name + " " + why + ", searching instead";
}

std::string no_log(const std::string& name) {
    return "info string no search log: " + name + " cannot be written, searching without it";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The engine in a directory of its own; every line it writes is kept.
struct NoticeEngine : UciEngine {
    std::vector<std::string> written;
    explicit NoticeEngine(const std::string& dir) : UciEngine(dir) {}
    // Sends the lines and then "isready"; the lines written up to "readyok".
    std::vector<std::string> exchange(const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            send(l);
        send("isready");
        std::vector<std::string> seen;
        EXPECT_TRUE(read_until_prefix("readyok", 30000, &seen)) << lines.back();
        written.insert(written.end(), seen.begin(), seen.end());
        return seen;
    }
    std::vector<std::string> go(const std::string& line = "go depth 1") {
        std::vector<std::string> seen;
        send(line);
        EXPECT_TRUE(read_until_prefix("bestmove", 30000, &seen)) << line;
        written.insert(written.end(), seen.begin(), seen.end());
        return seen;
    }
};

// The start position's Polyglot key, for a book that answers "go".
constexpr uint64_t StartKey = 0x463B96181691FC9CULL;

TEST(Notices, NoLineTheEngineWritesReadsAsAFailedEngineStart) {
    TempDir dir;
    write_file(dir.file("short.bin"), std::string(15, 'x'));
    write_file(dir.file("locked.bin"), record_bytes({{1, book_move("e2e4"), 1}}));
    ASSERT_EQ(chmod(dir.file("locked.bin").c_str(), 0), 0);
    ASSERT_EQ(symlink("loop.bin", dir.file("loop.bin").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder.bin").c_str(), 0755), 0);
    write_file(dir.file("breaks.bin"), record_bytes({{1, book_move("a2a3"), 1},
                                                     {StartKey, book_move("e2e4"), 1},
                                                     {StartKey + 1, book_move("d2d4"), 1}}));
    // Root reads a file of mode 0 all the same; the loop is unreadable to anyone.
    const bool locked_readable = access(dir.file("locked.bin").c_str(), R_OK) == 0;

    NoticeEngine e(dir.path);
    e.send("uci");
    EXPECT_TRUE(e.read_until_prefix("uciok", 10000, &e.written));
    e.exchange({"ucinewgame", "position startpos"});

    // Each unusable book is said once per name, before the search it leaves to.
    struct BookCase {
        std::string name;
        std::vector<std::string> notices;
    };
    const std::vector<BookCase> books = {
        {"book.bin", {no_book("book.bin", "is missing")}},
        {"nowhere/book.bin", {no_book("nowhere/book.bin", "is missing")}},
        {"short.bin/book.bin", {no_book("short.bin/book.bin", "is missing")}},
        {"locked.bin", locked_readable ? std::vector<std::string>{}
                                       : std::vector<std::string>{no_book("locked.bin", "cannot be read")}},
        {"loop.bin", {no_book("loop.bin", "cannot be read")}},
        {"folder.bin", {no_book("folder.bin", "is not a file")}},
        {"short.bin", {no_book("short.bin", "holds no whole 16-byte record")}},
    };
    for (const BookCase& c : books) {
        e.send("setoption name Book File value " + c.name);
        std::vector<std::string> lines = e.go();
        EXPECT_EQ(info_string_lines(lines), c.notices) << c.name;
        if (!c.notices.empty()) {
            EXPECT_EQ(lines.front(), c.notices.front()) << "said before the search";
        }
        EXPECT_TRUE(info_string_lines(e.go()).empty()) << c.name << ": once per name";
    }
    // A book that answers, then breaks under the engine (the reasons go to
    // standard error, read at the end).
    e.send("setoption name Book File value breaks.bin");
    EXPECT_EQ(info_string_lines(e.go()), std::vector<std::string>{"info string book move e2e4"});
    ASSERT_EQ(truncate(dir.file("breaks.bin").c_str(), 20), 0);
    EXPECT_TRUE(info_string_lines(e.go()).empty());

    // A search log that cannot be written: a missing folder, then a folder.
    e.exchange({"setoption name OwnBook value false", "setoption name Use Search Log value true"});
    for (const std::string& name : {std::string("nowhere/log.txt"), dir.path}) {
        e.send("setoption name Search Log Filename value " + name);
        EXPECT_EQ(info_string_lines(e.go()), std::vector<std::string>{no_log(name)});
        EXPECT_TRUE(info_string_lines(e.go()).empty()) << name << ": once per name";
    }
    e.exchange({"setoption name Use Search Log value false"});

    // Option values out of range or of the wrong kind, unknown names, a value
    // too long to keep; then the input errors of the other commands.
    EXPECT_EQ(e.exchange({"setoption name Hash value -5", "setoption name Threads value many",
                          "setoption name MultiPV value 0", "setoption name King Safety Curve value Cubic",
                          "setoption name Ponder value maybe", "setoption name Hashes value 64",
                          "setoption name Book File value " + std::string(400, 'b'), "setoption name"}),
              (std::vector<std::string>{"No such option: Hashes", "Option value too long: Book File", "readyok"}));
    e.go();
    // Syzygy tables: a missing directory, damaged copies beside a sound one
    // (where the test tables are), the tables themselves, a position they
    // cover on the board and in a search, and no tables again.
    const std::string tables = syzygy_test_directory();
    const std::string damaged = dir.file("syzygy");
    ASSERT_EQ(mkdir(damaged.c_str(), 0755), 0);
    if (!tables.empty()) {
        for (const char* name : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KPvK.rtbz"})
            write_file(damaged + "/" + name, file_bytes(tables + "/" + name));
        ASSERT_EQ(truncate((damaged + "/KRvK.rtbw").c_str(), 100), 0);
        ASSERT_EQ(truncate((damaged + "/KPvK.rtbz").c_str(), 0), 0);
    }
    // Without the test tables an empty path would only unload, silently.
    for (const std::string& path : {dir.file("nowhere"), damaged + ":" + dir.file("nowhere"), tables})
        if (!path.empty()) {
            EXPECT_FALSE(info_string_lines(e.exchange({"setoption name SyzygyPath value " + path})).empty()) << path;
        }
    e.exchange({"position fen 8/8/8/8/8/2k5/8/KQ6 w - - 0 1", "d"});
    e.go("go depth 3");
    e.exchange({"setoption name SyzygyPath value <empty>"});

    e.exchange({"frobnicate", "position fen 8/8/9 w - - 0 1", "position startpos moves e2e5", "d", "eval", "key"});
    e.exchange({"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"});
    e.go("go depth 3");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);

    const std::vector<std::string> errors = lines_of(e.read_stderr());
    EXPECT_FALSE(errors.empty()) << "the broken book is reported on standard error";
    EXPECT_TRUE(safe_for_guis(e.written));
    EXPECT_TRUE(safe_for_guis(errors));

    // The benchmark's argument errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bench"}, {"bench", "1", "1"}, {"bench", "16", "0"}}) {
        EngineProcess bench(args, "", dir.path);
        std::vector<std::string> out = bench.read_all_lines();
        bench.wait_exit();
        EXPECT_FALSE(out.empty() && bench.read_stderr().empty()) << args.size();
        EXPECT_TRUE(safe_for_guis(out));
        EXPECT_TRUE(safe_for_guis(lines_of(bench.read_stderr())));
    }
}

// A GUI that drops "info string" lines outside a search (polyglot) still
// sees what the tables' path found: the first search after it says it again,
// before anything else, and only that one.
TEST(Notices, TablebaseNoticesAreSaidAgainAtTheNextSearch) {
    TempDir dir;
    NoticeEngine e(dir.path);
    e.exchange({"setoption name OwnBook value false"});
    const std::vector<std::string> said =
        info_string_lines(e.exchange({"setoption name SyzygyPath value " + dir.file("nowhere")}));
    ASSERT_FALSE(said.empty());
    const std::vector<std::string> first = e.go();
    ASSERT_GT(first.size(), said.size());
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + long(said.size())), said);
    EXPECT_TRUE(info_string_lines(e.go()).empty()) << "said again once";
}

// The check itself: any letter case, anywhere in the line.
TEST(Notices, PhraseCheckFindsEveryPhraseInAnyCase) {
    for (const std::string& phrase : gui_failure_phrases()) {
        EXPECT_EQ(gui_failure_phrase("info string x " + lower_case(phrase) + " y"), phrase);
        EXPECT_FALSE(safe_for_guis({"info depth 2", "info string " + phrase}));
    }
    EXPECT_EQ(gui_failure_phrase("info string Book File book.bin: NO SUCH FILE"), "No such file");
    EXPECT_TRUE(safe_for_guis({"info string no book: book.bin is missing, searching instead"}));
}

} // namespace
