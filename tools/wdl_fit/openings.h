// wdl_fit openings: random openings that a search scores close to equal,
// for a match runner to start the engine's games from.
#pragma once

struct OpeningSettings {
    int count = 1000;
    int plies = 8;
    int depth = 8;
    int max_cp = 100;
    unsigned seed = 1;
};

// Plays o.plies random legal plies from the start position, again and again,
// and prints as FEN lines the first o.count new positions that a search of
// o.depth scores within o.max_cp; then ends the process (exit code 1 when it
// found fewer).
[[noreturn]] void make_openings(const OpeningSettings& o);
