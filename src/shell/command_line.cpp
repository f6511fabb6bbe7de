/*
 * Sorts the start-up arguments into a mode by the first word alone and supplies the fixed texts
 * for help and version; it prints and runs nothing itself.
 */
#include "shell/command_line.h"

#include "shell/uci.h"

CommandLine read_command_line(const std::vector<std::string>& args) {
    CommandLine command;
    // An empty list keeps the default mode, Uci; this return also keeps args[0] and begin() + 1
    // below within bounds.
    if (args.empty())
        return command;
    const std::string& first = args[0];
    command.words.assign(args.begin() + 1, args.end());
    // "bench" and "tables" pass any further words on unchecked, but "--version x" is Refused, with
    // words holding just "x".
    if (first == "bench")
        command.mode = CommandLineMode::Bench;
    else if (first == "tables")
        command.mode = CommandLineMode::Tables;
    else if ((first == "--help" || first == "-h") && args.size() == 1)
        command.mode = CommandLineMode::Help;
    else if (first == "--version" && args.size() == 1)
        command.mode = CommandLineMode::Version;
    else
        command.mode = CommandLineMode::Refused;
    return command;
}

std::string command_line_usage() {
    // The depth 10 is written out here, so it must change together with BenchDepth.
    return "Usage: tessaran                  the UCI engine, on standard input and output\n"
           "       tessaran bench [<hash> <threads> [<depth>]]\n"
           "                                 the benchmark (no words: depth 10, the node-count signature)\n"
           "       tessaran tables DIR...    checks the Syzygy table files in the directories\n"
           "       tessaran --help | --version";
}

std::string version_lines() {
    return identity_name() +
           "\nLicense GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
           "This is free software: you are free to change and redistribute it. There is NO WARRANTY.";
}
