// Drives the real engine binary through standard input and output.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "common/engine_process.h"
#include "harness/temp_dir.h"
#include "harness/test_paths.h"
#include "harness/uci_engine.h"
#include "support/system.h"

namespace {

// Starts the engine and consumes its banner.
using Engine = UciEngine;

// Builds the full option block the engine must print, in printing order, since the caller compares
// it line by line by index. Two entries depend on the machine. The Threads default is the
// processor count cut to 8 and then to 7, so 16 processors give 7 and 4 give 4. The Hash maximum
// follows the pointer size: 65536 where pointers have 8 bytes, 4096 where they are smaller.
std::vector<std::string> expected_uci_listing() {
    int p = std::min(processor_count(), 8);
    std::string threads = std::to_string(std::min(p, 7));
    return {
        "option name Use Search Log type check default false",
        "option name Search Log Filename type string default SearchLog.txt",
        "option name Book File type string default book.bin",
        "option name Mobility (Middle Game) type spin default 100 min 0 max 200",
        "option name Mobility (Endgame) type spin default 100 min 0 max 200",
        "option name Pawn Structure (Middle Game) type spin default 100 min 0 max 200",
        "option name Pawn Structure (Endgame) type spin default 100 min 0 max 200",
        "option name Passed Pawns (Middle Game) type spin default 100 min 0 max 200",
        "option name Passed Pawns (Endgame) type spin default 100 min 0 max 200",
        "option name Space type spin default 100 min 0 max 200",
        "option name Aggressiveness type spin default 100 min 0 max 200",
        "option name Cowardice type spin default 100 min 0 max 200",
        "option name King Safety Curve type combo default Quadratic var Quadratic var Linear",
        "option name King Safety Coefficient type spin default 40 min 1 max 100",
        "option name King Safety X Intercept type spin default 0 min 0 max 20",
        "option name King Safety Max Slope type spin default 30 min 10 max 100",
        "option name King Safety Max Value type spin default 500 min 100 max 1000",
        "option name Queen Contact Check Bonus type spin default 3 min 0 max 8",
        "option name Queen Check Bonus type spin default 2 min 0 max 4",
        "option name Rook Check Bonus type spin default 1 min 0 max 4",
        "option name Bishop Check Bonus type spin default 1 min 0 max 4",
        "option name Knight Check Bonus type spin default 1 min 0 max 4",
        "option name Discovered Check Bonus type spin default 3 min 0 max 8",
        "option name Mate Threat Bonus type spin default 3 min 0 max 8",
        "option name Check Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Check Extension (non-PV nodes) type spin default 1 min 0 max 2",
        "option name Single Reply Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Single Reply Extension (non-PV nodes) type spin default 2 min 0 max 2",
        "option name Mate Threat Extension (PV nodes) type spin default 0 min 0 max 2",
        "option name Mate Threat Extension (non-PV nodes) type spin default 0 min 0 max 2",
        "option name Pawn Push to 7th Extension (PV nodes) type spin default 1 min 0 max 2",
        "option name Pawn Push to 7th Extension (non-PV nodes) type spin default 1 min 0 max 2",
        "option name Passed Pawn Extension (PV nodes) type spin default 1 min 0 max 2",
        "option name Passed Pawn Extension (non-PV nodes) type spin default 0 min 0 max 2",
        "option name Pawn Endgame Extension (PV nodes) type spin default 2 min 0 max 2",
        "option name Pawn Endgame Extension (non-PV nodes) type spin default 2 min 0 max 2",
        "option name Full Depth Moves (PV nodes) type spin default 14 min 1 max 100",
        "option name Full Depth Moves (non-PV nodes) type spin default 3 min 1 max 100",
        "option name Threat Depth type spin default 5 min 0 max 100",
        "option name Selective Plies type spin default 7 min 0 max 10",
        "option name Futility Pruning (Main Search) type check default true",
        "option name Futility Pruning (Quiescence Search) type check default true",
        "option name Futility Margin 0 type spin default 50 min 0 max 1000",
        "option name Futility Margin 1 type spin default 100 min 0 max 1000",
        "option name Futility Margin 2 type spin default 200 min 0 max 1000",
        "option name Maximum Razoring Depth type spin default 3 min 0 max 4",
        "option name Razoring Margin type spin default 300 min 150 max 600",
        "option name Randomness type spin default 0 min 0 max 10",
        "option name Minimum Split Depth type spin default 4 min 2 max 12",
        "option name Maximum Number of Threads per Split Point type spin default 8 min 4 max 64",
        "option name Threads type spin default " + threads + " min 1 max 64",
        std::string("option name Hash type spin default 32 min 4 max ") + (sizeof(void*) >= 8 ? "65536" : "4096"),
        "option name Clear Hash type button",
        "option name Ponder type check default true",
        "option name Move Overhead type spin default 10 min 0 max 5000",
        "option name OwnBook type check default true",
        "option name MultiPV type spin default 1 min 1 max 500",
        "option name UCI_ShowCurrLine type check default false",
        "option name UCI_ShowWDL type check default false",
        "option name UCI_Chess960 type check default false",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 1500 min 1000 max 2700",
        "option name Strength Seed type spin default 0 min 0 max 2147483647",
        "option name SyzygyPath type string default <empty>",
        "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
        "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
        "option name Syzygy50MoveRule type check default true",
    };
}

// Compares the whole reply to "uci" with the expected block, position by position, so a missing,
// added, reworded or reordered option fails.
TEST(Protocol, UciListsIdentityEveryOptionAndUciok) {
    Engine engine;
    engine.send("uci");
    std::vector<std::string> lines;
    ASSERT_TRUE(engine.read_until_prefix("uciok", 10000, &lines));
    auto options = expected_uci_listing();
    // Pins the length of the expected list itself. Adding or removing an option means changing
    // this number along with the list.
    ASSERT_EQ(options.size(), 67u);
    // Two id lines come before the options and "uciok" after them, so 67 options make 70 lines.
    // The check is fatal because the indexing below relies on it.
    ASSERT_EQ(lines.size(), options.size() + 3);
    EXPECT_EQ(lines[0], "id name Tessaran 2.2 MV");
    // rfind with position 0 can match only at the start, which makes it a "starts with" test. The
    // text after the prefix is left open.
    EXPECT_EQ(lines[1].rfind("id author ", 0), 0u);
    for (size_t i = 0; i < options.size(); i++)
        EXPECT_EQ(lines[i + 2], options[i]);
    EXPECT_EQ(lines.back(), "uciok");
}

// Commands match as whole words and with their case: "goo" and "stopper" are not taken for "go"
// and "stop", and "UCI" is unknown. The echo keeps the line as it was sent, with doubled, leading
// and trailing blanks. Blank lines and known words with nothing to do give no output.
TEST(Protocol, UnknownCommandsAreEchoedOnOneLine) {
    struct Case {
        std::string line;
        std::string reply; // empty: no reply at all
    };
    const std::vector<Case> cases = {
        {"foo bar  baz", "Unknown command: foo bar  baz"},
        {"xyzzy readyok bestmove e2e4", "Unknown command: xyzzy readyok bestmove e2e4"},
        {"UCI", "Unknown command: UCI"},
        {"goo", "Unknown command: goo"},
        {"  xyz  ", "Unknown command:   xyz  "},
        {"stopper", "Unknown command: stopper"},
        {"", ""},
        {"   ", ""},
        {"stop", ""},
        {"ponderhit", ""},
        {"debug on", ""},
        {"debug off", ""},
        {"register later", ""},
        {"register name Someone code 1234", ""},
    };
    // One engine serves every row, so a stray line left by one row turns up in the next read and
    // fails there.
    Engine engine;
    for (const auto& c : cases) {
        engine.send(c.line);
        // "isready" after each line shows that nothing else was printed.
        engine.send("isready");
        // An unknown command must give two lines, the echo and then "readyok". For a silent row
        // the very next line has to be "readyok".
        if (!c.reply.empty()) {
            EXPECT_EQ(engine.read_line(), c.reply) << "for line '" << c.line << "'";
        }
        EXPECT_EQ(engine.read_line(), "readyok") << "for line '" << c.line << "'";
    }
}

// Covers how lines are cut from the input: blanks in front, a carriage return at the end, and a
// last line with no line feed, both in the command loop and while a search runs.
TEST(Protocol, LeadingBlanksAndCarriageReturnsAreIgnored) {
    Engine engine;
    engine.send("  isready");
    EXPECT_EQ(engine.read_line(), "readyok");
    engine.send("isready\r");
    EXPECT_EQ(engine.read_line(), "readyok");
    // A whole session with CR LF line ends, the search words included.
    engine.send("position startpos moves e2e4\r\ngo infinite\r\nisready\r");
    // Collects what is printed up to "readyok". Had the carriage return stayed attached to
    // "infinite", the search might not run as an infinite one and could answer by itself.
    std::vector<std::string> seen;
    EXPECT_TRUE(engine.read_until_prefix("readyok", 10000, &seen));
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }),
              0);
    // This time the word arrives during the search, so the carriage return has to be dropped on
    // that path as well.
    engine.send("stop\r");
    EXPECT_TRUE(engine.read_until_prefix("bestmove", 10000));
    // The last line, without a line feed, counts once the input ends.
    engine.send_raw("isready");
    // Closing the input has two effects to check: the unfinished "isready" is still answered, and
    // the engine then exits with 0.
    engine.close_input();
    EXPECT_EQ(engine.read_line(), "readyok");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Sends six lines that must stay silent and then one with an unknown name. The silent ones include
