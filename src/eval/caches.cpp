#include "eval/caches.h"

#include <new>

#include "support/output.h"

EvalCaches* new_eval_caches() {
    // The tables themselves end the process when their slots cannot be allocated.
    EvalCaches* caches = new (std::nothrow) EvalCaches;
    if (!caches)
        exit_with_error("Failed to allocate the evaluation caches.");
    return caches;
}
