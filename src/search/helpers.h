// The helpers of the parallel search: every thread but the main one searches
// the root position too, each with iterative deepening of its own, and the
// threads meet in the shared transposition table, where each finds what the
// others have searched. A helper writes nothing, reads no clock and decides
// nothing: the main thread's search is the search, and it ends the helpers'.
#pragma once

struct SearchThread;

// A search allowed less time than this (ms) runs on the main thread alone:
// waking the helpers would cost it about as much as they could give, and on
// a machine with fewer free cores than threads they would take its time.
constexpr int HelpersMinimumTime = 20;

// The iteration a helper searches when it deepens for the n-th time.
int helper_iteration(const SearchThread& helper, int n);

// The helpers below "Threads" start on the root position and root moves the
// main thread has just prepared (its board and root list).
void start_helpers(const SearchThread& main);
// The main thread's search is over: the helpers are told to stop, and
// wait_for_workers (threads.h) returns once none searches any more.
void stop_helpers();