// a name in another case, extra blanks inside a name, a missing value, a missing "name" word and a
// missing name.
TEST(Protocol, SetoptionReportsUnknownNamesOnly) {
    Engine engine;
    engine.send("setoption name hash value 64");
    engine.send("setoption name  Search   Log   Filename value my log.txt");
    engine.send("setoption name Hash value");
    engine.send("setoption Hash 64");
    engine.send("setoption name");
    engine.send("setoption name Clear Hash");
    engine.send("setoption name No Such  Thing");
    // The first line read belongs to the seventh command, which proves that the six before it
    // printed nothing. The name is reported with its doubled blank reduced to one.
    EXPECT_EQ(engine.read_line(), "No such option: No Such Thing");
    // An immediate "readyok" shows that the refusal took a single line.
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok");
}

// Each option is set under a name in the wrong case, and its effect is then looked for in the
// search output or on disk, as a successful "setoption" prints nothing.
TEST(Protocol, OptionNamesMatchWithoutRegardToCaseAndValuesKeepTheirs) {
    // The log is given by a relative name, so the engine is started with this directory and the
    // file is looked up in it at the end.
    TempDir dir;
    Engine engine(dir.path);
    engine.send("setoption name multipv value 2");
    engine.send("setoption name USE SEARCH LOG value true");
    engine.send("setoption name search log  FILENAME value Mixed Case.Log");
    // With the book off, the "go" below has to search, which the MultiPV lines and the log both
    // need.
    engine.send("setoption name OWNBOOK value false");
    engine.send("go depth 2");
    std::vector<std::string> lines = engine.until_bestmove(10000);
    ASSERT_FALSE(lines.empty());
    // MultiPV is 1 by default, so a line for a second variation appears only if "multipv" was
    // accepted.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("info multipv 2 ", 0) == 0; }));
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("No such option"), std::string::npos) << l;
    // The engine is ended before its log is read, so that the file is complete by then.
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_FALSE(file_lines(dir.file("Mixed Case.Log")).empty()) << "the log file keeps the name's case";
}

