#include <string>

#include "shell/bench.h"
#include "shell/engine.h"
#include "shell/uci.h"
#include "support/output.h"

int main(int argc, char** argv) {
    initialise_engine();
    discard_start_randomness();
    if (argc > 1 && std::string(argv[1]) == "bench") {
        if (argc != 4) {
            write_line("Usage: tessaran bench <hash> <threads>");
            shutdown_engine(0);
        }
        shutdown_engine(run_benchmark(argv[2], argv[3]));
    }
    print_banner();
    command_loop();
}
