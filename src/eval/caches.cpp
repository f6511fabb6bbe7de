#include "eval/caches.h"

#include <new>

#include "support/output.h"

EvalCaches* eval_caches[EvalCacheSlots];

void prepare_eval_caches(int thread_count) {
    for (int i = 0; i < EvalCacheSlots; i++) {
        if (i < thread_count && !eval_caches[i]) {
            // The tables themselves end the process when their slots cannot be allocated.
            eval_caches[i] = new (std::nothrow) EvalCaches;
            if (!eval_caches[i])
                exit_with_error("Failed to allocate the evaluation caches.");
        } else if (i >= thread_count && eval_caches[i]) {
            delete eval_caches[i];
            eval_caches[i] = nullptr;
        }
    }
}

void free_eval_caches() { prepare_eval_caches(0); }