// The two ordinary ways to end a session. In the first the banner has already been consumed, so
// "quit" must add no output. In the second the "isready" exchange shows that the engine is serving
// commands before its input closes.
TEST(Protocol, QuitAndEndOfInputExitWithZero) {
    {
        Engine engine;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
        EXPECT_TRUE(engine.read_all_lines(1000).empty());
    }
    {
        Engine engine;
        engine.send("isready");
        EXPECT_EQ(engine.read_line(), "readyok");
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

// "isready", "stop", "ponderhit" and "quit" are decided in one table for
// both the input reader (during a search) and the command loop (without
// one): each does what its row says at both times.
TEST(Protocol, SearchWordsActAsTheirRowSaysDuringASearchAndWithoutOne) {
    const struct {
        const char* word;
        bool ready_reply; // answered with "readyok"
        bool ends_search; // a running search answers at once
        bool quits;       // the engine exits with 0
    } cases[] = {
        {"isready", true, false, false},
        {"stop", false, true, false},
        {"ponderhit", false, false, false},
        {"quit", false, true, true},
    };
    // Every word gets two fresh engines, one idle and one searching, so nothing carries over
    // between rows or between the two halves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        {
            // Without a search: the reply, if any, comes before the next
            // "readyok".
            Engine e;
            e.send(c.word);
            e.send("isready");
            // After "quit" the "isready" already sent must go unanswered, hence the check for
            // empty output besides the exit code.
            if (c.quits) {
                EXPECT_EQ(e.wait_exit(), 0);
                EXPECT_TRUE(e.read_all_lines(1000).empty());
            } else {
                // The row for "isready" sees two "readyok" lines, one for the word and one for the
                // probe. "stop" and "ponderhit" see only the probe's, which proves them silent
                // without a search.
                if (c.ready_reply) {
                    EXPECT_EQ(e.read_line(), "readyok");
                }
                EXPECT_EQ(e.read_line(), "readyok");
                e.send("quit");
                EXPECT_EQ(e.wait_exit(), 0);
            }
        }
        {
            // During an infinite search, once it is under way.
            Engine e;
            e.send("position startpos");
            e.send("go infinite");
            // Waiting for a depth 2 line makes sure the search is running. A word sent too early
            // could be handled without a search, and the wrong half of the behaviour would be
            // tested.
            ASSERT_TRUE(e.read_until_prefix("info depth 2", 10000));
            e.send(c.word);
            // The process is gone at this point, so the rest of the block, which sends more
            // commands, is skipped.
            if (c.quits) {
                EXPECT_EQ(e.wait_exit(), 0);
                continue;
            }
            // An infinite search gives no move until it is told to end, so a "bestmove" here is
            // the effect of the word.
            if (c.ends_search) {
                EXPECT_FALSE(e.until_bestmove(5000).empty());
            } else {
                // For a word that leaves the search running, the lines up to the probe's reply are
                // gathered and must hold no "bestmove". "isready" again owes two replies.
                std::vector<std::string> seen;
                e.send("isready");
                EXPECT_TRUE(e.read_until_prefix("readyok", 5000, &seen));
                if (c.ready_reply) {
                    EXPECT_TRUE(e.read_until_prefix("readyok", 5000, &seen));
                }
                for (const std::string& l : seen)
                    EXPECT_NE(l.rfind("bestmove", 0), 0u) << "the search goes on: " << l;
                // A "bestmove" that comes only after this "stop" confirms that the search was
                // still alive.
                e.send("stop");
                EXPECT_FALSE(e.until_bestmove(5000).empty());
            }
            e.send("quit");
            EXPECT_EQ(e.wait_exit(), 0);
        }
    }
}

