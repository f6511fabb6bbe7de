// Reading the option table into the typed records the layers below take, at
// the moments the options are read: the book and search settings at every
// "go", the evaluation options with the search settings (and once at
// start-up). Spin values are read clamped to their option ranges.
#pragma once

#include "book/book.h"
#include "eval/weights.h"
#include "search/search_settings.h"

EvalOptions read_eval_options();
SearchParams read_search_params();
// Also takes a press of "Clear Hash", so it is called once per search.
SearchSettings read_search_settings();
BookSettings read_book_settings();

// The options read one at a time outside those records, by the shell,
// checked while compiling as the records are.
int read_hash_mb();    // "Hash"
int read_threads();    // "Threads"
int read_randomness(); // "Randomness"
bool read_show_wdl();  // "UCI_ShowWDL"
bool read_chess960();  // "UCI_Chess960"
