// Knowledge of particular endgames. An evaluation function replaces the
// whole evaluation of a position; a scaling function returns the factor the
// endgame score of its strong side is scaled by. Every function exists once
// per strong colour as an immutable global object shared by all threads,
// chosen by the material table from the material signature.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "board/types.h"

// Applied to the endgame score as score * factor / 64.
using ScaleFactor = int;
constexpr ScaleFactor ScaleDraw = 0;
constexpr ScaleFactor ScaleNormal = 64;
constexpr ScaleFactor ScaleNone = 255; // no opinion: use the material entry's factor

// King distance from s to the point on file f and board rank r, which may
// lie one rank off the board (the square beyond a pawn on its seventh rank).
constexpr int distance_to(Square s, File f, Rank r) {
    int df = file_of(s) - f, dr = rank_of(s) - r;
    return std::max(df < 0 ? -df : df, dr < 0 ? -dr : dr);
}

// The first piece of colour c and type t in its piece list; in these
// endgames mostly the only one.
inline Square first_piece(const Board& board, Color c, PieceType t) { return board.piece_lists[c][t][0]; }

// One endgame's knowledge bound to the colour it is written for: `rule` is a
// plain function of the board and the two sides, and apply() calls it with
// them. Kind only keeps the two families apart (both results are ints).
template <typename Result, int Kind>
struct EndgameFunction {
    using Rule = Result (*)(const Board& board, Color strong_side, Color weak_side);
    constexpr EndgameFunction(Rule r, Color strong) : rule(r), strong_side(strong), weak_side(strong ^ 1) {}
    Result apply(const Board& board) const { return rule(board, strong_side, weak_side); }

    Rule rule;
    Color strong_side;
    Color weak_side;
};
// apply() gives the score from the side to move's point of view.
using EndgameEvaluationFunction = EndgameFunction<Value, 0>;
// apply() gives 0..128, or ScaleNone.
using ScalingFunction = EndgameFunction<ScaleFactor, 1>;

// The global objects, indexed by strong colour; KmmKm needs only one.
// K: king, Q R B N P: pieces, Ps: pawns, m: minor piece; strong side first.
extern const EndgameEvaluationFunction kxk_evaluation[2];   // KXK: mating a bare king
extern const EndgameEvaluationFunction kbnk_evaluation[2];  // KBNK: to a corner of the bishop's colour
extern const EndgameEvaluationFunction kpk_evaluation[2];   // KPK: exact, from the bitbase
extern const EndgameEvaluationFunction krkp_evaluation[2];  // KRKP: won unless the pawn is far and supported
extern const EndgameEvaluationFunction krkb_evaluation[2];  // KRKB: mostly drawn
extern const EndgameEvaluationFunction krkn_evaluation[2];  // KRKN: mostly drawn, better with the knight far off
extern const EndgameEvaluationFunction kqkr_evaluation[2];  // KQKR
extern const EndgameEvaluationFunction kbbkn_evaluation[2]; // KBBKN
extern const EndgameEvaluationFunction kmmkm_evaluation;    // KmmKm: minor pieces only, always a draw

extern const ScalingFunction kbpk_scaling[2];    // KBPK: rook pawns with the bishop of the wrong colour
extern const ScalingFunction kqkrp_scaling[2];   // KQKRP: the rook-and-pawn fortress against a queen
extern const ScalingFunction krpkr_scaling[2];   // KRPKR
extern const ScalingFunction krppkrp_scaling[2]; // KRPPKRP
extern const ScalingFunction kpsk_scaling[2];    // KPsK: rook pawns against a bare king
extern const ScalingFunction kbpkb_scaling[2];   // KBPKB
extern const ScalingFunction kbpkn_scaling[2];   // KBPKN
extern const ScalingFunction knpk_scaling[2];    // KNPK
extern const ScalingFunction kpkp_scaling[2];    // KPKP: one pawn each; each side's object looks at its own pawn
