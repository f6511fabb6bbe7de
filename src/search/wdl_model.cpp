// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:
//
//     build/release/wdl_fit fit games.pgn > src/search/wdl_model.cpp
//
// fitted by maximum likelihood to the 87440 scored positions (certain results aside) of
// 698 games of the engine against itself at 2+0.02, those of every other
// opening; "wdl_fit calibrate" checks it on the 632 games of the others.
// The README (wdl_fit) says how the openings and games are made.
#include "search/wdl.h"

const WdlModel wdl_model = {
    {609.116376, -1743.094530, 1893.489047, -649.157490},
    {113.471537, -149.379571, 194.695341, -47.200525},
    17,
    78,
    58.0,
};
