// Knowledge of particular endgames. An evaluation function replaces the
// whole evaluation of a position; a scaling function returns the factor the
// endgame score of its strong side is scaled by. Every function exists once
// per strong colour as an immutable global object shared by all threads.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "board/types.h"

struct Board;

// Applied to the endgame score as score * factor / 64.
using ScaleFactor = int;
constexpr ScaleFactor ScaleDraw = 0;
constexpr ScaleFactor ScaleNormal = 64;
constexpr ScaleFactor ScaleNone = 255; // no opinion: use the material entry's factor

// Larger of the file and rank distances; coordinates may lie one rank off
// the board (the square beyond a pawn on its seventh rank).
constexpr int coordinate_distance(File f1, Rank r1, File f2, Rank r2) {
    return std::max(f1 > f2 ? f1 - f2 : f2 - f1, r1 > r2 ? r1 - r2 : r2 - r1);
}

class EndgameEvaluationFunction {
public:
    explicit EndgameEvaluationFunction(Color strong) : strong_side(strong), weak_side(strong ^ 1) {}
    virtual ~EndgameEvaluationFunction() = default;
    // The score from the side to move's point of view.
    virtual Value apply(const Board& board) const = 0;

    const Color strong_side;
    const Color weak_side;
};

class ScalingFunction {
public:
    explicit ScalingFunction(Color strong) : strong_side(strong), weak_side(strong ^ 1) {}
    virtual ~ScalingFunction() = default;
    // 0..128, or ScaleNone.
    virtual ScaleFactor apply(const Board& board) const = 0;

    const Color strong_side;
    const Color weak_side;
};

// K: king, Q R B N P: pieces, Ps: pawns, m: minor piece; strong side first.
// Mating a bare king.
class KXKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Bishop and knight: drive the king to a corner of the bishop's colour.
class KBNKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Exact, from the bitbase.
class KPKEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Rook against a pawn: won unless the pawn is far advanced and supported.
class KRKPEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Mostly drawn.
class KRKBEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Mostly drawn; better chances with the knight far from its king.
class KRKNEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
class KQKREvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
class KBBKNEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Minor pieces only: always a draw.
class KmmKmEvaluationFunction final : public EndgameEvaluationFunction {
public:
    using EndgameEvaluationFunction::EndgameEvaluationFunction;
    Value apply(const Board& board) const override;
};
// Rook pawns with the bishop of the wrong colour.
class KBPKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
// The rook-and-pawn fortress against a queen.
class KQKRPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
class KRPKRScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
class KRPPKRPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
// Rook pawns against a bare king.
class KPsKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
class KBPKBScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
class KBPKNScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
class KNPKScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};
// One pawn each: each side's instance looks at its own pawn.
class KPKPScalingFunction final : public ScalingFunction {
public:
    using ScalingFunction::ScalingFunction;
    ScaleFactor apply(const Board& board) const override;
};

// The global objects, indexed by strong colour; KmmKm needs only one.
extern const KXKEvaluationFunction kxk_evaluation[2];
extern const KBNKEvaluationFunction kbnk_evaluation[2];
extern const KPKEvaluationFunction kpk_evaluation[2];
extern const KRKPEvaluationFunction krkp_evaluation[2];
extern const KRKBEvaluationFunction krkb_evaluation[2];
extern const KRKNEvaluationFunction krkn_evaluation[2];
extern const KQKREvaluationFunction kqkr_evaluation[2];
extern const KBBKNEvaluationFunction kbbkn_evaluation[2];
extern const KmmKmEvaluationFunction kmmkm_evaluation;

extern const KBPKScalingFunction kbpk_scaling[2];
extern const KQKRPScalingFunction kqkrp_scaling[2];
extern const KRPKRScalingFunction krpkr_scaling[2];
extern const KRPPKRPScalingFunction krppkrp_scaling[2];
extern const KPsKScalingFunction kpsk_scaling[2];
extern const KBPKBScalingFunction kbpkb_scaling[2];
extern const KBPKNScalingFunction kbpkn_scaling[2];
extern const KNPKScalingFunction knpk_scaling[2];
extern const KPKPScalingFunction kpkp_scaling[2];
