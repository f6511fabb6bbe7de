// The evaluation's stage of start-up, after the board's.
#pragma once

#include "eval/weights.h"

// The piece-square tables (nothing is drawn while randomness is 0), the
// material signatures of the known endgames (made from the signature keys),
// the KPK bitbase (computed with the attack tables) and the weights of the
// options, so that an evaluation before the first search sees the weights a
// search would use.
void start_evaluation(int randomness, const EvalOptions& options);
