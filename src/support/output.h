// The one writer of protocol output: every line goes through here, whole and
// flushed at once, so lines from several threads never interleave and tests
// can capture what the engine says.
#pragma once

#include <functional>
#include <mutex>
#include <string>

// Writes text and a line feed to standard output (or to the capture sink).
void write_line(const std::string& text);
// An "info string" line: the one way the engine tells a GUI what happened
// (a book or log it cannot use, a book move), so that every such notice is
// worded in one style. Notices name files but never quote the system's error
// texts: GUIs such as xboard read words like those as a failed engine start.
void write_info_string(const std::string& text);
// Writes text and a line feed to standard error.
void write_error(const std::string& text);
// A fatal condition: writes text to standard error and ends the process
// with exit code 1 at once. Nothing is left to finish, so neither the worker
// threads (which may be running) nor static objects are waited for.
[[noreturn]] void exit_with_error(const std::string& text);

// Replaces standard output by a sink; an empty function restores it.
void set_output_sink(std::function<void(const std::string&)> sink);

// Held by callers that must write several lines as one block.
std::recursive_mutex& output_mutex();
