#include "search/search_settings.h"

#include <set>

#include "board/notation.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/report/report.h"
#include "search/report/search_log.h"
#include "search/tt.h"
#include "support/output.h"

namespace {

// A "Hash" the system cannot give leaves the table as it was, and says so
// once for each size refused in a row.
void resize_table(int megabytes) {
    static int refused = 0;
    if (trans_table.resize(megabytes)) {
        refused = 0;
        return;
    }
    if (megabytes != refused)
        write_info_string("Hash " + std::to_string(megabytes) +
                          " MB is more memory than the system can give; keeping the table of " +
                          std::to_string(trans_table.megabytes()) + " MB");
    refused = megabytes;
}

} // namespace

void apply_search_settings(const Board& board, const SearchSettings& settings) {
    resize_table(settings.hash_mb);
    trans_table.set_clear_threads(settings.threads);
    if (settings.clear_hash)
        trans_table.clear();
    search_state.ponder_enabled = settings.ponder;
    search_state.multi_pv = settings.multi_pv;
    search_params = settings.params;
    chess960_mode.store(settings.chess960, std::memory_order_relaxed);
    begin_report(settings.show_wdl, settings.show_current_line);
    if (settings.use_search_log) {
        log_open(settings.search_log_filename);
        // A log asked for and not written is said once per name, as the book is.
        static std::set<std::string> names_reported;
        if (!log_is_open() && names_reported.insert(settings.search_log_filename).second)
            write_info_string("no search log: " + settings.search_log_filename +
                              " cannot be written, searching without it");
    }
    init_eval_weights(settings.eval, board.side_to_move);
    apply_tablebase_settings(settings.tablebases);
    // "Threads" last: a changed count gets evaluation caches for every thread.
    prepare_search_threads(settings.threads);
}

void prepare_for_search(int hash_mb, int threads) {
    trans_table.resize(hash_mb);
    trans_table.set_clear_threads(threads);
    trans_table.bring_in();
    prepare_search_threads(threads);
}

void prepare_search_threads(int threads) {
    if (threads != active_threads.load()) {
        active_threads = threads;
        prepare_thread_caches(threads);
    }
    create_workers(threads);
}
