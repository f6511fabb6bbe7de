// The evaluation caches of one search thread: a material table and a pawn
// table. Each search thread owns one set (SearchThread::eval_caches).
#pragma once

#include "eval/material.h"
#include "eval/pawns.h"

struct EvalCaches {
    MaterialTable material;
    PawnTable pawns;
};

// A new, empty set of caches; an allocation failure ends the process with a
// message.
EvalCaches* new_eval_caches();
