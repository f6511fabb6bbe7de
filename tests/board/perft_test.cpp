// The move generator against the published perft figures of
// tests/data/perft.epd: the small depths in every run, the deepest listed
// depths by hand (see the README).
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board_fixture.h"
#include "harness/test_paths.h"

namespace {

struct PerftCase {
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts; // depth, nodes
};

// Reads lines of the form "fen;D1 20;D2 400". Blank lines and lines starting with # are skipped,
// and a field that does not fit the depth pattern is passed over while the rest of its line is
// still read.
std::vector<PerftCase> read_perft_file() {
    std::ifstream in(test_data_path("perft.epd"));
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. If the file
    // cannot be opened the list comes back empty, and the size check in check_counts ends the
    // test.
    EXPECT_TRUE(in) << test_data_path("perft.epd");
    std::vector<PerftCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Cuts a trailing comment; without a # the find gives npos and substr keeps the whole
        // line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        PerftCase c;
        std::getline(fields, c.fen, ';');
        std::string field;
        while (std::getline(fields, field, ';')) {
            std::istringstream words(field);
            std::string depth;
            uint64_t nodes = 0;
            // For "D3 8902" the depth word is "D3" and the pair stored is (3, 8902). The size test
            // keeps a lone "D" from passing an empty string to stoi, which would throw.
            if (words >> depth >> nodes && depth.size() > 1 && depth[0] == 'D')
                c.counts.emplace_back(std::stoi(depth.substr(1)), nodes);
        }
        cases.push_back(c);
    }
    return cases;
}

// Chess960 positions (castling rights as file letters) write castling as
// king takes rook in the breakdown.
bool file_letter_castling(const std::string& fen) {
    std::istringstream words(fen);
    std::string placement, side, castling;
    words >> placement >> side >> castling;
    // The usual letters K, Q, k and q lie outside a to h, so "KQkq" and "-" give false while "HA"
    // gives true.
    return castling.find_first_of("ABCDEFGHabcdefgh") != std::string::npos;
}

// The per-move breakdown, to find the faulty move quickly.
std::string divide(Board& b, int depth) {
    std::string text;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    for (int i = 0; i < n; i++) {
        BoardUndo undo;
        // The move uses up one ply, so the count below it is taken at depth - 1 and the printed
        // numbers add up to the count at the full depth.
        make_move_simple(b, moves[i].move, undo);
        text += "  " + move_text(moves[i].move) + ": " + std::to_string(perft(b, depth - 1)) + "\n";
        unmake_move(b, moves[i].move, undo);
    }
    return text;
}

// Counts whose expected value is above node_limit are skipped, so the limit bounds the work of
// each single count, not of the whole run.
void check_counts(uint64_t node_limit) {
    const std::vector<PerftCase> cases = read_perft_file();
    // Keeps an empty or cut-off data file from passing with nothing compared.
    ASSERT_GE(cases.size(), 20u);
    for (const PerftCase& c : cases) {
        Board b = board_from(c.fen);
        chess960_mode = file_letter_castling(c.fen);
        for (const auto& [depth, expected] : c.counts) {
            if (expected > node_limit)
                continue;
            const uint64_t nodes = perft(b, depth);
            // The streamed text is evaluated only when the comparison fails, so the costly
            // breakdown is not computed for matching counts.
            EXPECT_EQ(nodes, expected) << c.fen << " depth " << depth << "\n" << divide(b, depth);
        }
    }
    // The mode is global and follows the last position read, so it is put back for the tests that
    // run afterwards.
    chess960_mode = false;
}

TEST_F(BoardTest, PerftMatchesTheReferenceCounts) { check_counts(700000); }

// By hand: board_tests --gtest_also_run_disabled_tests --gtest_filter='*Deepest*'
TEST_F(BoardTest, DISABLED_PerftMatchesTheDeepestReferenceCounts) { check_counts(UINT64_MAX); }

} // namespace
