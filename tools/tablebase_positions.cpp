// tablebase_positions: draws random legal positions of the given material and
// prints those whose result for the side to move, as the fathom tool (Debian
// package fathom) reads it from the tables, is the one asked for: wins and
// losses with at least the given distance to the next capture or pawn move,
// draws that some move would lose. The lines are start positions for
// conversion games ("selfplay --fens FILE").
//
//   tablebase_positions --path DIR --material KQvKR,KBNvK --result win --min-dtz 40 --count 20 [--seed N]
//
// Exit code 0 when as many positions as asked were found, 1 otherwise, 2 on
// bad arguments.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "common/board_tables.h"
#include "common/engine_process.h"
#include "support/output.h"

namespace {

constexpr const char* FathomTool = "/usr/games/fathom";
constexpr int MaxTries = 200000;

struct Settings {
    std::string path;
    std::vector<std::string> materials;
    std::string result;
    int min_dtz = 0;
    int count = 10;
    unsigned seed = 1;
};

// A random FEN with the pieces of material ("KQvKR": White's, then Black's),
// pawns on ranks 2 to 7, and a random side to move.
std::string random_fen(const std::string& material, std::mt19937& random) {
    char squares[64];
    std::fill(squares, squares + 64, ' ');
    const size_t v = material.find('v');
    for (size_t i = 0; i < material.size(); i++) {
        if (i == v)
            continue;
        const bool white = i < v;
        const char piece = char(white ? material[i] : material[i] + ('a' - 'A'));
        for (;;) {
            const int s = int(random() % 64);
            if (squares[s] != ' ' || ((material[i] == 'P') && (s < 8 || s >= 56)))
                continue;
            squares[s] = piece;
            break;
        }
    }
    return placement_field(squares) + (random() % 2 ? " w" : " b") + " - - 0 1";
}

// The value of the fathom tool's tag ("WDL", "DTZ", "LosingMoves"), or "".
std::string tag_value(const std::vector<std::string>& lines, const std::string& tag) {
    for (const std::string& line : lines)
        if (line.rfind("[" + tag + " \"", 0) == 0) {
            const std::string rest = line.substr(tag.size() + 3);
            return rest.substr(0, rest.find('"'));
        }
    return "";
}

bool wanted(const Settings& s, const std::vector<std::string>& tool_lines) {
    const std::string wdl = tag_value(tool_lines, "WDL");
    const int dtz = std::atoi(tag_value(tool_lines, "DTZ").c_str());
    if (s.result == "win")
        return wdl == "Win" && dtz >= s.min_dtz;
    if (s.result == "loss")
        return wdl == "Loss" && dtz >= s.min_dtz;
    return wdl == "Draw" && !tag_value(tool_lines, "LosingMoves").empty();
}

bool parse_arguments(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const std::string value = i + 1 < argc ? argv[++i] : "";
        if (a == "--path")
            s.path = value;
        else if (a == "--material") {
            std::istringstream in(value);
            for (std::string m; std::getline(in, m, ',');)
                s.materials.push_back(m);
        } else if (a == "--result")
            s.result = value;
        else if (a == "--min-dtz")
            s.min_dtz = std::atoi(value.c_str());
        else if (a == "--count")
            s.count = std::atoi(value.c_str());
        else if (a == "--seed")
            s.seed = unsigned(std::atoi(value.c_str()));
        else
            return false;
    }
    for (const std::string& m : s.materials)
        if (m.size() < 3 || m[0] != 'K' || m.find("vK") == std::string::npos ||
            m.find_first_not_of("KQRBNPv") != std::string::npos)
            return false;
    return !s.path.empty() && !s.materials.empty() && s.count > 0 &&
           (s.result == "win" || s.result == "draw" || s.result == "loss");
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!parse_arguments(argc, argv, s)) {
        std::fputs("Usage: tablebase_positions --path DIR --material KQvKR[,KBNvK...] --result win|draw|loss "
                   "[--min-dtz N] [--count N] [--seed N]\n",
                   stderr);
        return 2;
    }
    init_board_tables();
    // The FEN reader's complaints about the illegal draws are no output of this tool.
    set_output_sink([](const std::string&) {});
    std::mt19937 random(s.seed);
    std::set<std::string> found;
    int tries = 0;
    // The materials take turns, so that each gets its share.
    for (size_t m = 0; int(found.size()) < s.count && tries < MaxTries; m = (m + 1) % s.materials.size(), tries++) {
        const std::string fen = random_fen(s.materials[m], random);
        Board b;
        MoveEntry moves[MaxMoves];
        // Illegal positions (the side not to move in check, kings side by side)
        // are refused by the FEN reader; positions without moves are no start.
        if (!set_from_fen(b, fen) || generate_legal(b, moves) == 0 || found.count(fen))
            continue;
        EngineProcess fathom({"--path=" + s.path, fen}, FathomTool);
        const std::vector<std::string> lines = fathom.read_all_lines();
        if (!wanted(s, lines))
            continue;
        found.insert(fen);
        std::printf("%s\n", fen.c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "%s  %s DTZ %s\n", fen.c_str(), tag_value(lines, "WDL").c_str(),
                     tag_value(lines, "DTZ").c_str());
    }
    return int(found.size()) >= s.count ? 0 : 1;
}
