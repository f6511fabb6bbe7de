// The tables at the root: where they cover the root position they rank its
// moves before the search, and the scores the search reports give way to
// what the tables prove.
#pragma once

#include "search/parallel/search_thread.h"
#include "search/root_list.h"

// Ranks the moves of list by the tables where they cover the thread's board
// and keeps only the best-ranked ones (of those "searchmoves" lists), so that
// the search never spoils the result; with MultiPV every move stays, the
// best-ranked first. fifty_move_clock is the rules' count at the root.
void rank_root_by_tablebases(SearchThread& thread, RootList& list, int fifty_move_clock);
// Whether the tables ranked this search's root moves.
bool root_ranked_by_tablebases();
// Where the tables ranked the root, a score that is neither a mate nor a
// result of the tables' own band gives way to what the tables know.
Value reported_score(const RootCandidate& r, Value searched);
