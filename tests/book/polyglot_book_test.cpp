// The engine against a book built from a PGN by the polyglot tool, a book
// maker written elsewhere: from every position of the games it must play one
// of the moves the games played there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

#include "book_files.h"
#include "common/engine_process.h"

namespace {

std::string find_polyglot() {
    for (const char* path : {"/usr/games/polyglot", "/usr/bin/polyglot", "/usr/local/bin/polyglot"})
        if (access(path, X_OK) == 0)
            return path;
    return "";
}

struct Game {
    const char* san; // the movetext as the PGN has it
    const char* uci; // the same moves in coordinates
};

// All draws, so every move of every game keeps a weight above 0. They cover
// castling (stored as e1h1), en passant and a promotion, and no two of their
// positions are the same.
const Game games[] = {
    {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. O-O Nf6", "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 e1g1 g8f6"},
    {"1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6"},
    {"1. d4 d5 2. c4 e6 3. Nc3 Nf6", "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6"},
    {"1. e4 Nf6 2. e5 d5 3. exd6 exd6", "e2e4 g8f6 e4e5 d7d5 e5d6 e7d6"},
    {"1. a4 b5 2. axb5 a6 3. bxa6 Bb7 4. axb7 Nc6 5. bxa8=Q", "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8q"},
};

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos)
            j = text.size();
        if (j > i)
            out.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

TEST(PolyglotBook, EnginePlaysOnlyTheBookMovesOfAToolMadeBook) {
    std::string polyglot = find_polyglot();
    if (polyglot.empty()) {
        if (std::getenv("TESSARAN_REQUIRE_POLYGLOT"))
            FAIL() << "polyglot is required here but not installed";
        GTEST_SKIP() << "polyglot is not installed (apt-get install --no-install-recommends polyglot)";
    }
    TempDir dir;
    std::string pgn;
    for (const Game& g : games)
        pgn += std::string("[Event \"book test\"]\n[Result \"1/2-1/2\"]\n\n") + g.san + " 1/2-1/2\n\n";
    write_file(dir.file("games.pgn"), pgn);
    std::string command = "cd '" + dir.path + "' && '" + polyglot +
                          "' make-book -pgn games.pgn -bin games.bin -min-game 1 > make-book.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The moves played from each position, the position named by the moves
    // leading to it.
    std::map<std::string, std::set<std::string>> book_moves;
    for (const Game& g : games) {
        std::string line;
        for (const std::string& move : words(g.uci)) {
            book_moves[line].insert(move);
            line += (line.empty() ? "" : " ") + move;
        }
    }

    EngineProcess engine({}, "", dir.path);
    ASSERT_TRUE(engine.read_line());
    engine.send("setoption name Book File value " + dir.file("games.bin"));
    std::set<std::string> first_moves;
    for (const auto& [line, moves] : book_moves) {
        // The start position, with three moves to choose from, is asked often.
        int asks = line.empty() ? 80 : 3;
        for (int i = 0; i < asks; i++) {
            engine.send(line.empty() ? "position startpos" : "position startpos moves " + line);
            engine.send("go wtime 10000 btime 10000");
            std::vector<std::string> seen;
            auto best = engine.read_until_prefix("bestmove", 30000, &seen);
            ASSERT_TRUE(best) << line;
            // A book answer reports the move and a static score; no search ran.
            for (size_t k = 0; k + 1 < seen.size(); k++)
                EXPECT_TRUE(seen[k].rfind("info depth 0 ", 0) == 0 || seen[k].rfind("info string ", 0) == 0)
                    << "searched after: " << line << ": " << seen[k];
            std::string move = best->substr(9);
            EXPECT_TRUE(moves.count(move)) << "after \"" << line << "\" played " << move;
            if (line.empty())
                first_moves.insert(move);
        }
    }
    // Weights 3, 1 and 1: in 80 tries all three first moves come up.
    EXPECT_EQ(first_moves, (std::set<std::string>{"e2e4", "d2d4", "a2a4"}));
    EXPECT_EQ(engine.read_stderr(), "");
}

} // namespace
