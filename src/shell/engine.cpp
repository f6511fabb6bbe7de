#include "shell/engine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "book/book_file.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"
#include "eval/weights.h"
#include "search/move_selector.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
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
    // A fixed seed: the signature keys drawn below must be the same on every run.
    seed_random();
    // The line tables first: between_set, built with the attack tables, reads them.
    init_line_tables();
    init_bitboards();
    // The processor-dependent default of Threads.
    init_option_defaults();
    // The signature keys, the first numbers drawn, so they are the same on every run.
    init_signature_keys();
    // The piece-square tables ("Randomness" is still 0, so nothing is drawn).
    init_piece_square_tables(option_int_in_range("Randomness"));
    // The material signatures of the known endgames, made from the signature
    // keys; the move selector's stage table.
    init_endgame_signatures();
    init_stage_table();
    // The transposition table at the "Hash" default, so that one exists
    // before the first search resizes it from the option; without it the
    // engine cannot search at all.
    if (!trans_table.resize(option_int_in_range("Hash")))
        exit_with_error("Failed to allocate " + option_text("Hash") + " MB for transposition table.");
    // The material and pawn caches of thread 0; a failure ends the process here.
    prepare_thread_caches(1);
    // The KPK bitbase, computed with the attack tables.
    init_kpk_bitbase();
    // Evaluation weights from the option defaults, so that "eval" before the
    // first search sees the weights a search would use.
    init_eval_weights(read_eval_options(), White);
    // The worker threads, which start and block until a search wakes them.
    start_threads();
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
