#include <string>

#include "shell/bench.h"
#include "shell/command_input.h"
#include "shell/engine.h"
#include "shell/uci.h"

int main(int argc, char** argv) {
    initialise_engine();
    discard_start_randomness();
    const bool bench = argc > 1 && std::string(argv[1]) == "bench";
    // "stop" and "quit" typed during the benchmark act as in a search; the
    // end of input does not end it, so it also runs from a script.
    start_standard_input(bench ? EndOfInput::Ignored : EndOfInput::Quits);
    if (bench)
        shutdown_engine(run_bench_command(argc - 2, argv + 2));
    print_banner();
    command_loop();
}
