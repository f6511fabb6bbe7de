// The games wdl_fit reads: PGN files whose moves carry the mover's score in
// a comment, replayed into scored positions, and split into the half the
// model is fitted on and the half it is checked on, by their openings.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/report/wdl.h"

// One position of a game, seen from the side to move.
struct Sample {
    int cp = 0;        // the mover's reported score in centipawns; for a mate, its sign
    bool mate = false; // the score was a mate
    int material = 0;  // wdl_material of the position
    int ply = 0;       // plies since the game's first position
    int result = 1;    // 2 win, 1 draw, 0 loss for the side to move
    int game = 0;      // index of the game among those read
    int opening = 0;   // index of its first position among those read
    bool held_out = false;
    bool certain = false; // the engine reports a certain result for it (a mate, no mating material)
    WinDrawLoss shown{};  // what the engine reports for it
};

struct GameSet {
    std::vector<Sample> samples;
    std::map<std::string, int> openings;
    int games = 0, held_out_games = 0, skipped = 0;
    std::set<std::string> time_controls;
};

// Which games are held out of the fit, to check it on.
struct Halves {
    // --swap-halves: fit on the other half and check on this one, to see how
    // much of a miss comes from the games rather than from the model.
    bool swap = false;
    // --all: no halves; every game is fitted (fit) or checked (calibrate).
    bool all = false;
    bool checking = false; // the games are read for calibrate
};

// Reads the games of the files into set; false, once said, when a file
// cannot be read.
bool read_games(const std::vector<std::string>& files, const Halves& halves, GameSet& set);
// The games' time controls, e.g. "2+0.02, 10+0.1".
std::string time_controls_text(const GameSet& set);
