/*
 * Fills the evaluation's tables and weights in one call.
 */
#include "eval/start_up.h"

#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"

void start_evaluation(int randomness, const EvalOptions& options) {
    init_piece_square_tables(randomness);
    init_endgame_signatures();
    init_kpk_bitbase();
    // White takes the cowardice weight, Black the aggressiveness.
    init_eval_weights(options, White);
}
