#include "shell/engine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/start_up.h"
#include "book/book_file.h"
#include "eval/start_up.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/start_up.h"
#include "search/tt.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/clock.h"
#include "support/output.h"
#include "support/random.h"
#include "tablebase/probe.h"

void initialise_engine() {
    // Unbuffered output, so every line reaches the GUI at once and the C and
    // C++ layers write in program order. Standard input keeps its buffer:
    // one thread alone reads it.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
    std::cout.setf(std::ios::unitbuf);
    // The processor-dependent default of Threads.
    init_option_defaults();
    // The stages in their order, from the option defaults ("Randomness" is
    // still 0, so the piece-square tables draw nothing).
    start_board();
    start_evaluation(read_randomness(), read_eval_options());
    if (!start_search(read_hash_mb()))
        exit_with_error("Failed to allocate " + std::to_string(read_hash_mb()) + " MB for transposition table.");
}

void discard_start_randomness() {
    // Everything drawn from now on depends on the time of start.
    int n = clock_ms() % 10000;
    if (n < 0)
        n = -n;
    for (int i = 0; i < n; i++)
        random_u32();
}

void shutdown_engine(int exit_code) {
    // The book first; a failure to close it shows in the exit code.
    if (!close_book())
        exit_code = 1;
    // The workers are joined before exit: a running thread at exit is fatal.
    stop_threads();
    // No thread evaluates any more.
    free_thread_caches();
    // The tables' private links, if any, go with the process.
    load_tablebases("");
    std::fflush(stdout);
    std::exit(exit_code);
}
