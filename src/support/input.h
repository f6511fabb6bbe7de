// The one reader of standard input. The command loop and the search's polls
// both read through it, so a line that has already arrived is never hidden
// in a buffer the other reader cannot see.
#pragma once

#include <string>

// Reads the next line from standard input, blocking until one is complete.
// The line feed and a carriage return before it are dropped. False at the
// end of input (a last line without a line feed is still returned first).
bool read_input_line(std::string& line);

// Non-zero when read_input_line would not block: a whole line is buffered,
// or standard input has ended (so the reader sees the end and treats it as
// "quit"). Never blocks; works for pipes, files and terminals.
int input_waiting();

// True once the input has ended and every line has been handed out, so
// read_input_line would return false. Never blocks.
bool input_ended();

// Keeps a line that arrived during a search for the command loop, behind
// the lines kept before it.
void hold_input_line(const std::string& line);

// The command loop's reader: the held lines in arrival order, then
// read_input_line. False at the end of input once nothing is held.
bool read_command_line(std::string& line);

// Reads from another descriptor instead of standard input and forgets any
// buffered or held text (used by tests).
void set_input_descriptor(int fd);
