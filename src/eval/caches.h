// The evaluation caches of the search threads: one material table and one
// pawn table per thread, in slots indexed by thread number.
#pragma once

#include "eval/material.h"
#include "eval/pawns.h"

constexpr int EvalCacheSlots = 8; // the most search threads there can be

struct EvalCaches {
    MaterialTable material;
    PawnTable pawns;
};

// Null for the slots of threads that do not exist.
extern EvalCaches* eval_caches[EvalCacheSlots];

// Gives threads 0..thread_count-1 their caches (keeping those that exist,
// contents included) and frees the caches of the others. An allocation
// failure ends the process with a message.
void prepare_eval_caches(int thread_count);
// Frees the caches of every slot.
void free_eval_caches();
