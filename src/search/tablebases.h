// What the search makes of the tablebases: the probe settings it keeps to
// while it runs, and the scores the tables' results stand for.
#pragma once

#include "search/search_types.h"
#include "tablebase/probe.h"

// What the search takes from the tablebase options, fixed while it runs.
struct TablebaseProbe {
    int piece_limit = 0;         // most pieces a probed position has: "SyzygyProbeLimit" and the tables; 0 = no probes
    Depth depth = 0;             // "SyzygyProbeDepth" in depth units: shallower nodes probe only below the limit
    bool fifty_move_rule = true; // "Syzygy50MoveRule"
};
extern TablebaseProbe tablebase_probe;

// The options as the shell reads them at every "go".
struct TablebaseSettings {
    int probe_depth = 1;         // "SyzygyProbeDepth", plies
    int probe_limit = 7;         // "SyzygyProbeLimit", pieces, 0 = off
    bool fifty_move_rule = true; // "Syzygy50MoveRule"
};
// Fixes tablebase_probe for the next search.
void apply_tablebase_settings(const TablebaseSettings& settings);

// The score of a result found at ply, and the bound it proves: a win is at
// least tablebase_win_in(ply) (a mate may lie beyond it), a loss at most its
// negative, and a draw, or a result the fifty-move rule makes one, is exact
// near 0.
struct TablebaseScore {
    Value value;
    int bound;
};
TablebaseScore tablebase_score(TablebaseResult result, int ply, bool fifty_move_rule);
// The score a root move's rank stands for, where the search has no better one.
Value tablebase_rank_score(int rank, bool fifty_move_rule);
