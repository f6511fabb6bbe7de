/*
 * Starts the engine, then runs either the benchmark, which ends the process, or the interactive
 * command loop.
 */
#include <string>

#include "shell/bench.h"
#include "shell/engine.h"
#include "shell/uci.h"

int main(int argc, char** argv) {
    initialise_engine();
    discard_start_randomness();
    if (argc > 1 && std::string(argv[1]) == "bench")
        shutdown_engine(run_bench_command(argc - 2, argv + 2));
    print_banner();
    command_loop();
}