// The options every command-line program answers, and a refused argument,
// end the process at once without reading standard input.
TEST(CommandLine, HelpVersionAndUnknownArgumentsExitAtOnce) {
    // Help prints this line first on standard output. A refusal prints it on standard error,
    // somewhere after the message that names the argument.
    const std::string usage_head = "Usage: tessaran                  the UCI engine, on standard input and output";
    struct Case {
        std::vector<std::string> args;
        std::string first_out; // the first line of standard output, or "" for none
        std::string first_err; // the first line of standard error, or "" for none
        int code;
    };
    // "--help" counts only when it stands alone: followed by "bench" it is refused like any
    // unknown word. "uci" is a command for standard input and not an argument.
    const std::vector<Case> cases = {
        {{"--help"}, usage_head, "", 0},
        {{"-h"}, usage_head, "", 0},
        {{"--version"}, "Tessaran 2.2 MV", "", 0},
        {{"foo"}, "", "Unknown argument: foo", 1},
        {{"--help", "bench"}, "", "Unknown argument: --help", 1},
        {{"uci"}, "", "Unknown argument: uci", 1},
    };
    for (const Case& c : cases) {
        // The input is left open on purpose. A program that went on to read it would keep waiting,
        // and the exit check would fail.
        EngineProcess engine(c.args);
        const std::vector<std::string> lines = engine.read_all_lines();
        EXPECT_EQ(engine.wait_exit(), c.code) << c.args[0];
        EXPECT_EQ(lines.empty() ? "" : lines[0], c.first_out) << c.args[0];
        const std::string err = engine.read_stderr();
        // Without a line feed, find gives npos and substr returns the whole text, so an empty
        // error output compares equal to "".
        EXPECT_EQ(err.substr(0, err.find('\n')), c.first_err) << c.args[0];
        if (c.code != 0) {
            EXPECT_NE(err.find(usage_head), std::string::npos) << "a refusal shows the usage";
        }
    }
    // A separate run for the second line of the version text, which has to name the licence. The
    // size check is fatal because lines[1] is read next.
    EngineProcess version({"--version"});
    const std::vector<std::string> lines = version.read_all_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[1].find("GPL-3.0-or-later"), std::string::npos) << lines[1];
}

