// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:
//
//     build/release/wdl_fit fit --all games_seed1.pgn games_seed2.pgn > src/search/report/wdl_model.cpp
//
// fitted by maximum likelihood to the 1014846 scored positions (certain results aside) of
// 7723 games of the engine against itself at 2+0.02, all of them.
// The README (wdl_fit) says how the openings and games are made.
#include "search/report/wdl.h"

const WdlModel wdl_model = {
    {270.762126, -503.719528, 458.598322, -137.303383},
    {42.935950, 122.028488, -147.304856, 78.295229},
    {335.677103, -302.302940, 107.670661, 0.000000},
    6,
    78,
    58.0,
    273.0,
};
