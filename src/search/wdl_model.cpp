// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:
//
//     build/release/wdl_fit fit games.pgn > src/search/wdl_model.cpp
//
// fitted by maximum likelihood to the 232432 scored positions (certain results aside) of
// 1786 games of the engine against itself at 2+0.02, those of every other
// opening; "wdl_fit calibrate" checks it on the 1943 games of the others.
// The README (wdl_fit) says how the openings and games are made.
#include "search/wdl.h"

const WdlModel wdl_model = {
    {276.579405, -487.889592, 417.372258, -117.650420},
    {46.567179, 111.390573, -140.518277, 78.921843},
    {360.300093, -308.053606, 96.883031, 0.000000},
    6,
    78,
    58.0,
    395.0,
};