// "bench" takes two or three values; with one or four it prints its usage and still exits with 0.
// The bad values lie just outside the inclusive ranges: 3 for the hash, 0 and 65 for the threads,
// 0 and 100 for the depth. A word that is no number gets the same message as a number out of
// range.
TEST(Bench, ArgumentErrorsAndExitCodes) {
    // The sizes "Hash" takes.
    const std::string max_hash = sizeof(void*) >= 8 ? "65536" : "4096";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int code;
    };
    const std::vector<Case> cases = {
        {{"bench", "32"}, "Usage: tessaran bench [<hash> <threads> [<depth>]]", "", 0},
        {{"bench", "32", "1", "5", "x"}, "Usage: tessaran bench [<hash> <threads> [<depth>]]", "", 0},
        {{"bench", "65537", "1"}, "", "The hash table size must be between 4 and " + max_hash + "\n", 1},
        {{"bench", "3", "1"}, "", "The hash table size must be between 4 and " + max_hash + "\n", 1},
        {{"bench", "abc", "1"}, "", "The hash table size must be between 4 and " + max_hash + "\n", 1},
        {{"bench", "32", "65"}, "", "The number of threads must be between 1 and 64\n", 1},
        {{"bench", "32", "0"}, "", "The number of threads must be between 1 and 64\n", 1},
        {{"bench", "65537", "1", "5"}, "", "The hash table size must be between 4 and " + max_hash + "\n", 1},
        {{"bench", "32", "65", "5"}, "", "The number of threads must be between 1 and 64\n", 1},
        {{"bench", "32", "1", "0"}, "", "The depth must be between 1 and 99\n", 1},
        {{"bench", "32", "1", "100"}, "", "The depth must be between 1 and 99\n", 1},
        {{"bench", "32", "1", "x"}, "", "The depth must be between 1 and 99\n", 1},
    };
    for (const auto& c : cases) {
        EngineProcess engine(c.args);
        auto lines = engine.read_all_lines();
        EXPECT_EQ(engine.wait_exit(), c.code) << c.args.size();
        // Standard output must be exactly one line or nothing, so an error message printed to the
        // wrong stream fails here.
        if (c.out.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{c.out});
        EXPECT_EQ(engine.read_stderr(), c.err);
    }
}

