// The engines this tree cross-compiles for other systems, driven through the
// program that runs them here (wine for Windows, qemu-user for arm64) as a
// GUI on that system drives them: the Linux engine's "uci" reply and bench
// signature, "isready" answered during a search that "stop" ends, a book
// move, a session with CRLF line ends, and the tables' verdicts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>

#include "book/book_files.h"
#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"
#include "harness/uci_engine.h"

namespace {

struct Platform {
    const char* name;    // in the test names
    const char* engine;  // the cross-built engine; "" when it is not built
    const char* runner;  // the program that runs it here
    const char* missing; // why it cannot be tested here; "" when it can
    bool windows;        // it reads paths as Windows paths (wine's drive Z: is /)
};

// Test names and failure messages name the platform.
void PrintTo(const Platform& p, std::ostream* out) { *out << p.name; }

const Platform Platforms[] = {
    {"Windows", TESSARAN_WINDOWS_ENGINE, TESSARAN_WINDOWS_RUNNER, TESSARAN_WINDOWS_MISSING, true},
    {"Arm64", TESSARAN_ARM64_ENGINE, TESSARAN_ARM64_RUNNER, TESSARAN_ARM64_MISSING, false},
};

constexpr HashKey StartKey = 0x463B96181691FC9CULL;

// wine keeps its state in a prefix directory that its first run sets up, in
// seconds: the tests have one of their own in the build tree, set up once
// under a lock, since ctest runs them side by side.
void prepare_wine(const Platform& p) {
    setenv("WINEPREFIX", TESSARAN_WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    const std::string ready = std::string(TESSARAN_WINE_PREFIX) + "/tessaran-tests-ready";
    if (access(ready.c_str(), F_OK) == 0)
        return;
    const int lock = open((std::string(TESSARAN_WINE_PREFIX) + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    flock(lock, LOCK_EX);
    if (access(ready.c_str(), F_OK) != 0) {
        EngineProcess boot({"wineboot", "--init"}, p.runner);
        boot.close_input();
        EXPECT_EQ(boot.wait_exit(180000), 0) << boot.read_stderr();
        write_file(ready, "");
    }
    close(lock);
}

// The cross-built engine, started through its runner.
struct ForeignEngine : EngineProcess {
    ForeignEngine(const Platform& p, const std::vector<std::string>& args, const std::string& working_dir = "")
        : EngineProcess(with_engine(p, args), p.runner, working_dir) {}

    static std::vector<std::string> with_engine(const Platform& p, const std::vector<std::string>& args) {
        std::vector<std::string> all{p.engine};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
};

// Every line up to and including the first that starts with prefix.
std::vector<std::string> lines_until(EngineProcess& e, const std::string& prefix, int timeout_ms = 60000) {
    std::vector<std::string> seen;
    EXPECT_TRUE(e.read_until_prefix(prefix, timeout_ms, &seen)) << "no " << prefix;
    return seen;
}

// The "Tablebases:" lines that "d" prints for every position of endgame.epd,
// in order, with the tables of directory loaded.
std::vector<std::string> table_verdicts(EngineProcess& e, const std::vector<EndgamePosition>& positions) {
    for (const EndgamePosition& p : positions) {
        e.send("position fen " + p.fen);
        e.send("d");
    }
    e.send("isready");
    std::vector<std::string> verdicts;
    for (const std::string& line : lines_until(e, "readyok"))
        if (line.rfind("Tablebases:", 0) == 0)
            verdicts.push_back(line);
    return verdicts;
}

// The engine started on a terminal, as when a user starts it by hand and
// types the commands (wine then gives the Windows engine a console). What it
// writes is read as it comes, escape sequences and echo included.
struct TerminalSession {
    int terminal = -1;
    pid_t pid = -1;
    std::string seen;

    explicit TerminalSession(const Platform& p) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 120;
        pid = forkpty(&terminal, nullptr, nullptr, &size);
        if (pid == 0) {
            execl(p.runner, p.runner, p.engine, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalSession() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (terminal >= 0)
            close(terminal);
    }
    // A line typed and ended with Enter, which sends a carriage return.
    void type(const std::string& line) {
        const std::string keys = line + "\r";
        EXPECT_EQ(write(terminal, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    // Reads until text has appeared after what was read before; false on timeout.
    bool wait_for(const std::string& text, int timeout_ms = 60000) {
        const size_t from = seen.size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (seen.find(text, from) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{terminal, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = read(terminal, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            seen.append(chunk, size_t(n));
        }
        return true;
    }
    // The exit code once the engine has ended, or -1 when it has not in time.
    int wait_exit(int timeout_ms = 30000) {
        for (int waited = 0; waited < timeout_ms; waited += 10) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Keep the terminal drained, so the engine never blocks writing
            // to it; once it is closed, reading returns at once.
            if (!wait_for("\n", 10))
                usleep(10000);
        }
        return -1;
    }
};

class PlatformTest : public ::testing::TestWithParam<Platform> {
protected:
    void SetUp() override {
        const Platform& p = GetParam();
        if (!TESSARAN_CROSS_TESTED)
            GTEST_SKIP() << "the engines for other systems are tested in the Release build (TESSARAN_CROSS_BUILDS=ON)";
        if (*p.missing) {
            if (std::getenv("TESSARAN_REQUIRE_CROSS"))
                FAIL() << "the " << p.name << " engine must be tested here: " << p.missing;
            GTEST_SKIP() << "the " << p.name << " engine is not tested here: " << p.missing;
        }
        if (p.windows)
            prepare_wine(p);
    }

    // The engine started for a session, its banner read.
    std::unique_ptr<ForeignEngine> start(const std::string& working_dir = "") {
        auto e = std::make_unique<ForeignEngine>(GetParam(), std::vector<std::string>{}, working_dir);
        auto banner = e->read_line(60000);
        EXPECT_TRUE(banner && banner->rfind("Tessaran 2.2 MV.  ", 0) == 0) << (banner ? *banner : "<none>");
        return e;
    }

    std::string native_path(const std::string& path) const { return GetParam().windows ? "Z:" + path : path; }

    // Ends the session with "quit": exit code 0 and nothing on standard error.
    static void quit(EngineProcess& e) {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(60000), 0);
        EXPECT_EQ(e.read_stderr(), "");
    }
};

TEST_P(PlatformTest, TheUciReplyIsTheLinuxEngines) {
    UciEngine linux_engine;
    linux_engine.send("uci");
    const std::vector<std::string> expected = lines_until(linux_engine, "uciok");
    auto e = start();
    e->send("uci");
    EXPECT_EQ(lines_until(*e, "uciok"), expected);
    quit(*e);
}

TEST_P(PlatformTest, BenchSearchesTheSignatureNodes) {
    // The committed signature, which BenchSignature holds the Linux engine to.
    std::string signature;
    for (const std::string& line : file_lines(std::string(TESSARAN_SOURCE_DIR) + "/tests/signature.txt"))
        if (line.rfind("bench ", 0) == 0)
            signature = line.substr(6);
    ASSERT_FALSE(signature.empty()) << "tests/signature.txt has no bench line";
    ForeignEngine bench(GetParam(), {"bench"});
    const std::vector<std::string> lines = bench.read_all_lines(300000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(bench.wait_exit(60000), 0);
    // "N nodes M nps": the signature's N, whatever the speed.
    const std::regex last_line("([0-9]+) nodes [0-9]+ nps");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines.back(), match, last_line)) << lines.back();
    EXPECT_EQ(match[1], signature);
}

TEST_P(PlatformTest, IsreadyIsAnsweredDuringASearchThatStopEnds) {
    auto e = start();
    e->send("position startpos moves e2e4");
    e->send("go infinite");
    lines_until(*e, "info depth 5");
    e->send("isready");
    for (const std::string& line : lines_until(*e, "readyok", 10000))
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << "an infinite search ended without \"stop\"";
    e->send("stop");
    const std::vector<std::string> end = lines_until(*e, "bestmove", 10000);
    ASSERT_FALSE(end.empty());
    EXPECT_TRUE(
        std::regex_match(end.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?")))
        << end.back();
    quit(*e);
}

TEST_P(PlatformTest, PlaysTheMoveOfABookInItsWorkingDirectory) {
    TempDir dir;
    write_file(dir.file("book.bin"), record_bytes({{StartKey, book_move("d2d4"), 1}}));
    auto e = start(dir.path);
    e->send("position startpos");
    e->send("go wtime 10000 btime 10000");
    const std::vector<std::string> lines = lines_until(*e, "bestmove");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "info string book move d2d4");
    EXPECT_EQ(lines.back(), "bestmove d2d4");
    quit(*e);
}

TEST_P(PlatformTest, ASessionWithCrlfLineEndsEndsAtALastLineWithoutLineFeed) {
    auto e = start();
    e->send_raw("uci\r\nisready\r\nposition startpos moves e2e4 e7e5\r\ngo depth 6\r\n");
    lines_until(*e, "uciok");
    lines_until(*e, "readyok");
    const std::vector<std::string> search = lines_until(*e, "bestmove");
    ASSERT_FALSE(search.empty());
    EXPECT_NE(search.back().find("bestmove "), std::string::npos);
    e->send_raw("isready\r\nquit");
    e->close_input();
    lines_until(*e, "readyok");
    EXPECT_EQ(e->wait_exit(60000), 0);
    EXPECT_EQ(e->read_stderr(), "");
}

// What a terminal showed, its control characters as escapes.
std::string printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f)
            out += char(c);
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    return out;
}

TEST_P(PlatformTest, CommandsTypedInATerminalAreAnswered) {
    // Once, in a run of the whole suite, wine ended on the terminal without
    // writing anything, while the suite's other wine tests started: a session
    // that ends before the banner is started again, and the failure shows
    // what each attempt wrote and how it ended.
    std::unique_ptr<TerminalSession> session;
    std::string attempts;
    for (int attempt = 1; attempt <= 3 && !session; attempt++) {
        session = std::make_unique<TerminalSession>(GetParam());
        ASSERT_GT(session->pid, 0);
        if (session->wait_for("Tessaran 2.2 MV", 30000))
            break;
        const int status = session->wait_exit(5000);
        attempts += "attempt " + std::to_string(attempt) + ": exit " + std::to_string(status) + ", wrote \"" +
                    printable(session->seen) + "\"\n";
        session.reset();
    }
    ASSERT_TRUE(session) << attempts;
    TerminalSession& t = *session;
    // wine's console takes the terminal over a moment after the start and
    // drops what was typed before (no person types that fast): "isready"
    // until the first answer.
    bool ready = false;
    for (int attempt = 0; attempt < 30 && !ready; attempt++) {
        t.type("isready");
        ready = t.wait_for("readyok", 1000);
    }
    EXPECT_TRUE(ready) << t.seen;
    t.type("position startpos moves e2e4");
    t.type("go depth 8");
    EXPECT_TRUE(t.wait_for("bestmove ")) << t.seen;
    t.type("go infinite");
    EXPECT_TRUE(t.wait_for("info depth 6")) << t.seen;
    t.type("stop");
    EXPECT_TRUE(t.wait_for("bestmove ")) << t.seen;
    t.type("quit");
    EXPECT_EQ(t.wait_exit(), 0) << t.seen;
}

TEST_P(PlatformTest, TheTablesGiveTheLinuxEnginesVerdicts) {
    SYZYGY_TABLES_OR_SKIP(tables);
    const std::vector<EndgamePosition> positions = endgame_positions(tables);
    ASSERT_FALSE(positions.empty());
    auto e = start();
    e->send("setoption name SyzygyPath value " + native_path(tables));
    e->send("isready");
    const std::vector<std::string> loaded = lines_until(*e, "readyok");
    ASSERT_FALSE(loaded.empty());
    if (loaded.front().rfind("info string Syzygy tables are not supported", 0) == 0) {
        if (std::getenv("TESSARAN_REQUIRE_CROSS") && !*TESSARAN_CROSS_FATHOM_MISSING)
            FAIL() << "the " << GetParam().name << " engine was built without tablebases";
        GTEST_SKIP() << "the " << GetParam().name << " engine was built without tablebases: "
                     << (*TESSARAN_CROSS_FATHOM_MISSING ? TESSARAN_CROSS_FATHOM_MISSING : "see the configure step");
    }
    EXPECT_EQ(loaded.front(), "info string Syzygy tables: 70 files, up to 4 pieces");

    UciEngine linux_engine;
    linux_engine.send("setoption name SyzygyPath value " + tables);
    const std::vector<std::string> expected = table_verdicts(linux_engine, positions);
    EXPECT_EQ(expected.size(), positions.size());
    EXPECT_EQ(table_verdicts(*e, positions), expected);
    quit(*e);
}

INSTANTIATE_TEST_SUITE_P(Cross, PlatformTest, ::testing::ValuesIn(Platforms),
                         [](const ::testing::TestParamInfo<Platform>& p) { return std::string(p.param.name); });

} // namespace
