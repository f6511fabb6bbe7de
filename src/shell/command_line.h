// The words the engine is started with: none for the UCI loop, "bench" for
// the benchmark, "tables" for the check of tablebase files, and the options
// every command-line program answers.
#pragma once

#include <string>
#include <vector>

enum class CommandLineMode { Uci, Bench, Tables, Help, Version, Refused };

struct CommandLine {
    CommandLineMode mode = CommandLineMode::Uci;
    std::vector<std::string> words; // the words after the mode's own word
};

// What the arguments after the program's name ask for.
CommandLine read_command_line(const std::vector<std::string>& args);

// The usage text, one line per form, for --help and a refused argument.
std::string command_line_usage();
// The --version text: the engine's name and its licence.
std::string version_lines();
