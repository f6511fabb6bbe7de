// The root of the search: one iteration over the root moves of a thread's
// list, searched alike by the main thread and its helpers. The main thread
// alone reports (a line for every new best move, or the MultiPV lines, and
// the move it searches after the first second) and keeps the time control's
// flags; a helper only ranks its own list by what it finds.
#pragma once

#include "search/root_list.h"
#include "search/search_thread.h"
#include "search/search_types.h"

// Searches every move of list at the given depth in plies on thread's board
// and returns the best score; a move cut short by a stop counts for nothing.
Value search_root(SearchThread& thread, RootList& list, int iteration);

// Clears the root line and the per-ply fields the first plies read.
void clear_root_plies(PlyState* plies);
