// What the engine's user asks of a running search. Another thread (the
// shell's input reader) makes the requests at any moment; the search only
// reads them as flags, so it never touches standard input itself.
#pragma once

#include <string>

// What comes after a search, a wait for its release or a command line: the
// next command, or, after "quit", the end of the process (which only the
// command loop brings about).
enum class Next : int { Command, Quit };

// Forgets the requests of the last search and opens the next one to them.
// Called before the requests of a new search are let in, so that a late one
// never reaches the next search.
void clear_search_requests();

// Each request returns false, and does nothing, once the search has written
// its answer: from then on a word is for the next search, not this one.
// Ends the search now; it answers with the best move it has.
bool request_stop();
// As request_stop, and the search reports that the process is to end.
bool request_quit();
// The move pondered on was played: the search keeps to its clock from now on.
bool request_ponderhit();

// Writes line at once, before the answer, and returns true; false, and
// nothing written, once the search has answered (a reply that must then
// wait its turn behind the lines before it).
bool write_before_answer(const std::string& line);

// Writes the answer of a "go" ("bestmove ..."), which closes the search to
// requests in the same step.
void write_answer(const std::string& line);

// At the start of a search: lowers the abort flag, and raises it again for
// a stop or quit asked for before, which still ends the search.
void reset_abort_flag();
// True once for each ponderhit request; read by the thread that polls.
bool take_ponderhit_request();
bool quit_was_requested();

// Blocks until stop or quit (or, when ponderhit_ends, a ponderhit) has been
// requested: the answer of a finished ponder or infinite search waits here.
// Next::Quit when "quit" was among them.
Next wait_for_release(bool ponderhit_ends);
// Blocks for at most the given ms, or until stop or quit has been requested.
Next wait_for_stop_within(int milliseconds);
