// The protocol shell: identification, the command loop and dispatch.
#pragma once

#include <string>

#include "search/requests.h"

constexpr const char* version_text = "2.2 MV";
constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "Tessaran 2.2 MV".
std::string identity_name();
void print_banner();
// Pays what the next search would otherwise pay for on its clock (the
// table's pages, starting the worker threads, their caches): at start-up
// and at every "isready", which GUIs send before they start a clock.
void prepare_next_search();
// Reads lines until "quit" or end of input; never returns.
[[noreturn]] void command_loop();
// Performs one line of input (without its line feed); Next::Quit after
// "quit", also one that came during a search the line started.
Next dispatch_command(const std::string& line);
