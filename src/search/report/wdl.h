// The win/draw/loss estimate that "UCI_ShowWDL" adds to every reported
// score: how often this engine, playing itself, went on to win, draw or lose
// from a position with that score and that much material on the board.
#pragma once

#include <string>

#include "board/board.h"

// Per mille for the side to move; the three always sum to 1000.
struct WinDrawLoss {
    int win, draw, loss;
};

// The fitted curves: the side to move wins with probability
// 1 / (1 + exp(-(s - a) / b)) and loses with 1 / (1 + exp(-(-s - a) / b)),
// where s = score_scale * asinh(cp / score_scale) is the reported centipawn
// score cp, nearly unchanged near 0 and compressed far from it (a large
// lead is won less surely than the plain curve says), and a and b are
// cubic polynomials in m = clamp(material, material_low, material_high) /
// material_scale. A score of exactly 0 is most often the search's verdict
// of a draw (a repetition, the fifty-move rule, an endgame the evaluation
// knows as drawn) and has its own a. The constants are made by
// tools/wdl_fit (wdl_model.cpp).
struct WdlModel {
    double a[4];      // a(m) = a[0] + a[1] m + a[2] m^2 + a[3] m^3, centipawns
    double b[4];      // b(m) likewise
    double a_zero[4]; // a(m) for a score of 0
    int material_low, material_high;
    double material_scale;
    double score_scale; // centipawns
};

// The score the curves take for a reported centipawn score.
double wdl_score(double cp, double score_scale);

extern const WdlModel wdl_model;

// The material the model is indexed by: pawns 1, knights and bishops 3,
// rooks 5, queens 9, both sides together (78 at the start).
int wdl_material(const Board& b);

// The fitted curves alone, for a centipawn score and a material count.
WinDrawLoss model_wdl(double cp, int material);

// Whether the result of a score v of position b is known rather than
// estimated (a mate found, a tablebase win or loss, a board without mating
// material); if so, it.
bool certain_wdl(Value v, const Board& b, WinDrawLoss& w);

// The estimate for a search score (internal units) in position b: the
// certain result where there is one, else the fitted curves.
WinDrawLoss score_wdl(Value v, const Board& b);

// The UCI field "wdl W D L".
std::string wdl_text(const WinDrawLoss& w);
