// The input of one fuzz run: a list of steps (a line to send, a pause, the
// end of input), generated from a seed, and the scratch files it names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Step {
    enum Kind { Send, Wait, Close } kind = Send;
    std::string text; // Send: the line, without its line feed
    int ms = 0;       // Wait: how long to read the engine's output before the next step
    // Send: written in two parts when not 0, the first this many bytes, the
    // rest ms later; the engine must not act on the first part alone.
    size_t split = 0;
};

using Stream = std::vector<Step>;

// The files the streams name as "Book File", "Search Log Filename" and "SyzygyPath", made
// in a scratch directory that is also the engine's working directory.
struct FuzzFiles {
    std::string dir;
    std::vector<std::string> books;      // good, empty, random, partial record, directory, missing, ...
    std::vector<std::string> logs;       // a file, a directory, unwritable paths
    std::vector<std::string> tablebases; // "SyzygyPath": the test tables, damaged copies, missing, empty
};

// Makes the directory and its files (the same bytes on every run).
FuzzFiles make_fuzz_files();
void remove_fuzz_files(const FuzzFiles& files);

// The stream of one seed: the same seed gives the same stream.
Stream generate_stream(uint64_t seed, const FuzzFiles& files);

// One step as a readable line: "send <line>" (or "split <bytes> <ms> <line>")
// with control and non-ASCII bytes escaped as \xHH (long lines are
// shortened unless full is set), "wait <ms>" or "close".
std::string step_text(const Step& step, bool full = false);
