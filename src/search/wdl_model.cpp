// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:
//
//     build/release/wdl_fit fit --all games_seed1.pgn > src/search/wdl_model.cpp
//
// fitted by maximum likelihood to the 488008 scored positions (certain results aside) of
// 3729 games of the engine against itself at 2+0.02, all of them.
// The README (wdl_fit) says how the openings and games are made.
#include "search/wdl.h"

const WdlModel wdl_model = {
    {297.615679, -623.906893, 611.450702, -196.125422},
    {52.738867, 72.118839, -75.136653, 48.884673},
    {355.163914, -340.601895, 125.951942, 0.000000},
    6,
    78,
    58.0,
    312.0,
};
