// wdl_fit: makes the win/draw/loss model that "UCI_ShowWDL" reports, from
// games of the engine against itself, and checks it on games it was not
// fitted on.
//
//     wdl_fit openings --count N [--plies P] [--depth D] [--max-cp C] [--seed S] > openings.epd
//     wdl_fit fit [--swap-halves | --all] GAMES.pgn... > src/search/report/wdl_model.cpp
//     wdl_fit calibrate [--by-material] [--swap-halves | --all] GAMES.pgn...
//
// "openings" plays P random legal plies from the start position and keeps
// the positions that a search of depth D scores within C centipawns, for a
// match runner to start games from. "fit" reads PGN games whose moves carry
// the mover's score in a comment ("{+0.35/10 0.120s}", as fastchess writes
// them with notation=uci), fits the model by maximum likelihood on half of
// the openings and prints the source file of its constants; the log
// likelihoods of the candidate forms on both halves go to standard error.
// "calibrate" compares the engine's own model, as built into this tool,
// with the results of the other half, bucket by score. With --all, fit
// takes every game and calibrate checks every game, for a model to be fitted
// on one set of games and checked on another played after it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/board_tables.h"
#include "wdl_fit/calibrate.h"
#include "wdl_fit/fit.h"
#include "wdl_fit/games.h"
#include "wdl_fit/openings.h"

constexpr const char* usage_text =
    "Usage: wdl_fit openings --count N [--plies P] [--depth D] [--max-cp C] [--seed S] > openings.epd\n"
    "       wdl_fit fit [--swap-halves | --all] GAMES.pgn... > src/search/report/wdl_model.cpp\n"
    "       wdl_fit calibrate [--by-material] [--swap-halves | --all] GAMES.pgn...\n";

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "openings") {
        OpeningSettings o;
        for (size_t i = 1; i + 1 < args.size(); i += 2) {
            const std::string& a = args[i];
            const int v = std::atoi(args[i + 1].c_str());
            if (a == "--count")
                o.count = v;
            else if (a == "--plies")
                o.plies = v;
            else if (a == "--depth")
                o.depth = v;
            else if (a == "--max-cp")
                o.max_cp = v;
            else if (a == "--seed")
                o.seed = unsigned(v);
        }
        make_openings(o);
    }
    init_board_tables();
    // fit or calibrate, their switches, then the game files.
    const std::string mode = args.empty() ? "" : args[0];
    size_t first = 1;
    bool by_material = false, known = true;
    Halves halves;
    for (; first < args.size() && args[first].rfind("--", 0) == 0; first++) {
        halves.swap |= args[first] == "--swap-halves";
        halves.all |= args[first] == "--all";
        by_material |= args[first] == "--by-material";
        known &= args[first] == "--swap-halves" || args[first] == "--all" ||
                 (args[first] == "--by-material" && mode == "calibrate");
    }
    known &= !(halves.swap && halves.all);
    halves.checking = mode == "calibrate";
    const std::vector<std::string> files(args.begin() + std::min(first, args.size()), args.end());
    if (!known || files.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    if (mode == "fit") {
        std::string command = "build/release/wdl_fit";
        for (const std::string& a : args)
            command += " " + a;
        return fit_model(files, command, halves);
    }
    if (mode == "calibrate")
        return calibrate(files, by_material, halves);
    std::fputs(usage_text, stderr);
    return 2;
}
