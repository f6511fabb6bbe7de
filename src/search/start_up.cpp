/*
 * Runs the search's set-up in order, and skips the thread caches when the table fails.
 */
#include "search/start_up.h"

#include "search/move_selector.h"
#include "search/parallel/search_thread.h"
#include "search/tt.h"

bool start_search(int hash_mb) {
    init_stage_table();
    if (!trans_table.resize(hash_mb))
        return false;
    prepare_thread_caches(1);
    return true;
}
