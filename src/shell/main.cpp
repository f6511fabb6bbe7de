#include <string>
#include <vector>

#include "shell/bench.h"
#include "shell/command_input.h"
#include "shell/command_line.h"
#include "shell/engine.h"
#include "shell/tables_command.h"
#include "shell/uci.h"
#include "support/output.h"

int main(int argc, char** argv) {
    const CommandLine command = read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    // The answers that need no engine come before its tables are built.
    switch (command.mode) {
    case CommandLineMode::Help:
        write_line(command_line_usage());
        return 0;
    case CommandLineMode::Version:
        write_line(version_lines());
        return 0;
    case CommandLineMode::Tables:
        return run_tables_command(command.words);
    case CommandLineMode::Refused:
        write_error("Unknown argument: " + std::string(argv[1]) + "\n" + command_line_usage());
        return 1;
    default:
        break;
    }
    initialise_engine();
    discard_start_randomness();
    const bool bench = command.mode == CommandLineMode::Bench;
    // "stop" and "quit" typed during the benchmark act as in a search; the
    // end of input does not end it, so it also runs from a script.
    start_standard_input(bench ? EndOfInput::Ignored : EndOfInput::Stops);
    if (bench)
        shutdown_engine(run_bench_command(argc - 2, argv + 2));
    prepare_next_search();
    print_banner();
    command_loop();
}