// With a depth the benchmark searches like the speed check and ends with the
// line testing frameworks read; the counts are the speed check's.
TEST(Bench, FixedDepthEndsWithNodesAndNps) {
    TempDir dir;
    // The values are hash 16, one thread and depth 4. A single thread keeps the node counts
    // repeatable, which the comparison with a second program below depends on.
    EngineProcess engine({"bench", "16", "1", "4"}, "", dir.path);
    engine.close_input(); // the searches must not take the closed input for "quit"
    std::vector<std::string> lines = engine.read_all_lines(60000);
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_EQ(engine.read_stderr(), "");
    // Fifteen positions and the line with the total.
    ASSERT_EQ(lines.size(), 16u);
    uint64_t sum = 0;
    for (int i = 0; i < 15; i++) {
        std::string prefix = "position " + std::to_string(i + 1) + ": nodes ";
        ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(" ms bestmove "), std::string::npos) << lines[i];
        // The count starts right after the prefix, and stoull stops at the first character that is
        // no digit, so the rest of the line needs no parsing.
        sum += std::stoull(lines[i].substr(prefix.size()));
    }
    std::smatch total;
    // The match keeps iterators into lines[15], so lines must stay alive and unchanged until the
    // last use of total further down.
    ASSERT_TRUE(std::regex_match(lines[15], total, std::regex("([0-9]+) nodes ([0-9]+) nps"))) << lines[15];
    EXPECT_EQ(std::stoull(total[1]), sum);

    // The speed tool, run at the same depth of 4, must report the same node total as its
    // signature. The fatal check on the result protects the dereference after it.
    EngineProcess speed({"4"}, tool_path("speed"));
    std::optional<std::string> signature = speed.read_until_prefix("signature ", 60000);
    ASSERT_TRUE(signature);
    EXPECT_EQ(*signature, "signature " + total[1].str());
    EXPECT_EQ(speed.wait_exit(), 0);
    EXPECT_TRUE(file_lines(dir.file("bench.txt")).empty()) << "no search log";
}

// The real command runs its searches of a minute each; "stop" moves on to
// the next position and "quit" ends the run, as in any search.
TEST(Bench, RunsTheSearchesAndLogsThemToBenchTxt) {
    TempDir dir;
    {
        // No depth is given, which selects the timed searches. "16abc" is accepted as a hash size
        // although "abc" is refused: leading digits are enough.
        EngineProcess engine({"bench", "16abc", "1"}, "", dir.path);
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.read_until_prefix("info depth 2", 10000, &lines));
        // The collected lines include the one that matched, so a size of 1 means that the depth 2
        // line was the very first output.
        EXPECT_EQ(lines.size(), 1u) << "no banner before the first search";
        engine.send("stop");
        ASSERT_TRUE(engine.read_until_prefix("bestmove ", 10000));
        // A new depth 2 line after the "bestmove" shows that the second position is being
        // searched, so "quit" arrives in the middle of a search.
        ASSERT_TRUE(engine.read_until_prefix("info depth 2", 10000));
        engine.send("quit");
        ASSERT_TRUE(engine.read_until_prefix("bestmove ", 10000));
        std::vector<std::string> rest = engine.read_all_lines();
        // "quit" still lets the running search give its move, but no third search starts: only the
        // total is left. The pattern demands a node count above zero, while the speed may be 0.
        ASSERT_EQ(rest.size(), 1u) << "the total of the two searches";
        EXPECT_TRUE(std::regex_match(rest[0], std::regex("[1-9][0-9]* nodes [0-9]+ nps"))) << rest[0];
        EXPECT_EQ(engine.wait_exit(), 0);
        EXPECT_EQ(engine.read_stderr(), "");
    }
    // The engine's block has closed, so the log is finished. Its headers must name just the two
    // positions searched, in order, including the one cut short by "quit".
    std::vector<std::string> headers;
    for (const std::string& l : file_lines(dir.file("bench.txt")))
        if (l.rfind("Searching: ", 0) == 0)
            headers.push_back(l);
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "Searching: r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - -",
                           "Searching: 4r1k1/ppq3pp/3b4/2pP4/2Q1p3/4B1P1/PP5P/R5K1 b - -",
                       }));
}

} // namespace
